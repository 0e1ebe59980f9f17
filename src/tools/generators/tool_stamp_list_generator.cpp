/*
 * Builds the stamp list by pairing each stamp picture with a preview chosen by file name, then
 * writes it as JSON. Generate gathers the previews once, fills `sd` with one record per picture
 * and serialises it. The result also stays in `sd` after the run.
 */
#include "tools/generators/tool_stamp_list_generator.h"

#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"

namespace {

std::vector<std::filesystem::path> Pngs(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& file : engine::files::ListFiles(folder))
        if (file.extension() == ".png") found.push_back(file);
    return found;
}

}  // namespace

std::string TOOL_StampListGenerator::PreviewFor(const std::string& name,
                                                const std::vector<std::filesystem::path>& previews) {
    // Matched on the file name: the folders' own names would match short stamp names.
    std::string chosen;
    // The loop runs on after a match, so the last one wins: for "star", the previews "star.png"
    // and "star_big.png" in that order give "star_big.png".
    for (const auto& preview : previews)
        if (preview.filename().string().find(name) != std::string::npos) chosen = preview.filename().string();
    return chosen;
}

void TOOL_StampListGenerator::Generate() {
    if (done()) return;
    const std::filesystem::path data = dataFolder.empty() ? engine::Paths::dataPath() : dataFolder;
    if (data.empty()) return Fail("No data folder for the stamp list");
    const std::filesystem::path stamps = data / "Resources" / "Masks" / "Stamps";
    // Stopping here keeps a missing folder from replacing an existing list with an empty one; a
    // folder without pictures still writes an empty list.
    if (!engine::files::IsFolder(stamps / "Stamps")) return Fail("No stamp pictures in " + (stamps / "Stamps").string());
    const auto previews = Pngs(stamps / "Previews");
    // `sd` is public and may already hold stamps, which would otherwise be written along with the
    // new ones.
    sd.stamps.clear();
    for (const auto& texture : Pngs(stamps / "Stamps")) {
        MasksBuilder::stampObject stamp;
        stamp.name = texture.stem().string();
        // Only file names are stored, so whoever reads the list has to supply the folders.
        stamp.texturePath = texture.filename().string();
        stamp.previewPath = PreviewFor(stamp.name, previews);
        sd.stamps.push_back(std::move(stamp));
    }
    const auto path = stamps / "stamps.json";
    std::string error;
    if (!engine::files::WriteFileAtomic(path, engine::json::ToJson(sd), &error))
        return Fail("Cannot write " + path.string() + ": " + error);
    engine::Log::Info(path.string());
    Wrote(path);
    Finish();
}
