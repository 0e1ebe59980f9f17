#pragma once
// File operations on recorded animations. Saved recordings live in "savedAnimations" of the
// persistent data folder, as <name>.vlanim and <name>.vlfanim.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "avatars/formats/animation_records.h"

namespace VLAnimations::AnimationLoader {

// The "savedAnimations" folder, created when missing.
std::filesystem::path GetAnimationPath();

// Writes each given record (atomically, replacing a file there). The name defaults to the local
// time `now` (the current one when none) as "yyyy-MM-dd_HH-mm-ss"; a given name must be plain
// (letters, digits, '-', '_'). False with `error` set when nothing could be written.
bool SaveAnimation(const VLAnimation* body, const VLFaceAnimation* face, std::optional<std::string> name = {},
                   std::optional<std::tm> now = {}, std::string* error = nullptr);

// The record of the file; none with `error` empty when the stream's root is another known
// class; none with `error` set when the file is missing or is not a valid stream of these
// formats.
std::optional<VLAnimation> LoadAnimation(const std::filesystem::path& path, std::string* error = nullptr);
std::optional<VLFaceAnimation> LoadFaceAnimation(const std::filesystem::path& path, std::string* error = nullptr);
std::optional<VLFaceAnimation> LoadFaceAnimation(const std::filesystem::path& folder, const std::string& name,
                                                 std::string* error = nullptr);

// Deletes <folder>/<name>.vlanim when it exists; the face file stays.
bool DeleteAnimation(const std::string& name);

// "yyyy-MM-dd_HH-mm-ss"
std::string DatedName(const std::tm& localTime);
// Letters, digits, '-' and '_' only, not empty.
bool IsPlainName(const std::string& name);

}  // namespace VLAnimations::AnimationLoader
