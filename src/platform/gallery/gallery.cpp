/*
 * Saves pictures and videos into album folders below one gallery root and reads the basic
 * properties of a video. Before anything is written, AlbumTarget checks the permission and the
 * names, creates the folder and yields the final path, which the save hands back as its successful
 * result. Existing files are copied through a temporary file and a rename, while textures are
 * encoded first and then written. The root is shared by the whole process and guarded by a mutex.
 */
#include "platform/gallery/gallery.h"

#include <unistd.h>

#include <atomic>
#include <mutex>

#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/video_decoder.h"
#include "platform/gallery/gallery_permission.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::mutex gRootMutex;
fs::path gRoot;

// Without separators, "." or "..", a name adds exactly one component below the root, so "../x"
// cannot lead out of it. An embedded null is refused because system calls would end the path
// there.
bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

GalleryResult Failure(std::string error) {
    engine::Log::Error("[Gallery] " + error);
    return {false, {}, std::move(error)};
}

// The album folder, created when missing, or a failure (also without the write permission).
GalleryResult AlbumTarget(const std::string& album, const std::string& fileName) {
    if (GalleryPermission::Check(GalleryAccess::Write) != permissions::PermissionState::Granted)
        return Failure("no permission to write into the gallery");
    if (!PlainName(album)) return Failure("the album name \"" + album + "\" is not a plain folder name");
    if (!PlainName(fileName)) return Failure("the file name \"" + fileName + "\" is not a plain file name");
    fs::path root = Gallery::root();
    if (root.empty()) return Failure("no gallery folder is configured");
    fs::path folder = root / album;
    std::error_code ec;
    // The return value is no use here, since it is also false when the folder already exists; the
    // check below decides instead.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return Failure("cannot create the album folder " + folder.string());
    return {true, folder / fileName, {}};
}

// The same folder keeps the later rename within one file system. Process id and counter keep
// concurrent saves apart: "clip.mp4" in process 4321 first becomes ".clip.mp4.tmp-4321-0".
fs::path TemporaryBeside(const fs::path& target) {
    static std::atomic<int> counter{0};
    return target.parent_path() /
           ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

GalleryResult CopyInto(const fs::path& source, const std::string& album, const std::string& fileName) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) return Failure("there is no file " + source.string());
    GalleryResult target = AlbumTarget(album, fileName);
    if (!target.ok) return target;
    fs::path temporary = TemporaryBeside(target.path);
    if (!fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(temporary, ec);
        return Failure("cannot copy " + source.string() + " into the gallery: " + ec.message());
    }
    // Replaces an existing file of that name in one step, so a reader of the album never meets a
    // half-copied file.
    fs::rename(temporary, target.path, ec);
    if (ec) {
        // A code of its own, so that the cleanup does not overwrite the rename's error before it
        // is reported.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return Failure("cannot move " + fileName + " into the album " + album + ": " + ec.message());
    }
    return target;
}

}  // namespace

void Gallery::SetRoot(std::filesystem::path root) {
    std::lock_guard lock(gRootMutex);
    gRoot = std::move(root);
}

// A configured root wins; otherwise it is a sibling of the persistent data folder, so
// "/data/app/files" gives "/data/app/gallery". Empty when neither is known, which AlbumTarget
// turns into a failure.
std::filesystem::path Gallery::root() {
    {
        std::lock_guard lock(gRootMutex);
        if (!gRoot.empty()) return gRoot;
    }
    fs::path persistent = engine::Paths::persistentDataPath();
    return persistent.empty() ? fs::path() : persistent.parent_path() / "gallery";
}

GalleryResult Gallery::SaveImageToGallery(const engine::Texture2D& texture, const std::string& album,
                                          const std::string& fileName) {
    GalleryResult target = AlbumTarget(album, fileName);
    if (!target.ok) return target;
    std::string ext = fs::path(fileName).extension().string();
    // The cast matters for non-ASCII names: tolower is undefined for negative char values.
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The file name alone picks the format: "Photo.JPG" is encoded as JPG, any other extension or
    // none as PNG.
    std::vector<uint8_t> bytes = (ext == ".jpg" || ext == ".jpeg") ? engine::EncodeToJPG(texture)
                                                                   : engine::EncodeToPNG(texture);
    if (bytes.empty()) return Failure("cannot encode the picture for " + fileName);
    std::string error;
    if (!engine::files::WriteFileAtomic(target.path, bytes, &error)) return Failure(error);
    engine::Log::Info("[Gallery] image saved: " + target.path.string());
    return target;
}

// The bytes are copied unchanged, so the extension of fileName converts nothing here.
GalleryResult Gallery::SaveImageToGallery(const std::filesystem::path& imagePath, const std::string& album,
                                          const std::string& fileName) {
    GalleryResult r = CopyInto(imagePath, album, fileName);
    if (r.ok) engine::Log::Info("[Gallery] image saved: " + r.path.string());
    return r;
}

GalleryResult Gallery::SaveVideoToGallery(const std::filesystem::path& videoPath, const std::string& album,
                                          const std::string& fileName) {
    GalleryResult r = CopyInto(videoPath, album, fileName);
    if (r.ok) engine::Log::Info("[Gallery] video saved: " + r.path.string());
    return r;
}

std::optional<VideoProperties> Gallery::GetVideoProperties(const std::filesystem::path& path, std::string* error) {
    engine::VideoDecoder decoder;
    if (!decoder.Open(path, error)) return std::nullopt;
    return VideoProperties{decoder.width(), decoder.height(), decoder.duration(), decoder.rotation()};
}

}  // namespace platform
