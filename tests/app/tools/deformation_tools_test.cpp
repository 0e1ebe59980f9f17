/*
 * Follows a deformation set from its file on disk into a head's meshes, and from there to the
 * authoring sliders. The fixture builds the UI first; MakeHead then adds a head whose loader runs
 * at start, replaces the blend shapes and makes the deformer slider and the tweak rows usable. The
 * test wires neither UI tool to the head directly, so they meet through the components' own
 * start-up. A set must therefore be written before the frame in which its head starts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "facetracking/deformation/ar_face_deformation_controller.h"
#include "support/head_model.h"
#include "tools/authoring/tool_bs_slider_initializer.h"
#include "tools/authoring/tool_bs_tweeker.h"
#include "tools/authoring/tool_deformation_loader.h"
#include "tools/authoring/tool_face_bs_controller_slider.h"
#include "tools/authoring/tool_new_bs_tweek.h"

using namespace engine;
using namespace FaceTracker;

namespace {

// The heads below never hand their parts to the controller. It finds them by these child object
// names, so a changed name leaves that part unset.
constexpr const char* kFace = "mesh_m_high_baseFace_001";
constexpr const char* kLeftEye = "mesh_l_high_cornea_001";

GameObject& UiObject(const std::string& name, Transform* parent = nullptr) {
    return GameObject::CreateWith(std::make_unique<RectTransform>(), name, parent);
}

// A record of the file form for a three-vertex part.
std::string ShapeJson(const std::string& name) {
    // Three entries, one per vertex of the triangle meshes used here. Offsets, normals and
    // tangents share them, as these tests look at names and weights only.
    const std::string deltas = R"([{"x":1,"y":0,"z":0},{"x":0,"y":1,"z":0},{"x":0,"y":0,"z":1}])";
    return R"({"name":")" + name + R"(","vOffsets":)" + deltas + R"(,"normals":)" + deltas + R"(,"tangents":)" +
           deltas + R"(,"weight":100.0})";
}

// The row template of the tweak panel, as a scene would hold it.
TOOL_BSTweeker& RowTemplate(Transform* parent) {
    auto& row = UiObject("row", parent);
    auto& tweeker = row.AddComponent<TOOL_BSTweeker>();
    tweeker.vSlider = &UiObject("slider", &row.transform()).AddComponent<Slider>();
    tweeker.sliderValueText = &UiObject("value", &row.transform()).AddComponent<Text>();
    tweeker.bsNameText = &UiObject("name", &row.transform()).AddComponent<Text>();
    // Hidden last, once the controls are in place; the panel copies this row and the template
    // itself must not show.
    row.SetActive(false);
    return tweeker;
}

class DeformationToolsTest : public testing_support::HeadModelTest {
protected:
    // Builds the UI before any head exists, so that a starting head finds it. The deformer slider
    // begins hidden and appears only when a set with a general deformer has been loaded, which the
    // tests use as their sign of success.
    DeformationToolsTest() {
        auto& canvas = UiObject("canvas");
        auto& sliderTool = UiObject("deformerSlider", &canvas.transform());
        deformerSlider = &sliderTool.AddComponent<TOOL_FaceBSControllerSlider>();
        deformerSlider->BSSlider = &UiObject("slider", &sliderTool.transform()).AddComponent<Slider>();
        deformerSlider->BSSlider->SetMaxValue(100);
        deformerSlider->BSSlider->gameObject().SetActive(false);

        auto& panelObject = UiObject("tweaks", &canvas.transform());
        panel = &panelObject.AddComponent<TOOL_NewBSTweek>();
        panel->rowTemplate = &RowTemplate(&panelObject.transform()).gameObject();
        panel->container = &UiObject("rows", &panelObject.transform()).transform();
    }

    // "newAlien2" as the set writer lays it out: two deformer shapes (face, left eye), an
    // override and a plain face shape.
    void WriteNewAlien2() {
        // Keep the odd key spellings: they are the ones the difference generator writes. Parts
        // without shapes still get an empty list.
        const std::string text = R"({"presetName":"newAlien2","faceBlendshapes":[)" + ShapeJson("newAlien2-face") +
                                 "," + ShapeJson("x_override_EyeSquint_L") + "," + ShapeJson("plain") +
                                 R"(],"lEyeBlendsapes":[)" + ShapeJson("newAlien2-leftEye") +
                                 R"(],"rEyeBlendsapes":[],"ltEyeLashBlendsapes":[],"lbEyeLashBlendsapes":[],)"
                                 R"("rtEyeLashBlendsapes":[],"rbEyeLashBlendsapes":[],"innerMouthBledshapes":[],)"
                                 R"("teethTopBledshapes":[],"teethBottomBledshapes":[],"singleValue":false})";
        ASSERT_TRUE(files::WriteFileAtomic(offsetsFolder() / "newAlien2.hmdiff", text));
    }

    // A head whose face already has the shape "old", with the loader (bound to the head when
    // `bindLoader`) and, when asked, the slider initializer on it.
    ARFaceDeformationController& MakeHead(const std::string& name, bool bindLoader, bool withInitializer) {
        auto& head = GameObject::Create(name);
        auto& face = GameObject::Create(kFace, &head.transform());
        Mesh& faceMesh = testing_support::TriangleMesh(name + "-face");
        faceMesh.AddBlendShapeFrame("old", 100, std::vector<Vector3>(3));
        // The face is a static mesh and the eye below a skinned one, so loading is tried on both
        // kinds. Weights are later read from both through the controller.
        face.AddComponent<MeshFilter>().sharedMesh = &faceMesh;
        face.AddComponent<MeshRenderer>();
        auto& eye = GameObject::Create(kLeftEye, &head.transform());
        eye.AddComponent<SkinnedMeshRenderer>().sharedMesh = &testing_support::TriangleMesh(name + "-eye");
        auto& controller = head.AddComponent<ARFaceDeformationController>();
        auto& loader = head.AddComponent<TOOL_deformationLoader>();
        // An unbound loader is a case of its own: it logs that it has no head and loads nothing.
        if (bindLoader) loader.arfDC = &controller;
        if (withInitializer) head.AddComponent<TOOL_BSSliderInitializer>().thisFameSMR = &controller;
        return controller;
    }

    static std::vector<std::string> ShapeNames(const Mesh& mesh) {
        std::vector<std::string> names;
        for (int i = 0; i < mesh.blendShapeCount(); ++i) names.push_back(mesh.GetBlendShapeName(i));
        return names;
    }

    std::vector<TOOL_BSTweeker*> Rows() const {
        // Searches below the container only. The template is the container's sibling and so is
        // never counted as a row.
        return panel->container->gameObject().GetComponentsInChildren<TOOL_BSTweeker>();
    }

    TOOL_FaceBSControllerSlider* deformerSlider = nullptr;
    TOOL_NewBSTweek* panel = nullptr;
};

}  // namespace

TEST_F(DeformationToolsTest, HeadStartLoadsTheSetAndTheSliderDrivesTheDeformer) {
    WriteNewAlien2();
    auto& head = MakeHead("head", true, false);
    Frames(1);

    const Mesh& faceMesh = *head.face->sharedMesh;
    // "old" is gone: loading clears the shapes the mesh had, so indices start again at 0 in file
    // order.
    EXPECT_EQ(ShapeNames(faceMesh), (std::vector<std::string>{"newAlien2-face", "x_override_EyeSquint_L", "plain"}));
    EXPECT_EQ(ShapeNames(*head.leftEye->sharedMesh), (std::vector<std::string>{"newAlien2-leftEye"}));
    ASSERT_TRUE(head.generalDeformer());
    EXPECT_EQ(head.generalDeformer()->smrWithGeneralDeformer.size(), 2u);
    ASSERT_EQ(head.overrides().size(), 1u);
    // The name after "_override_" is not taken over as it stands: EyeSquint_L in the file is
    // listed as EyeBlink.
    EXPECT_EQ(head.overrides()[0].overridedBS, "EyeBlink");
    EXPECT_TRUE(deformerSlider->BSSlider->gameObject().activeSelf());
    EXPECT_EQ(deformerSlider->faceSMR.get(), &head);

    // One value drives the shapes named after the preset, on the face and on the eye. Index 2,
    // "plain", belongs to no deformer and stays at 0.
    deformerSlider->BSSlider->SetValue(60);
    EXPECT_EQ(head.gDeformerVal(), 60);
    EXPECT_EQ(head.face->GetBlendShapeWeight(0), 60);
    EXPECT_EQ(head.face->GetBlendShapeWeight(2), 0);
    EXPECT_EQ(head.leftEye->GetBlendShapeWeight(0), 60);
    EXPECT_EQ(Rows().size(), 0u);  // no initializer on this head
}

TEST_F(DeformationToolsTest, TweakRowsListTheLoadedFaceShapesAndSetWeightsTimes100) {
    WriteNewAlien2();
    auto& head = MakeHead("head", true, true);
    Frames(1);

    auto rows = Rows();
    // One row for each face shape after loading: neither "old" nor the eye's shape gets one.
    ASSERT_EQ(rows.size(), 3u);
    const char* names[] = {"newAlien2-face", "x_override_EyeSquint_L", "plain"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->bsIndex(), i);
        EXPECT_EQ(rows[i]->bsNameText->text(), names[i]);
        EXPECT_EQ(rows[i]->sliderValueText->text(), "0.000");
    }
    EXPECT_FALSE(panel->rowTemplate->activeSelf());

    rows[2]->vSlider->SetValue(0.5f);
    EXPECT_EQ(rows[2]->sliderValueText->text(), "0.500");
    EXPECT_EQ(head.face->GetBlendShapeWeight(2), 50);
    EXPECT_EQ(head.face->GetBlendShapeWeight(0), 0);
    // Only the caption is shortened to three decimals. The weight comes from the full value,
    // 0.1234 * 100 = 12.34.
    rows[0]->vSlider->SetValue(0.1234f);
    EXPECT_EQ(rows[0]->sliderValueText->text(), "0.123");
    EXPECT_FLOAT_EQ(head.face->GetBlendShapeWeight(0), 12.34f);
}

TEST_F(DeformationToolsTest, NamedRowShowsItsValueAndReportsChangesByName) {
    auto& row = RowTemplate(nullptr);
    row.gameObject().SetActive(true);
    std::vector<std::pair<std::string, float>> calls;
    row.Init("jawOpen", 0.25f, [&](const std::string& name, float value) { calls.emplace_back(name, value); });
    EXPECT_EQ(row.vSlider->value(), 0.25f);
    EXPECT_EQ(row.sliderValueText->text(), "0.250");
    EXPECT_EQ(row.bsNameText->text(), "jawOpen");
    EXPECT_TRUE(calls.empty());  // set without notification
    // The row starts in this frame; the slider is moved only afterwards, so the change is reported
    // by a running row.
    Frames(1);
    row.vSlider->SetValue(0.75f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "jawOpen");
    EXPECT_EQ(calls[0].second, 0.75f);
    EXPECT_EQ(row.sliderValueText->text(), "0.750");
}

TEST_F(DeformationToolsTest, MissingSetOrUnboundLoaderLeavesTheHeadUnchanged) {
    // No set has been written yet, so the loader is bound but finds no file.
    auto& first = MakeHead("first", true, false);
    Frames(1);
    EXPECT_EQ(ShapeNames(*first.face->sharedMesh), std::vector<std::string>{"old"});
    EXPECT_FALSE(first.loadedSet());
    EXPECT_FALSE(first.generalDeformer());
    EXPECT_TRUE(first.overrides().empty());
    EXPECT_FALSE(deformerSlider->BSSlider->gameObject().activeSelf());
    EXPECT_FALSE(deformerSlider->faceSMR);

    // The file exists from here on, which leaves the missing binding as the only reason for the
    // second head to stay unchanged.
    WriteNewAlien2();
    LogCapture log;
    auto& second = MakeHead("second", false, false);
    Frames(1);
    EXPECT_TRUE(log.Contains("has no head to load into"));
    EXPECT_EQ(ShapeNames(*second.face->sharedMesh), std::vector<std::string>{"old"});
    EXPECT_FALSE(second.generalDeformer());
    EXPECT_FALSE(deformerSlider->BSSlider->gameObject().activeSelf());
}
