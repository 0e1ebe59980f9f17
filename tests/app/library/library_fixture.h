#pragma once
// The camera screen's library screens built as the scene builds them, against the loopback
// service, with sample items whose previews and author pictures the service serves.

#include <optional>
#include <string>
#include <vector>

#include "app/backend/backend_fixture.h"
#include "app/scenes/library_objects.h"
#include "backend/search/sticker3d_request_controller.h"
#include "engine/core/game_object.h"

namespace library_testing {

class LibraryTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        routes.PutFile("p.png", backend_testing::PngBytes(16, 16), "image/png");
        routes.PutFile("profiles/author.png", backend_testing::PngBytes(8, 4), "image/png");
        ui = app::scenes::BuildLibraryObjects(nullptr, nullptr);
    }

    // The requests sent to a path, in order, as "METHOD path?name=value&..." with decoded values.
    std::vector<std::string> Sent(const std::string& path) const {
        std::vector<std::string> sent;
        for (const auto& r : RequestsTo(path)) {
            std::string line = r.method + " " + r.path.substr(1);
            for (size_t i = 0; i < r.query.size(); ++i)
                line += (i ? "&" : "?") + r.query[i].first + "=" + r.query[i].second;
            sent.push_back(line);
        }
        return sent;
    }
    // The q parameter of each request to a path.
    std::vector<std::string> Queries(const std::string& path) const {
        std::vector<std::string> qs;
        for (const auto& r : RequestsTo(path)) qs.push_back(r.Query("q"));
        return qs;
    }

    // The service's record of an item, as a search answers it.
    Backend::Object3d::Object3d Record(int64_t id) {
        auto& client = engine::GameObject::Create("ItemClient").AddComponent<Backend::Sticker3DRequestController>();
        std::optional<Backend::Object3d::Object3d> got;
        client.GetStickerById(std::to_string(id), [&](const Backend::Object3d::Object3d& item) { got = item; },
                              [&](const std::string& e) { ADD_FAILURE() << e; });
        EXPECT_TRUE(StepUntil([&] { return got.has_value(); }));
        engine::Object::DestroyImmediate(&client.gameObject());
        return got.value_or(Backend::Object3d::Object3d{});
    }

    app::scenes::LibraryObjects ui;
};

}  // namespace library_testing
