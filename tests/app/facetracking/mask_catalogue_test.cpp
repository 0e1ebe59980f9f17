/*
 * Checks the mask catalogue and the saving and loading of mask documents against real folders
 * under the fixture's persistent path. Each test lays out the files it needs, makes the calls and
 * then looks at the records, the disk or both. Downloaded and painted masks live in LocalMasks,
 * while the mask being worked on is written to CurrentLocalMask. The deletion test scans first,
 * because deleting goes by the records the scan adds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/asset.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/gfx/image_codec.h"
#include "engine/data/paths.h"
#include "facetracking/catalogue/mask_data.h"
#include "support/engine_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
class MaskCatalogueTest : public testing_support::EngineTest {
protected:
    fs::path local() const { return persistent() / "LocalMasks"; }
    // The content is neither JSON nor an image, so such a file serves only where its existence or
    // copying matters, not where it is parsed.
    void Touch(const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    // The asset store creates the texture, so the layers can hold a plain pointer to it.
    Texture2D& Tex() { return AssetStore::Create<Texture2D>(4, 4); }
};
}  // namespace

TEST_F(MaskCatalogueTest, LookupsCopiesAndTheNewMaskFlag) {
    FaceMasksData catalogue;
    MaskData m;
    m.UniqueName = "Bunny";
    m.id = 189369;
    m.newMask = true;
    catalogue.masks.push_back(m);
    // A record flagged as new does not count as present here, yet the lookup by the same id still
    // finds it.
    EXPECT_FALSE(catalogue.HasMaskWithID(189369));
    EXPECT_EQ(catalogue.GetMaskById(189369).UniqueName, "Bunny");
    EXPECT_EQ(catalogue.GetMaskByName("none").id, 0) << "nothing found gives an empty record";
    MaskData copy = catalogue.GetMaskByName("Bunny");
    // The lookup returned a copy, so the new time reaches the catalogue only if the caller stores
    // it back.
    FaceMasksData::UpdateLastTime(copy);
    EXPECT_GT(copy.lastUseTS, 0);
    EXPECT_EQ(catalogue.GetMaskByName("Bunny").lastUseTS, 0) << "the catalogue's record is unchanged";
}

TEST_F(MaskCatalogueTest, ScanAddsFolderMasksOnceAndStripsExtensions) {
    FaceMasksData catalogue;
    int updates = 0;
    FaceMasksData::OnFaceMasksUpdated->Add([&] { ++updates; });
    fs::create_directories(local() / "abc.def");
    catalogue.UpdateLocalMasks();
    // The second scan meets the same folder and must neither add a record nor notify again, hence
    // one update in total.
    catalogue.UpdateLocalMasks();
    EXPECT_EQ(updates, 1);
    ASSERT_EQ(catalogue.masks.size(), 1u);
    // The name is cut at the dot, so the folder "abc.def" is listed as "abc".
    EXPECT_EQ(catalogue.masks[0].UniqueName, "abc");
}

TEST_F(MaskCatalogueTest, DeletingRemovesOnlyAKnownMasksOwnFolder) {
    FaceMasksData catalogue;
    Touch(local() / "painted" / "mask.png");
    Touch(local() / "42" / "maskData.json");
    catalogue.UpdateLocalMasks();
    catalogue.DeleteLocalMaskByName("42");  // a downloaded mask: not painted, nothing happens
    EXPECT_TRUE(fs::exists(local() / "42"));
    catalogue.DeleteLocalMaskByName("painted");
    EXPECT_FALSE(fs::exists(local() / "painted"));
    // Joined to the masks folder, the empty name and "." mean that folder itself and ".." its
    // parent. Deleting goes by known records, so none of them may touch the disk.
    for (const char* name : {"", "unknown", ".", ".."}) {
        catalogue.DeletelMaskByName(name);
        EXPECT_TRUE(fs::exists(local())) << "'" << name << "' must not remove the folder";
        EXPECT_TRUE(fs::exists(local() / "42"));
    }
    catalogue.DeletelMaskByName("42");
    EXPECT_FALSE(fs::exists(local() / "42"));
    // Deleting drops the record together with the folder, and both scanned masks are gone by now.
    EXPECT_TRUE(catalogue.masks.empty());
}

TEST_F(MaskCatalogueTest, DocumentFolderLayoutAndRoundTrip) {
    // An object layer is saved by copying the stored object's folder, found by its id, so it has
    // to exist before the save.
    Touch(persistent() / "3DObjects" / "77" / "object" / "StickerData.json");
    Touch(persistent() / "3DObjects" / "77" / "object" / "textures" / "skin.png");
    newMaskData doc;
    doc.maskDataVersion = 3;
    doc.UVversion = 2;
    doc.name = "Mine";
    LayerData object;
    object.type = 1;
    object.objectID = 77;
    object.offset = {0.1f, 0, 0};
    LayerData painted;
    painted.type = 2;
    painted.layerTexture = &Tex();
    LayerData stamp;
    stamp.type = 4;
    stamp.textureLayer = 1;
    stamp.layerTexture = &Tex();
    // The position in this list becomes the folder number: object 0, painted 1, stamp 2.
    doc.layers = {object, painted, stamp};
    std::string error;
    ASSERT_TRUE(MaskData::SaveLocalMask(doc, Tex(), &error)) << error;
    fs::path root = persistent() / "CurrentLocalMask";
    EXPECT_TRUE(fs::exists(root / "layers/0/StickerData.json"));
    EXPECT_TRUE(fs::exists(root / "layers/0/textures/skin.png")) << "sub-folders copied under the same name";
    EXPECT_TRUE(fs::exists(root / "layers/1/texture.png"));
    EXPECT_TRUE(fs::exists(root / "layers/2/texture.png"));
    EXPECT_TRUE(fs::exists(root / "preview.png"));
    auto back = MaskData::LoadTmpMask(&error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->layers.size(), 3u);
    EXPECT_EQ(back->layers[0].objectID, 77);
    EXPECT_EQ(back->layers[0].offset, (Vector3{0.1f, 0, 0}));
    EXPECT_EQ(back->layers[2].textureLayer, 1);
    EXPECT_FALSE(back->layers[0].layerObject) << "live references come back empty";

    // One layer fills only layers/0, so layers/1 from the first save would remain if the folder
    // were merely written over.
    doc.layers = {painted};
    ASSERT_TRUE(MaskData::SaveLocalMask(doc, Tex(), &error)) << error;
    EXPECT_FALSE(fs::exists(root / "layers/1")) << "a second save replaces the folder whole";
}

// A layer's preview sits in the layer's folder right under the mask's, not below "layers".
TEST_F(MaskCatalogueTest, ALayerPreviewIsReadFromTheLayersOwnFolder) {
    // A real image is needed here, since the preview is decoded and its width compared.
    auto png = EncodeToPNG(Tex());
    fs::create_directories(local() / "42" / "1");
    fs::create_directories(local() / "42" / "layers" / "2");
    ASSERT_TRUE(files::WriteFileAtomic(local() / "42" / "1" / "preview.png", png));
    // Put in the wrong place on purpose: layer 2 must still count as having no preview.
    ASSERT_TRUE(files::WriteFileAtomic(local() / "42" / "layers" / "2" / "preview.png", png));
    EXPECT_EQ(MaskData::GetMaskLayerPreviewPath(42, 1), local() / "42" / "1" / "preview.png");
    Texture2D* preview = MaskData::GetMaskLayerPreview(42, 1);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->width(), 4);
    // Each successful call hands out a texture, and this test destroys it when done.
    Object::DestroyImmediate(preview);
    // In turn: a preview only below "layers", a layer without a folder, a mask without a folder
    // and a negative layer number.
    for (auto [mask, layer] : {std::pair{42, 2}, std::pair{42, 0}, std::pair{7, 1}, std::pair{42, -1}}) {
        EXPECT_FALSE(MaskData::GetMaskLayerPreviewPath(mask, layer)) << mask << "/" << layer;
        EXPECT_EQ(MaskData::GetMaskLayerPreview(mask, layer), nullptr) << mask << "/" << layer;
    }
    fs::create_directories(local() / "42" / "3" / "preview.png");
    EXPECT_FALSE(MaskData::GetMaskLayerPreviewPath(42, 3)) << "a folder of that name is no preview";
}

// A save that fails on a layer leaves the previous working mask as it was, and no half-written
// folder beside it.
TEST_F(MaskCatalogueTest, AFailedSaveKeepsThePreviousWorkingMask) {
    LayerData painted;
    painted.type = 2;
    painted.layerTexture = &Tex();
    newMaskData previous;
    previous.name = "Previous";
    // Two layers, so that layers/1 exists and its survival can be checked after the failed saves.
    previous.layers = {painted, painted};
    std::string error;
    ASSERT_TRUE(MaskData::SaveLocalMask(previous, Tex(), &error)) << error;
    const fs::path root = persistent() / "CurrentLocalMask";

    LayerData notStored;
    // Asks for an object that was not stored, so there is nothing to copy; the second bad layer
    // lacks the texture its type needs.
    notStored.type = 1;
    notStored.objectID = 99;
    LayerData noTexture;
    noTexture.type = 4;
    for (const LayerData& bad : {notStored, noTexture}) {
        SCOPED_TRACE(bad.type);
        newMaskData next;
        next.name = "Next";
        // The bad layer comes second, so the save fails after a good layer and not at the very
        // start.
        next.layers = {painted, bad};
        // Cleared so that the text checked below must come from this save.
        error.clear();
        EXPECT_FALSE(MaskData::SaveLocalMask(next, Tex(), &error));
        EXPECT_FALSE(error.empty());
        auto kept = MaskData::LoadTmpMask(&error);
        ASSERT_TRUE(kept) << error;
        EXPECT_EQ(kept->name, "Previous");
        EXPECT_TRUE(fs::exists(root / "layers/1/texture.png"));
        EXPECT_TRUE(fs::exists(root / "preview.png"));
        std::vector<std::string> beside;
        for (const auto& entry : fs::directory_iterator(persistent())) beside.push_back(entry.path().filename().string());
        // Matches any name containing the folder's own, so a leftover with a prefix or suffix
        // would raise the count above one.
        EXPECT_EQ(std::count_if(beside.begin(), beside.end(),
                                [](const std::string& name) { return name.find("CurrentLocalMask") != std::string::npos; }),
                  1)
            << "no staging folder left behind";
    }
}

TEST_F(MaskCatalogueTest, StoredDocumentsAreFoundByDecimalIdOnly) {
    Touch(local() / "5" / "maskData.json");
    // Replaces the placeholder with a default document that can be parsed. The temporary stream
    // closes at the end of the statement, so the text is on disk before the calls below read it.
    std::ofstream(local() / "5" / "maskData.json") << engine::json::ToJson(newMaskData{});
    EXPECT_TRUE(MaskData::isNweMask("5"));
    std::string error;
    EXPECT_TRUE(MaskData::LoadLocalNewMask("5", &error)) << error;
    // Any character other than a digit rules a name out, even the trailing space in "5 ", and the
    // same names are refused by both the check and the load.
    for (const char* bad : {"../5", "5/../../x", "", "abc", "5 "}) {
        EXPECT_FALSE(MaskData::isNweMask(bad)) << bad;
        EXPECT_FALSE(MaskData::LoadLocalNewMask(bad, &error)) << bad;
    }
}

TEST_F(MaskCatalogueTest, TheBundledCatalogueLoads) {
    // The paths are set before the catalogue is asked for, so that it loads from the assets in the
    // source tree.
    Paths::Configure(persistent(), root() / "cache", OSTREL_SOURCE_DIR "/assets");
    auto& catalogue = FaceMasksData::Instance();
    // Ends the test if the list is too short, since the next line reads the first record directly.
    ASSERT_GE(catalogue.masks.size(), 3u);
    EXPECT_EQ(catalogue.masks[0].templateName, "FacePaint");
    EXPECT_TRUE(catalogue.HasMaskWithID(1001));
    EXPECT_EQ(CameraFiltersData::Instance().GetFilterByName("Grayscale").PreviewName, "Mono");
}
