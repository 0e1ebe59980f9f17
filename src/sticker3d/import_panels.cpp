/*
 * Shows the dialogs of a 3D-sticker import: a general panel with an action and a cancel button, a
 * list of missing files, and messages about a size or vertex limit. Opening one of the first two
 * fills in its texts, connects its buttons and shows it as the last step. Unassigned interface
 * elements are skipped, so a panel also works with only some of them. The limit panel passes its
 * two choices on to `ss`.
 */
#include "sticker3d/import_panels.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "engine/core/log.h"
#include "sticker3d/stickers_state_controller.h"

namespace Sticker3D {
namespace {

// Binds the button to the action and then to hiding, dropping earlier bindings.
void Bind(engine::Button* button, std::function<void()> action, OneButtonPanel& panel) {
    if (!button) return;
    button->onClick.Clear();
    // The handler holds the panel by reference, so the panel must live as long as the button can
    // be clicked.
    button->onClick.Add([action = std::move(action), &panel] {
        if (action) action();
        panel.HidePanel();
    });
}

std::string Lower(std::string text) {
    // tolower is defined only for unsigned char values and EOF; passing a negative char from a
    // non-ASCII name would be undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

void OneButtonPanel::OpenPanel(const std::string& text, const std::string& buttonText, std::function<void()> action,
                               std::function<void()> cancel) {
    std::string body = text;
    if (oneBtnPanelTitle) {
        std::string title;
        constexpr std::string_view open = "<b>", close = "</b>\n";
        // A text that opens with a bold run followed by a line break is split: the run becomes the
        // title and the rest the body. Without the closing mark the text stays whole and the title
        // is hidden.
        if (body.starts_with(open))
            if (auto end = body.find(close); end != std::string::npos) {
                title = body.substr(open.size(), end - open.size());
                body = body.substr(end + close.size());
            }
        oneBtnPanelTitle->SetText(title);
        oneBtnPanelTitle->gameObject().SetActive(!title.empty());
    }
    if (oneBtnPanelText) oneBtnPanelText->SetText(body);
    if (oneBtnPanelBtn)
        if (auto* label = oneBtnPanelBtn->gameObject().GetComponentInChildren<engine::Text>(true))
            label->SetText(buttonText);
    Bind(oneBtnPanelBtn.get(), std::move(action), *this);
    Bind(oneBtnPanelCancelBtn.get(), std::move(cancel), *this);
    if (oneBtnPanel) oneBtnPanel->SetActive(true);
}

void OneButtonPanel::HidePanel() {
    if (oneBtnPanel) oneBtnPanel->SetActive(false);
}

void MissedFilesPanel::Start() {
    if (addMoreFiles) addMoreFiles->onClick.AddUnique(this, &MissedFilesPanel::AddMore);
    if (missedFilesContinueBtn) missedFilesContinueBtn->onClick.AddUnique(this, &MissedFilesPanel::Continue);
    if (missedFilesCancelBtn) missedFilesCancelBtn->onClick.AddUnique(this, &MissedFilesPanel::Cancel);
}

void MissedFilesPanel::OpenPanel(const std::vector<std::string>& missing, std::function<void()> continueAction,
                                 std::function<void()> addFilesAction, std::function<void()> cancelAction) {
    Start();  // bound once, also when opened before the first frame
    onContinue = std::move(continueAction);
    onAddFiles = std::move(addFilesAction);
    onCancel = std::move(cancelAction);
    if (missedFilesContent) {
        // The rows are copied first because destroying one changes the child list. They are
        // destroyed at once so that old rows do not stand next to the new ones.
        const std::vector<engine::Transform*> rows = missedFilesContent->transform().children();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) engine::Object::DestroyImmediate(&(*it)->gameObject());
    }
    bool anyError = false;
    for (const auto& path : missing) {
        const std::string ext = Lower(std::filesystem::path(path).extension().string());
        // One missing .bin file is enough to replace Continue with Cancel for the whole list;
        // other extensions only warn. With "a.png" and "mesh.BIN" missing, the first gets a
        // warning row, the second an error row, and only Cancel is offered beside adding files.
        const bool error = ext == ".bin";
        anyError |= error;
        engine::GameObject* row = error ? missedFilesErrorTemplate.get() : missedFilesWarningTemplate.get();
        // anyError is already updated, so the right button shows even when the row itself cannot
        // be made.
        if (!row || !missedFilesContent) continue;
        auto& copy = engine::GameObject::Instantiate(*row, &missedFilesContent->transform());
        copy.SetActive(true);
        if (auto* text = copy.GetComponentInChildren<engine::Text>(true))
            text->SetText(std::filesystem::path(path).filename().string());
    }
    if (missedFilesContinueBtn) missedFilesContinueBtn->gameObject().SetActive(!anyError);
    if (missedFilesCancelBtn) missedFilesCancelBtn->gameObject().SetActive(anyError);
    if (missedFilesPanel) missedFilesPanel->SetActive(true);
}

void MissedFilesPanel::HidePanel() {
    if (missedFilesPanel) missedFilesPanel->SetActive(false);
}

void MissedFilesPanel::Continue() {
    if (onContinue) onContinue();
    HidePanel();
}

void MissedFilesPanel::AddMore() {
    if (onAddFiles) onAddFiles();
    HidePanel();
}

void MissedFilesPanel::Cancel() {
    // Leaves the panel open, unlike Continue and AddMore.
    if (onCancel) onCancel();
}

void SizeController::showSizeError(int limit) {
    if (message) message->SetText(MessageText + " " + std::to_string(limit) + "mb");
    if (panel) panel->SetActive(true);
}

void LimitPanelController::LoadAnother() {
    if (ss) ss->ResartScene();
}

void LimitPanelController::CancelLoad() {
    if (ss) ss->OpenMainScene();
}

void VertexController::checkVertex(int count) {
    engine::Log::Info("Vertex:" + std::to_string(count));
    // The limit itself already counts as too many: with a limit of 1000, 999 passes and 1000 shows
    // the panel.
    if (count < maxinumVertex) return;
    std::string text = errorMessageText;
    // Replaces the first occurrence of each placeholder, so "{0} of {1}" with a count of 1200 and
    // a limit of 1000 becomes "1200 of 1000". A text without placeholders is shown as it is.
    for (auto [key, value] : {std::pair{std::string("{0}"), count}, std::pair{std::string("{1}"), maxinumVertex}})
        if (auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), std::to_string(value));
    if (errorMessage) errorMessage->SetText(text);
    if (errorPanel) errorPanel->SetActive(true);
}

}  // namespace Sticker3D
