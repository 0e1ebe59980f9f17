#pragma once
// The builder's timed hints, each counted under its stored key (a missing key counts 0) and shown on
// the first enables of the installation only:
// - ColorTip (the colour panel): counted at each enable, kept while the count before was at most 2,
//   hidden autohideDelay (2 s) after the enable, at once past its showings;
// - DoneButtonTips (the sticker search's done button): the same with 3 and 4 s;
// - PreviewButtonTips (the preview button): counted when it shows, showDealy after the enable,
//   shown while the count before was at most 2, hidden 2 s later.
// ColorTip and DoneButtonTips never show Tips themselves: the scene shows it with the tip's object.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace MaskBuilder {

class TimedTip : public engine::Component {
public:
    std::string Key;
    engine::Ref<engine::GameObject> Tips;
    float autohideDelay = 2;

    // Hides Tips and stops the pending countdowns.
    void HideTip();
    void OnEnable() override;
    void OnDisable() override { HideTip(); }

protected:
    TimedTip(std::string key, float delay, int lastShowing) : Key(std::move(key)), autohideDelay(delay), lastShowing_(lastShowing) {}
    // Counts a showing; true while it is one of the first ones.
    bool CountShowing() const;
    engine::Routine HideLater();
    virtual engine::Routine Run();

    int lastShowing_;  // the largest count before that still shows
};

class ColorTip : public TimedTip {
public:
    ColorTip() : TimedTip("ColorTip", 2, 2) {}
    std::string typeName() const override { return "ColorTip"; }
};

class DoneButtonTips : public TimedTip {
public:
    DoneButtonTips() : TimedTip("DoneButtonTip", 4, 3) {}
    std::string typeName() const override { return "DoneButtonTips"; }
};

class PreviewButtonTips : public TimedTip {
public:
    float showDealy = 0;  // seconds after the enable; 0 or less shows at once

    PreviewButtonTips() : TimedTip("MaskPreviewTip", 2, 2) {}
    std::string typeName() const override { return "PreviewButtonTips"; }

protected:
    engine::Routine Run() override;
};

}  // namespace MaskBuilder
