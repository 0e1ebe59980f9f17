// Safe extraction of a downloaded archive into a staging folder.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/archive/zip_archive.h"
#include "engine_quiet.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngineLog();
    const std::filesystem::path zip = fuzz::WriteInput(data, size, "in.zip");
    const std::filesystem::path out = fuzz::Scratch() / "out";
    engine::ZipResult result = engine::ZipArchive::Extract(zip, out);
    std::error_code ec;
    // Nothing may land outside the destination: the scratch folder holds only the two.
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::Scratch(), ec)) {
        const auto name = entry.path().filename();
        if (name != "in.zip" && name != "out") fuzz::Broken();
    }
    if (!result.ok && std::filesystem::exists(out, ec)) fuzz::Broken();
    std::filesystem::remove_all(out, ec);
    return 0;
}
