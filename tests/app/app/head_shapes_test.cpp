// The application's one head: the composer's stand-alone head carries the face options and morphs
// in the order the head builder's editable head is built with, so a saved head's weights (by shape
// index) land on the same shapes; every option moves its part of the face and never the neck.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/scenes/avatar_objects.h"
#include "app/scenes/head_shapes.h"
#include "avatars/builder/face_options.h"
#include "avatars/compose/avatar_composer.h"
#include "avatars/head/head_model.h"
#include "engine/core/game_object.h"
#include "engine/data/paths.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;
namespace av = Velmorant::Avatars;
using engine::Vector3;

// Puts the shipped face options where the application looks for them and derives the expected
// shape names from the same file, so the tests follow a change of the options without a list of
// their own.
class HeadShapesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const fs::path folder = engine::Paths::streamingAssetsPath() / "Avatars";
        fs::create_directories(folder);
        // copy_file without options throws when the target exists, and SetUp runs before every
        // test, so each test needs a streaming assets folder that doesn't hold the file yet.
        fs::copy_file(fs::path(OSTREL_ASSETS_DIR) / "Avatars" / av::FaceOptions::kFileName, folder / av::FaceOptions::kFileName);
        std::string error;
        auto read = av::ConfigLoader::Read(folder / av::FaceOptions::kFileName, &error);
        // A fatal failure in SetUp keeps the test body from running, so no test works with empty
        // lists after a failed read.
        ASSERT_TRUE(read) << error;
        lists = app::scenes::HeadShapeNames(*read, app::scenes::HeadMorphTable());
        // Only the face's names; those for the eyes and lashes stay in lists, as they belong to
        // other meshes.
        names = lists.face;
    }
    // Needs a direct path to a BaseFace child with a skinned renderer; nothing here checks for
    // null.
    static const engine::Mesh& Face(engine::GameObject& head) {
        return *head.transform().Find("BaseFace")->gameObject().GetComponent<engine::SkinnedMeshRenderer>()->sharedMesh;
    }
    av::HeadShapeLists lists;
    std::vector<std::string> names;
};

TEST_F(HeadShapesTest, TheComposersHeadTakesTheBuildersShapesInItsOrder) {
    // An empty or nearly empty list would let the loop below pass without comparing anything.
    ASSERT_GT(names.size(), 30u);
    av::AvatarComposer& composer = app::scenes::BuildAvatarObjects();
    ASSERT_TRUE(composer.head);
    const engine::Mesh& face = Face(*composer.head);
    ASSERT_GE(face.blendShapeCount(), static_cast<int>(names.size()));
    // Compared position by position, since saved weights carry no names. One shape inserted at the
    // front would move names[0] to index 1, and every weight would land on its neighbour.
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(face.GetBlendShapeName(static_cast<int>(i)), names[i]) << i;
    // The composer's further shapes need only exist; their index is free, which is why the count
    // above is compared with at least.
    for (const char* own : {"morph_alien", "neck_small", "shape_neck_no_neck"}) EXPECT_GE(face.GetBlendShapeIndex(own), 0) << own;
}

TEST_F(HeadShapesTest, EveryShapeMovesTheFaceAndNoOptionTheNeck) {
    engine::GameObject& head = av::BuildHeadModel("Head", av::HeadModelShapes::application, lists);
    const engine::Mesh& face = Face(head);
    const auto& vertices = face.vertices();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const int index = face.GetBlendShapeIndex(name);
        ASSERT_GE(index, 0);
        std::vector<Vector3> deltas, normals;
        std::vector<engine::Vector4> tangents;
        // The deltas come in vertex order, so deltas[v] belongs to vertices[v]. Normals and
        // tangents are fetched because the call fills them too, and go unused.
        face.GetBlendShapeFrameVertices(index, 0, deltas, normals, tangents);
        float most = 0, neck = 0;
        for (size_t v = 0; v < deltas.size(); ++v) {
            most = std::max(most, deltas[v].magnitude());
            // The neck is told by resting height: a vertex at y 1.59 that moves by 0.001 makes
            // neck 0.001 and fails the shape, while one at 1.6 counts as face.
            if (vertices[v].y < 1.6f) neck = std::max(neck, deltas[v].magnitude());
        }
        EXPECT_GT(most, 5e-4f) << "a visible change";
        // Compared with exactly 0, without tolerance, so a shape's falloff has to end before the
        // neck and not merely fade towards it.
        EXPECT_EQ(neck, 0) << "the neck is the body's";
    }
}

// The morphs' eye and lash shapes sit on both eyes and the lashes of the builder's and the
// composer's head, and each visibly reshapes them.
TEST_F(HeadShapesTest, TheMorphsEyeAndLashShapesReshapeTheEyesAndLashes) {
    ASSERT_FALSE(lists.eyes.empty());
    ASSERT_FALSE(lists.eyelashes.empty());
    av::AvatarComposer& composer = app::scenes::BuildAvatarObjects();
    ASSERT_TRUE(composer.head);
    // The composer's head and a freshly built one go through the same checks, both against the
    // fixture's lists.
    for (engine::GameObject* head : {composer.head.get(), &av::BuildHeadModel("Head", av::HeadModelShapes::application, lists)}) {
        SCOPED_TRACE(head->name());
        struct Part {
            const char* name;
            const std::vector<std::string>* shapes;
        };
        for (const Part& part : {Part{"L_low_eye", &lists.eyes}, Part{"R_low_eye", &lists.eyes}, Part{"Eyelashes", &lists.eyelashes}}) {
            const engine::Mesh& mesh = *head->transform().Find(part.name)->gameObject().GetComponent<engine::SkinnedMeshRenderer>()->sharedMesh;
            for (const std::string& name : *part.shapes) {
                SCOPED_TRACE(std::string(part.name) + " " + name);
                // Looked up by name, so on these meshes presence and size of change are tested,
                // but not order.
                const int index = mesh.GetBlendShapeIndex(name);
                ASSERT_GE(index, 0);
                std::vector<Vector3> deltas, normals;
                std::vector<engine::Vector4> tangents;
                mesh.GetBlendShapeFrameVertices(index, 0, deltas, normals, tangents);
                float most = 0;
                for (const Vector3& d : deltas) most = std::max(most, d.magnitude());
                // The largest movement of a single vertex counts, so a shape may leave most of the
                // mesh still. The limit is twice the face's 5e-4.
                EXPECT_GT(most, 1e-3f) << "a visible change";
            }
        }
    }
}

}  // namespace
