#pragma once
// The application's icons, drawn in code and rasterised at the size they are shown at.

#include <optional>
#include <string_view>

namespace engine {
class Sprite;
}

namespace Velmorant::UI::Style {

enum class Icon {
    Gallery, CameraSwitch, Close, Back, More, Add, Text, Sticker, Crop, Save, Share, Trash, Undo, Redo,
    Settings, Masks, Models, Filters, AR, Move, Rotate, Scale, Play, Pause, Search, Account, Upload,
    Album, Link, Glow, Timer, Mute, Sound, Check, Stop, Lock, ArrowUp, Eye, Flash, Light, Palette, Font,
    Outline, Animation, Hand, Gif, Video, Photo, Download, Reset, Mirror, Size, Edit, Grid, Plane, Turn,
    Count
};

// The icon's name ("gallery", "camera-switch", ...).
std::string_view IconName(Icon icon);
std::optional<Icon> IconNamed(std::string_view name);

// The icon as a white sprite of `pixels` square (1 to 1024), tinted by the Image's colour. One
// sprite per icon and size in a run.
engine::Sprite* IconSprite(Icon icon, int pixels);

}  // namespace Velmorant::UI::Style
