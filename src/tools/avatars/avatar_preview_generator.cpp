/*
 * Photographs hair on a face builder's head, either once per face preset or once per hairstyle
 * model. Both batches are coroutines that ask accSpawner for hair, set its colour and then await
 * PutOnHairAndShoot, which waits for the load and writes the picture. Success comes back through a
 * bool that stays false on failure; the reason has by then gone to Fail, so the batch just
 * returns. One head and one spawner serve the whole run, so the items must go strictly in turn.
 */
#include "tools/avatars/avatar_preview_generator.h"

#include <cctype>

#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/face_options.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/gfx/render_texture.h"
#include "tools/avatars/preview_hair_spawner.h"
#include "tools/avatars/preview_picture.h"

namespace fs = std::filesystem;
using namespace Velmorant::Avatars;

namespace {

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char above 127 can be.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// `folder`/`name`, when `name` is one file name (no separator, not "." or "..").
std::optional<fs::path> FileIn(const fs::path& folder, const std::string& name) {
    // A path with a folder in it differs from its own last part: "a/b" has the filename "b" and is
    // refused, while "bob.png" equals its filename and passes. The dot names pass that comparison,
    // hence their own test.
    const fs::path plain(name);
    if (name.empty() || plain.filename() != plain || name == "." || name == "..") return std::nullopt;
    return engine::files::JoinUnder(folder, plain);
}

}  // namespace

void TOOL_avatarPreviewGenerator::Start() {
    if (!faceBuilderController || !accSpawner) return Fail("the preview generator has no face builder or hair spawner");
    if (pType == PreviewType::headShape) StartRoutine(PresetPreviews());
    else if (pType == PreviewType::hairstyle) StartRoutine(HairstylePreviews());
    else Finish();
}

// The caller keeps *shot alive by awaiting this routine. Nothing else may spawn through accSpawner
// meanwhile: a superseded load does not call back, so load->done would stay false and the wait
// would not end.
engine::Routine TOOL_avatarPreviewGenerator::PutOnHairAndShoot(std::shared_ptr<HairLoad> load, fs::path picture,
                                                              bool* shot) {
    co_await engine::WaitUntil{[load] { return load->done; }};
    if (!load->error.empty()) {
        Fail(currentPreviewName + ": " + load->error);
        co_return;
    }
    co_await engine::WaitForSeconds(kHairSettleSeconds);
    std::string error;
    if (!tools::WritePreviewPicture(cameraRenderTexture.get(), picture, &error)) {
        Fail("cannot write " + picture.string() + ": " + error);
        co_return;
    }
    Wrote(picture);
    *shot = true;
}

engine::Routine TOOL_avatarPreviewGenerator::PresetPreviews() {
    // A copy, because `preset` below is a reference held across the waits and must survive a
    // change of the loaded configuration.
    const std::vector<FacePartForms> presets = ConfigLoader::currentConfig().Presets;
    for (size_t i = 0; i < presets.size(); ++i) {
        const FacePartForms& preset = presets[i];
        currentPreviewName = Lower(preset.name);
        processing = true;
        const auto picture = FileIn(saveFolder, currentPreviewName + ".png");
        if (!picture) {
            Fail("preset \"" + preset.name + "\": not a file name");
            co_return;
        }
        const int64_t hairstyles[] = {kMaleHairstyle, kFemaleHairstyle, kTheyHairstyle};
        const engine::Color colours[] = {maleHairColor, femaleHairColor, theyHairColor};
        // g indexes both arrays, so it is checked before its first use: 1 picks hairstyle 200 and
        // femaleHairColor.
        if (preset.g < 0 || preset.g > 2) {
            engine::Log::Warning("preset \"" + preset.name + "\": gender " + std::to_string(preset.g) +
                                 " is not 0, 1 or 2; skipped");
            processing = false;
            continue;
        }
        if (!faceBuilderController || !accSpawner) {
            Fail("the face builder or hair spawner went away");
            co_return;
        }
        if (co_await faceBuilderController->SetPreset(static_cast<int64_t>(i)) != PresetResult::Applied) {
            Fail("preset \"" + preset.name + "\": its face could not be made (no texture set)");
            co_return;
        }
        auto load = std::make_shared<HairLoad>();
        accSpawner->SpawnHairForPreviewGeneration(hairstyles[preset.g], [load](const std::string& error) {
            load->error = error;
            load->done = true;
        });
        // Works whether or not the hair has arrived: the spawner tints hair already on the head
        // and keeps the colour for hair still loading.
        accSpawner->SetColor(colours[preset.g]);
        bool shot = false;
        co_await PutOnHairAndShoot(load, *picture, &shot);
        if (!shot) co_return;
        processing = false;
    }
    Finish();
}

engine::Routine TOOL_avatarPreviewGenerator::HairstylePreviews() {
    faceBuilderController->CreateFace();  // a fresh custom face
    for (const fs::path& file : engine::files::ListFiles(hairInputFolder)) {
        if (file.extension() != ".glb") continue;
        processing = true;
        currentPreviewName = file.stem().string();
        const auto objects = FileIn(saveFolder / "objects", currentPreviewName);
        const auto previews = FileIn(saveFolder / "previews", currentPreviewName);
        if (!objects || !previews) {
            Fail("hairstyle \"" + currentPreviewName + "\": not a file name");
            co_return;
        }
        if (!accSpawner) {
            Fail("the hair spawner went away");
            co_return;
        }
        auto load = std::make_shared<HairLoad>();
        accSpawner->SpawnHairForPreviewGeneration(file, [load](const std::string& error) {
            load->error = error;
            load->done = true;
        });
        accSpawner->SetColor(defaultColor);
        bool shot = false;
        co_await PutOnHairAndShoot(load, *previews / "preview.png", &shot);
        if (!shot) co_return;
        const fs::path copy = *objects / "object" / file.filename();
        std::string error;
        // The picture is already written at this point, so a second run into the same saveFolder
        // stops here at its first hairstyle, after taking that one's preview.
        if (engine::files::Exists(copy)) {
            Fail(copy.string() + " is there already: not overwritten");
            co_return;
        }
        const auto bytes = engine::files::ReadFile(file, &error);
        if (!bytes || !engine::files::CreateFolders(copy.parent_path(), &error) ||
            !engine::files::WriteFileAtomic(copy, *bytes, &error)) {
            Fail("cannot copy " + file.string() + " to " + copy.string() + ": " + error);
            co_return;
        }
        Wrote(copy);
        processing = false;
    }
    Finish();
}
