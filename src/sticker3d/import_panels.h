#pragma once
// The small panels of the model import: a message with one action and a cancel control, the list
// of linked files that were not picked, and the size and vertex limits.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"

namespace Sticker3D {

class StickersStateController;

class OneButtonPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> oneBtnPanel;
    engine::Ref<engine::Button> oneBtnPanelBtn;
    engine::Ref<engine::Text> oneBtnPanelText;
    engine::Ref<engine::Button> oneBtnPanelCancelBtn;
    // When set, a leading "<b>title</b>\n" of the text shows here (in its bold face), the rest in
    // oneBtnPanelText; the title hides for a text without one.
    engine::Ref<engine::Text> oneBtnPanelTitle;

    // Each button runs its action, then hides the panel; earlier bindings are dropped.
    void OpenPanel(const std::string& text, const std::string& buttonText, std::function<void()> action,
                   std::function<void()> cancel);
    void HidePanel();

    std::unique_ptr<Component> Clone() const override { return CloneAs<OneButtonPanel>(); }
    std::string typeName() const override { return "OneButtonPanel"; }
};

class MissedFilesPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> missedFilesPanel;
    engine::Ref<engine::Button> addMoreFiles, missedFilesContinueBtn, missedFilesCancelBtn;
    engine::Ref<engine::GameObject> missedFilesContent;
    engine::Ref<engine::GameObject> missedFilesErrorTemplate, missedFilesWarningTemplate;
    std::function<void()> onContinue, onAddFiles, onCancel;

    void Start() override;
    // A row per missing file: an error row for a buffer (".bin"), a warning row otherwise; with any
    // error row only cancel is offered, otherwise continue.
    void OpenPanel(const std::vector<std::string>& missing, std::function<void()> continueAction,
                   std::function<void()> addFilesAction, std::function<void()> cancelAction);
    void HidePanel();

    std::unique_ptr<Component> Clone() const override { return CloneAs<MissedFilesPanel>(); }
    std::string typeName() const override { return "MissedFilesPanel"; }

private:
    void Continue();
    void AddMore();
    void Cancel();
};

// A panel for a model over a limit: load another model (the scene again) or go back to the camera
// scene. Each does nothing without the step machine.
class LimitPanelController : public engine::Component {
public:
    StickersStateController* ss = nullptr;

    void LoadAnother();
    void CancelLoad();
};

// Shows the limit in MiB: MessageText + " " + limit + "mb".
class SizeController : public LimitPanelController {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> message;
    std::string MessageText = "The model is too large. The limit is";

    void showSizeError(int limit);

    std::unique_ptr<Component> Clone() const override { return CloneAs<SizeController>(); }
    std::string typeName() const override { return "SizeController"; }
};

class VertexController : public LimitPanelController {
public:
    engine::Ref<engine::GameObject> errorPanel;
    engine::Ref<engine::Text> errorMessage;
    std::string errorMessageText = "The model has {0} vertices; the limit is {1}.";
    int maxinumVertex = 200000;

    // Logs the count; at or above the limit shows the panel (the flow goes on under it).
    void checkVertex(int count);

    std::unique_ptr<Component> Clone() const override { return CloneAs<VertexController>(); }
    std::string typeName() const override { return "VertexController"; }
};

}  // namespace Sticker3D
