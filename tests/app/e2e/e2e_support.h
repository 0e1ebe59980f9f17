#pragma once
// Running `ostrel` on a run folder against a loopback service with a scenario.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <nlohmann/json.hpp>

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
    // A camera screenshot's size: the picture the cameras draw, at half the screen's.
    int ShotWidth() const { return width / 2; }
    int ShotHeight() const { return height / 2; }
    // A full-screen video's size: the screen's shape with its long side 1080, or 1280 on a screen
    // longer than 1280 pixels; sides even.
    std::pair<int, int> RecordingSize() const {
        const int longest = std::max(width, height), shortest = std::min(width, height);
        const int longSide = longest > 1280 ? 1280 : 1080;
        int shortSide = static_cast<int>(std::nearbyint(double(shortest) * longSide / longest));
        shortSide += shortSide % 2;
        return width > height ? std::pair{longSide, shortSide} : std::pair{shortSide, longSide};
    }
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

// A GET on the loopback service at `baseUrl` ("http://127.0.0.1:PORT/"), as a client sends it with
// the token: the body of a 200 answer, else empty. Bounded by a 30-second socket time-out.
inline std::string ServiceGet(const std::string& baseUrl, const std::string& relative, const std::string& token) {
    const size_t colon = baseUrl.rfind(':');
    const int port = colon == std::string::npos ? 0 : std::atoi(baseUrl.c_str() + colon + 1);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0 || port <= 0) return {};
    timeval limit{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET /" + relative + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                                    token + "\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    const size_t bodyAt = answer.find("\r\n\r\n");
    if (!answer.starts_with("HTTP/1.1 200") || bodyAt == std::string::npos) return {};
    return answer.substr(bodyAt + 4);
}

// The ids an album's pages list (GET api/albums/{id}/images), page after page.
inline std::vector<int64_t> AlbumItemIds(const std::string& baseUrl, int64_t album, const std::string& token) {
    std::vector<int64_t> ids;
    for (int page = 1, pages = 1; page <= pages && page <= 100; ++page) {
        const auto body = nlohmann::json::parse(
            ServiceGet(baseUrl, "api/albums/" + std::to_string(album) + "/images?page=" + std::to_string(page), token),
            nullptr, false);
        if (!body.is_object() || !body.contains("collection")) break;
        for (const auto& item : body["collection"]) ids.push_back(item.value("id", int64_t{0}));
        pages = body.value("total_pages", 0);
    }
    return ids;
}

// An album's record as the service answers GET api/albums/{id}; null when there is none.
inline nlohmann::json AlbumRecord(const std::string& baseUrl, int64_t album, const std::string& token) {
    auto body = nlohmann::json::parse(ServiceGet(baseUrl, "api/albums/" + std::to_string(album), token), nullptr, false);
    return body.is_object() ? body : nlohmann::json();
}

// The mask builder opened from the masks column, with a red stroke across the head (the drawing
// panel left open).
inline const std::string kOpenMaskBuilderAndPaint =
    "wait-seconds 1\nside-panel masks\nwait-frames 2\n"
    "tap ComplexRecordingPanel/SidePanel/CreateMask\nwait-for MaskBuilderCanvas/Main 10\nwait-frames 2\n"
    "tap MaskBuilderCanvas/TabBar/Drawing\ntap MaskBuilderCanvas/ColorPanel/Sample-1\n"
    "head-drag 0.3 0.55 0.7 0.55 20\n";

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
