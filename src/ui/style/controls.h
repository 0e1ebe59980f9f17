#pragma once
// The style's controls, put on interface objects that are already placed: what a control shows (a
// label, an icon or both) over its rounded background, the round shutter, toggles with an on and an
// off look, tiles, panels, list rows and toasts. Backgrounds and icons are drawn at the rectangle's
// size when the look is given.

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "ui/style/icons.h"
#include "ui/style/style.h"

namespace engine {
class GameObject;
class ScrollSnap;
class Selectable;
}  // namespace engine

namespace Velmorant::UI::Style {

// What a control shows: a label, an icon, or an icon with a caption under it.
struct Shows {
    Shows(const char* label) : label(label ? label : "") {}
    Shows(std::string label) : label(std::move(label)) {}
    Shows(Icon icon) : icon(icon) {}
    Shows(Icon icon, std::string caption) : label(std::move(caption)), icon(icon) {}
    std::string label;
    std::optional<Icon> icon;
};

enum class Tone {
    Control,    // a control on a panel
    Accent,     // the screen's main action
    OnPicture,  // over the camera's picture: dark and translucent
    Danger,
    Bare,       // no background: an icon or text over a panel of its own colour
};

engine::Color ToneColor(Tone tone);
engine::Color ToneContentColor(Tone tone);

// A rounded background (radius in layout units; a negative radius: fully round) as the object's
// first Image, drawn at the rectangle's size.
engine::Image& Background(engine::GameObject& go, engine::Color color, float radius = Size::kRadius);
// A text filling the parent (inset by `inset` units), at `units` high.
engine::Text& AddText(engine::GameObject& parent, const char* name, const std::string& text, float units = Size::kBody,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, engine::Color color = Palette::kText,
                      float inset = 0);
// An icon image centred in the parent, `fraction` of the parent's smaller side.
engine::Image& AddIcon(engine::GameObject& parent, Icon icon, float fraction = 0.55f, engine::Color color = Palette::kText);

// The look of a control: the background (the selectable's target graphic when there is one),
// and an "Icon" and/or a "Label" child. Round when it shows an icon alone.
void ControlLook(engine::GameObject& control, const Shows& shows, Tone tone = Tone::Control);
// The control's label text, if it has one.
engine::Text* ControlLabel(engine::GameObject& control);

// The shutter: a white ring around a white disc on a transparent knob.
void ShutterLook(engine::Image& knob, engine::Image& ring, engine::Image& centre);
// A colour swatch: a disc in the colour inside a ring in the text colour, so that black and white
// read on any picture. The ring is the control's background; the colour disc, returned, is what it shows.
engine::Image& SwatchLook(engine::GameObject& swatch, engine::Color color);
// A panel's background.
void PanelLook(engine::GameObject& panel, engine::Color color = Palette::kPanel);
// A tile: rounded control colour, caption at the bottom.
void TileLook(engine::GameObject& tile, const Shows& shows);
// A list row: full-width, label at the left.
void ListRowLook(engine::GameObject& row, const std::string& label);
// A toast: the pop-up's rounded background and its message text; the pop-up takes its place in
// the toast column while it shows. Touches pass through it unless it is a button itself.
void ToastLook(engine::GameObject& popup, engine::Text& message);

// Shows a toggle's state: the background in the accent colour while on, the control colour while off.
class ToggleLook : public engine::Component {
public:
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::Graphic> background;
    engine::Color onColor = Palette::kAccent;
    engine::Color offColor = Palette::kControl;
    // Its content (icon or label) in the colour that reads on the background.
    engine::Ref<engine::Graphic> content;

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Apply();

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ToggleLook>(); }
    std::string typeName() const override { return "ToggleLook"; }
};
// A toggle's look over its background and content.
ToggleLook& MakeToggleLook(engine::Toggle& toggle, const Shows& shows);

// One slot in the toast column: pop-ups that show at once stack upwards from the column's foot,
// the newest at the bottom, each for its own time. The column stays below the screens' title bar:
// a toast pushed past its ceiling goes early.
class ToastSlot : public engine::Component {
public:
    // The column's foot, its ceiling and the gap between toasts, in layout units from the screen's bottom.
    static constexpr float kFoot = 1100;
    static constexpr float kCeiling = 1620;
    static constexpr float kGap = 16;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    long long shownAt() const { return shownAt_; }

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ToastSlot>(); }
    std::string typeName() const override { return "ToastSlot"; }

private:
    long long shownAt_ = 0;
};

// A rounded dark panel behind a text that comes and goes (a prompt over the camera's picture, a
// row's caption): shown while the text's object is active, fitted around its lines with a margin,
// and as opaque as the text, so that it fades in and out with it. The panel is a sibling drawn
// before the text, anchored as the text is.
class TextBacking : public engine::Component {
public:
    engine::Ref<engine::Image> backing;
    float padding = Size::kSpacing / 2;  // layout units around the lines
    float opacity = 0.72f;               // of the panel while the text is fully shown

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<TextBacking>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "TextBacking"; }
};
// Puts a backing under the object's text: a sibling panel created just before it.
TextBacking& AddTextBacking(engine::GameObject& textObject, engine::Color color = Palette::kToast);

// Marks the page a snapping list rests at (a list of category names): its texts in the text
// colour, the other pages' dimmed.
class SnapListLook : public engine::Component {
public:
    engine::Ref<engine::ScrollSnap> list;

    void LateUpdate() override;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<SnapListLook>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "SnapListLook"; }
};

// Keeps its rectangle on the screen's safe area, for controls on a canvas that spans the whole
// screen (the world-space editor, whose picture reaches the edges while its controls may not).
class SafeAreaFitter : public engine::Component {
public:
    void OnEnable() override { LateUpdate(); }
    void LateUpdate() override;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<SafeAreaFitter>(); }
    std::string typeName() const override { return "SafeAreaFitter"; }
};

}  // namespace Velmorant::UI::Style
