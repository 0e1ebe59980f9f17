// The README's "try the library" walkthrough: the shipped scenario scripts/try-library.txt against
// the demo service, at the default screen size, as a user runs it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/e2e/e2e_support.h"
#include "devservice/demo_library.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using Ids = devservice::DemoIds;

TEST(TryLibraryRoadTest, TheShippedScenarioSignsInSearchesPlacesAndSavesIntoAnAlbum) {
    auto run = testing_support::MakeTempFolder("try-library-run");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    std::string error;
    ASSERT_TRUE(devservice::LoadDemoLibrary(routes, OSTREL_DEMO_ASSETS_DIR, &error)) << error;
    ASSERT_TRUE(service.Start(&error)) << error;
    // Taken before the run, so the later check asks for one item more than the demo library ships
    // with, whatever that number is.
    const size_t albumItems = routes.album(Ids::kModelsAlbum)->items.size();

    // The script writes its screenshots under run/ of the working folder; here, under the run folder.
    std::string script = e2e::Read(fs::path(OSTREL_SOURCE_DIR) / "scripts" / "try-library.txt");
    ASSERT_FALSE(script.empty());
    const std::string shots = (run / "screenshots").string() + "/";
    // The leading space limits matches to a path that begins an argument, and replacing from at +
    // 1 keeps that space. The next search starts at the last character of the inserted path, so
    // the new text, which itself may hold a similar folder name, is not scanned again.
    for (size_t at = script.find(" run/screenshots/"); at != std::string::npos;
         at = script.find(" run/screenshots/", at + shots.size()))
        script.replace(at + 1, std::string("run/screenshots/").size(), shots);

    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), script, {"--screen", "1080x1920"}), 0)
        << e2e::Read(run / "ostrel.log");
    const std::string log = e2e::Read(run / "ostrel.log");

    // Method and target are joined so that one string carries both. The search is matched by
    // substring, since more parameters may follow the query, while the model download must equal a
    // whole entry.
    std::vector<std::string> asked;
    for (const auto& r : service.requests()) asked.push_back(r.method + " " + r.target);
    EXPECT_THAT(asked, Contains(HasSubstr("GET /api/media?page=1&q=horn"))) << "the typed search";
    EXPECT_THAT(asked, Contains("GET /files/models/5003.zip"));
    EXPECT_TRUE(fs::exists(run / "persistent/3DObjects/5003/object/StickerData.json"));
    EXPECT_THAT(log, HasSubstr("AR placement: "));
    EXPECT_EQ(routes.album(Ids::kModelsAlbum)->items.size(), albumItems + 1) << "the photo went into the album";
    // These names are fixed by the scenario script, so a screenshot renamed there has to be
    // renamed here too.
    for (const char* shot : {"try-library-1-results.png", "try-library-2-preview.png", "try-library-3-placed.png"})
        EXPECT_TRUE(fs::exists(run / "screenshots" / shot)) << shot;
    EXPECT_THAT(log, HasSubstr("try-library: the photo is in the album My models"));
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());
    service.Stop();
    // After a failed check the folder stays, leaving the log and screenshots to look at.
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

}  // namespace
