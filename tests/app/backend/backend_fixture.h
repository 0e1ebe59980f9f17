#pragma once

#include "support/step_until.h"
// A fresh engine and the loopback web service with the service's routes, per test. The client is
// pointed at the service's production base; requests go over real HTTP on 127.0.0.1 and the test
// steps frames until they are answered. Every test ends by checking that the client kept the
// service's contract (no violations).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backend/endpoint/backend_selector.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "engine/net/web_request.h"
#include "support/engine_fixture.h"

namespace backend_testing {

namespace fs = std::filesystem;

// Every file and folder under root, relative, with file contents ("<dir>" for folders).
inline std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    if (!fs::exists(root)) return tree;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string name = e.path().lexically_relative(root).generic_string();
        tree[name] =
            e.is_directory() ? "<dir>" : engine::files::ReadTextFile(e.path()).value_or("<unreadable>");
    }
    return tree;
}

inline std::string ReadBytes(const fs::path& path) { return engine::files::ReadTextFile(path).value_or(""); }

inline void WriteText(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(engine::files::WriteFileAtomic(path, text));
}

// A PNG of the size, one colour.
inline std::string PngBytes(int width, int height, engine::Color32 color = {200, 80, 40, 255}) {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) texture.SetPixel32(x, y, color);
    auto png = engine::EncodeToPNG(texture);
    engine::Object::DestroyImmediate(&texture);
    return std::string(png.begin(), png.end());
}

class BackendTest : public testing_support::EngineTest {
protected:
    BackendTest() : routes(service) {}
    ~BackendTest() override {
        service.Stop();
        if (closedSocket_ >= 0) ::close(closedSocket_);
    }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(service.Start(&error)) << error;
        ASSERT_TRUE(Backend::BackendSelector::SetServerOverride(routes.BaseUrl(), &error)) << error;
    }
    void TearDown() override { EXPECT_THAT(routes.violations(), ::testing::IsEmpty()); }

    // Steps frames until the condition holds; false when it never did within the bound.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        return testing_support::StepUntil(eng(), done, maxFrames);
    }

    // The requests received for a path under the production base.
    std::vector<devservice::Request> RequestsTo(const std::string& path) const {
        std::vector<devservice::Request> found;
        for (auto& r : service.requests())
            if (r.path == path) found.push_back(r);
        return found;
    }

    // A URL on a loopback port where nothing listens. The port stays bound (not listening) for the
    // test, so no other test's service can take it over and answer.
    std::string ClosedUrl(const std::string& path) {
        if (closedSocket_ < 0) {
            closedSocket_ = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            EXPECT_EQ(::bind(closedSocket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            EXPECT_EQ(::getsockname(closedSocket_, reinterpret_cast<sockaddr*>(&address), &length), 0);
            closedPort_ = ntohs(address.sin_port);
        }
        return "http://127.0.0.1:" + std::to_string(closedPort_) + path;
    }
    int closedSocket_ = -1;
    int closedPort_ = 0;

    fs::path store() const { return persistent(); }

    devservice::DevService service;
    devservice::ServiceRoutes routes;
};

}  // namespace backend_testing
