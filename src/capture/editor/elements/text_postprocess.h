#pragma once
// A text laid over the edited media, typed into its CustomInputField. The box is sized from the
// text; a quick tap on the field opens the keyboard and lifts the text above it until the edit
// ends, gestures doing nothing meanwhile. A new text is typed at once where the keyboard leaves
// room. While selected it follows the gestures and the style panel styles it. The export renders
// it alone into a texture. While typed, and where an edit leaves it, the box keeps inside the part
// of the screen that the editor's top buttons, the style panel and the keyboard leave free, shrunk
// where it is taller than that part.

#include <memory>
#include <string>

#include "capture/editor/elements/element_gestures.h"
#include "capture/editor/postprocess_element.h"
#include "engine/math/vector.h"

namespace engine {
class Camera;
class RectTransform;
class Texture2D;
}  // namespace engine
class CustomInputField;

class TextPostprocess : public PostprocessElement {
public:
    static constexpr int kLeastColumns = 6;
    static constexpr int kMostLines = 20;
    // Of the screen's or the picture's width, on either side of the widest box.
    static constexpr float kSideMargin = 0.05f;

    engine::Ref<CustomInputField> inputPostProc;
    bool activateOnCreate = true;
    float minScale = 0.2f;
    float maxScale = 2.5f;
    int scaleSpeed = 1;
    int rotationSpeed = 1;

    bool ignoreMoving() const { return ignoreMoving_; }
    engine::Vector3 showedPosition() const { return showedPosition_; }

    // (screen width / 9) per character of the widest line (at least 6), at most the screen's (or
    // the narrower edited picture's) width less its margins, by (screen width / 3.5) per line as the text wraps in that width (1 to 20).
    // Returns the wrapped line count, which may be more than the box holds.
    int UpdateTextSize();
    // A new texture (the caller's) of the text as drawn, through the camera; none when the element
    // has no rectangle or the render comes out empty.
    engine::Texture2D* MakeTextTexture(engine::Camera& camera, engine::RectTransform& canvasRect);

    void Select() override;
    void Deselect() override;
    void Move(engine::Vector2 delta);
    void Pinching(float delta);
    void Rotating(float angle);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<TextPostprocess>(); }
    std::string typeName() const override { return "TextPostprocess"; }

private:
    void InputSelectingListener();
    void KeyboardOpenningListener();
    void InputDeselectingListener(std::string text);
    void TextChanged(std::string text);
    editor_gestures::Limits limits() const { return {minScale, maxScale, scaleSpeed, rotationSpeed}; }
    // Moves the box the least from `wanted` into the free part of the screen, at `scale` or less
    // where it is taller than that part.
    void KeepClear(engine::Vector3 wanted, float scale);

    std::string acceptedText_;
    engine::Vector3 currentPos_;
    float editScale_ = 1;  // the scale the text had when its edit began
    engine::Vector3 showedPosition_;
    bool ignoreMoving_ = false;
};
