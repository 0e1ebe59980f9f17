/*
 * Finds a shared library on disk, opens it with dlopen and forwards typed calls to its C
 * functions. Load settles the handle, the path and the error text once; SearchFolders supplies the
 * candidates for a bare name. After that, the wrapper methods go through Get to Resolve, which
 * caches one dlsym result per entry in symbols_ without any locking. A wrapper calls through only
 * when the address is non-null, so callers may use the object even after a failed load.
 */
#include "platform/facetracker/face_tracker_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "engine/core/log.h"
#include "engine/gfx/texture.h"
#include "platform/facetracker/face_tracker_abi.h"

// ProcessFrame hands its format on as a plain int, so a mismatch between the two enumerations
// would otherwise go unnoticed until run time.
static_assert(static_cast<int>(engine::TextureFormat::R8) == platform::facetracker::kFrameFormatR8,
              "the face tracker's frame format code must be the engine's one-channel texture format");

namespace platform {
namespace {

namespace fs = std::filesystem;

// Indexed by EntryPoint, so the order must follow that enum exactly. The assertion in Resolve
// compares only the lengths; two swapped names would compile and call a function through the wrong
// signature.
constexpr const char* kEntryPointNames[] = {
    "_initTracker",
    "_releaseTracker",
    "_processFrame",
    "_track",
    "_getTrackerStatus",
    "_getActionUnitValues",
    "_getHeadTranslation",
    "_getHeadRotation",
    "_getFaceModelVertexCount",
    "_getFaceModelTriangleCount",
    "_getFaceModelVertices",
    "_getFaceModelTriangles",
    "_getTexCoordsStatic",
    "_setTrackerConfiguration",
};

bool IsFile(const fs::path& p) {
    // The error_code overload makes a missing or unreadable folder count as "no file" instead of
    // throwing out of the search.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

std::vector<std::string> FaceTrackerLibrary::SearchFolders() {
    std::vector<std::string> folders;
    std::error_code ec;
    // The link gives the executable's real location whatever the working directory:
    // /opt/app/bin/run yields /opt/app/lib. If it cannot be read, this folder is left out.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) folders.push_back((exe.parent_path() / ".." / "lib").lexically_normal().string());
#ifdef OSTREL_FACETRACKER_LIB_DIR
    folders.push_back(OSTREL_FACETRACKER_LIB_DIR);
#endif
    if (const char* env = std::getenv("LD_LIBRARY_PATH")) {
        std::string_view rest = env;
        // Splits at colons and skips empty parts: "/a::/b" gives /a, then /b. Without a further
        // colon, substr takes the whole remainder and rest becomes empty, which ends the loop.
        while (!rest.empty()) {
            size_t colon = rest.find(':');
            std::string_view folder = rest.substr(0, colon);
            if (!folder.empty()) folders.emplace_back(folder);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    return folders;
}

std::unique_ptr<FaceTrackerLibrary> FaceTrackerLibrary::Load(std::string_view nameOrPath) {
    // The result is never null, even on failure; callers tell by loaded(). Plain new is used
    // because make_unique cannot reach the private constructor.
    std::unique_ptr<FaceTrackerLibrary> lib(new FaceTrackerLibrary());
    const std::string name(nameOrPath);
    if (name.empty()) {
        lib->error_ = "face tracker library: no name given";
        engine::Log::Error(lib->error_);
        return lib;
    }
    // Functions are bound at their first call: the library and the image libraries it needs export
    // thousands that the tracker never calls, and binding them all would slow the start.
    const int flags = RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE;
    std::string tried;
    auto open = [&](const std::string& path) {
        // Clears any older message, so the text read after a failed dlopen belongs to this
        // attempt. It is copied into tried at once because a later dl call may overwrite it.
        dlerror();
        void* handle = dlopen(path.c_str(), flags);
        if (handle) {
            lib->handle_ = handle;
            lib->path_ = path;
            return true;
        }
        const char* why = dlerror();
        tried += "\n  " + path + ": " + (why ? why : "not loadable");
        return false;
    };

    if (name.find('/') != std::string::npos) {
        if (open(name)) return lib;
    } else {
        // "foo" becomes "libfoo.so", while "libfoo.so.2" already contains ".so" and is kept as it
        // is.
        const bool fileName = name.size() > 3 && name.find(".so") != std::string::npos;
        const std::string file = fileName ? name : "lib" + name + ".so";
        for (const std::string& folder : SearchFolders()) {
            fs::path candidate = fs::path(folder) / file;
            if (IsFile(candidate)) {
                // A file that exists but does not load, for example because a dependency is
                // missing, does not end the search; its reason is recorded and the next folder is
                // tried.
                if (open(candidate.string())) return lib;
            } else {
                tried += "\n  " + candidate.string() + ": not found";
            }
        }
        // The name has no slash here, so dlopen applies its own search rules, and path() then
        // returns just the file name.
        if (open(file))  // the system's own search
            return lib;
    }
    lib->error_ = "face tracker library '" + name + "' could not be loaded; tried:" + tried;
    engine::Log::Error(lib->error_);
    return lib;
}

void* FaceTrackerLibrary::Resolve(EntryPoint entry) {
    static_assert(std::size(kEntryPointNames) == kEntryPointCount);
    Symbol& symbol = symbols_[entry];
    if (!handle_ || symbol.looked)
        return symbol.address;  // a library that did not load keeps its loading error
    // Set before the lookup so that a missing entry is searched for and logged once; later calls
    // return the cached null.
    symbol.looked = true;
    dlerror();
    symbol.address = dlsym(handle_, kEntryPointNames[entry]);
    if (!symbol.address) {
        error_ =
            "face tracker entry point '" + std::string(kEntryPointNames[entry]) + "' not found in " + path_;
        engine::Log::Error(error_);
    }
    return symbol.address;
}

void FaceTrackerLibrary::InitTracker(const char* configPath, int maxFaces) {
    // dlsym carries no type information, so the signature written in each Get must match the
    // library's C function exactly; the compiler cannot check it.
    if (auto fn = Get<void(const char*, int)>(kInitTracker)) fn(configPath, maxFaces);
}

int FaceTrackerLibrary::SetTrackerConfiguration(const char* configPath, int auFitting, int meshFitting) {
    if (auto fn = Get<int(const char*, int, int)>(kSetTrackerConfiguration)) return fn(configPath, auFitting, meshFitting);
    // A missing entry point gives the same result as a configuration that could not be read;
    // error() tells them apart.
    return facetracker::kStatusNotReady;
}

void FaceTrackerLibrary::ReleaseTracker() {
    if (auto fn = Get<void()>(kReleaseTracker)) fn();
}

void FaceTrackerLibrary::ProcessFrame(void* pixels, int width, int height, int format, int rotationDegrees) {
    if (auto fn = Get<void(void*, int, int, int, int)>(kProcessFrame))
        fn(pixels, width, height, format, rotationDegrees);
}

void FaceTrackerLibrary::Track() {
    if (auto fn = Get<void()>(kTrack)) fn();
}

void FaceTrackerLibrary::GetTrackerStatus(int* status4) {
    if (auto fn = Get<void(int*)>(kGetTrackerStatus)) fn(status4);
}

void FaceTrackerLibrary::GetActionUnitValues(float* values23, int slot) {
    if (auto fn = Get<void(float*, int)>(kGetActionUnitValues)) fn(values23, slot);
}

void FaceTrackerLibrary::GetHeadTranslation(float* xyz, int slot) {
    if (auto fn = Get<void(float*, int)>(kGetHeadTranslation)) fn(xyz, slot);
}

void FaceTrackerLibrary::GetHeadRotation(float* xyz, int slot) {
    if (auto fn = Get<void(float*, int)>(kGetHeadRotation)) fn(xyz, slot);
}

int FaceTrackerLibrary::GetFaceModelVertexCount() {
    auto fn = Get<int()>(kGetFaceModelVertexCount);
    // Zero stands for a missing function too, so a caller sizing its buffers from the counts ends
    // up with empty ones.
    return fn ? fn() : 0;
}

int FaceTrackerLibrary::GetFaceModelTriangleCount() {
    auto fn = Get<int()>(kGetFaceModelTriangleCount);
    return fn ? fn() : 0;
}

void FaceTrackerLibrary::GetFaceModelVertices(float* xyz, int slot) {
    if (auto fn = Get<void(float*, int)>(kGetFaceModelVertices)) fn(xyz, slot);
}

void FaceTrackerLibrary::GetFaceModelTriangles(int* indices, int slot) {
    if (auto fn = Get<void(int*, int)>(kGetFaceModelTriangles)) fn(indices, slot);
}

void FaceTrackerLibrary::GetTexCoordsStatic(float* uv, int* count) {
    if (auto fn = Get<void(float*, int*)>(kGetTexCoordsStatic)) fn(uv, count);
}

}  // namespace platform
