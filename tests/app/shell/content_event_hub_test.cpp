/*
 * Exercises the static events through which content selections, the loading panel and error
 * messages are passed to the recording hub. Some tests raise an event and look at the hub's
 * objects; others attach their own listeners and need no hub. MakeHub builds just the loading
 * panel and the error popup that these tests use.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "hub/complex_recording_controller.h"
#include "support/engine_fixture.h"
#include "ui/popups/error_message_controller.h"

using namespace engine;
using CRC = ComplexRecordingController;

namespace {
class ContentHubTest : public testing_support::EngineTest {
protected:
    // The object stays inactive while the hub is added and its fields are set, so that the hub
    // does not become active before loadingPanel and emc point to something. Switching it on comes
    // last for that reason.
    CRC& MakeHub() {
        auto& go = GameObject::Create("hub");
        go.SetActive(false);
        auto& hub = go.AddComponent<CRC>();
        auto& panel = GameObject::Create("LoadingPanel", &go.transform());
        panel.SetActive(false);
        hub.loadingPanel = &panel;
        auto& popup = CreateUIObject("Error", &go.transform());
        auto& emc = popup.AddComponent<ErrorMessageController>();
        emc.message = &CreateUIObject("Text", &popup.transform()).AddComponent<Text>();
        emc.message->SetText("Something went wrong");
        popup.SetActive(false);
        hub.emc = &emc;
        go.SetActive(true);
        return hub;
    }
};
}  // namespace

// Two raises with true are undone by a single false, so the raises are not counted and nested
// users of the panel do not keep it open for each other.
TEST_F(ContentHubTest, LastLoadingPanelRaiseWins) {
    auto& hub = MakeHub();
    CRC::ShowLoadingPanel->Raise(true);
    CRC::ShowLoadingPanel->Raise(true);
    EXPECT_TRUE(hub.loadingPanel->activeSelf());
    CRC::ShowLoadingPanel->Raise(false);
    EXPECT_FALSE(hub.loadingPanel->activeSelf());
}

TEST_F(ContentHubTest, ErrorWithoutTextShowsThePresetAndHidesItself) {
    auto& hub = MakeHub();
    CRC::ShowError->Raise(std::nullopt, true);
    ASSERT_TRUE(hub.emc->gameObject().activeSelf());
    EXPECT_EQ(hub.emc->message->text(), "Something went wrong");
    // The message must be gone after 10.1 seconds; the exact moment is not pinned down.
    Seconds(10.1);
    EXPECT_FALSE(hub.emc->gameObject().activeSelf());
}

TEST_F(ContentHubTest, EventsExistBeforeAnyHubButPlaceAvatar) {
    int received = 0;
    CRC::ModelSelectedForSpawn->Add([&](const RecordingContent& c) { received += c.id == "17"; });
    RecordingContent content;
    content.id = "17";
    content.contentType = RecordingContentType::Object;
    CRC::RaiseSelectionFor(content);
    EXPECT_EQ(received, 1);
    // Unlike the event above, this one comes into being with a hub. RaiseIfExists makes an early
    // raise do nothing, where the null content would otherwise go out to listeners.
    EXPECT_FALSE(CRC::PlaceAvatar.exists());
    CRC::PlaceAvatar.RaiseIfExists(nullptr);  // skipped
    MakeHub();
    EXPECT_TRUE(CRC::PlaceAvatar.exists());
}

TEST_F(ContentHubTest, DisablingRemovesOnlyTheHubsOwnListeners) {
    auto& hub = MakeHub();
    int outside = 0;
    CRC::ShowLoadingPanel->Add([&](bool) { ++outside; });
    hub.gameObject().SetActive(false);
    // The raise still reaches the outside listener, which proves that the event itself survives
    // and that only the hub has left it.
    CRC::ShowLoadingPanel->Raise(true);
    EXPECT_EQ(outside, 1);
    EXPECT_FALSE(hub.loadingPanel->activeSelf());
}

// The words are added in the order of the types below. Hair has a listener here but must add
// nothing, and neither may None, so the expected text ends with "anim ". A filter arrives as a
// pointer, and a null one would show up as "nofilter ".
TEST_F(ContentHubTest, RoutingByContentType) {
    std::string seen;
    CRC::MaskSelectedForSpawn->Add([&](const RecordingContent&) { seen += "mask "; });
    CRC::FilterSelected->Add([&](const RecordingContent* c) { seen += c ? "filter " : "nofilter "; });
    CRC::AvatarBodySelected->Add([&](const RecordingContent&) { seen += "body "; });
    CRC::AvatarHeadSelected->Add([&](const RecordingContent&) { seen += "head "; });
    CRC::AvatarAnimationSelected->Add([&](const RecordingContent&) { seen += "anim "; });
    CRC::AvatarHairSelected->Add([&](const RecordingContent&) { seen += "hair "; });
    for (auto type : {RecordingContentType::Mask, RecordingContentType::Filter, RecordingContentType::AvatarBody,
                      RecordingContentType::AvatarHead, RecordingContentType::AvatarAnimation,
                      RecordingContentType::AvatarHair, RecordingContentType::None}) {
        RecordingContent c;
        c.contentType = type;
        CRC::RaiseSelectionFor(c);
    }
    EXPECT_EQ(seen, "mask filter body head anim ");
}
