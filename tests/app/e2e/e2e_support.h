#pragma once
// Running `ostrel` on a run folder against a loopback service with a scenario.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

// `device` changes the device profile before the run (the launch intent, what the user does in the
// settings); `extra` command-line words come after the run folder, screen and server; an empty server
// keeps the settings file's.
inline int RunScenario(const std::filesystem::path& run, const std::string& server, const std::string& script,
                       const std::function<void(app::DeviceProfile&)>& device, const std::vector<std::string>& extra) {
    app::RunOptions options;
    std::string error;
    std::vector<std::string> args{"--run-dir", run.string(), "--screen", "360x640"};
    if (!server.empty()) args.insert(args.end(), {"--server", server});
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_TRUE(app::ParseRunOptions(args, options, &error)) << error;
    if (device) device(options.profile);
    EXPECT_TRUE(app::ParseScenario(script, options.scenario.emplace(), &error)) << error;
    return app::Run(options);
}

inline int RunScenario(const std::filesystem::path& run, const std::string& server, const std::string& script,
                       const std::function<void(app::DeviceProfile&)>& device = nullptr) {
    return RunScenario(run, server, script, device, {});
}

inline int RunScenario(const std::filesystem::path& run, const std::string& server, const std::string& script,
                       const std::vector<std::string>& extra) {
    return RunScenario(run, server, script, nullptr, extra);
}

// The sign-in of the service's account from the sign-in entry once it shows.
inline std::string EmailSignIn(const std::string& password) {
    const std::string panel = "AccountCanvas/SignInPanel/";
    // The camera screen's start-up fetches (previews of the seeded content) go out without a token;
    // a second lets them reach the service before the sign-in issues one.
    return "wait-seconds 1\nwait-for AccountCanvas/SignInSwitch/SwitchPanel 120\n"
           "tap AccountCanvas/SignInSwitch/SwitchPanel/NewLogin\nwait-for AccountCanvas/SignInPanel 120\n"
           "tap " + panel + "Email\nwait-frames 1\ntype dev@example.org\nsubmit\n"
           "tap " + panel + "Password\nwait-frames 1\ntype " + password + "\nsubmit\n"
           "tap " + panel + "SignIn\n";
}

}  // namespace e2e
