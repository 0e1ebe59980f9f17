/*
 * Handles the selection of an editor element: a press asks the editor to make it active, and
 * selecting brings it to the front with its outline on.
 */
#include "capture/editor/postprocess_element.h"

#include "capture/editor/postprocess_controller.h"
#include "engine/core/clone_map.h"
#include "engine/core/input.h"

void PostprocessElement::OnPointerDown(engine::PointerEventData&) {
    auto* editor = PostprocessController::Instance();
    if (!editor || editor->activePostprocElement() == this) return;
    // Two-finger gestures never change the selection.
    if (engine::Input::touchCount() != 1) return;
    editor->SetActivePostprocElement(this);
}

void PostprocessElement::Select() {
    transform().SetAsLastSibling();
    if (outlineActiveElement) outlineActiveElement->SetActive(true);
}

void PostprocessElement::Deselect() {
    if (outlineActiveElement) outlineActiveElement->SetActive(false);
}

void PostprocessElement::Remove() {
    Deselect();
    // Destroys the object that carries this component, so the element must not be used after this
    // call.
    engine::Object::DestroyImmediate(&gameObject());
}

void PostprocessElement::Remap(const engine::CloneMap& map) { map.Remap(outlineActiveElement); }
