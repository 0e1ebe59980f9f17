/*
 * Drives three debug panels through their own buttons and sliders and checks the captions, events
 * and tracker setting that follow. The panels are built on an inactive object, wired to loose
 * controls, then activated, so their start-up code finds the controls in place. Microphone
 * availability and the panels' events are static, shared by the panels of a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "platform/media/audio_input_device.h"
#include "support/tracker_fixture.h"
#include "tools/debug/debug_panels.h"

using namespace engine;

namespace {

template <class T>
T& Control(const std::string& name) {
    return GameObject::CreateWith(std::make_unique<RectTransform>(), name, nullptr).AddComponent<T>();
}

class DebugPanelsTest : public testing_support::TrackerTest {
protected:
    // Availability is static, so a test that ends with it switched off would change the tests run
    // after it.
    ~DebugPanelsTest() override { platform::AudioInputDevice::SetAvailable(true); }

    DEBUG_Microphone& Microphone() {
        auto& go = GameObject::Create("Mic");
        // If the object were active, the component could come up before its button and caption are
        // set.
        go.SetActive(false);
        auto& mic = go.AddComponent<DEBUG_Microphone>();
        mic.swButton = &Control<Button>("Switch");
        mic.bText = &Control<Text>("Caption");
        mic.bText->SetText("Mic");
        go.SetActive(true);
        return mic;
    }
};

TEST_F(DebugPanelsTest, TheMicrophoneSwitchCyclesTheListedMicrophonesAndIgnoresNone) {
    std::vector<int> raised;
    platform::AudioInputDevice::SetAvailable(false);
    auto& none = Microphone();
    DEBUG_Microphone::SwitchMicrophone->Add([&](int i) { raised.push_back(i); });
    none.swButton->onClick.Raise();
    EXPECT_EQ(none.bText->text(), "Mic") << "no microphone leaves the caption";
    EXPECT_TRUE(raised.empty());

    platform::AudioInputDevice::SetAvailable(true);
    auto& one = Microphone();
    EXPECT_EQ(one.bText->text(), "0: Default microphone");
    // The index steps from 0 to (0 + 1) % 1 = 0, and the event is still raised. The listener was
    // added before this panel existed, so a second panel must keep the first one's event.
    one.swButton->onClick.Raise();
    EXPECT_EQ(DEBUG_Microphone::GetCurrentMic(), 0) << "one microphone: back to the first";
    EXPECT_EQ(raised, (std::vector<int>{0}));
}

TEST_F(DebugPanelsTest, AnchoringSwitchFlipsItsModeAndCaptionWhileEnabled) {
    auto& go = GameObject::Create("Anchoring");
    go.SetActive(false);
    auto& sw = go.AddComponent<DEBUG_AnchoringTypeSwitch>();
    sw.switchButton = &Control<Button>("Switch");
    sw.label = &Control<Text>("Caption");
    go.SetActive(true);
    EXPECT_EQ(DEBUG_AnchoringTypeSwitch::instance.get().get(), &sw);
    EXPECT_EQ(sw.label->text(), "Default Anchors");
    sw.switchButton->onClick.Raise();
    EXPECT_EQ(sw.GetCurrentAnchoringType(), DEBUG_AnchoringTypeSwitch::AnchoringType::anchorAttachedToPlane);
    EXPECT_EQ(sw.label->text(), "Attached To Plane");
    go.SetActive(false);
    sw.switchButton->onClick.Raise();
    EXPECT_EQ(sw.label->text(), "Attached To Plane") << "unbound while disabled";
}

TEST_F(DebugPanelsTest, CompressionSliderSetsTheTruncatedStepCount) {
    WriteScriptedConfig("M1.cfg", "");
    auto& tracker = MakeTracker();
    EXPECT_EQ(tracker.compressionSteps(), 1);
    auto& go = GameObject::Create("Compression");
    go.SetActive(false);
    auto& manager = go.AddComponent<compressionManager>();
    manager.slider = &Control<Slider>("Slider");
    manager.slider->SetMaxValue(10);
    manager.tr = &tracker;
    go.SetActive(true);
    // 3.9 becomes 3 where rounding would give 4. The maximum of 10 keeps the value from being
    // clamped first.
    manager.slider->SetValue(3.9f);
    EXPECT_EQ(tracker.compressionSteps(), 3);
}

}  // namespace
