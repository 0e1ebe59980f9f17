#pragma once

#include "support/step_until.h"
// A fresh engine and a loopback service per test. Requests go over real HTTP on 127.0.0.1; the test
// steps frames until a request is done, waiting on the network (never a fixed sleep) in between.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "devservice/dev_service.h"
#include "engine/net/web_request.h"
#include "support/engine_fixture.h"

namespace net_testing {

using FieldTuple = std::tuple<std::string, std::string, std::string, std::string>;

inline std::vector<FieldTuple> Fields(const std::vector<devservice::FormField>& form) {
    std::vector<FieldTuple> out;
    for (const auto& f : form) out.emplace_back(f.name, f.value, f.fileName, f.contentType);
    return out;
}

inline std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class WebTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(service.Start(&error)) << error;
    }

    // Steps frames until the condition holds; false when it never did within the bound.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        return testing_support::StepUntil(eng(), done, maxFrames);
    }

    engine::WebRequest::Ptr Run(engine::WebRequest::Ptr request) {
        request->Send();
        EXPECT_TRUE(StepUntil([&] { return request->isDone(); })) << request->url() << " never finished";
        return request;
    }

    devservice::DevService service;
};

}  // namespace net_testing
