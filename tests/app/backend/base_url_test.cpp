// The service's base address: https anywhere, plain http only to this machine, since the password
// and the bearer token travel to it; a refused address is named at start-up.

#include <gtest/gtest.h>

#include <string>

#include "app/run_options.h"
#include "backend/endpoint/backend_selector.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "support/engine_fixture.h"

namespace {
using Backend::BackendSelector;

// Checks which server addresses are accepted, for each way one can be given: directly, as an
// override, on the command line and in the settings file. No request is sent; only the returned
// values, the error texts and the log are examined.
class BaseUrlTest : public testing_support::EngineTest {};
}  // namespace

TEST_F(BaseUrlTest, PlainHttpOnlyForALoopbackHost) {
    struct Case {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://api.example.org/", true},
        {"HTTPS://api.example.org", true},
        {"http://127.0.0.1:8123/", true},
        {"http://localhost:4000/base/", true},
        {"http://LocalHost/", true},
        {"http://[::1]:9000/", true},
        {"http://api.example.org/", false},
        {"http://10.0.0.2:8080/", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://localhost.example.org/", false},
        {"ftp://127.0.0.1/", false},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(BackendSelector::NormalizeBaseUrl(c.url, &error).has_value(), c.accepted) << c.url;
        if (!c.accepted) EXPECT_FALSE(error.empty()) << c.url;
        // The override must reach the same verdict as NormalizeBaseUrl, also when no error string
        // is passed.
        EXPECT_EQ(BackendSelector::SetServerOverride(c.url), c.accepted) << c.url;
    }
    std::string error;
    EXPECT_FALSE(BackendSelector::NormalizeBaseUrl("http://api.example.org/", &error));
    EXPECT_NE(error.find("https"), std::string::npos) << error;
}

TEST_F(BaseUrlTest, AnHttpAddressElsewhereIsRefusedWhereverItIsGiven) {
    app::RunOptions options;
    std::string error;
    EXPECT_FALSE(app::ParseRunOptions({"--server", "http://api.example.org/"}, options, &error));
    EXPECT_NE(error.find("--server"), std::string::npos) << error;
    EXPECT_NE(error.find("https"), std::string::npos) << error;

    // One refused and one accepted address share the file, so the test shows that a bad production
    // entry does not take staging down with it.
    ASSERT_TRUE(engine::files::WriteFileAtomic(
        persistent() / Backend::BackendSettings::kFileName,
        std::string_view(R"({"production": "http://api.example.org/", "staging": "http://127.0.0.1:9/"})")));
    BackendSelector::ReloadSettings();
    // The capture opens before the first read of the production URL, whose message is looked for
    // below.
    engine::LogCapture log;
    EXPECT_EQ(BackendSelector::GetProductionURL(), "") << "not used";
    EXPECT_TRUE(log.Contains("production URL is unusable")) << "named";
    BackendSelector::Instance()->currentBackend = BackendSelector::Backend::staging;
    EXPECT_EQ(BackendSelector::Instance()->GetBackendURL(), "http://127.0.0.1:9/");
}
