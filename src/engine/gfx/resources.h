#pragma once
// Built-in resources of the package: files under <dataPath>/Resources, named by their path there
// without the extension ("Masks/Stamps/Stamps/star"). Names are relative; one that is absolute or
// climbs out of the folder finds nothing.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Texture2D;

class Resources {
public:
    static std::filesystem::path folder();
    // The regular file that a name stands for with one of the extensions, tried in order.
    static std::optional<std::filesystem::path> Find(std::string_view name,
                                                     std::initializer_list<std::string_view> extensions);

    // A new texture asset from "<name>.png", ".jpg" or ".jpeg" (decoded within the engine's size
    // caps), or nullptr with a warning when there is none or it does not decode.
    template <class T>
    static T* Load(std::string_view name);

    // The text of "<name>.json" or "<name>.txt"; none with a warning when there is none, it cannot
    // be read or it is larger than kMostTextBytes.
    static constexpr size_t kMostTextBytes = 1 << 20;
    static std::optional<std::string> LoadText(std::string_view name);
};

template <>
Texture2D* Resources::Load<Texture2D>(std::string_view name);

}  // namespace engine
