// prefs.json as found at start: whatever loads saves, and the saved file loads to the same text.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "engine_quiet.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngineLog();
    static const bool configured = engine::Paths::Configure(fuzz::Scratch() / "persistent", fuzz::Scratch() / "cache",
                                                            fuzz::Scratch() / "streaming");
    if (!configured) fuzz::Broken();
    const std::filesystem::path file = fuzz::WriteInput(data, size, "persistent/prefs.json");
    if (file != engine::Prefs::filePath()) fuzz::Broken();

    if (engine::Prefs::Load()) {
        if (!engine::Prefs::Save()) fuzz::Broken();
        auto saved = engine::files::ReadTextFile(file);
        if (!saved || !engine::Prefs::Load() || !engine::Prefs::Save()) fuzz::Broken();
        if (engine::files::ReadTextFile(file) != saved) fuzz::Broken();
    }
    // Files set aside as corrupt would pile up.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    return 0;
}
