// The option cells' pictures and masks from the unpacked previews (a placeholder for a missing or
// undecodable file) and a stored hair style's preview and composite mask, matched under the hair's
// own folder only.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "avatars/builder/texture_loader.h"
#include "engine/core/asset.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;
using Velmorant::Avatars::FacePart;
using Velmorant::Avatars::TextureLoader;

// Checks which files the texture loader picks for an option by giving the pictures different sizes
// and comparing the widths that come back. Picture writes a blank PNG, the loader returns a
// fixed-length array of textures, and Sides turns that into widths in slot order. A 2 marks the
// placeholder and a 0 a null slot. The files must be written, and any paths configured, before the
// loader is called.
class OptionPicturesTest : public testing_support::EngineTest {
protected:
    // A blank picture `side` pixels square.
    void Picture(const fs::path& file, int side) {
        auto& t = engine::AssetStore::Create<engine::Texture2D>(side, side);
        t.Apply();
        std::string error;
        // ASSERT_ macros return from the enclosing function, so this helper has to return void.
        // The folder must exist before the file is written.
        ASSERT_TRUE(engine::files::CreateFolders(file.parent_path(), &error)) << error;
        ASSERT_TRUE(engine::files::WriteFileAtomic(file, engine::EncodeToPNG(t), &error)) << error;
        engine::Object::DestroyImmediate(&t);
    }
    template <size_t N>
    std::vector<int> Sides(const std::array<engine::Texture2D*, N>& textures) {
        std::vector<int> sides;
        for (auto* t : textures) {
            sides.push_back(t ? t->width() : 0);
            // The width is read before the texture is destroyed. The pointers in the array are
            // dead afterwards, so a result can be measured once.
            if (t) engine::Object::DestroyImmediate(t);
        }
        return sides;
    }
};

TEST_F(OptionPicturesTest, PicturesAndMasksByNameWithPlaceholders) {
    const fs::path previews = TextureLoader::GetPreviewsDirectory();
    Picture(previews / "Eyes" / "almond.png", 8);
    Picture(previews / "Eyes" / "almond_LHEP.png", 6);
    Picture(previews / "Eyes" / "almond_lips_mask.png", 4);
    ASSERT_TRUE(engine::files::WriteFileAtomic(previews / "Eyes" / "almond_eye_mask.png", std::vector<uint8_t>{1, 2, 3}));
    Picture(previews / "arched.png", 8);  // eyebrows lie in the previews folder itself

    EXPECT_EQ(Sides(TextureLoader::GetTexturesAndCompositeMask(FacePart::Eyes, "almond")), (std::vector<int>{8, 6}));
    // The 4 in the third slot is the lips mask; the _LHEP picture of side 6 has no slot in this
    // result.
    EXPECT_EQ(Sides(TextureLoader::GetTexturesAndMasks(FacePart::Eyes, "almond")), (std::vector<int>{8, 2, 4, 2, 2}))
        << "an undecodable or missing mask is a 2 x 2 placeholder";
    EXPECT_EQ(Sides(TextureLoader::GetTexturesAndCompositeMask(FacePart::Eyebrows, "arched")), (std::vector<int>{8, 2}));
    EXPECT_EQ(Sides(TextureLoader::GetTexturesAndCompositeMask(FacePart::Nose, "almond")), (std::vector<int>{2, 2}));
    // Joined to the Eyes folder, this name would lead back to almond.png and give 8 and 6.
    EXPECT_EQ(Sides(TextureLoader::GetTexturesAndCompositeMask(FacePart::Eyes, "../Eyes/almond")), (std::vector<int>{2, 2}))
        << "a name that leaves the folder reads nothing";
}

TEST_F(OptionPicturesTest, HairPicturesMatchUnderTheHairsOwnFolder) {
    // The data folder's own name holds both marks: only paths below the hair's folder count.
    const fs::path data = root() / "preview LHEP";
    engine::Paths::Configure(data / "persistent", data / "cache", data / "streaming");
    const fs::path hair = data / "persistent" / "Avatars" / "Hair" / "55";
    Picture(hair / "object" / "hair_albedo.png", 4);
    Picture(hair / "object" / "hair_preview.png", 8);
    Picture(hair / "object" / "hair_LHEP.png", 6);
    // The albedo's 4 is absent because its name holds neither mark, and the unused slots are null
    // rather than placeholders.
    EXPECT_EQ(Sides(TextureLoader::GetTexturesAndMasks(FacePart::Hair, int64_t{55})), (std::vector<int>{8, 6, 0, 0, 0}));

    EXPECT_EQ(Sides(TextureLoader::GetTexturesAndMasks(FacePart::Hair, int64_t{56})), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(fs::is_directory(data / "persistent" / "Avatars" / "Hair" / "56")) << "made when missing";
}

}  // namespace
