#pragma once
// The texture side's modes; `Saving` also stands for "no texture panel open".

namespace MasksBuilder {

enum class BuilderMode { Stickers = 0, Drawing = 1, Saving = 2, UploadTexture = 3, Stamp = 4, Inactive = 5, Model = 6 };

}  // namespace MasksBuilder
