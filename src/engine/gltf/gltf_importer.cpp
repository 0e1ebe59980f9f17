/*
 * Runs an import in stages that hand one shared ImportJob along. ImportAsync creates the handle
 * and the job, a worker parses the file into the job's result, and Finish, posted to the
 * main-thread queue, builds the objects and fills in the handle. The job refers weakly to both the
 * handle and the run token, so dropping the handle or ending the run abandons the build.
 * ScanLinkedFiles skips all of this and blocks its caller.
 */
#include "engine/gltf/gltf_importer.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/per_run.h"
#include "engine/gltf/gltf_build.h"
#include "engine/gltf/gltf_parse.h"
#include "engine/gltf/import_workers.h"

namespace engine {
namespace gltf {
namespace {

// Alive for one engine run: a job that finishes after its run ended builds nothing.
struct RunToken {};
// Starts out empty; ImportAsync assigns through the reference get() returns, and later imports of
// the run share that token.
const PerRun<std::shared_ptr<RunToken>> runToken;

}  // namespace

struct ImportJob {
    std::filesystem::path path;
    GltfImportOptions options;
    std::weak_ptr<GltfImport> import;
    std::weak_ptr<RunToken> run;
    ParseResult result;

    // Main thread.
    void Finish() {
        // An import abandoned here leaves its handle with isDone() false.
        if (run.expired()) return;
        std::shared_ptr<GltfImport> target = import.lock();
        if (!target) return;  // nobody waits for it any more
        const std::string file = path.string();
        target->missing_ = std::move(result.missing);
        for (const auto& warning : result.warnings) Log::Warning("glTF import of '" + file + "': " + warning);
        if (result.error.empty()) {
            BuiltModel built;
            try {
                BuildModel(std::move(result.model), path.stem().string(), options.legacyClips, options.morphFrameWeight,
                           built);
            } catch (const std::exception& e) {
                // Building stopped half way: whatever was made is destroyed, and `built` is
                // emptied so the handle receives no references to destroyed objects.
                result.error = std::string("building the model failed: ") + e.what();
                result.kind = GltfImportError::Corrupt;
                Object::DestroyImmediate(built.root.get());
                for (const auto& asset : built.assets) Object::DestroyImmediate(asset.get());
                built = {};
            }
            target->root_ = built.root;
            target->clips_ = std::move(built.clips);
            target->assets_ = std::move(built.assets);
        }
        target->error_ = result.error;
        // The error text decides whether the import failed; a text that came without a kind is
        // reported as Corrupt.
        target->errorKind_ = result.error.empty() ? GltfImportError::None
                             : result.kind == GltfImportError::None ? GltfImportError::Corrupt
                                                                    : result.kind;
        target->done_ = true;
        if (!target->error_.empty()) Log::Error("glTF import of '" + file + "' failed: " + target->error_);
    }
};

}  // namespace gltf

std::shared_ptr<GltfImport> GltfImporter::ImportAsync(const std::filesystem::path& path,
                                                      const GltfImportOptions& options) {
    // The constructor is private, so make_shared cannot reach it; friendship allows a plain new
    // here.
    std::shared_ptr<GltfImport> import(new GltfImport(path));
    auto& token = gltf::runToken.get();
    if (!token) token = std::make_shared<gltf::RunToken>();
    auto job = std::make_shared<gltf::ImportJob>();
    job->path = path;
    job->options = options;
    job->import = import;
    job->run = token;
    gltf::ImportWorkers::Submit([job](const std::atomic<bool>& stopping) {
        job->result = gltf::ParseFile(job->path, stopping, job->options.maxTotalBytes);
        // A parse that ends while the workers are stopping is dropped, and nothing is posted.
        if (stopping) return;
        MainThreadQueue::Post([job] { job->Finish(); });
    });
    return import;
}

GltfScan GltfImporter::ScanLinkedFiles(const std::filesystem::path& path, const GltfImportOptions& options) {
    gltf::ScanResult scan = gltf::ScanFile(path, options.maxTotalBytes);
    return {std::move(scan.uris), scan.buffers, scan.kind, std::move(scan.error)};
}

}  // namespace engine
