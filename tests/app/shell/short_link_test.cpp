/*
 * Follows a link in both directions. Outward, CopyLink builds a long link from an item, asks the
 * simulated service for a short one, and puts the answer on the clipboard or raises an error. The
 * answers come asynchronously, so a test first sets the outcome, then copies, then calls Answer
 * before it looks at the result. Inward, links delivered by the platform must reach the event that
 * announces an opened item. The check on page addresses is tested by itself.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/gui/text.h"
#include "platform/android/android_call_log.h"
#include "platform/android/android_device.h"
#include "platform/android/phone_services.h"
#include "platform/android/short_links.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/complex_recording_controller.h"
#include "shell/links/firebase_services_controll.h"
#include "shell/links/link_format.h"
#include "support/engine_fixture.h"
#include "ui/popups/error_message_controller.h"

using engine::GameObject;
using namespace platform::android;

namespace {
// Holds the controller and the errors raised during a test. The requests themselves are read back
// from the call log, which shows what was sent as well as what came of it.
class ShortLinkTest : public testing_support::EngineTest {
protected:
    ShortLinkTest() {
        links = &GameObject::Create("Links").AddComponent<FireBaseServicesControll>();
        ComplexRecordingController::ShowError->Add(
            [this](std::optional<std::string> message, bool) { errors.push_back(message.value_or("")); });
    }
    // Sets how the service will answer, and so has to come before the CopyLink it is meant for.
    void Outcome(const std::string& outcome) {
        AndroidSettings settings;
        settings.shortLinks.outcome = outcome;
        AndroidDevice::Configure(settings);
    }
    // The tests keep the result in a named variable because CopyLink can write to the record it is
    // given.
    Backend::BaseContent Item(int64_t id, std::string type, std::string page = "") {
        Backend::BaseContent item;
        item.id = id;
        item.type = std::move(type);
        item.web_page_url = std::move(page);
        return item;
    }
    // Joining waits until the service has answered; the frames after it let the controller act on
    // the answers. Without them the clipboard would be read too early.
    void Answer() {
        ShortLinks::JoinAnswers();
        Frames(3);
    }
    // Gives an empty string for a field that isn't there, which is why a result that matters is
    // checked for being non-empty before it is compared.
    std::string Field(const AndroidCall& call, const std::string& name) {
        for (const auto& [key, value] : call.fields)
            if (key == name) return value;
        return "";
    }

    FireBaseServicesControll* links = nullptr;
    std::vector<std::string> errors;
};
}  // namespace

TEST_F(ShortLinkTest, TwoQuickCopiesPutTheSecondItemsLinkOnTheClipboard) {
    Outcome("ok");
    auto& notice = GameObject::Create("Notice").AddComponent<ErrorMessageController>();
    notice.message = &GameObject::Create("Message", &notice.transform()).AddComponent<engine::Text>();
    // Inactive at first, so its being active at the end shows that the copy announced its success.
    notice.gameObject().SetActive(false);
    links->sucessNotfication = &notice;
    auto first = Item(1, "mask"), second = Item(2, "mask");
    links->CopyLink(first);
    links->CopyLink(second);
    Answer();
    auto answers = AndroidCallLog::callsTo("ShortLinks", "GetShortLinkAsync.answer");
    ASSERT_EQ(answers.size(), 2u);
    // Answers may come back in either order, so the second copy is found by its request value: it
    // is read from the second request logged and then looked up among the answers.
    const std::string secondRequest = Field(AndroidCallLog::callsTo("ShortLinks", "GetShortLinkAsync")[1], "request");
    std::string secondLink;
    for (const auto& a : answers)
        if (Field(a, "request") == secondRequest) secondLink = Field(a, "result");
    ASSERT_FALSE(secondLink.empty());
    EXPECT_EQ(Clipboard::text(), secondLink);
    // Both requests are answered, yet the clipboard is written once: the answer to the first copy
    // is dropped because a newer copy has replaced it.
    EXPECT_EQ(AndroidCallLog::callsTo("Clipboard", "SetText").size(), 1u);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(notice.gameObject().activeSelf());
    EXPECT_EQ(notice.message->text(), "Link copied to clipboard.");
}

TEST_F(ShortLinkTest, ProfileAndLongLinkFollowTheItem) {
    Outcome("ok");
    struct Case {
        std::string type, page, domain, longLink;
    };
    const std::string fallback = links->defaultPageUrl;
    for (const auto& c : {Case{"Media_3D", "https://site.example/m", links->cameraLinkDomain, "https://site.example/m?image_id=5"},
                          Case{"avatar", "javascript:alert(1)", links->cameraLinkDomain, fallback + "?image_id=5"},
                          Case{"album_item", "http://", links->companionLinkDomain, fallback + "?image_id=5"}}) {
        SCOPED_TRACE(c.type);
        auto item = Item(5, c.type, c.page);
        links->CopyLink(item);
        // The log grows from case to case, so the request just made is the last one.
        auto request = AndroidCallLog::callsTo("ShortLinks", "GetShortLinkAsync").back();
        EXPECT_EQ(Field(request, "domainUriPrefix"), c.domain);
        EXPECT_EQ(Field(request, "longLink"), c.longLink);
        EXPECT_EQ(Field(request, "androidPackageName"), Field(request, "iosBundleId"));
        EXPECT_EQ(Field(request, "pathLength"), "unguessable");
    }
    auto bare = Item(9, "mask");
    links->CopyLink(bare);
    EXPECT_EQ(bare.web_page_url, fallback) << "the record takes the default page";
    // The four requests made above are collected here, before the fixture goes.
    Answer();
}

TEST_F(ShortLinkTest, FailedOrCancelledRequestEndsTheCopyWithAMessage) {
    for (const char* outcome : {"cancel", "fail"}) {
        SCOPED_TRACE(outcome);
        errors.clear();
        Outcome(outcome);
        auto item = Item(3, "mask");
        links->CopyLink(item);
        Answer();
        // Comparing the whole list checks that each outcome gives exactly one message, and the
        // same one for a cancelled as for a failed request.
        EXPECT_EQ(errors, (std::vector<std::string>{FireBaseServicesControll::kLinkFailed}));
        EXPECT_TRUE(AndroidCallLog::callsTo("Clipboard", "SetText").empty());
    }
    Outcome("ok");  // a later copy still works
    auto item = Item(4, "mask");
    links->CopyLink(item);
    Answer();
    EXPECT_EQ(AndroidCallLog::callsTo("Clipboard", "SetText").size(), 1u);
}

TEST_F(ShortLinkTest, PlatformLinksTakeTheSameRoadAsOpenedOnes) {
    std::vector<std::string> opened;
    FacebookInitializer::LinkOpenedE.Create().Add([&](const std::string& id) { opened.push_back(id); });
    Frames(1);  // the controller's start registers it
    LinkReceiver::Deliver("https://velmorant.example/item?image_id=7");
    LinkReceiver::Deliver("https://velmorant.example/item?image_id=x7");
    Frames(2);
    // The second link is dropped because its id, "x7", isn't a number; only the first reaches the
    // listener.
    EXPECT_EQ(opened, (std::vector<std::string>{"7"}));
}

TEST(LinkFormatTest, PageAddressesMustBeWebAddressesWithAHost) {
    // The accepted addresses show that the scheme may be in capitals and that a port is allowed.
    // The refused ones have another scheme, no host, a space in the host, or a user name before
    // it.
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {{"https://a.example/p", true}, {"HTTP://a.example", true}, {"https://a.example:8080/x", true},
                 {"ftp://a.example", false},    {"https://", false},        {"https:///path", false},
                 {"https://a b.example", false}, {"https://user@a.example", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(Links::IsWebPageUrl(c.url), c.ok) << c.url;
}
