#pragma once
// The camera screen's library screens built as the scene builds them, against the loopback
// service, with sample items whose previews and author pictures the service serves.

#include <string>
#include <vector>

#include "app/backend/backend_fixture.h"
#include "app/scenes/library_objects.h"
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

    app::scenes::LibraryObjects ui;
};

}  // namespace library_testing
