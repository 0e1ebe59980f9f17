/*
 * Start caches the Image of the same object; OnDisable does nothing unless that image has a
 * textured sprite.
 */
#include "library/cleaner.h"

#include "engine/core/game_object.h"
#include "engine/gui/sprite.h"

void Cleaner::Start() { _image = gameObject().GetComponent<engine::Image>(); }

void Cleaner::OnDisable() {
    if (!_image || !_image->sprite()) return;
    if (engine::Texture* texture = _image->sprite()->texture().get()) engine::Object::Destroy(texture);
}
