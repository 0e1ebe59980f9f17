/*
 * Turns body and face records into avatar streams on disk and back. Both path loaders go through
 * one template, Load, which is given the expected class name and the function that maps the
 * stream's root to a record. Calls that take a name check it with IsPlainName before building a
 * path, so a name holds no dots or separators and stays a single file name.
 */
#include "avatars/animation/animation_loader.h"

#include <cctype>
#include <cstdio>
#include <system_error>

#include "avatars/formats/animation_streams.h"
#include "avatars/formats/avatar_streams.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"

namespace VLAnimations::AnimationLoader {
namespace fs = std::filesystem;
using namespace Velmorant::Avatars;

namespace {

void Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
}

// Reads the stream and maps its root when it is of `className`.
template <typename T, typename Map>
std::optional<T> Load(const fs::path& path, const char* className, Map&& map, std::string* error) {
    // Cleared first, because an empty error with no record is how a caller recognises a stream of
    // another class; an old message left here would look like a failure.
    if (error) error->clear();
    const AvatarStream stream = ReadAvatarStream(path);
    if (!stream.ok()) {
        Fail(error, stream.error);
        return std::nullopt;
    }
    const engine::nrbf::Object* root = stream.RootOf(className);
    if (!root) return std::nullopt;
    std::string rule;
    std::optional<T> record = map(*root, &rule);
    if (!record) Fail(error, StreamError(path.filename().string(), rule));
    return record;
}

}  // namespace

fs::path GetAnimationPath() {
    const fs::path folder = engine::Paths::persistentDataPath() / "savedAnimations";
    std::error_code ec;
    // The error_code overload keeps a failed creation from throwing, and the path is returned
    // either way.
    fs::create_directories(folder, ec);
    return folder;
}

std::string DatedName(const std::tm& t) {
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as "2000-01". The text uses
    // only digits, '-' and '_', so it passes IsPlainName in SaveAnimation.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

bool IsPlainName(const std::string& name) {
    if (name.empty()) return false;
    // unsigned char matters: std::isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    return true;
}

bool SaveAnimation(const VLAnimation* body, const VLFaceAnimation* face, std::optional<std::string> name,
                   std::optional<std::tm> now, std::string* error) {
    if (!name) {
        if (!now) {
            const std::time_t clock = std::time(nullptr);
            std::tm local{};
            localtime_r(&clock, &local);
            now = local;
        }
        name = DatedName(*now);
    }
    if (!IsPlainName(*name)) {
        Fail(error, "Saved animation name '" + *name + "' is not plain (letters, digits, '-', '_')");
        return false;
    }
    const fs::path folder = GetAnimationPath();
    const auto target = [&](const char* extension) { return engine::files::JoinUnder(folder, *name + extension); };
    bool ok = true;
    if (body) {
        const auto path = target(".vlanim");
        // An empty path counts as a failure. `ok` stands last in the condition here and below, so
        // the face file is still attempted after a failed body, while the result is true only if
        // each given record was written.
        ok = path && WriteAvatarStream(*path, *ToStream(*body), error) && ok;
    }
    if (face) {
        const auto path = target(".vlfanim");
        ok = path && WriteAvatarStream(*path, *ToStream(*face), error) && ok;
    }
    return ok;
}

std::optional<VLAnimation> LoadAnimation(const fs::path& path, std::string* error) {
    return Load<VLAnimation>(path, classes::kAnimation, AnimationFromStream, error);
}

std::optional<VLFaceAnimation> LoadFaceAnimation(const fs::path& path, std::string* error) {
    return Load<VLFaceAnimation>(path, classes::kFaceAnimation, FaceAnimationFromStream, error);
}

std::optional<VLFaceAnimation> LoadFaceAnimation(const fs::path& folder, const std::string& name, std::string* error) {
    if (!IsPlainName(name)) {
        Fail(error, "Saved animation name '" + name + "' is not plain (letters, digits, '-', '_')");
        return std::nullopt;
    }
    return LoadFaceAnimation(folder / (name + ".vlfanim"), error);
}

bool DeleteAnimation(const std::string& name) {
    if (!IsPlainName(name)) return false;
    const auto path = engine::files::JoinUnder(GetAnimationPath(), name + ".vlanim");
    std::error_code ec;
    // False also when there was no file to delete; with the error_code a failing removal does not
    // throw.
    return path && fs::remove(*path, ec);
}

}  // namespace VLAnimations::AnimationLoader
