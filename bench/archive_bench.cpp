// Unpacking a 50 MB archive (half random bytes, half text) with ZipArchive::Extract, against the
// same archive unpacked by the `unzip` executable, for the ratio of the two.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "engine/archive/zip_archive.h"
#include "engine/data/files.h"
#include "support/temp_folder.h"

// Times two ways of unpacking one shared zip and reports both as unpacked bytes per second. The
// first benchmark to call Archive() builds the input: generated files are written to a temporary
// folder and packed, and the result is kept for the rest of the process. Each benchmark checks ok
// before its loop, unpacks into its own folder under the archive's root, and clears that folder
// with the timer paused, so every iteration starts without old output. A failed build or unpack
// ends in SkipWithError.
extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr int kFiles = 50;
constexpr size_t kFileSize = 1 << 20;  // 50 files of 1 MiB

// The archive, made once per run in a temporary folder removed at exit.
struct BenchArchive {
    fs::path root;
    fs::path zip;
    bool ok = false;
    std::string error;

    // A failed write returns early with ok still false and error passed to the writer, which is
    // what the benchmarks then report.
    BenchArchive() {
        root = testing_support::MakeTempFolder("archive-bench");
        fs::path source = root / "source";
        fs::create_directories(source / "text");
        fs::create_directories(source / "noise");
        std::mt19937_64 rng(1234);
        const std::string words = "mask sticker avatar camera frame layer texture blend ";
        for (int i = 0; i < kFiles; ++i) {
            std::string data(kFileSize, '\0');
            fs::path path;
            if (i % 2 == 0) {
                for (size_t j = 0; j < data.size(); j += 8) {
                    uint64_t v = rng();
                    std::memcpy(&data[j], &v, std::min<size_t>(8, data.size() - j));
                }
                path = source / "noise" / ("blob" + std::to_string(i) + ".bin");
            } else {
                // The words are stepped through 7 characters at a time, and j / 97 shifts the
                // sequence by one every 97 bytes, so the text repeats a lot without being one
                // short cycle. With 53 characters in words and i = 1, j = 0, 1 and 97 pick indices
                // 1, 8 and 45.
                for (size_t j = 0; j < data.size(); ++j) data[j] = words[(j * 7 + j / 97 + i) % words.size()];
                path = source / "text" / ("page" + std::to_string(i) + ".txt");
            }
            if (!engine::files::WriteFileAtomic(path, std::string_view(data), &error)) return;
        }
        zip = root / "bench.zip";
        engine::ZipResult packed = engine::ZipArchive::PackFolder(source, zip);
        ok = packed.ok;
        error = packed.error;
        fs::remove_all(source);
    }
    ~BenchArchive() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

const BenchArchive& Archive() {
    static BenchArchive archive;
    return archive;
}

bool RunUnzip(const fs::path& zip, const fs::path& dest) {
    // argv points into these strings, so they must stay alive until the spawn has returned.
    std::string zipArg = zip.string(), destArg = dest.string();
    char* argv[] = {const_cast<char*>("unzip"),
                    const_cast<char*>("-q"),
                    const_cast<char*>("-o"),
                    zipArg.data(),
                    const_cast<char*>("-d"),
                    destArg.data(),
                    nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "unzip", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // A child killed by a signal, or any nonzero exit status, counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ZipArchiveExtract(benchmark::State& state) {
    const auto& archive = Archive();
    if (!archive.ok) {
        state.SkipWithError(archive.error.c_str());
        return;
    }
    const fs::path dest = archive.root / "extract";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dest);
        state.ResumeTiming();
        engine::ZipResult r = engine::ZipArchive::Extract(archive.zip, dest);
        if (!r) {
            state.SkipWithError(r.error.c_str());
            break;
        }
    }
    fs::remove_all(dest);
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_ZipArchiveExtract)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipExecutable(benchmark::State& state) {
    const auto& archive = Archive();
    if (!archive.ok) {
        state.SkipWithError(archive.error.c_str());
        return;
    }
    const fs::path dest = archive.root / "unzip";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dest);
        state.ResumeTiming();
        if (!RunUnzip(archive.zip, dest)) {
            state.SkipWithError("unzip failed or is not installed");
            break;
        }
    }
    fs::remove_all(dest);
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kFileSize));
}
// Real time is needed here because the unpacking runs in a child process, whose CPU time is not
// part of this process's own.
BENCHMARK(BM_UnzipExecutable)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
