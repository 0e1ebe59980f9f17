#pragma once
// Installs, once per test program, the listener that removes a test's scratch folders when the test
// ends and a suite's when the suite ends (temp_folder.h).

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace testing_support::temp_folder_detail {

class RemovalListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Registry::Get().TestStarted(); }
    void OnTestEnd(const ::testing::TestInfo&) override { Registry::Get().TestEnded(); }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { Registry::Get().SuiteEnded(); }
};

inline const bool kRemovalListenerInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RemovalListener);  // owned by the list
    return true;
}();

}  // namespace testing_support::temp_folder_detail
