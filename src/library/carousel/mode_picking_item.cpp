/*
 * Sets up and shows or hides a carousel label while keeping its icon off, and after cloning
 * redirects both components' references to the cloned objects through the CloneMap.
 */
#include "library/carousel/mode_picking_item.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"

void ModePickingItem::InitItem(const std::string& title, bool hide) {
    if (label) label->SetText(title);
    if (icon) icon->gameObject().SetActive(false);
    Hide(hide);
}

void ModePickingItem::Hide(bool hide) {
    hidden = hide;
    if (label) label->gameObject().SetActive(!hide);
}

void ModePickingItem::Remap(const engine::CloneMap& map) {
    map.Remap(icon);
    map.Remap(label);
}

void ContainerDef::Remap(const engine::CloneMap& map) {
    map.Remap(container);
    map.Remap(SV);
}
