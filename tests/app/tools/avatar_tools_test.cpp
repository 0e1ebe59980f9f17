// The avatar authoring tools: the bulk upload against the loopback service, body previews of
// generated bodies, and the camera snapshot's numbered pictures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/backend/backend_fixture.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/render_texture.h"
#include "engine/gui/rect_transform.h"
#include "support/avatar_body_samples.h"
#include "tools/avatars/avatar_body_generator.h"
#include "tools/avatars/avatar_bulk_upload.h"
#include "tools/avatars/create_preview.h"

namespace {
namespace fs = std::filesystem;
using Backend::AvatarData;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The test routes and the client code are given the same token, after the base SetUp() has run.
// Tests lay out folders with Components(), run the tool to its end with Upload(), then compare
// what the routes recorded with what the tool reports.
class AvatarToolsTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        routes.SetToken("tok-1");
        Sticker3D::StickerLoadingData::SetAuthToken("tok-1");
    }

    // Component folders and their previews; the previews folder is named by the stem.
    void Components(const std::vector<std::string>& folders) {
        for (const auto& folder : folders) {
            backend_testing::WriteText(avatars / folder / "object" / "BodyData.json", "{}");
            // For "Cat.big" the data goes to avatars/Cat.big/object, but the picture goes to
            // previews/Cat, because stem() drops the last extension. "Dog" has none and keeps its
            // name in both places.
            backend_testing::WriteText(previews / fs::path(folder).stem() / "preview.png",
                                       backend_testing::PngBytes(4, 4));
        }
    }

    // The fields are set before the first frame is stepped, so the tool starts with its folders
    // and type in place. It returns once done() is true, which also happens after a failure, so
    // callers must check failed() themselves. EXPECT is used because ASSERT cannot return from a
    // function that yields a reference.
    AvatarBulkUpload& Upload(AvatarData::AvatarComponent type) {
        auto& tool = engine::GameObject::Create("Upload").AddComponent<AvatarBulkUpload>();
        tool.avatarsFolder = avatars;
        tool.previewsFolder = previews;
        tool.uploadType = type;
        EXPECT_TRUE(StepUntil([&] { return tool.done(); }));
        return tool;
    }

    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        // Title and type are joined, as in "Cat/body", so one ordered match checks both, along
        // with the order of arrival.
        for (const auto& avatar : routes.avatars()) titles.push_back(avatar.title + "/" + avatar.componentType);
        return titles;
    }

    // The base class is built before these initializers run, so root() can already be used here.
    fs::path avatars = root() / "bulk" / "avatars";
    fs::path previews = root() / "bulk" / "previews";
};

TEST_F(AvatarToolsTest, BulkUploadSendsEachFolderUnderItsStemAndKeepsTheArchives) {
    Components({"Cat.big", "Dog"});
    auto& tool = Upload(AvatarData::AvatarComponent::body);
    ASSERT_FALSE(tool.failed()) << tool.error();
    EXPECT_THAT(Titles(), ElementsAre("Cat/body", "Dog/body"));
    EXPECT_THAT(tool.uploaded(), ElementsAre("Cat", "Dog"));
    // The archives beside the folders, named by a GUID without extension.
    ASSERT_EQ(tool.written().size(), 2u);
    for (const auto& archive : tool.written()) {
        EXPECT_EQ(archive.parent_path(), avatars);
        // A GUID in text form has 32 hex digits and 4 hyphens, in groups of 8-4-4-4-12, which
        // makes 36 characters.
        EXPECT_EQ(archive.filename().string().size(), 36u);
        EXPECT_FALSE(archive.has_extension());
        EXPECT_TRUE(engine::files::IsFile(archive));
    }
    // A body is no head: nothing copied into the head store.
    for (const auto& avatar : routes.avatars())
        EXPECT_FALSE(fs::exists(store() / "Avatars" / "Heads" / std::to_string(avatar.id)));
}

TEST_F(AvatarToolsTest, BulkUploadStopsAtTheFirstFailingFolder) {
    Components({"Ant", "Bee"});
    // Ant's preview is missing: its upload fails and Bee is never sent.
    fs::remove_all(previews / "Ant");
    auto& tool = Upload(AvatarData::AvatarComponent::hair);
    EXPECT_TRUE(tool.failed());
    EXPECT_THAT(tool.error(), HasSubstr("Ant"));
    // After a failure done() and processing are both true, so a cleared processing flag must not
    // be taken as the sign that the batch has ended.
    EXPECT_TRUE(tool.processing) << "the batch stops where it failed";
    EXPECT_THAT(Titles(), ::testing::IsEmpty());
    // The extra frames give Bee's upload time to show up if the batch went on. The empty request
    // list also shows that Ant failed before anything was posted.
    Frames(10);
    EXPECT_TRUE(RequestsTo("/api/avatar").empty());
}

// An unreadable file yields a default-constructed image, so the size checks run without
// dereferencing an empty optional.
engine::DecodedImage Picture(const fs::path& file) {
    const auto bytes = engine::files::ReadFile(file);
    return bytes ? engine::DecodeImage(*bytes) : engine::DecodedImage{};
}

class AvatarPreviewToolsTest : public testing_support::EngineTest {};

TEST_F(AvatarPreviewToolsTest, BodyPreviewsWriteOnePicturePerModelAndTheOrientationTableOnce) {
    const fs::path in = root() / "bodies", out = root() / "previews";
    ASSERT_TRUE(engine::files::CreateFolders(in));
    ASSERT_TRUE(engine::files::WriteFileAtomic(in / "tall.glb", testing_support::avatar_bodies::BodyGlb(false)));
    ASSERT_TRUE(engine::files::WriteFileAtomic(in / "turned.glb", testing_support::avatar_bodies::BodyGlb(true)));
    // A file that is not a model sits among the inputs. The exact match on written() below fails
    // if the tool tries to turn it into a preview.
    ASSERT_TRUE(engine::files::WriteFileAtomic(in / "notes.txt", std::string_view("not a model")));
    fs::create_directories(root() / "streaming");
    // The table is placed only in the streaming folder, so finding it in the persistent folder
    // later shows that the tool brought it over.
    fs::copy_file(fs::path(OSTREL_ASSETS_DIR) / "gltfFix.vlbo", root() / "streaming" / "gltfFix.vlbo");

    auto& camera = engine::GameObject::Create("PreviewCamera").AddComponent<engine::Camera>();
    auto& picture = engine::AssetStore::Create<engine::RenderTexture>(64, 96, 24);
    // Camera and tool share one texture: the camera draws into it and the tool takes its picture
    // from it. That is why the preview is expected to measure 64 x 96.
    camera.targetTexture = &picture;
    auto& tool = engine::GameObject::Create("Bodies").AddComponent<TOOL_avatarBodyGenerator>();
    tool.inputDirectory = in;
    tool.previewOutputDirectory = out;
    tool.cameraRenderTexture = &picture;
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return tool.done(); }));
    ASSERT_FALSE(tool.failed()) << tool.error();
    // Each model's stem names its output folder, so tall.glb ends up as tall/preview.png. The
    // match also fixes the order, tall before turned.
    EXPECT_THAT(tool.written(), ElementsAre(out / "tall" / "preview.png", out / "turned" / "preview.png"));
    const auto decoded = Picture(out / "turned" / "preview.png");
    EXPECT_EQ(decoded.width, 64);
    EXPECT_EQ(decoded.height, 96);
    EXPECT_TRUE(engine::files::IsFile(persistent() / "gltfFix.vlbo"));
    Frames(2);
    EXPECT_EQ(engine::GameObject::Find("BodyPreview"), nullptr) << "each body goes once its picture is taken";

    // A model without a "root" bone ends the batch naming it.
    testing_support::gltf_samples::WriteBox(in, "a-rootless", {0.5f, 1, 0.5f}, 0);
    // The first tool has already finished, so a new one runs over the same folder, which still
    // holds the two good models beside the rootless one.
    auto& again = engine::GameObject::Create("Again").AddComponent<TOOL_avatarBodyGenerator>();
    again.inputDirectory = in;
    again.previewOutputDirectory = out;
    again.cameraRenderTexture = &picture;
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return again.done(); }));
    EXPECT_TRUE(again.failed());
    EXPECT_THAT(again.error(), HasSubstr("a-rootless.gltf"));
    EXPECT_THAT(again.error(), HasSubstr("root"));
}

TEST_F(AvatarPreviewToolsTest, SnapshotsAreNumberedFromZeroAtTheCamerasAspect) {
    std::vector<std::string> saved;
    // SetSink() hands back the previous sink, which is kept so it can be restored. The lambda
    // holds a reference to the local list, so it must not stay installed after this test returns.
    auto sink = engine::Log::SetSink([&](const engine::LogEntry& e) {
        if (e.message.starts_with("Saved at path ")) saved.push_back(e.message);
    });
    auto& cameraGo = engine::GameObject::Create("Camera");
    auto& camera = cameraGo.AddComponent<engine::Camera>();
    auto& buttonGo = engine::CreateUIObject("Snap");
    auto& button = buttonGo.AddComponent<engine::Button>();
    auto& go = engine::GameObject::Create("Preview");
    // The object stays inactive while the camera, button and width are set, so activation finds
    // them all in place. Adding the component to an active object could run its start-up code with
    // these fields still unset.
    go.SetActive(false);
    auto& preview = go.AddComponent<CreatePreview>();
    preview.renderCamera = &camera;
    preview.createPreviewBtn = &button;
    preview.previewImageWidth = 300;
    go.SetActive(true);
    // No frame is stepped between activation and these clicks, nor before the files are read. The
    // button must therefore be hooked up during SetActive(true), and each click must finish its
    // picture before Raise() returns.
    for (int i = 0; i < 3; ++i) button.onClick.Raise();
    engine::Log::SetSink(std::move(sink));
    for (int i = 0; i < 3; ++i) {
        const fs::path file = persistent() / (std::to_string(i) + ".png");
        const auto decoded = Picture(file);
        EXPECT_EQ(decoded.width, 300) << file;
        // 1080 x 1920 screen: 1920 * 300 / 1080, truncated.
        EXPECT_EQ(decoded.height, 533) << file;
        // at() throws when fewer messages were logged than clicks made, where a plain index would
        // read past the end.
        EXPECT_EQ(saved.at(i), "Saved at path " + file.string());
    }
    // The index names the next picture: files 0, 1 and 2 are written, so it stands at 3.
    EXPECT_EQ(preview.saveTextureIndex, 3);
    // The camera was given no target texture here, so a snapshot must not leave one attached, or
    // later frames would go on drawing into it.
    EXPECT_EQ(camera.targetTexture.get(), nullptr);
}

}  // namespace
