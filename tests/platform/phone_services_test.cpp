/*
 * Checks that short links, the store review prompt, received links and the dependency check never
 * answer inside the call that asked. Each test puts its settings into AndroidDevice first, makes
 * its requests, then steps engine frames so that the callbacks run. Those callbacks write to
 * locals captured by reference, so a test has to step far enough before it reads them. Clipboard
 * and status bar calls are read back at once, without a frame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "platform/android/android_call_log.h"
#include "platform/android/android_device.h"
#include "platform/android/phone_services.h"
#include "platform/android/short_links.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"

namespace {
using namespace platform::android;

class PhoneServicesTest : public testing_support::EngineTest {
protected:
    // The id ends up only in the image_id query of the link, so requests with different ids still
    // share the same link domain and package names.
    ShortLinkRequest Request(std::string id) {
        return {"https://velmorant.example/item?image_id=" + id, "https://ostrel.page.link", "com.velmorant.camera",
                "com.velmorant.camera"};
    }
};

TEST_F(PhoneServicesTest, ShortLinksCarryTheirRequestNumberAndArriveOnTheMainThread) {
    AndroidSettings settings;
    settings.shortLinks.delayMs = 5;
    AndroidDevice::Configure(settings);
    std::vector<ShortLinkResult> results;
    const uint64_t first = ShortLinks::GetShortLinkAsync(Request("1"), [&](const ShortLinkResult& r) { results.push_back(r); });
    const uint64_t second = ShortLinks::GetShortLinkAsync(Request("2"), [&](const ShortLinkResult& r) { results.push_back(r); });
    EXPECT_EQ(second, first + 1);
    // Waiting here gets both delayed answers queued, so the empty check below does not pass merely
    // because 5 ms have not gone by, and a single frame is enough to deliver them.
    ShortLinks::JoinAnswers();
    EXPECT_TRUE(results.empty()) << "only the main-thread queue hands completions on";
    Frames(1);
    ASSERT_EQ(results.size(), 2u);
    std::set<uint64_t> numbers;
    for (const auto& r : results) {
        numbers.insert(r.request);
        EXPECT_EQ(r.status, ShortLinkStatus::Completed);
        // The prefix is 25 characters, so a link is 42 long. This has to be an ASSERT, since
        // substr(25) below throws on a shorter string.
        ASSERT_EQ(r.shortLink.size(), std::string("https://ostrel.page.link/").size() + 17) << r.shortLink;
        EXPECT_TRUE(r.shortLink.starts_with("https://ostrel.page.link/"));
        for (char c : r.shortLink.substr(25)) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << r.shortLink;
    }
    // Compared as a set because the two answers may arrive in either order.
    EXPECT_EQ(numbers, (std::set<uint64_t>{first, second}));
    EXPECT_NE(results[0].shortLink, results[1].shortLink);
}

// An answer held for a later request is given only once that request was asked, however long the
// caller takes to ask it.
TEST_F(PhoneServicesTest, AShortLinkHeldForALaterRequestAnswersOnlyAfterItWasAsked) {
    AndroidSettings settings;
    settings.shortLinks.answerAfterRequest = 2;
    AndroidDevice::Configure(settings);
    std::vector<uint64_t> answered;
    auto record = [&](const ShortLinkResult& r) { answered.push_back(r.request); };
    ShortLinks::GetShortLinkAsync(Request("1"), record);
    // Real time and frames both pass here, so an answer held back by a mere delay or by the frame
    // queue would show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Frames(2);
    EXPECT_TRUE(answered.empty()) << "the first answer waits for the second request";
    ShortLinks::GetShortLinkAsync(Request("2"), record);
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return answered.size() == 2; }));
    EXPECT_EQ(std::set<uint64_t>(answered.begin(), answered.end()), (std::set<uint64_t>{1, 2}));
}

TEST_F(PhoneServicesTest, ShortLinkOutcomeFollowsTheSettingsInForceWhenAsked) {
    struct Case {
        std::string outcome;
        ShortLinkStatus status;
    } cases[] = {{"cancel", ShortLinkStatus::Canceled}, {"fail", ShortLinkStatus::Faulted}};
    for (const auto& c : cases) {
        AndroidDevice::mutableSettings().shortLinks.outcome = c.outcome;
        std::optional<ShortLinkResult> result;
        ShortLinks::GetShortLinkAsync(Request("3"), [&](const ShortLinkResult& r) { result = r; });
        // Set back before any frame runs, so the expected status can only come from the value read
        // during the request.
        AndroidDevice::mutableSettings().shortLinks.outcome = "ok";  // a later switch does not change it
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return result.has_value(); }));
        EXPECT_EQ(result->status, c.status) << c.outcome;
        EXPECT_TRUE(result->shortLink.empty());
    }
}

TEST_F(PhoneServicesTest, SmallServicesAnswerInALaterFrameAndRecordTheirCalls) {
    AndroidSettings settings;
    settings.ratingShown = false;
    settings.pendingLink = "https://velmorant.example/item?image_id=7";
    AndroidDevice::Configure(settings);
    Clipboard::SetText("https://ostrel.page.link/abc");
    EXPECT_EQ(Clipboard::text(), "https://ostrel.page.link/abc");

    // Optionals tell "not answered yet" from "answered false": the check before the first frame
    // tests for presence, so even a false answer given too early would fail it.
    std::optional<bool> shown, available;
    StoreReview::RequestReview([&](bool s) { shown = s; });
    std::vector<std::string> links;
    LinkReceiver::LinkReceived->Add([&](const std::string& url) { links.push_back(url); });
    MobileServices::CheckAndFixDependencies([&](bool a) { available = a; });
    MobileServices::CheckAndFixDependencies(nullptr);
    EXPECT_FALSE(shown || available);
    Frames(1);
    EXPECT_EQ(shown, false);
    EXPECT_EQ(available, true);
    // A further frame would expose a pending link that is delivered again.
    Frames(1);
    EXPECT_EQ(links, std::vector<std::string>{"https://velmorant.example/item?image_id=7"}) << "delivered once";
    LinkReceiver::Deliver("https://velmorant.example/item?image_id=8");
    Frames(1);
    EXPECT_EQ(links.size(), 2u);

    StatusBar::SetStatusBarState(StatusBarState::TranslucentOverContent);
    StatusBar::SetNavigationBarColor(0);
    EXPECT_EQ(StatusBar::statusBarState(), StatusBarState::TranslucentOverContent);
    EXPECT_EQ(AndroidCallLog::callsTo("StatusBar", "SetNavigationBarColor").at(0).fields.at(0).second, "0x00000000");
    EXPECT_EQ(StoreReview::requests(), 1);
}

}  // namespace
