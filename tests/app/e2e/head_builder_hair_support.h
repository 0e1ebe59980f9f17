#pragma once
// The head builder's hair road tests: the avatars pack with a headless body and the pack's two
// hairstyles, the service's hairstyle for the library's search, the scenario steps they share and
// what they read back (the uploaded archive, the service's requests).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/e2e/avatar_pack_support.h"
#include "app/e2e/e2e_support.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "support/avatar_compose_samples.h"
#include "support/avatar_hair_samples.h"

namespace e2e {

// PutPacks under `run` with `sets`, a headless body and the pack's hairstyles in the avatars pack;
// the service offers the searched hairstyle (its record and archive). False, with the failure
// recorded, when something cannot be made.
inline bool PutHairPacks(devservice::ServiceRoutes& routes, const std::filesystem::path& run,
                         std::vector<std::pair<std::string, Files>> sets) {
    namespace hair = testing_support::avatar_hair;
    std::string why;
    const bool put = PutPacks(routes, run / "packs", run / "body" / "Avatars", std::move(sets), [&] {
        bool stored = testing_support::avatar_compose::StoreHeadlessBody(run / "body", &why);
        for (int64_t id : hair::kPackHair) stored = stored && hair::StoreHairstyle(run / "body" / "Avatars", id, &why);
        return stored && hair::StoreHairstyle(run / "served" / "Avatars", hair::kSearchedHair, &why);
    });
    if (!put) {
        ADD_FAILURE() << why;
        return false;
    }
    const std::string searched = std::to_string(hair::kSearchedHair);
    if (!engine::ZipArchive::PackFolder(run / "served" / "Avatars" / "Hair" / searched, run / "packs" / "hair.zip")) {
        ADD_FAILURE() << "cannot pack the served hairstyle";
        return false;
    }
    routes.PutFile("archives/" + searched + ".zip", Read(run / "packs" / "hair.zip"), "application/zip");
    routes.AddAvatar({.id = hair::kSearchedHair, .title = "Waves by Ann", .componentType = "hair",
                      .archive = "archives/" + searched + ".zip"});
    return true;
}

// Scenario steps over the builder's screens on a device whose store is `persistent`.
struct HeadBuilderSteps {
    std::filesystem::path persistent;
    std::string canvas = "HeadBuilderCanvas/";
    std::string types = canvas + "TypePanel/Types/";
    std::string row = canvas + "FaceBuilderPanel/HairPanel/HairCells/";
    std::string head = "AvatarBuilderCameraSetup/HeadBuilderStage/EditableHead/";
    std::string composed = "AvatarStageTemplate(Clone)/HeadTemplate(Clone)/";

    // From the camera screen: the builder opened and its first preset of the second gender applied.
    std::string PickPreset() const {
        return "side-panel avatars\nwait-frames 2\ntap ComplexRecordingPanel/SidePanel/CreateHead\n"
               "wait-for " + types + "Gender-1 60\ntap " + types + "Gender-1\nwait-frames 2\n"
               "tap " + types + "Preset-1\nwait-for " + canvas + "FaceBuilderPanel/PartsPanel 60\n"
               "wait-gone " + canvas + "LoadingPanel 60\n";
    }
    // On the hair panel: the library's search, its result's card and Open, until the service's
    // style is chosen in the row and on the head; `onResults` runs while the results show.
    std::string SearchAndOpenHair(const std::string& onResults = "") const {
        const std::string searched = std::to_string(testing_support::avatar_hair::kSearchedHair);
        const std::string result = "LibraryCanvas/SearchFrame/LibrarySearch/Results/Grid/Content/ResultCell(Clone)";
        const std::string card = "LibraryCanvas/ItemPreview/Card";
        return "tap " + row + "SearchMore\nwait-for " + result + " 120\nwait-idle 60\n" + onResults + "tap " + result +
               "\nwait-for " + card + " 60\ntap " + card + "/Open\nwait-file " +
               (persistent / "Avatars/Hair" / searched / "object/hair.glb").string() + " 120\nwait-idle 60\n"
               "tap " + card + "/Open\nwait-for " + row + "Hair-" + searched + "/Outline 60\n"
               "wait-gone LibraryCanvas/SearchFrame/LibrarySearch 30\nwait-for " + head + "hair 60\n";
    }
    // The Cyborg morph blended past 0.3 until it wears its headset; `shot` is taken then.
    std::string CyborgHeadset(const std::string& shot) const {
        return "tap " + canvas + "Tabs/Tab-2\nwait-for " + canvas + "MorphPanel/Morphs/Morph-4 30\nwait-frames 2\n"
               "tap " + canvas + "MorphPanel/Morphs/Morph-4\nwait-gone " + canvas + "LoadingPanel 60\nwait-idle 60\n"
               "drag " + canvas + "MorphPanel/MorphSliderHolder/MorphSlider 200 0\n"
               "wait-for " + head + "CyborgHeadset(Clone) 30\nwait-frames 2\nscreenshot HeadBuilderCamera " + shot +
               "\ntap " + canvas + "MorphPanel/MorphDone\n";
    }
    // Saved under `title` until the upload succeeded.
    std::string SaveTitled(const std::string& title) const {
        const std::string form = canvas + "SaveForm/";
        return "tap " + canvas + "TopBar/Save\nwait-for " + form + "Title 60\ntap " + form + "Title\ntype " + title +
               "\nsubmit\nwait-frames 2\ntap " + form + "Save\nwait-for HeadBuilderMessages/UploadStarted 30\n"
               "wait-gone " + canvas + "TopBar 30\nwait-for UploadCanvas/UploadSucceeded 120\nwait-idle 60\n";
    }
    // The pack's body and head `id` chosen, composed with its hair and headset; `shot` taken then.
    std::string ComposeOnBody(const std::string& id, const std::string& shot) const {
        return "wait-idle 60\nside-panel avatars\nwait-frames 2\nchoose-avatar body " +
               std::to_string(testing_support::avatar_compose::kHeadlessBody) +
               "\nwait-for ComplexRecordingPanel/AvatarControllPanel 120\nchoose-avatar head " + id + "\nwait-for " +
               composed + "hair 120\nwait-for " + composed + "CyborgHeadset(Clone) 30\nwait-frames 3\n"
               "screenshot AvatarsCamera " + shot + "\n";
    }
};

// A hair road's start in `run`: the packs and the service's hairstyle put (PutHairPacks), the
// service started and the device signed in on a first run; the builder's steps over its store.
struct HairRoad {
    explicit HairRoad(std::filesystem::path folder) : run(std::move(folder)) {}

    // False, with the failure recorded, when a step fails.
    bool Start(std::vector<std::pair<std::string, Files>> sets, const ScreenSize& screen) {
        if (!PutHairPacks(routes, run, std::move(sets))) return false;
        std::string error;
        if (!service.Start(&error)) {
            ADD_FAILURE() << error;
            return false;
        }
        storage = {"--storage", service.Url("/files/")};
        if (SignInOnDevice(device, routes.BaseUrl(), screen, storage) != 0) {
            ADD_FAILURE() << Read(device / "ostrel.log");
            return false;
        }
        return true;
    }

    const std::filesystem::path run;
    devservice::DevService service;
    devservice::ServiceRoutes routes{service};
    const std::filesystem::path device = run / "device";
    const std::filesystem::path persistent = device / "persistent";
    std::vector<std::string> storage;
    const HeadBuilderSteps steps{persistent};
    const std::string shots = (run / "shots").string() + "/";
};

// The uploaded archive: the one zip in the device's cache (empty, with the failure recorded, when
// there is not exactly one).
inline std::filesystem::path UploadedArchive(const std::filesystem::path& device) {
    std::error_code ec;
    std::vector<std::filesystem::path> archives;
    for (const auto& entry : std::filesystem::directory_iterator(device / "cache", ec))
        if (entry.path().extension() == ".zip") archives.push_back(entry.path());
    EXPECT_EQ(archives.size(), 1u);
    return archives.size() == 1 ? archives[0] : std::filesystem::path{};
}

// The service was asked for the hair search, the searched hairstyle's record and its archive.
inline void ExpectHairRequests(const devservice::DevService& service) {
    const std::string searched = std::to_string(testing_support::avatar_hair::kSearchedHair);
    bool search = false, record = false, archive = false;
    for (const auto& r : service.requests()) {
        search |= r.path == "/api/avatar/" && r.Query("component_type") == "hair";
        record |= r.path == "/api/avatar/" + searched;
        archive |= r.path == "/files/archives/" + searched + ".zip";
    }
    EXPECT_TRUE(search) << "the hair search";
    EXPECT_TRUE(record) << "the hairstyle's record";
    EXPECT_TRUE(archive) << "the hairstyle's archive";
}

}  // namespace e2e
