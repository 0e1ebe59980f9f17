/*
 * Follows the availability check and the installation of AR support, which finish over several
 * frames and report through one static state that the fixture sets before and after each test.
 */
#include <gtest/gtest.h>

#include "platform/ar/ar_availability.h"
#include "support/engine_fixture.h"

namespace {
using platform::ar::ARAvailability;
using platform::ar::ARSessionState;

class ARAvailabilityTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        ARAvailability::ConfigureDevice(ARSessionState::NeedsInstall, 3);
        ARAvailability::Reset();
    }
    // The device settings are static and outlive the test, so they are set to Ready again here for
    // whatever runs next.
    void TearDown() override {
        ARAvailability::ConfigureDevice(ARSessionState::Ready, 2);
        ARAvailability::Reset();
    }
};

TEST_F(ARAvailabilityTest, ASecondCheckJoinsTheRunningOneSoBothSeeItsResult) {
    auto first = ARAvailability::CheckAvailability();
    // Two frames leave the check unfinished, which the second call needs in order to join it.
    Frames(2);
    auto second = ARAvailability::CheckAvailability();
    EXPECT_EQ(first, second);
    while (!first->isDone()) Frames(1);
    EXPECT_EQ(ARAvailability::state(), ARSessionState::NeedsInstall);

    auto install = ARAvailability::Install();
    EXPECT_EQ(ARAvailability::state(), ARSessionState::Installing);
    while (!install->isDone()) Frames(1);
    EXPECT_EQ(ARAvailability::state(), ARSessionState::Ready);

    auto later = ARAvailability::CheckAvailability();
    EXPECT_NE(later, first) << "a finished check is not joined";
    while (!later->isDone()) Frames(1);
    EXPECT_EQ(ARAvailability::state(), ARSessionState::Ready) << "installed stays installed";
}
}  // namespace
