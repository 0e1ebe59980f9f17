#pragma once
// Background threads for import work. Jobs run in submission order on a small fixed pool; at
// process exit the queue is dropped and the running jobs are told to stop and joined.

#include <atomic>
#include <functional>

namespace engine::gltf {

class ImportWorkers {
public:
    // The job gets a flag that turns true when the process is shutting down.
    using Job = std::function<void(const std::atomic<bool>& stopping)>;
    static void Submit(Job job);
};

}  // namespace engine::gltf
