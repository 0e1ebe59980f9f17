#pragma once
// The 3D-sticker scene loaded on its own, with the onboarding already finished and the gallery
// permissions granted unless a test says otherwise; picks are answered from pick().

#include <filesystem>
#include <string>
#include <vector>

#include "app/scenes/scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/prefs.h"
#include "engine/gui/text.h"
#include "engine/gui/ui_driver.h"
#include "platform/android/document_picker.h"
#include "platform/permissions/runtime_permissions.h"
#include "sticker3d/model_importing_panel_controller.h"
#include "sticker3d/stickers_state_controller.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"
#include "support/robot_pick.h"
#include "support/step_until.h"

namespace testing_support {

class Sticker3DSceneTest : public EngineTest {
protected:
    using Policy = platform::permissions::PermissionPolicy;

    Sticker3DSceneTest() {
        app::scenes::RegisterBuildScenes();
        engine::Prefs::SetInt("PP_UploadOnboradingSkip", 1);
        SetPermissions(Policy::Granted, Policy::Granted);
    }
    static void SetPermissions(Policy read, Policy write) {
        platform::permissions::RuntimePermissions::SetPolicy(platform::permissions::kReadExternalStorage, read);
        platform::permissions::RuntimePermissions::SetPolicy(platform::permissions::kWriteExternalStorage, write);
    }
    void Open() {
        engine::SceneManager::LoadScene(2);
        Frames(2);
        steps = engine::GameObject::FindObjectOfType<Sticker3D::StickersStateController>();
        import = engine::GameObject::FindObjectOfType<Sticker3D::ModelImportingPanelController>();
        ASSERT_TRUE(steps && import);
        steps->importPause = 0.1;
    }
    std::filesystem::path pick() const { return root() / "pick"; }
    std::filesystem::path folder() const { return Sticker3D::ModelImportingPanelController::ModelLoadingFolderPath(); }
    void Pick(const std::vector<std::string>& names) {
        std::vector<std::filesystem::path> files;
        for (const auto& name : names) files.push_back(pick() / name);
        platform::android::DocumentPicker::EnqueueFiles(files);
    }
    static bool Showing(const std::string& panel) {
        auto* go = engine::UiDriver::Find("Sticker3DCanvas/" + panel);
        return go && go->activeInHierarchy();
    }
    static std::string TextOf(const std::string& path) {
        auto* go = engine::UiDriver::Find("Sticker3DCanvas/" + path);
        auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "";
    }
    // The message panel's text as given to it: a shown bold title as "<b>title</b>\n", then the body.
    static std::string Message() {
        const std::string title = Showing("MessagePanel/Title") ? "<b>" + TextOf("MessagePanel/Title") + "</b>\n" : "";
        return title + TextOf("MessagePanel/Text");
    }
    // Steps until one of the import's outcomes shows; its name, or "" after the wait.
    std::string Outcome() {
        const char* panels[] = {"TransformPanel", "MessagePanel", "MissedFilesPanel", "SizePanel", "BackPanel"};
        std::string shown;
        StepUntil(eng(), [&] {
            for (const char* p : panels)
                if (Showing(p)) shown = p;
            return !shown.empty();
        });
        return shown;
    }
    // The robot sample's three files in pick(), the model under the name given.
    void PutRobot(const std::string& modelName = "Robot.gltf.bin") {
        std::string why;
        ASSERT_TRUE(WriteRobotPick(root(), pick(), &why)) << why;
        if (modelName != "Robot.gltf.bin") std::filesystem::rename(pick() / "Robot.gltf.bin", pick() / modelName);
    }

    Sticker3D::StickersStateController* steps = nullptr;
    Sticker3D::ModelImportingPanelController* import = nullptr;
};

}  // namespace testing_support
