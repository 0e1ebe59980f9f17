/*
 * Checks the debug configuration switcher: its buttons step through configurations and textures,
 * its sliders raise static events, and an AR placer listens to some of them. Build wires a
 * complete panel on an inactive object and then activates it. Tests add their listeners after
 * Build, because the events come into being with the panel. The same rule decides whether a placer
 * hears the panel at all, so the order in which the objects are made is part of the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arworld/ar_instantiate_controller.h"
#include "engine/core/log.h"
#include "engine/data/paths.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/rect_transform.h"
#include "support/tracker_fixture.h"
#include "tools/debug/debug_configuration_switcher.h"

using namespace engine;

namespace {

GameObject& UiObject(const std::string& name) {
    return GameObject::CreateWith(std::make_unique<RectTransform>(), name, nullptr);
}
template <class T>
T& Control(const std::string& name) {
    return UiObject(name).AddComponent<T>();
}

class DebugSwitcherTest : public testing_support::TrackerTest {
protected:
    // A switcher with every control; it comes up when `Build` adds it.
    DEBUG_ConfigurationSwitcher& Build(std::vector<std::string> configs, std::vector<Ref<Texture>> textures) {
        auto& go = UiObject("Switcher");
        // The switcher must not come up before its lists and controls are set, since it writes its
        // captions from them at that moment.
        go.SetActive(false);
        auto& s = go.AddComponent<DEBUG_ConfigurationSwitcher>();
        s.configs = std::move(configs);
        s.textures = std::move(textures);
        s.switchB = &Control<Button>("NextConfig");
        s.switchTextureB = &Control<Button>("NextTexture");
        s.buttonTitle = &Control<Text>("ConfigCaption");
        s.texButtonTitle = &Control<Text>("TextureCaption");
        s.AUs = &Control<Text>("AUs");
        // Loops over the addresses of the slider fields, so it can both fill and configure them.
        // The maximum of 100 leaves room for the 80 and 50 set by the tests.
        for (auto* slider : {&s.val1, &s.val2, &s.val3, &s.val4, &s.val5, &s.eyebs1, &s.eyebs2, &s.eyebs3, &s.eyebs4,
                             &s.planeStuckDistance}) {
            *slider = &Control<Slider>("Slider");
            (*slider)->SetMaxValue(100);
        }
        s.planeDistanceText = &Control<Text>("PlaneDistanceText");
        s.togglePlaneVisability = &Control<Button>("PlaneToggle");
        go.SetActive(true);
        return s;
    }

    Texture* Named(const char* name) {
        auto& t = AssetStore::Create<Texture2D>(4, 4);
        t.SetName(name);
        return &t;
    }

    // The placer comes up inside AddComponent, before its fields are set, so whether it subscribes
    // depends on the events existing when this is called. The three masks differ, which lets a
    // test tell the plane modes apart by the camera's culling mask alone.
    ARInstantiateController& Placer() {
        auto& placer = GameObject::Create("Placer").AddComponent<ARInstantiateController>();
        placer.arCamera = &GameObject::Create("ARCamera").AddComponent<Camera>();
        placer.withPlanes = 7;
        placer.withPlanesRedOnly = 1;
        placer.withPlanesBlueOnly = 2;
        placer.arCamera->cullingMask = 7;
        return placer;
    }
};

TEST_F(DebugSwitcherTest, NextConfigWrapsAndReinitialisesTheTrackerWithThatFile) {
    WriteScriptedConfig("M1.cfg", "");
    WriteScriptedConfig("Low-VNN.cfg", "");
    auto& tracker = MakeTracker();
    auto& s = Build({"M1.cfg", "Low-VNN.cfg"}, {Named("Stripes"), Named("Checker")});
    s.tracker = &tracker;
    EXPECT_EQ(s.buttonTitle->text(), "config: M1.cfg");
    EXPECT_EQ(s.texButtonTitle->text(), "Stripes");

    const std::pair<const char*, const char*> steps[] = {{"Low-VNN.cfg", "config: Low-VNN.cfg"},
                                                         {"M1.cfg", "config: M1.cfg"}};
    for (const auto& [file, caption] : steps) {
        // A new capture for each step, so the line logged for one configuration cannot satisfy the
        // check for the next.
        LogCapture log;
        s.switchB->onClick.Raise();
        EXPECT_EQ(s.buttonTitle->text(), caption);
        EXPECT_TRUE(log.Contains("Initializing tracker with config: '" + (Paths::persistentDataPath() / file).string()))
            << file;
    }
}

TEST_F(DebugSwitcherTest, ControlsRaiseTheirEventsWithThePresentValuesOfTheirGroup) {
    auto& s = Build({"M1.cfg"}, {Named("Stripes"), Named("Checker")});
    std::vector<std::string> raised;
    auto fmt = [](std::initializer_list<float> v) {
        std::string out;
        for (float f : v) out += (out.empty() ? "" : ",") + ShortestNumber(f);
        return out;
    };
    DEBUG_ConfigurationSwitcher::DebugSliderChanged->Add(
        [&](float a, float b, float c) { raised.push_back("mouth " + fmt({a, b, c})); });
    DEBUG_ConfigurationSwitcher::DebugSliderChanged2->Add([&](float a, float b) { raised.push_back("face " + fmt({a, b})); });
    DEBUG_ConfigurationSwitcher::DebugEyesSliderChanged->Add(
        [&](float a, float b, float c, float d) { raised.push_back("eyes " + fmt({a, b, c, d})); });
    DEBUG_ConfigurationSwitcher::ChangeTextureE->Add([&](Texture* t) { raised.push_back("texture " + t->name()); });

    // Set silently, so that moving val2 raises one mouth event which carries all three present
    // values: 10,80,30.
    s.val1->SetValueWithoutNotify(10);
    s.val3->SetValueWithoutNotify(30);
    LogCapture log;
    s.val2->SetValue(80);
    EXPECT_TRUE(log.Contains("DebugSliderChanged (10, 80, 30)"));
    // The untouched sliders of a group report 0, hence "face 0,5" here and "eyes 0,0,3,0" after
    // the next line.
    s.val5->SetValue(5);
    s.eyebs3->SetValue(3);
    // With two textures the index goes 0, 1, 0: Checker is raised first, then the list wraps to
    // Stripes.
    s.switchTextureB->onClick.Raise();
    s.switchTextureB->onClick.Raise();
    EXPECT_EQ(raised, (std::vector<std::string>{"mouth 10,80,30", "face 0,5", "eyes 0,0,3,0", "texture Checker",
                                                "texture Stripes"}));
    EXPECT_EQ(s.texButtonTitle->text(), "Stripes");

    // This event runs the other way: code outside the panel raises it and the panel shows the
    // text.
    DEBUG_ConfigurationSwitcher::UpdateShownAUs->Raise("au 3");
    EXPECT_EQ(s.AUs->text(), "au 3");
}

TEST_F(DebugSwitcherTest, ThePlacerFollowsThePanelOnlyWhenTheSwitcherCameFirst) {
    // Made before Build on purpose: no events exist yet, so this placer stays unsubscribed, while
    // the one made after Build follows the panel.
    auto& early = Placer();
    auto& s = Build({"M1.cfg"}, {Named("Stripes")});
    auto& placer = Placer();

    LogCapture log;
    // The placer gets a hundredth of the slider value, 50 / 100 = 0.5, but the caption shows the
    // slider's own 50.0.
    s.planeStuckDistance->SetValue(50);
    EXPECT_FLOAT_EQ(placer.planeDistance, 0.5f);
    EXPECT_TRUE(log.Contains("PlaneDistance : 0.5"));
    EXPECT_EQ(s.planeDistanceText->text(), "50.0");

    std::vector<int> masks;
    for (int i = 0; i < 3; ++i) {
        s.togglePlaneVisability->onClick.Raise();
        masks.push_back(placer.arCamera->cullingMask);
    }
    EXPECT_EQ(masks, (std::vector<int>{1, 2, 7})) << "red planes only, blue only, then all";
    EXPECT_EQ(early.arCamera->cullingMask, 7) << "a placer that came up before the events never subscribed";
    EXPECT_FLOAT_EQ(early.planeDistance, 0);
}

TEST_F(DebugSwitcherTest, EmptyListsLeaveEmptyCaptionsAndButtonsThatDoNothing) {
    auto& s = Build({}, {});
    int raised = 0;
    DEBUG_ConfigurationSwitcher::ChangeTextureE->Add([&](Texture*) { ++raised; });
    EXPECT_EQ(s.buttonTitle->text(), "config: ");
    EXPECT_EQ(s.texButtonTitle->text(), "");
    // With no entries there is no next index to wrap to, so a click must leave currConfig at 0 and
    // raise nothing.
    s.switchB->onClick.Raise();
    s.switchTextureB->onClick.Raise();
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(s.currConfig, 0);
}

}  // namespace
