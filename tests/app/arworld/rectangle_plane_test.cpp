// The rectangle-shaped custom plane: corner drags that keep the opposite corner, its look and
// handles by mode, its edit button, and its shadow rule.

#include <gtest/gtest.h>

#include <string>

#include "arworld/custom_planes/ar_plane_edit_button.h"
#include "arworld/custom_planes/custom_occlusion_corner.h"
#include "arworld/custom_planes/custom_occlusion_plane.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/renderer.h"
#include "support/engine_fixture.h"

namespace {
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Mode = CustomOcclusionPlane::PlaneMode;
using Orientation = CustomOcclusionPlane::PlaneOrientation;

// Drives one custom plane by direct calls and inspects its public fields, handles, button and
// material after each step. The constructor wires up the quad, the shadow child, four named
// materials and two inactive templates, which the plane needs before it can enter a mode. Geometry
// and mode changes are checked at once; a frame is run only where destroyed children must have
// left the hierarchy.
class RectanglePlaneTest : public testing_support::EngineTest {
protected:
    RectanglePlaneTest() {
        auto& go = GameObject::Create("Rectangle");
        plane = &go.AddComponent<CustomOcclusionPlane>();
        auto& quad = GameObject::Create("Quad", &go.transform());
        quad.AddComponent<engine::MeshRenderer>();
        plane->planeTransform = &quad.transform();
        plane->bPlaneTransform = &GameObject::Create("Shadow", &go.transform()).transform();
        // The distinct names let Look tell which source material is in use, because the plane's
        // copy keeps the name.
        auto material = [](const char* name) {
            auto& m = engine::AssetStore::Create<engine::Material>("Unlit/Texture");
            m.SetName(name);
            return &m;
        };
        plane->editMaterial = material("edit");
        plane->editHorizontalMaterial = material("edit horizontal");
        plane->occlusionMaterial = material("occlusion");
        plane->horizontalMaterial = material("horizontal");
        // This template and the button's stand outside the Rectangle hierarchy, so the child
        // counts in the tests see only what the plane itself made.
        auto& corner = GameObject::Create("CornerTemplate");
        corner.SetActive(false);
        plane->cornerTemplate = &corner;
        auto& button = GameObject::Create("ButtonTemplate");
        button.AddComponent<Velmorant::ARPLaneEditButton>();
        button.SetActive(false);
        plane->editButtonTemplate = &button;
    }

    // Uses at(), so a missing handle throws instead of reading past the end.
    Vector3 Corner(int i) const { return plane->corners.at(i)->localPosition(); }
    std::string Look() const { return plane->currentMaterial ? plane->currentMaterial->name() : "none"; }

    CustomOcclusionPlane* plane = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b, const std::string& what) {
    EXPECT_LT(Vector3::Distance(a, b), 1e-5f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") against ("
                                               << b.x << ", " << b.y << ", " << b.z << ")";
}
}  // namespace

// A drag of (0.4, 0.2) on each corner in turn: the size grows or shrinks by half of it, the offset
// moves by a quarter, the opposite corner stays, and quad, handles and material follow.
TEST_F(RectanglePlaneTest, CornerDragsResizeTheRectangleAroundTheOppositeCorner) {
    // The signs depend on the corner. Moving the top left one right narrows the plane, 2 - 0.2 =
    // 1.8, and moving it up heightens it, 1 + 0.1 = 1.1; at the bottom right both are reversed,
    // giving 2.2 and 0.9.
    struct Case {
        int corner, opposite;
        Vector2 size;
    } cases[] = {{0, 2, {1.8f, 1.1f}}, {1, 3, {2.2f, 1.1f}}, {2, 0, {2.2f, 0.9f}}, {3, 1, {1.8f, 0.9f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("corner " + std::to_string(c.corner));
        // The previous case left an offset of (0.1, 0.05), which would shift the starting corners.
        plane->centerOffset = {0, 0};
        plane->Initialize({1, 0, 2}, {2, 1}, 30, Orientation::horizontal, nullptr);
        // Must stop the test here, since the corner lookups below need all four handles.
        ASSERT_EQ(plane->corners.size(), 4u);
        ExpectNear(Corner(0), {-1, 0.5f, 0}, "top left");
        ExpectNear(Corner(2), {1, -0.5f, 0}, "bottom right");
        // Taken by value before the drag. For corner 0 the opposite corner's x is afterwards 0.1 +
        // 1.8 / 2 = 1 and its y is 0.05 - 1.1 / 2 = -0.5, just as before.
        const Vector3 kept = Corner(c.opposite);

        plane->CornerMoved(c.corner, {0.4f, 0.2f});
        EXPECT_NEAR(plane->planeSize.x, c.size.x, 1e-5f);
        EXPECT_NEAR(plane->planeSize.y, c.size.y, 1e-5f);
        EXPECT_NEAR(plane->centerOffset.x, 0.1f, 1e-5f);
        EXPECT_NEAR(plane->centerOffset.y, 0.05f, 1e-5f);
        ExpectNear(Corner(c.opposite), kept, "the opposite corner");
        ExpectNear(plane->planeTransform->localScale(), {c.size.x, c.size.y, 1}, "the quad's scale");
        ExpectNear(plane->planeTransform->localPosition(), {0.1f, 0.05f, 0}, "the quad's place");
        // The 30 degrees appear on the quad's own z axis; the handles' local positions and the
        // offset are unrotated values.
        EXPECT_NEAR(plane->planeTransform->localEulerAngles().z, 30, 1e-3f);
        EXPECT_EQ(plane->planeMode, Mode::edit);
        ASSERT_TRUE(plane->currentMaterial);
        // Tiling equals the new size, and the texture offset is the centre offset with its sign
        // turned.
        EXPECT_EQ(plane->currentMaterial->GetVector("_Tilling"), (engine::Vector4{c.size.x, c.size.y, 0, 0}));
        EXPECT_EQ(plane->currentMaterial->GetVector("_Offset"), (engine::Vector4{-0.1f, -0.05f, 0, 0}));
        // Initialize runs again on the same plane in each case, so this also catches handles
        // piling up from one case to the next.
        EXPECT_EQ(plane->gameObject().GetComponentsInChildren<Velmorant::CustomOcclusionCorner>().size(), 4u)
            << "the handles move; none is added";
        for (auto& handle : plane->corners)
            EXPECT_EQ(handle->gameObject().GetComponent<Velmorant::CustomOcclusionCorner>()->parentPlane.get(), plane);
    }
    const Vector2 size = plane->planeSize;
    // Valid corners are 0 to 3; these are the first index beyond each end.
    plane->CornerMoved(4, {1, 1});
    plane->CornerMoved(-1, {1, 1});
    EXPECT_EQ(plane->planeSize, size) << "no such corner";
}

// Edit, shown and occlusion modes by orientation; the shown plane's button puts it back into edit;
// the shadow child shows only in mode none; destroying the plane takes its parts along.
TEST_F(RectanglePlaneTest, ModesButtonAndShadows) {
    for (Orientation orientation : {Orientation::vertical, Orientation::horizontal}) {
        const bool vertical = orientation == Orientation::vertical;
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        // Setting the mode it already has makes no new copy, so the plane must start from none for
        // SetEditMode to pick the material for this orientation.
        plane->planeMode = Mode::none;
        plane->planeOrientation = orientation;
        plane->SetEditMode();
        EXPECT_EQ(Look(), vertical ? "edit" : "edit horizontal");
        // Changes such as tiling then stay on this plane's copy and do not reach the source
        // material.
        EXPECT_NE(plane->currentMaterial.get(), plane->editMaterial.get()) << "a copy";
        EXPECT_EQ(plane->corners.size(), 4u);
        EXPECT_FALSE(plane->editButton);
        EXPECT_FALSE(plane->bPlaneTransform->gameObject().activeSelf());
        engine::Material* copy = plane->currentMaterial.get();
        plane->SetEditMode();
        EXPECT_EQ(plane->currentMaterial.get(), copy) << "the same mode makes no new copy";

        // Shown mode keeps the edit look for the orientation; the difference is that the handles
        // give way to the button.
        plane->SetVisualizationMode();
        EXPECT_EQ(Look(), vertical ? "edit" : "edit horizontal");
        EXPECT_TRUE(plane->corners.empty());
        ASSERT_TRUE(plane->editButton);
        EXPECT_EQ(plane->editButton->occlusionPlane.get(), plane);
        plane->SetShadows(true);
        EXPECT_FALSE(plane->bPlaneTransform->gameObject().activeSelf()) << "shown only in mode none";
        EXPECT_EQ(plane->currentMaterial->GetInt("UseShadow"), 0);
        // The click reaches the plane through the button's occlusionPlane reference, and the
        // change to edit mode removes the button itself.
        plane->editButton->ButtonClicked();
        Frames(1);
        EXPECT_EQ(plane->planeMode, Mode::edit);
        EXPECT_EQ(plane->corners.size(), 4u);
        EXPECT_FALSE(plane->editButton);
        // The argument true counts inactive children as well, so a button that was merely hidden
        // would fail here.
        EXPECT_EQ(plane->gameObject().GetComponentsInChildren<Velmorant::ARPLaneEditButton>(true).size(), 0u);

        // Occlusion has a material of its own for each orientation, and neither handles nor a
        // button belong to it.
        plane->SetOcclusionMode();
        EXPECT_EQ(Look(), vertical ? "occlusion" : "horizontal");
        EXPECT_TRUE(plane->corners.empty());
        // The corners list is emptied at once, but the handle objects are counted only after a
        // frame has let their destruction finish.
        Frames(1);
        EXPECT_EQ(plane->gameObject().GetComponentsInChildren<Velmorant::CustomOcclusionCorner>(true).size(), 0u);

        // Mode none drops the material altogether, and it is the mode in which SetShadows may show
        // the shadow child.
        plane->SetPlane(Mode::none);
        EXPECT_EQ(Look(), "none");
        plane->SetShadows(true);
        EXPECT_TRUE(plane->bPlaneTransform->gameObject().activeSelf());
        plane->SetShadows(false);
        EXPECT_FALSE(plane->bPlaneTransform->gameObject().activeSelf());
    }
    // Shown mode is entered last because it has both a material copy and a button to lose.
    plane->SetVisualizationMode();
    // Separate references are kept because the plane's own fields cannot be read once it is
    // destroyed; each turns false when its object is gone.
    engine::Ref<engine::Material> copy = plane->currentMaterial;
    engine::Ref<Velmorant::ARPLaneEditButton> button = plane->editButton;
    ASSERT_TRUE(copy && button);
    engine::Object::Destroy(&plane->gameObject());
    Frames(1);
    // The material is an asset, not a child object, so it does not go with the hierarchy: the
    // plane has to destroy its copy itself.
    EXPECT_FALSE(copy);
    EXPECT_FALSE(button);
}
