#pragma once
// Plays animated GIF files into textures under keys the caller chooses. Each key has one texture
// that shows the current frame; frames advance with the engine's scaled time, looping. The first
// frame is reported through the Play callback in a later frame, never inside Play.
//
// Main thread. Driving: an input-phase hook on the running engine, registered on first use; the
// players belong to the engine run and end with it.

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class Texture2D;

class GifPlayer {
public:
    using FirstFrame = std::function<void(Texture2D* texture, int width, int height)>;

    // Decodes the file and starts playing it under `key`, replacing (releasing) whatever played
    // there. False, with `error` and nothing under the key, when the file cannot be decoded.
    static bool Play(const std::string& key, const std::filesystem::path& path, FirstFrame onFirstFrame = {},
                     std::string* error = nullptr);
    // The texture playing under `key`; null for an unknown key.
    static Texture2D* Lookup(const std::string& key);
    // False for an unknown key.
    static bool Pause(const std::string& key);
    static bool Resume(const std::string& key);
    // Stops and goes back to the first frame; the texture stays until Release.
    static bool Stop(const std::string& key);
    // Stops and destroys the texture; the key is free again.
    static bool Release(const std::string& key);
    static bool isPlaying(const std::string& key);
    // Index of the frame shown under `key`; -1 for an unknown key.
    static int frame(const std::string& key);
    static int frameCount(const std::string& key);
};

}  // namespace engine
