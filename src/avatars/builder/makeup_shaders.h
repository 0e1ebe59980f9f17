#pragma once
// The makeup stamping passes: full-screen passes that lay a tinted stencil over the picture below
// (the pass's main texture, S). Per pixel, with c the stencil's cover:
//   opacity' = c·_alphaMulti + (1 − c·_alphaMulti)·S.opacity
//   colour'  = (c·_stampColor·stamp.rgb + (1 − c)·S.opacity·S.rgb) / max(c + (1 − c)·S.opacity, 1e-6)
//   glow'    = max(S.glow, c·glow.r·_emissiveMulti)
//   gloss'   = lerp(S.gloss, gloss.r·_metallicMulti, gloss.a)
//   normal'  = lerp(S.normal, normal, c)
// c is the stamp's alpha where "_basedOnAlpha" is set (colour) or no mask is given, else the
// mask's red. With "_skipMainTexture" the picture below reads as transparent. One-channel maps
// hold their value in red, green and blue; opacity repeats it in alpha, gloss keeps its cover there.

namespace Velmorant::Avatars {

inline constexpr const char* kMakeupDiffuseCombine = "Avatars/Makeup/DiffuseCombine";
inline constexpr const char* kMakeupAlphaComposer = "Avatars/Makeup/AlphaComposer";
inline constexpr const char* kMakeupAlphaMaskComposer = "Avatars/Makeup/AlphaMaskComposer";
inline constexpr const char* kMakeupEmissiveMaskComposer = "Avatars/Makeup/EmissiveMaskComposer";
inline constexpr const char* kMakeupNormalCombine = "Avatars/Makeup/NormalCombine";
inline constexpr const char* kMakeupMetallicCombine = "Avatars/Makeup/MetallicCombine";
inline constexpr const char* kMakeupSimpleBlit = "Avatars/Makeup/SimpleBlit";

// Registers (or replaces) the seven passes.
void RegisterMakeupShaders();

}  // namespace Velmorant::Avatars
