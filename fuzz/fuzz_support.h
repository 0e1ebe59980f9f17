#pragma once
// What the harnesses share: a scratch folder for the process (removed at exit) and inputs written
// into it for readers that take a path.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {

inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path root = [] {
        auto path = std::filesystem::temp_directory_path() / ("ostrel-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return path;
    }();
    return root;
}

// The input as the file `relative` under the scratch folder.
inline std::filesystem::path WriteInput(const uint8_t* data, size_t size, const std::filesystem::path& relative) {
    const auto path = Scratch() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path;
}

// Copies fixture files of the source tree beside the inputs, so seeds that link them get far.
inline void CopyFixture(const std::filesystem::path& fromSource, const std::filesystem::path& toRelative) {
    const auto to = Scratch() / toRelative;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(std::filesystem::path(OSTREL_SOURCE_DIR) / fromSource, to,
                               std::filesystem::copy_options::overwrite_existing);
}

// A broken invariant: a crash libFuzzer keeps the input of.
[[noreturn]] inline void Broken() { __builtin_trap(); }

}  // namespace fuzz
