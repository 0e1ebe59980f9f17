/*
 * Builds the save form for a creator's work, with two parts that can also be built alone: the
 * hashtag chip and the public/private switch. Every widget the form has to reach later is stored
 * in a field of its maskSavePanel component. The account fields are not touched while building;
 * WireSaveFormAccount fills them in a second step, once the account object holds its own switch
 * and panel. Positions are fractions of the parent, sizes are layout units.
 */
#include "app/scenes/save_form_objects.h"

#include "app/scenes/ui_build.h"
#include "account/account_controll.h"
#include "engine/gui/input_field.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/scrollbar.h"
#include "account/account_controll_panel.h"
#include "maskbuilder/ui/mask_save_panel.h"
#include "maskbuilder/ui/toggle_object_controller.h"

namespace app::scenes {
using engine::GameObject;
using namespace ui;

namespace {
engine::InputField& TextField(const char* name, GameObject& parent, float x, float y, float width, const char* hint) {
    auto& go = Place(Ui(name, parent), x, y, width, 110);
    style::Background(go, style::Palette::kControl);
    auto& field = go.AddComponent<engine::InputField>();
    // Text and placeholder share size, alignment and inset, so typed text starts exactly where the
    // hint stood.
    field.textComponent = &style::AddText(go, "Text", "", style::Size::kBody, engine::TextAnchor::MiddleLeft,
                                          style::Palette::kText, style::Size::kSpacing);
    field.placeholder = &style::AddText(go, "Placeholder", hint, style::Size::kBody, engine::TextAnchor::MiddleLeft,
                                        style::Palette::kTextDim, style::Size::kSpacing);
    return field;
}

engine::Text& Centred(const char* name, GameObject& parent, float x, float y, const char* text) {
    auto& label = Label(name, parent, x, y, text);
    label.alignment = engine::TextAnchor::MiddleCenter;
    return label;
}
}  // namespace

msakTag& BuildHashtagChip(GameObject& parent) {
    auto& chipGo = Place(Ui("Chip", parent), 0.5f, 0.5f, 200, 70);
    style::Background(chipGo, style::Palette::kControl, 35);
    auto& chip = chipGo.AddComponent<msakTag>();
    chip.label = &style::AddText(chipGo, "Text", "", style::Size::kCaption, engine::TextAnchor::MiddleLeft,
                                 style::Palette::kText, 16);
    // On the template's width of 200 the centre lies at 0.84 * 200 = 168, so the 56 wide button
    // runs from 140 to 196, just inside the right edge.
    chip.deleteButton = &IconButton("Delete", chipGo, Icon::Close, 0.84f, 0.5f, 56, Tone::Bare);
    return chip;
}

engine::Scrollbar& BuildPublicPrivateSwitch(GameObject& parent, float y) {
    auto& switchGo = Place(Ui("PublicPrivate", parent), 0.5f, y, 200, 70);
    style::Background(switchGo, style::Palette::kControl, 35);
    auto& knob = Place(Ui("Knob", switchGo), 0.5f, 0.5f, 60, 60);
    auto& knobImage = knob.AddComponent<engine::Image>();
    knobImage.SetSprite(style::DiscSprite(static_cast<int>(Units(60))));
    // The knob takes no touches, so it does not stand between a finger and the switch.
    knobImage.raycastTarget = false;
    auto& bar = switchGo.AddComponent<engine::Scrollbar>();
    bar.size = 0.5f;
    // Two steps leave the values 0 and 1 with nothing between them, one for each side of the
    // switch.
    bar.numberOfSteps = 2;
    return bar;
}

maskSavePanel& BuildSaveForm(GameObject& canvas, bool withMaskPart) {
    auto& go = Panel("SaveForm", canvas);
    style::Background(go, style::Palette::kScreen, 0);
    auto& form = go.AddComponent<maskSavePanel>();
    form.previewImage = &Place(Ui("Preview", go), 0.5f, 0.76f, 520, 520).AddComponent<engine::RawImage>();
    form.previewImage->raycastTarget = false;
    form.tileIF = &TextField("Title", go, 0.5f, 0.57f, 900, "Title");
    // The field and its add button share one row. In a form 1080 units wide the field is centred
    // at 454 and ends at 824, and the button, centred at 929, starts at 874, which leaves a gap of
    // 50.
    form.newHashTagIF = &TextField("Hashtag", go, 0.42f, 0.5f, 740, "Hashtag");
    form.addHashTag = &MakeButton("AddHashtag", go, Icon::Add, 0.86f, 0.5f, 110, 110);
    auto& chips = Area("Hashtags", go, {0.05f, 0.42f}, {0.95f, 0.46f});
    chips.SetActive(false);
    auto& content = Area("Content", chips, {0, 0}, {1, 1});
    auto& row = content.AddComponent<engine::HorizontalLayoutGroup>();
    row.SetSpacing(Units(10));
    row.SetChildAlignment(engine::TextAnchor::MiddleLeft);
    // Each chip keeps the width its text gives it.
    row.SetChildForceExpandWidth(false);
    row.SetChildControlWidth(false);
    form.tags.scrollView = &chips;
    form.tags.content = &content;
    // The template hangs under the form and not under the list's content, so the row's layout
    // never counts it as a chip. It stays inactive.
    auto& chip = BuildHashtagChip(go);
    chip.gameObject().SetActive(false);
    form.tags.chipTemplate = &chip;

    form.publicText = &Centred("PublicLabel", go, 0.25f, 0.36f, "Public");
    form.privateText = &Centred("PrivateLabel", go, 0.75f, 0.36f, "Private");
    auto& bar = BuildPublicPrivateSwitch(go, 0.36f);
    form.publicPrivateScroll = &bar;
    // Both notes sit at the same spot, so one at most may be active at a time; the form starts
    // with the public one.
    form.publicPart = &Centred("PublicPart", go, 0.5f, 0.31f, "Everyone can find and wear it").gameObject();
    form.privatePart = &Centred("PrivatePart", go, 0.5f, 0.31f, "Only you can see it").gameObject();
    form.privatePart->SetActive(false);
    form.active = style::Palette::kAccent;
    form.inactive = style::Palette::kTextDim;
    form.RedistributeToggle = &MakeToggle("Redistribute", go, "Others may share it", 0.5f, 0.24f, 700, 110);
    // Without the mask part, isMaskPart and toggleObjects are not assigned here, so code that uses
    // them must allow for a form that lacks them.
    if (withMaskPart) {
        auto& toggles = go.AddComponent<MasksBuilder::ToggleObjectController>();
        toggles.standaloneToggle = &MakeToggle("Standalone", go, "Standalone", 0.27f, 0.17f, 420, 110);
        // Sets the starting state without calling the toggle's listeners, as the controller does
        // not have its second toggle yet.
        toggles.standaloneToggle->SetIsOnWithoutNotify(true);
        form.isMaskPart = &MakeToggle("MaskPart", go, "Mask part", 0.73f, 0.17f, 420, 110);
        toggles.maskpartToggle = form.isMaskPart;
        form.toggleObjects = &toggles;
    }
    form.saveBtn = &MakeButton("Save", go, "Publish", 0.5f, 0.08f, 600, 130, Tone::Accent);
    form.saveButtonLable = style::ControlLabel(form.saveBtn->gameObject());
    // The handler keeps a Ref and tests it at each press, so it does not rely on the form still
    // existing.
    engine::Ref<maskSavePanel> ref = &form;
    IconButton("Close", go, Icon::Close, 0.1f, 0.95f, 112, Tone::Control).onClick.Add([ref] {
        if (ref) ref->HidePanel();
    });
    form.titleMissingN = &Popup("TitleMissing", go, "Please give it a title");
    form.errorMessage = &Popup("FormError", go);
    return form;
}

// Reads the account's fields once, at the call, so siSwitch and AccountPanel must be set before
// it. With no AccountPanel the form's accountActivationPanel keeps the value it had.
void WireSaveFormAccount(maskSavePanel& form, Backend::AccountControll& account) {
    form.aControll = &account;
    form.signInSwitch = account.siSwitch;
    if (account.AccountPanel) form.accountActivationPanel = account.AccountPanel->activationPanel;
}

}  // namespace app::scenes
