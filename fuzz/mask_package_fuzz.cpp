// A mask package's description, checked against a package folder holding the bundled masks' files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data/json.h"
#include "engine_quiet.h"
#include "facetracking/masks/package/mask_package.h"
#include "facetracking/masks/package/mask_package_checker.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngineLog();
    // Runs once per process, since the files stay in the scratch folder between inputs.
    static const bool fixtures = [] {
        for (const char* file : {"Silver/silver.png", "Silver/horn.gltf", "Silver/horn.bin", "Silver/burst.glb",
                                 "Tiger/tiger.png", "Tiger/roar.wav", "FacePaint/face_paint.png"}) {
            const std::string name(file);
            // Drops the mask's folder name, so "Silver/horn.gltf" lands as "package/horn.gltf" and
            // the files of all three masks share one flat folder.
            fuzz::CopyFixture("assets/masks/" + name, "package/" + name.substr(name.find('/') + 1));
        }
        return true;
    }();
    (void)fixtures;
    // The raw text goes to the description test before any parse, so malformed JSON reaches it
    // too.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)FaceTracker::MaskPackage::IsPackageDescription(text);
    engine::json::Json document;
    if (!engine::json::detail::Parse(text, document, false, nullptr)) return 0;
    // A Refusal is a normal answer to a bad description. An exception of another type is not
    // caught and ends the run as a crash.
    try {
        FaceTracker::package::ObjectDescription root =
            FaceTracker::package::CheckDescription(document, fuzz::Scratch() / "package");
        (void)root;
    } catch (const FaceTracker::package::Refusal&) {
    }
    return 0;
}
