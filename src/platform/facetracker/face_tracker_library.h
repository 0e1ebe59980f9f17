#pragma once
// Loads the face-tracking native library at run time and calls its C entry points. Each entry point is
// looked up by name the first time it is called. A library that did not load, or an entry point it
// lacks, leaves the call without effect: outputs untouched, counts 0, and error() says why.
//
// A bare name ("VisageVision") becomes "libVisageVision.so" and is looked for in: the executable's
// folder/../lib, the build's library folder, each folder of LD_LIBRARY_PATH, then the system's search.
// A name with a '/' is opened as that path. The library stays loaded for the rest of the process (its
// worker threads and static state cannot be unloaded safely). Main thread only.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FaceTrackerLibrary {
public:
    static std::unique_ptr<FaceTrackerLibrary> Load(std::string_view nameOrPath);

    FaceTrackerLibrary(const FaceTrackerLibrary&) = delete;
    FaceTrackerLibrary& operator=(const FaceTrackerLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    // The path that was opened; empty when none.
    const std::string& path() const { return path_; }
    // Why loading failed, or the last entry point found missing; empty when all went well.
    const std::string& error() const { return error_; }
    // The folders a bare name is looked for in, in order.
    static std::vector<std::string> SearchFolders();

    void InitTracker(const char* configPath, int maxFaces);
    // The debug entry: restarts the tracker with the configuration file, a fitting switch of 0
    // turning action-unit or mesh fitting off. 0, or kStatusNotReady when the file cannot be read.
    int SetTrackerConfiguration(const char* configPath, int auFitting, int meshFitting);
    void ReleaseTracker();
    void ProcessFrame(void* pixels, int width, int height, int format, int rotationDegrees);
    void Track();
    void GetTrackerStatus(int* status4);
    void GetActionUnitValues(float* values23, int slot);
    void GetHeadTranslation(float* xyz, int slot);
    void GetHeadRotation(float* xyz, int slot);
    int GetFaceModelVertexCount();
    int GetFaceModelTriangleCount();
    void GetFaceModelVertices(float* xyz, int slot);
    void GetFaceModelTriangles(int* indices, int slot);
    void GetTexCoordsStatic(float* uv, int* count);

private:
    enum EntryPoint {
        kInitTracker,
        kReleaseTracker,
        kProcessFrame,
        kTrack,
        kGetTrackerStatus,
        kGetActionUnitValues,
        kGetHeadTranslation,
        kGetHeadRotation,
        kGetFaceModelVertexCount,
        kGetFaceModelTriangleCount,
        kGetFaceModelVertices,
        kGetFaceModelTriangles,
        kGetTexCoordsStatic,
        kSetTrackerConfiguration,
        kEntryPointCount,
    };
    struct Symbol {
        bool looked = false;
        void* address = nullptr;
    };

    FaceTrackerLibrary() = default;
    // The entry point's address, looked up on first use; null (with error() set) when missing.
    void* Resolve(EntryPoint entry);
    template <typename Fn>
    Fn* Get(EntryPoint entry) {
        return reinterpret_cast<Fn*>(Resolve(entry));
    }

    void* handle_ = nullptr;
    std::string path_;
    std::string error_;
    std::array<Symbol, kEntryPointCount> symbols_{};
};

}  // namespace platform
