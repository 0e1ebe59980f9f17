// The library's C entry points. Only these are exported (see visage_vision.map). Every call is
// harmless before _initTracker and after a failed one: statuses read "not ready". Null buffers and
// slots outside 0..3 are ignored; outputs are then left untouched.

#include <mutex>

#include "platform/facetracker/face_model.h"
#include "platform/facetracker/face_tracker_abi.h"
#include "platform/facetracker/native/tracker.h"

namespace {

using platform::native_tracker::SlotResult;
using platform::native_tracker::Tracker;
namespace facemodel = platform::facemodel;
namespace facetracker = platform::facetracker;

// The getters below copy the whole model into the caller's buffers without being told their
// length, so the model is held to the agreed buffer sizes at compile time.
static_assert(facemodel::kVertexCount * 3 <= facetracker::kVertexBufferFloats);
static_assert(facemodel::kVertexCount * 2 <= facetracker::kTexCoordBufferFloats);
static_assert(facemodel::kVertexCount * 2 * 3 <= facetracker::kTriangleBufferInts);  // at most 2 per vertex

// One mutex guards the single tracker. It is not recursive, so an entry point holding it must not
// call another that takes it.
std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

// Call only with Lock() held, and keep it while using a SlotResult pointer: that points into the
// tracker's own results, which Track and Release overwrite.
Tracker& TheTracker() {
    static Tracker tracker;
    return tracker;
}

}  // namespace

#define VV_EXPORT extern "C" __attribute__((visibility("default")))

// Returns nothing, so a failed start shows only in _getTrackerStatus.
VV_EXPORT void _initTracker(const char* configPath, int maxFaces) {
    std::lock_guard lock(Lock());
    TheTracker().Init(configPath, maxFaces);
}

// Returns 0 on success. The old configuration is released before the new one is read, so after a
// failure the tracker does not fall back to it.
VV_EXPORT int _setTrackerConfiguration(const char* configPath, int auFitting, int meshFitting) {
    std::lock_guard lock(Lock());
    return TheTracker().Configure(configPath, auFitting != 0, meshFitting != 0) ? 0 : facetracker::kStatusNotReady;
}

VV_EXPORT void _releaseTracker() {
    std::lock_guard lock(Lock());
    TheTracker().Release();
}

// The pixels are needed only during the call, as the tracker keeps its own copy when it needs one.
// A refused frame still advances the frame index.
VV_EXPORT void _processFrame(void* pixels, int width, int height, int format, int rotationDegrees) {
    std::lock_guard lock(Lock());
    TheTracker().ProcessFrame(pixels, width, height, format, rotationDegrees);
}

// Works once per processed frame; a second call before the next _processFrame changes nothing.
VV_EXPORT void _track() {
    std::lock_guard lock(Lock());
    TheTracker().Track();
}

// status4 must have room for kMaxFaces values, since all slots are written.
VV_EXPORT void _getTrackerStatus(int* status4) {
    if (!status4) return;
    std::lock_guard lock(Lock());
    const Tracker& tracker = TheTracker();
    for (int i = 0; i < facetracker::kMaxFaces; ++i)
        status4[i] = tracker.ready() ? tracker.slot(i)->status : facetracker::kStatusNotReady;
}

// An untracked slot yields zeros and still overwrites the buffer; only a bad slot or null buffer
// leaves it alone.
VV_EXPORT void _getActionUnitValues(float* values23, int slot) {
    std::lock_guard lock(Lock());
    const SlotResult* r = TheTracker().slot(slot);
    if (!values23 || !r) return;
    for (int i = 0; i < facetracker::kActionUnitCount; ++i) values23[i] = r->actionUnits[i];
}

// In detector mode x is negative for a face right of the frame's middle and y positive for one
// above it.
VV_EXPORT void _getHeadTranslation(float* xyz, int slot) {
    std::lock_guard lock(Lock());
    const SlotResult* r = TheTracker().slot(slot);
    if (!xyz || !r) return;
    for (int i = 0; i < 3; ++i) xyz[i] = r->translation[i];
}

// In detector mode only the third value, the roll, is ever other than zero.
VV_EXPORT void _getHeadRotation(float* xyz, int slot) {
    std::lock_guard lock(Lock());
    const SlotResult* r = TheTracker().slot(slot);
    if (!xyz || !r) return;
    for (int i = 0; i < 3; ++i) xyz[i] = r->rotation[i];
}

// The model is separate from the tracker's state, so the calls that read only the model take no
// lock.
VV_EXPORT int _getFaceModelVertexCount() { return facemodel::Model().vertexCount(); }

VV_EXPORT int _getFaceModelTriangleCount() { return facemodel::Model().triangleCount(); }

// The face model of the slot: the neutral face with the mouth opened and stretched by the slot's
// jaw-drop and lip-stretcher action units (the neutral face while mesh fitting is off).
VV_EXPORT void _getFaceModelVertices(float* xyz, int slot) {
    // Weights left at zero give the neutral face, which is what mesh fitting switched off relies
    // on.
    std::array<float, facemodel::kBlendShapeCount> weights{};
    {
        std::lock_guard lock(Lock());
        const SlotResult* r = TheTracker().slot(slot);
        if (!xyz || !r) return;
        if (TheTracker().meshFitting()) {
            weights[static_cast<int>(facemodel::BlendShape::JawOpen)] = r->actionUnits[facetracker::kJawDrop];
            weights[static_cast<int>(facemodel::BlendShape::LipStretchLeft)] =
                r->actionUnits[facetracker::kLipStretcherLeft];
            weights[static_cast<int>(facemodel::BlendShape::LipStretchRight)] =
                r->actionUnits[facetracker::kLipStretcherRight];
        }
    }
    // Runs after the lock is released, on the copied weights, so deforming the mesh does not hold
    // up other calls. Vertex 2 fills xyz[6] to xyz[8].
    const std::vector<facemodel::Vec3> vertices = facemodel::DeformedVertices(weights);
    for (size_t i = 0; i < vertices.size(); ++i) {
        xyz[3 * i] = vertices[i].x;
        xyz[3 * i + 1] = vertices[i].y;
        xyz[3 * i + 2] = vertices[i].z;
    }
}

// The slot is only checked for range; the triangles are the same for each.
VV_EXPORT void _getFaceModelTriangles(int* indices, int slot) {
    if (!indices || slot < 0 || slot >= facetracker::kMaxFaces) return;
    const std::vector<int>& triangles = facemodel::Model().triangles;
    for (size_t i = 0; i < triangles.size(); ++i) indices[i] = triangles[i];
}

// count receives the number of floats, not of pairs: 100 texture coordinates give 200.
VV_EXPORT void _getTexCoordsStatic(float* uv, int* count) {
    if (!uv || !count) return;
    const std::vector<facemodel::Vec2>& texCoords = facemodel::Model().texCoords;
    for (size_t i = 0; i < texCoords.size(); ++i) {
        uv[2 * i] = texCoords[i].u;
        uv[2 * i + 1] = texCoords[i].v;
    }
    *count = static_cast<int>(2 * texCoords.size());
}
