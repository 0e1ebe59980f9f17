/*
 * Raises the app's static events at a CameraFiltersController and judges the outcome by what the
 * full-screen blit feature would draw. The fixture gives the controller a renderer with two blit
 * features and two filter templates, each with its own named material. A choice travels from
 * FilterSelected through the controller to the feature, and one frame later the replaced filter
 * object is gone, so weak references to it read as empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "capture/filters/camera_filters_controller.h"
#include "capture/filters/filter_controller.h"
#include "capture/filters/filter_on_photo_mat_switcher.h"
#include "capture/shutter/recording_button.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderer_features.h"
#include "facetracking/catalogue/mask_data.h"
#include "backend/records/recording_content.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class CameraFiltersTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        renderer = &AssetStore::Create<RendererData>();
        // Takes index 0, so the controller has to find its feature by name. It also puts
        // DrawFullscreenFeature at index 1, which a later test relies on when it erases begin() +
        // 1.
        renderer->AddFeature<FullScreenBlitFeature>("Other");
        feature = &renderer->AddFeature<FullScreenBlitFeature>("DrawFullscreenFeature");
        auto& go = GameObject::Create("Filters");
        // Stays inactive until the renderer and templates are set, because the controller already
        // acts on the feature when it is enabled.
        go.SetActive(false);
        filters = &go.AddComponent<CameraFiltersController>();
        filters->rendererData = renderer;
        for (const char* name : {"A", "B"}) filters->filterTemplates[name] = &Template(name, true);
        go.SetActive(true);
        CameraFiltersController::OnFilterSelected.Create().Add([this](const FiltersData&) { ++announced; });
    }

    // Builds an inactive object for the template map. The material's name carries the template's,
    // so Shown() can tell which filter is drawn.
    GameObject& Template(const char* name, bool withController) {
        auto& go = GameObject::Create(name);
        go.SetActive(false);
        if (withController) {
            auto& m = AssetStore::Create<Material>("Hidden/Grayscale");
            m.SetName(std::string("mat-") + name);
            go.AddComponent<FilterController>().filerMat = &m;
        }
        return go;
    }

    // The content is a local that lives only for this call. The frame afterwards lets pending
    // destroys run before the caller checks its references.
    void Choose(const std::string& id, RecordingContentType type = RecordingContentType::Filter) {
        RecordingContent c;
        c.id = id;
        c.contentType = type;
        ComplexRecordingController::FilterSelected.RaiseIfExists(&c);
        Frames(1);
    }

    // Tells an inactive feature ("off") from an active one that was given nothing to draw ("no
    // material").
    std::string Shown() const {
        if (!feature->isActive()) return "off";
        return feature->settings.blitMaterial ? feature->settings.blitMaterial->name() : "no material";
    }
    Ref<GameObject> Current() const { return filters->currentFilterObject(); }

    RendererData* renderer = nullptr;
    FullScreenBlitFeature* feature = nullptr;
    CameraFiltersController* filters = nullptr;
    int announced = 0;
};
}  // namespace

TEST_F(CameraFiltersTest, ChoosingTogglesReplacesAndNothingOrRemoveFiltersTakesItOff) {
    EXPECT_EQ(Shown(), "off") << "switched off when enabled";
    Choose("A");
    EXPECT_EQ(Shown(), "mat-A");
    EXPECT_EQ(filters->currFilterID, "A");
    Ref<GameObject> a = Current();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->activeSelf());
    Choose("B");
    EXPECT_EQ(Shown(), "mat-B");
    EXPECT_FALSE(a) << "the previous filter's object is destroyed";
    Ref<GameObject> b = Current();
    Choose("B");
    EXPECT_EQ(Shown(), "off");
    EXPECT_EQ(filters->currFilterID, "none");
    EXPECT_FALSE(b);
    Choose("B");
    EXPECT_EQ(Shown(), "mat-B") << "a third choice shows it again";
    // Counts A, the first B and the last B. Taking B off in between announces nothing.
    EXPECT_EQ(announced, 3);

    Choose("1001", RecordingContentType::Mask);
    EXPECT_EQ(Shown(), "mat-B") << "other kinds are ignored";
    b = Current();
    ComplexRecordingController::FilterSelected.RaiseIfExists(nullptr);
    Frames(1);
    EXPECT_EQ(Shown(), "off") << "no content takes every filter off";
    EXPECT_FALSE(b);

    Choose("A");
    ModeController::RemoveFilters.RaiseIfExists();
    Frames(1);
    EXPECT_EQ(Shown(), "off");
    EXPECT_EQ(filters->currFilterID, "none");
    // An id without a template: the filter goes, the id stays, nothing shows.
    Choose("A");
    Choose("Unknown");
    EXPECT_EQ(Shown(), "off");
    EXPECT_EQ(filters->currFilterID, "Unknown");
}

TEST_F(CameraFiltersTest, TemplatesWithoutControllerOrRendererWithoutFeature) {
    filters->filterTemplates["Plain"] = &Template("Plain", false);
    // The template has no FilterController and so no material: its object is created and held, but
    // the feature stays off.
    Choose("Plain");
    Ref<GameObject> plain = Current();
    EXPECT_TRUE(plain) << "kept until removed";
    EXPECT_EQ(Shown(), "off");
    Choose("Plain");
    EXPECT_FALSE(plain);

    // Leaves only "Other". From here the test asks the controller instead of Shown(), which reads
    // the erased feature.
    renderer->rendererFeatures.erase(renderer->rendererFeatures.begin() + 1);
    LogCapture log;
    Choose("A");
    EXPECT_TRUE(log.Contains("the renderer has no DrawFullscreenFeature"));
    EXPECT_FALSE(Current());
    EXPECT_EQ(filters->currentFilter(), nullptr);
}

TEST_F(CameraFiltersTest, PhotoMaterialLastsUntilThePhotoIsRendered) {
    auto& photoMat = AssetStore::Create<Material>("Hidden/Blit");
    photoMat.SetName("photo");
    // Added to the template before choosing, so the filter object made from it has the switcher
    // too.
    auto& switcher = filters->filterTemplates["A"]->AddComponent<FIlterOnPhotoMatSwitcher>();
    switcher.targetMat = &photoMat;
    Choose("A");
    RecordingButton::onBeforePhotoTaken.RaiseIfExists();
    // Checked without running a frame: the photo material must be in place as soon as the event
    // returns.
    EXPECT_EQ(Shown(), "photo");
    Frames(1);
    EXPECT_EQ(Shown(), "mat-A") << "the live view goes back to the filter's own look";
}
