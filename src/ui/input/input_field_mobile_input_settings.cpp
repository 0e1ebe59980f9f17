/*
 * Refreshes the cached field at each enable, so the reference follows the object's current
 * components.
 */
#include "ui/input/input_field_mobile_input_settings.h"

#include "engine/core/game_object.h"
#include "engine/gui/input_field.h"

void InputFieldMobileInputSettings::OnEnable() { field_ = gameObject().GetComponent<engine::InputField>(); }
