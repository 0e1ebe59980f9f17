#pragma once
// The camera filters' full-screen shaders beyond the engine's "Hidden/Grayscale":
//   "Filters/Palette4": each pixel becomes one of the four colours of the vector array "_Palette",
//     picked by its brightness (darkest quarter the first entry); without a full palette the
//     picture passes unchanged.
//   "Filters/Vignette": darkens towards the corners by the float "_Intensity" (0: none, 1: black corners).

namespace CameraFilters {

inline constexpr const char* kPaletteShader = "Filters/Palette4";
inline constexpr const char* kVignetteShader = "Filters/Vignette";

// Registers both (again harmlessly).
void RegisterFilterShaders();

}  // namespace CameraFilters
