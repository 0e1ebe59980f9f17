/*
 * Builds the button column for the current category and carries out what its buttons ask for.
 * SpawnButtons takes a list of types and actions from ColumnFor and turns each entry into a copy
 * of the template, replacing the column before it. Actions are wrapped by Bind, so they do nothing
 * once the controller is gone. Creating a mask or uploading from the column first checks for
 * objects in the scene and may show a question panel instead. Uploading then depends on the
 * account's state and ends in LoadUploadScene, while the explore buttons all meet in Search.
 */
#include "shell/side_panel/side_panel_controller.h"

#include "avatars/compose/avatar_ui_controll_panel.h"
#include "account/account_activation_panel.h"
#include "account/account_controll.h"
#include "account/sign_in_switch.h"
#include "backend/search/search_types.h"
#include "library/carousel/bottom_slider_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/gui/selectable.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"
#include "library/search/search_panel_controller.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "hub/scene_indices.h"

namespace NewUI {
namespace {
using Backend::SearchTypes;

// Used for the log line Search writes when there is no search panel; it does not affect the search
// itself.
const char* SearchName(SearchTypes type) {
    switch (type) {
        case SearchTypes::sticker3d: return "sticker3d";
        case SearchTypes::masks: return "masks";
        case SearchTypes::avatarBodies: return "avatarBodies";
        case SearchTypes::avatarHeads: return "avatarHeads";
        case SearchTypes::avatarAnimation: return "avatarAnimation";
        default: return "other";
    }
}
}  // namespace

// Each Add here has a matching Remove in OnDisable. A handler added on one side only would run
// twice after the next enable, or keep running while the controller is disabled.
void SIdePanelController::OnEnable() {
    ShowSideButtons.Create().Add(this, &SIdePanelController::ShowButtonsPanel);
    HideSideButtons.Create().Add(this, &SIdePanelController::HideButtonsPanel);
    OpenUploadE.Create().Add(this, &SIdePanelController::UploadModelExternal);
    CloseAnimationPanel.Create().Add(this, &SIdePanelController::CloseAnimationPicker);
    if (openUploadButton) openUploadButton->onClick.Add(this, &SIdePanelController::UploadModel);
    if (openMaskBuilderButton) openMaskBuilderButton->onClick.Add(this, &SIdePanelController::CreateMaskC);
}

// Reads the events with get() and skips an absent one, where OnEnable creates them.
void SIdePanelController::OnDisable() {
    if (auto* e = ShowSideButtons.get()) e->Remove(this, &SIdePanelController::ShowButtonsPanel);
    if (auto* e = HideSideButtons.get()) e->Remove(this, &SIdePanelController::HideButtonsPanel);
    if (auto* e = OpenUploadE.get()) e->Remove(this, &SIdePanelController::UploadModelExternal);
    if (auto* e = CloseAnimationPanel.get()) e->Remove(this, &SIdePanelController::CloseAnimationPicker);
    if (openUploadButton) openUploadButton->onClick.Remove(this, &SIdePanelController::UploadModel);
    if (openMaskBuilderButton) openMaskBuilderButton->onClick.Remove(this, &SIdePanelController::CreateMaskC);
}

// Turns a member method into a callback that can be kept by a button, a login or a panel. The Ref
// is tested at call time, so a late call after the controller's destruction is dropped.
std::function<void()> SIdePanelController::Bind(void (SIdePanelController::*method)()) {
    engine::Ref<SIdePanelController> self = this;
    return [self, method] {
        if (self) (self.get()->*method)();
    };
}

// Entries appear in the column in the order listed. With environment editing enabled and AR mode
// on, Models gives Explore, Upload, EditEnviroment; if either is off, the third place holds a
// Placeholder with no action, so the column keeps its length.
std::vector<SIdePanelController::Entry> SIdePanelController::ColumnFor(PanelMode mode) {
    const bool environment = EnviromentEditEnabled && modeC && modeC->IsARmode();
    const Entry editOrPlaceholder = environment ? Entry{ButtonType::EditEnviroment, Bind(&SIdePanelController::EditEnviroment)}
                                                : Entry{ButtonType::Placeholder, nullptr};
    switch (mode) {
        case PanelMode::Masks:
            return {{ButtonType::Explore, Bind(&SIdePanelController::SearchMasks)},
                    {ButtonType::CreateMask, Bind(&SIdePanelController::CreateMaskGuard)},
                    {ButtonType::UploadMaskPart, Bind(&SIdePanelController::UploadGuard)},
                    {ButtonType::Placeholder, nullptr}};
        case PanelMode::Models:
            return {{ButtonType::Explore, Bind(&SIdePanelController::SearchModels)},
                    {ButtonType::Upload, Bind(&SIdePanelController::UploadGuard)},
                    editOrPlaceholder};
        case PanelMode::Avatars:
            return {{ButtonType::CreateHead, Bind(&SIdePanelController::OpenHeadEditor)},
                    {ButtonType::Animate, Bind(&SIdePanelController::OpenAvatarAnimationPiker)},
                    {ButtonType::Explore, Bind(&SIdePanelController::SearchBody)},
                    editOrPlaceholder};
        case PanelMode::AvatarsAnimations:
            return {{ButtonType::Explore, Bind(&SIdePanelController::SearchAnimations)},
                    {ButtonType::EditBody, Bind(&SIdePanelController::CloseAnimationPicker)},
                    {ButtonType::Placeholder, nullptr}};
        // These modes have no buttons, so SpawnButtons clears the old column and adds nothing.
        case PanelMode::None:
        case PanelMode::Filters:
            break;
    }
    return {};
}

void SIdePanelController::RemoveButtons() {
    // An entry can already be null if its object was destroyed elsewhere, so each is tested before
    // its game object is destroyed.
    for (auto& button : spawnedButtons)
        if (button) engine::Object::Destroy(&button->gameObject());
    spawnedButtons.clear();
}

// Asking for the current mode again does nothing, which spares a rebuild. ColumnFor therefore
// reads the AR mode and EnviromentEditEnabled at a change of mode, and both need to be set before
// this call.
void SIdePanelController::SpawnButtons(PanelMode mode) {
    if (mode == currentMode) return;
    RemoveButtons();
    if (buttonTemplate && sidePanelHolder) {
        for (auto& entry : ColumnFor(mode)) {
            auto& copy = engine::GameObject::Instantiate(buttonTemplate->gameObject(), &sidePanelHolder->transform());
            copy.SetName(SidePanelButton::NameOf(entry.type));
            // Switches the copy on whether or not the template itself is active in the scene.
            copy.SetActive(true);
            // Cannot be null: the template is itself held as a SidePanelButton, so its copy
            // carries that component.
            auto* button = copy.GetComponent<SidePanelButton>();
            button->InitButton(entry.type, std::move(entry.action));
            spawnedButtons.push_back(button);
        }
    }
    currentMode = mode;
}

void SIdePanelController::HideButtonsPanel() {
    if (sidePanelHolder) sidePanelHolder->SetActive(false);
}

void SIdePanelController::ShowButtonsPanel() {
    if (sidePanelHolder) sidePanelHolder->SetActive(true);
}

void SIdePanelController::EditEnviroment() { ComplexRecordingController::EditEnviroment.RaiseIfExists(); }

// Opens the builder without looking at the scene. The column button comes through CreateMaskGuard,
// while openMaskBuilderButton is wired straight to this method.
void SIdePanelController::CreateMaskC() {
    FacebookInitializer::MaskbuilderOpenedE.RaiseIfExists();
    if (modeC) modeC->RequestOpenMaskBuilder();
}

void SIdePanelController::CreateMaskGuard() {
    // A mask still being set up makes the tap a no-op, ahead of the scene check.
    if (faceMaskInstantiateController && faceMaskInstantiateController->isMaskIniting()) return;
    if (ModeController::IsAnyObjectsInScene()) {
        if (MaskBuilderQPanel) MaskBuilderQPanel->SetActive(true);
        return;
    }
    CreateMaskC();
}

// With objects in the scene the question panel appears and the upload does not start.
// openUploadButton calls UploadModel directly and so passes this check by.
void SIdePanelController::UploadGuard() {
    if (ModeController::IsAnyObjectsInScene()) {
        if (UploadQPanel) UploadQPanel->SetActive(true);
        return;
    }
    UploadModel();
}

// Goes through the account's state in order: signed in, profile loaded, activated. Each unmet
// condition starts its own step and returns, leaving a callback to carry on. The order matters
// because IsActivated is read from the profile, which must exist by then.
void SIdePanelController::UploadModel() {
    if (!aControll) return;
    if (!aControll->IsLoggedIn()) {
        if (sSwitch) sSwitch->TryLogin(Bind(&SIdePanelController::OpenUploadingScene), nullptr, "", false);
        return;
    }
    if (!aControll->currentProfile) {
        engine::Ref<SIdePanelController> self = this;
        // The profile arrives later, so both callbacks hold a Ref. Success leads through
        // DelayedUpload back into UploadModel, which checks the account again from the top; an
        // error ends the attempt without a message from here.
        aControll->GetProfile(
            [self](const std::string& enMessage, const std::string& eMessage) {
                if (self) self->Error(enMessage, eMessage);
            },
            [self](const Backend::UserProfile& profile) {
                if (self) self->DelayedUpload(profile);
            },
            false);
        return;
    }
    if (aControll->currentProfile->IsActivated()) {
        FacebookInitializer::UploadOpenedE.RaiseIfExists();
        return LoadUploadScene();
    }
    // An account that is not activated gets the activation panel, and Activated continues the
    // upload from there.
    if (accountActivationPanel) accountActivationPanel->ShowPanel(Bind(&SIdePanelController::Activated));
}

void SIdePanelController::DelayedUpload(const Backend::UserProfile&) { UploadModel(); }

void SIdePanelController::Error(const std::string&, const std::string&) {}

// Closes the activation panel, then loads the scene directly without another pass through
// UploadModel.
void SIdePanelController::Activated() {
    if (accountActivationPanel) accountActivationPanel->gameObject().SetActive(false);
    LoadUploadScene();
}

void SIdePanelController::OpenUploadingScene() { LoadUploadScene(); }

void SIdePanelController::LoadUploadScene() {
    // Raised before the load, while the listeners of the current scene are still there to hear it.
    ModeController::RemoveFilters.RaiseIfExists();
    engine::SceneManager::LoadScene(SceneIndices::Sticker3D);
}

// Logs out whoever is signed in first, so the upload runs under the account that the token login
// brings.
void SIdePanelController::UploadModelExternal() {
    if (aControll && aControll->IsLoggedIn()) aControll->Logout();
    if (sSwitch) sSwitch->TryLoginByToken(Bind(&SIdePanelController::OpenUploadingScene));
}

// The special tabs and their actions are parallel lists: the action at an index belongs to the tab
// at that index, so both must grow together. Animations pass albumsTab as false and leave both
// lists empty.
void SIdePanelController::Search(const std::vector<SearchTypes>& tabs, bool albumsTab, SearchTypes selected) {
    if (auto* search = searchPanelC.get()) {
        std::vector<SearchTypes> special;
        std::vector<std::function<void()>> actions;
        if (albumsTab) {
            special.push_back(SearchTypes::Albums_tab);
            // The callback holds the account controller and not this object, so the albums tab
            // works independently of the side panel's lifetime.
            engine::Ref<Backend::AccountControll> account = aControll;
            actions.push_back([account] {
                if (account) account->TryShowAccountPaneloRSignin();
            });
        }
        search->ShowSearchPanel(selected, tabs, special, actions);
        return;
    }
    // Without a search panel the request is only logged. SearchMasks gives "Side panel: library
    // search, tabs sticker3d masks Albums_tab, selected masks".
    std::string line = "Side panel: library search, tabs";
    for (auto tab : tabs) line += std::string(" ") + SearchName(tab);
    if (albumsTab) line += " Albums_tab";
    engine::Log::Info(line + ", selected " + SearchName(selected));
}

void SIdePanelController::SearchMasks() { Search({SearchTypes::sticker3d, SearchTypes::masks}, true, SearchTypes::masks); }
// Offers the same tabs as SearchMasks; the difference is which one is selected at the start.
void SIdePanelController::SearchModels() {
    Search({SearchTypes::sticker3d, SearchTypes::masks}, true, SearchTypes::sticker3d);
}
void SIdePanelController::SearchBody() {
    Search({SearchTypes::avatarBodies, SearchTypes::avatarHeads}, true, SearchTypes::avatarBodies);
}
void SIdePanelController::SearchHead() {
    Search({SearchTypes::avatarBodies, SearchTypes::avatarHeads}, true, SearchTypes::avatarHeads);
}
void SIdePanelController::SearchAnimations() { Search({SearchTypes::avatarAnimation}, false, SearchTypes::avatarAnimation); }

void SIdePanelController::OpenHeadEditor() {
    if (modeC) modeC->RequestAvatarHeadBuilder();
    else engine::Log::Info("Side panel: the head builder was asked for, with no mode hub to open it");
}

// The avatar panel has to accept the animate mode before anything changes here. If SetMode returns
// false, the slider and the column stay as they were, so the three never show different modes.
void SIdePanelController::OpenAvatarAnimationPiker() {
    using Mode = Velmorant::Avatars::AvatarUIControllPanel::AvatarUIMode;
    if (!avatarUIPanel) {
        engine::Log::Info("Side panel: the animation picker was asked for, with no avatar panel to agree");
        return;
    }
    if (!avatarUIPanel->SetMode(Mode::avatarAnimate, false)) return;
    if (sliderController) sliderController->ShowAnimationsPanel(true);
    SpawnButtons(PanelMode::AvatarsAnimations);
}

// Reverses OpenAvatarAnimationPiker and serves both the EditBody button and the
// CloseAnimationPanel event. If the Avatars column is already showing, SpawnButtons does nothing,
// while the slider and the avatar panel are still told to leave animation.
void SIdePanelController::CloseAnimationPicker() {
    if (sliderController) sliderController->ShowAnimationsPanel(false);
    SpawnButtons(PanelMode::Avatars);
    if (avatarUIPanel) avatarUIPanel->SetMode(Velmorant::Avatars::AvatarUIControllPanel::AvatarUIMode::avatarCompose, true);
}

}  // namespace NewUI
