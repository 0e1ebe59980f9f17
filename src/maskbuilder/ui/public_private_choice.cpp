/*
 * Turns a scrollbar value into the look of a form and returns the choice, so the form stores what
 * it shows.
 */
#include "maskbuilder/ui/public_private_choice.h"

#include "engine/core/game_object.h"
#include "engine/gui/text.h"

bool ShowPublicPrivateChoice(float value, const PublicPrivateLook& look) {
    const bool chosePrivate = value >= 0.5f;
    // Null parts are skipped, so a form may leave out any of them.
    if (look.privatePart) look.privatePart->SetActive(chosePrivate);
    if (look.publicPart) look.publicPart->SetActive(!chosePrivate);
    if (look.privateText) look.privateText->color = chosePrivate ? look.active : look.inactive;
    if (look.publicText) look.publicText->color = chosePrivate ? look.inactive : look.active;
    if (look.saveLabel) look.saveLabel->SetText(chosePrivate ? "Save" : "Publish");
    return !chosePrivate;
}
