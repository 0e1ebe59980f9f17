#pragma once
// Running `ostrel` on a run folder against a loopback service with a scenario.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/ostrel_app.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/engine.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "sticker3d/sticker_data.h"
#include "support/gltf_samples.h"

namespace e2e {

inline std::string Read(const std::filesystem::path& file) { return engine::files::ReadTextFile(file).value_or(""); }

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

inline int RunScenario(const std::filesystem::path& run, const std::string& server, const std::string& script) {
    app::RunOptions options;
    std::string error;
    EXPECT_TRUE(app::ParseRunOptions({"--run-dir", run.string(), "--screen", "360x640", "--server", server}, options,
                                     &error))
        << error;
    EXPECT_TRUE(app::ParseScenario(script, options.scenario.emplace(), &error)) << error;
    return app::Run(options);
}

// The sign-in of the service's account from the sign-in entry once it shows.
inline std::string EmailSignIn(const std::string& password) {
    const std::string panel = "AccountCanvas/SignInPanel/";
    return "wait-for AccountCanvas/SignInSwitch/SwitchPanel 30\n"
           "tap AccountCanvas/SignInSwitch/SwitchPanel/NewLogin\nwait-for AccountCanvas/SignInPanel 5\n"
           "tap " + panel + "Email\nwait-frames 1\ntype dev@example.org\nsubmit\n"
           "tap " + panel + "Password\nwait-frames 1\ntype " + password + "\nsubmit\n"
           "tap " + panel + "SignIn\n";
}

// The cube sample standing on its origin, still: a unit cube from y = 0 to 1, with its settings.
inline std::string StandingCubeArchive(const std::filesystem::path& work) {
    std::vector<uint8_t> png;
    {
        engine::Engine encoder;
        png = testing_support::gltf_samples::CubeTexturePng();
    }
    testing_support::gltf_samples::GltfWriter cube = testing_support::gltf_samples::CubeWriter("cube.png", png);
    cube.doc["nodes"][0]["translation"] = {0.0, 0.0, 0.0};
    cube.doc["nodes"][0].erase("rotation");
    cube.doc["nodes"][1]["translation"] = {0.0, 0.5, 0.0};
    cube.doc.erase("animations");
    const std::filesystem::path folder = work / "cube";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(engine::files::WriteFileAtomic(folder / "cube.gltf", cube.GltfText("cube.bin")));
    EXPECT_TRUE(engine::files::WriteFileAtomic(folder / "cube.bin", cube.bin));
    EXPECT_TRUE(engine::files::WriteFileAtomic(folder / "cube.png", png));
    EXPECT_TRUE(engine::files::WriteFileAtomic(folder / Sticker3D::StickerData::kFileName,
                                               engine::json::ToJson(Sticker3D::StickerData{})));
    auto zip = engine::ZipArchive::PackFolder(folder, work / "cube.zip");
    EXPECT_TRUE(zip) << zip.error;
    return engine::files::ReadTextFile(work / "cube.zip").value_or("");
}

}  // namespace e2e
