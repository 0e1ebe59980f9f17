#include "engine/gfx/render_workers.h"

#include <algorithm>
#include <atomic>

#include "engine/core/worker_pool.h"

namespace engine {
namespace {
// Small enough to share out evenly and for a band's colour and depth to stay in the cache between
// its draws, large enough to keep spans whole.
constexpr int kBandRows = 16;

std::atomic<WorkerPool*>& Workers() {
    // Set on the first call, so the shared pool is not asked for before then.
    static std::atomic<WorkerPool*> workers{&WorkerPool::Shared()};
    return workers;
}
}  // namespace

WorkerPool* RenderWorkers() { return Workers().load(); }
void SetRenderWorkers(WorkerPool* pool) { Workers().store(pool); }

int BandRows(int height) { return std::max(1, std::min(height, kBandRows)); }

void ForEachBand(int height, int bandRows, const std::function<void(int firstRow, int lastRow)>& part) {
    if (height <= 0) return;
    const int rows = std::max(1, bandRows);
    // Rounds up: 40 rows in bands of 16 make 3 bands, 0..15, 16..31 and a short 32..39.
    const int bands = (height + rows - 1) / rows;
    auto band = [&](int i) { part(i * rows, std::min(height, (i + 1) * rows) - 1); };
    if (WorkerPool* pool = RenderWorkers(); pool && bands > 1)
        pool->Run(bands, band);
    else
        for (int i = 0; i < bands; ++i) band(i);
}

}  // namespace engine
