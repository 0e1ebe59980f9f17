#pragma once
// The demo library that `devservice --demo` starts with, made at start-up from the project's
// assets: models, user masks, stickers and GIFs for the picker's searches, two albums of the
// account dev@example.org and avatar parts. Every title holds "by" or "love", the default queries
// of the library search and of the sticker picker, so the first screens show content.
//
//   devservice::ServiceRoutes routes(service);
//   if (!devservice::LoadDemoLibrary(routes, assets, &error)) ...

#include <cstdint>
#include <filesystem>
#include <string>

#include "devservice/service_routes.h"

namespace devservice {

// What the demo holds, for the executable's summary and the tests.
struct DemoIds {
    static constexpr int64_t kCube = 5001;       // the textured cube sample (glTF)
    static constexpr int64_t kSolidCube = 5002;  // the cube as one GLB file
    static constexpr int64_t kHorn = 5003;       // the Silver mask's horn
    static constexpr int64_t kBurst = 5004;      // the Silver mask's burst (GLB)
    static constexpr int64_t kTigerMask = 6001;
    static constexpr int64_t kModelsAlbum = 11;  // the default album: the four models
    static constexpr int64_t kMasksAlbum = 12;   // published: the three masks
    static constexpr int kPageSize = 6;
};

// Fills `routes` (which should hold nothing yet) with the demo library built from `assets`, the
// project's assets folder. False with `error` when an asset is missing or a package cannot be made;
// the scratch files are removed either way.
bool LoadDemoLibrary(ServiceRoutes& routes, const std::filesystem::path& assets, std::string* error);

// One line per kind of content, for the executable to print.
std::string DemoSummary(const ServiceRoutes& routes);

}  // namespace devservice
