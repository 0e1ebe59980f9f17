#pragma once
// Running `ostrel` on a run folder against a loopback service with a scenario.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ostrel_app.h"
#include "engine/data/files.h"

namespace e2e {

inline std::string Read(const std::filesystem::path& file) { return engine::files::ReadTextFile(file).value_or(""); }

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// A screen the road tests run on.
struct ScreenSize {
    const char* name;
    int width, height;
    std::string Arg() const { return std::to_string(width) + "x" + std::to_string(height); }
};
inline constexpr ScreenSize kSmallScreen{"Small", 360, 640};
// The small phone, the default device and the default device's screen on its side.
inline const std::vector<ScreenSize> kScreens{kSmallScreen, {"Default", 1080, 1920}, {"Landscape", 1920, 1080}};
inline const std::vector<ScreenSize> kPortraitScreens{kScreens[0], kScreens[1]};
inline std::string ScreenName(const ::testing::TestParamInfo<ScreenSize>& info) { return info.param.name; }
inline void PrintTo(const ScreenSize& screen, std::ostream* out) { *out << screen.name << " " << screen.Arg(); }

// A road test run once per screen of a table (INSTANTIATE_TEST_SUITE_P(..., ::testing::ValuesIn(kScreens),
// ScreenName)).
class ScreenRoadTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    const ScreenSize& screen() const { return GetParam(); }
};

// `device` changes the device profile before the run (the launch intent, what the user does in the
// settings); `extra` command-line words come after the run folder, screen and server; an empty server
// keeps the settings file's.
inline int RunScenario(const std::filesystem::path& run, const std::string& server, const std::string& script,
                       const ScreenSize& screen, const std::function<void(app::DeviceProfile&)>& device = nullptr,
                       const std::vector<std::string>& extra = {}) {
    app::RunOptions options;
    std::string error;
    std::vector<std::string> args{"--run-dir", run.string(), "--screen", screen.Arg()};
    if (!server.empty()) args.insert(args.end(), {"--server", server});
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_TRUE(app::ParseRunOptions(args, options, &error)) << error;
    if (device) device(options.profile);
    EXPECT_TRUE(app::ParseScenario(script, options.scenario.emplace(), &error)) << error;
    return app::Run(options);
}

// On the small screen.
inline int RunScenario(const std::filesystem::path& run, const std::string& server, const std::string& script,
                       const std::function<void(app::DeviceProfile&)>& device = nullptr) {
    return RunScenario(run, server, script, kSmallScreen, device);
}

inline int RunScenario(const std::filesystem::path& run, const std::string& server, const std::string& script,
                       const std::vector<std::string>& extra) {
    return RunScenario(run, server, script, kSmallScreen, nullptr, extra);
}

// The sign-in of the service's account from the sign-in entry once it shows.
inline std::string EmailSignIn(const std::string& password) {
    const std::string panel = "AccountCanvas/SignInPanel/";
    // The camera screen's start-up fetches (records of the seeded content) go out without a token;
    // they are answered, so the service has seen them, before the sign-in issues one.
    return "wait-idle 120\nwait-for AccountCanvas/SignInSwitch/SwitchPanel 120\n"
           "tap AccountCanvas/SignInSwitch/SwitchPanel/NewLogin\nwait-for AccountCanvas/SignInPanel 120\n"
           "tap " + panel + "Email\nwait-frames 1\ntype dev@example.org\nsubmit\n"
           "tap " + panel + "Password\nwait-frames 1\ntype " + password + "\nsubmit\n"
           "tap " + panel + "SignIn\n";
}

}  // namespace e2e
