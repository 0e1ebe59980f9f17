#pragma once
// Operations on a loaded object's hierarchy (bounds, fit ratio, on-screen width, layer, vertex
// count, destruction of what the loader made for it), file-kind tests, and the downscaling of an
// image file. Every walk covers the object and its active descendants.

#include <filesystem>
#include <string_view>

#include "engine/gfx/camera.h"
#include "engine/math/bounds.h"
#include "ui/core/singleton.h"

class StickerLoadingTool : public UniUtils::Singleton<StickerLoadingTool> {
public:
    static constexpr int MaxTextureSize = 1024;

    static engine::Bounds GetBoundsOfObject(engine::Transform& cTransform);
    // Scale factor bringing an object that is too small (or too large) on every axis to the
    // minimum (maximum) on its largest side; 1 otherwise. Moves and scales boundDisplay to the box.
    static float getFitRatio(engine::Transform& cTransform, float minBoundSize, float maxBoundSize,
                             engine::GameObject* boundDisplay, bool move);
    // Width in pixels of the box's horizontal middle rectangle, or -1 when a corner is not strictly
    // inside the screen.
    static float ToScreenSpace(const engine::Bounds& bounds, const engine::Camera& camera);
    static float ToScreenSpace(engine::Transform& cTransform, const engine::Camera& camera);
    static void recursiveChangeLayer(engine::Transform& cTransform, int layer);
    // Frees the meshes, clips, materials and textures a loader made for the object, at once.
    static void recursiveDestroyTextures(engine::Transform& cTransform);
    static int32_t recursiveVertecCount(engine::Transform& thisTransform);
    // Writes protoPath to path with its sides at most maxSize (-1: MaxTextureSize), even-sided when
    // scaled; copies it unchanged when it is small enough. False with error when it cannot.
    static bool CompressTexture(const std::filesystem::path& path, const std::filesystem::path& protoPath,
                                int32_t maxSize = -1, std::string* error = nullptr);

    // Exact, case-sensitive extension tests.
    static bool IsTexture(std::string_view ext) { return IsImage(ext); }
    static bool IsImage(std::string_view ext) { return IsPNG(ext) || IsJPG(ext); }
    static bool IsPNG(std::string_view ext) { return ext == ".png" || ext == "png"; }
    static bool IsJPG(std::string_view ext) { return ext == ".jpg" || ext == "jpg" || ext == ".jpeg" || ext == "jpeg"; }
    static bool isGif(std::string_view ext) { return ext == ".gif" || ext == "gif"; }
    static bool isVideo(std::string_view ext) { return ext == ".mp4" || ext == "mp4"; }
};
