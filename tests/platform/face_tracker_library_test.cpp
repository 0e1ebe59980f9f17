// The face-tracking library through its loader: scripted faces, the face model it reports, bad
// configurations, and a missing library or entry point.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "face_tracker_support.h"
#include "platform/facetracker/face_model.h"

namespace face_tracker_test {
namespace {

using nlohmann::json;
namespace fm = platform::facemodel;

// Each action unit gets its own value, auBase plus 0.01 per index, so unit 3 of a keyframe with
// base 0.5 is 0.53. A reader that shifts or swaps units is then caught by the per-index checks.
json Keyframe(int frame, int status, std::array<float, 3> t, std::array<float, 3> r, float auBase) {
    json aus = json::array();
    for (int i = 0; i < abi::kActionUnitCount; ++i) aus.push_back(auBase + 0.01f * i);
    return {{"frame", frame}, {"status", status}, {"translation", t}, {"rotation", r}, {"actionUnits", aus}};
}

// Four slots: 0 from the first frame on, 1 from frame 2, 2 lost at frame 1 and back at frame 3 with its
// mouth open, 3 with a status other than 1 and no action units (all zero).
json FourSlotScript() {
    // The ramp of action units is built first and only the jaw value is overwritten. This keyframe
    // starts at frame 3, so tests need four frames before slot 2 shows the open mouth.
    json jawOpen = Keyframe(3, 1, {0.05f, 0.0f, 0.6f}, {0.0f, 0.0f, 0.0f}, 0.0f);
    jawOpen["actionUnits"][abi::kJawDrop] = 1.0f;
    // Erasing the key, rather than writing zeros, makes the library supply the missing units
    // itself.
    json noUnits = Keyframe(0, 2, {0.3f, 0.3f, 1.0f}, {0.0f, 0.0f, 0.0f}, 0.0f);
    noUnits.erase("actionUnits");
    // nlohmann::json turns a braced list into an object when each element is a pair starting with
    // a string, and into an array otherwise. The keyframe lists hold objects, so they become
    // arrays; keep that nesting when adding slots.
    return {{"mode", "scripted"},
            {"faces",
             {{{"slot", 0}, {"keyframes", {Keyframe(0, 1, {0.1f, 0.2f, 0.5f}, {0.1f, -0.2f, 0.3f}, 0.5f)}}},
              {{"slot", 1}, {"keyframes", {Keyframe(2, 1, {-0.1f, 0.0f, 0.8f}, {0.0f, 0.4f, 0.0f}, 0.2f)}}},
              {{"slot", 2},
               {"keyframes",
                {Keyframe(0, 1, {0.0f, -0.1f, 0.7f}, {0.0f, 0.0f, -0.5f}, 0.1f),
                 Keyframe(1, 0, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f), jawOpen}}},
              {{"slot", 3}, {"keyframes", {noUnits}}}}}};
}

// Each test writes its script to a file, starts the tracker from it and pushes frames. The tracker
// sits behind the shared Library(), so a test calls Init or InitTracker before relying on any
// state.
class ScriptedTracker : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // library that did not load.
    void SetUp() override { ASSERT_TRUE(Library().loaded()) << Library().error(); }
    // Nothing is returned here, so a refused configuration shows up only through Status(). A
    // second Init in one test reuses the same file name.
    void Init(const json& config, int maxFaces = 4) {
        Library().InitTracker(folder_.Write("tracker.json", config.dump()).c_str(), maxFaces);
    }
    // One call advances the script by one frame. The first call after Init plays frame 0, so n
    // calls leave the script at frame n - 1.
    void NextFrame() { TrackFrame(frame_, 8, 8); }

    ScratchFolder folder_;
    // The size must match the 8 x 8 frame passed by NextFrame, one byte per pixel. Braces in place
    // of the constructor call would give a vector of the two values 64 and 128.
    std::vector<uint8_t> frame_ = std::vector<uint8_t>(64, 128);
};

TEST_F(ScriptedTracker, SlotsFollowTheirKeyframesFrameByFrame) {
    Init(FourSlotScript());
    EXPECT_EQ(Status(), (std::array<int, 4>{0, 0, 0, 0})) << "nothing before the first frame";
    // One row per frame, one column per slot. Row 4 equals row 3 because no keyframe starts at
    // frame 4 and the last one of each slot goes on holding.
    const std::array<int, 4> expected[] = {
        {1, 0, 1, 2}, {1, 0, 0, 2}, {1, 1, 0, 2}, {1, 1, 1, 2}, {1, 1, 1, 2}};
    for (int frame = 0; frame < 5; ++frame) {
        NextFrame();
        EXPECT_EQ(Status(), expected[frame]) << "frame " << frame;
    }
    // Values of the keyframe that holds.
    EXPECT_EQ(Translation(0), (std::array<float, 3>{0.1f, 0.2f, 0.5f}));
    // Exact comparison works although the values travel through JSON text: a float widens to
    // double without loss, and the dumped double reads back as the same number.
    EXPECT_EQ(Rotation(0), (std::array<float, 3>{0.1f, -0.2f, 0.3f}));
    EXPECT_EQ(Translation(1), (std::array<float, 3>{-0.1f, 0.0f, 0.8f}));
    EXPECT_EQ(Rotation(1), (std::array<float, 3>{0.0f, 0.4f, 0.0f}));
    EXPECT_EQ(Translation(2), (std::array<float, 3>{0.05f, 0.0f, 0.6f}));
    std::vector<float> au0 = ActionUnits(0);
    std::vector<float> au1 = ActionUnits(1);
    for (int i = 0; i < abi::kActionUnitCount; ++i) {
        EXPECT_FLOAT_EQ(au0[i], 0.5f + 0.01f * i) << i;
        EXPECT_FLOAT_EQ(au1[i], 0.2f + 0.01f * i) << i;
    }
    EXPECT_FLOAT_EQ(ActionUnits(2)[abi::kJawDrop], 1.0f);
    // Zeros here mean the library wrote the units: for a slot it ignores, ActionUnits returns
    // sentinels, as the test of bad slots shows.
    EXPECT_EQ(ActionUnits(3), std::vector<float>(abi::kActionUnitCount, 0.0f));
}

TEST_F(ScriptedTracker, APeriodRepeatsTheKeyframes) {
    json script = FourSlotScript();
    // The index is the position in the faces array, which happens to equal the slot number. With
    // period 5 the script frame is the frame count modulo 5, so frame 8 plays keyframe 3 and frame
    // 10 plays keyframe 0.
    script["faces"][2]["period"] = 5;
    Init(script);
    // Slot 2: tracked at 0, lost at 1 and 2, back at 3 and 4; then again from frame 5.
    const int expected[] = {1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1};
    for (int frame = 0; frame < 11; ++frame) {
        NextFrame();
        EXPECT_EQ(Status()[2], expected[frame]) << "frame " << frame;
    }
}

TEST_F(ScriptedTracker, SlotsBeyondMaxFacesAreNeverTracked) {
    // Three frames are needed because slot 1 starts at frame 2. At that frame slot 2 is lost by
    // its own script, so slot 3, which would otherwise report 2, is the one that shows the limit.
    Init(FourSlotScript(), 2);
    NextFrame();
    NextFrame();
    NextFrame();
    EXPECT_EQ(Status(), (std::array<int, 4>{1, 1, 0, 0}));
}

TEST_F(ScriptedTracker, TrackingTwiceOnOneFrameDoesNotAdvance) {
    Init(FourSlotScript());
    NextFrame();
    // Track is called without a new frame. Had each call advanced the script, it would stand at
    // frame 2 and report {1, 1, 0, 2}.
    Library().Track();
    Library().Track();
    EXPECT_EQ(Status(), (std::array<int, 4>{1, 0, 1, 2}));
}

TEST_F(ScriptedTracker, ReportsTheSharedFaceModelPerSlot) {
    Init(FourSlotScript());
    // The fourth frame is script frame 3, the first at which slot 1 is tracked and slot 2 has its
    // jaw open at the same time.
    for (int frame = 0; frame < 4; ++frame) NextFrame();
    const fm::FaceModel& model = fm::Model();
    const int vertexCount = Library().GetFaceModelVertexCount();
    const int triangleCount = Library().GetFaceModelTriangleCount();
    // Fatal checks, because the loops below index the model's arrays with these counts.
    ASSERT_EQ(vertexCount, model.vertexCount());
    ASSERT_EQ(triangleCount, model.triangleCount());
    EXPECT_LE(vertexCount, 1024);
    EXPECT_LE(triangleCount, 2048);

    // Buffers of the sizes callers use; nothing may be written past the model.
    std::vector<float> uv(abi::kTexCoordBufferFloats, kSentinel);
    // Starting at -1 keeps a call that writes nothing from passing. The count is in floats, two
    // per vertex, not in vertices.
    int count = -1;
    Library().GetTexCoordsStatic(uv.data(), &count);
    ASSERT_EQ(count, 2 * vertexCount);
    for (int i = 0; i < vertexCount; ++i) {
        EXPECT_EQ(uv[2 * i], model.texCoords[i].u);
        EXPECT_EQ(uv[2 * i + 1], model.texCoords[i].v);
    }
    // The fatal check stops at the first overwritten element instead of reporting thousands. The
    // conversion to size_t relies on count having been checked above, since -1 would become a huge
    // index.
    for (size_t i = count; i < uv.size(); ++i) ASSERT_EQ(uv[i], kSentinel) << i;

    std::vector<int> triangles(abi::kTriangleBufferInts, kIntSentinel);
    Library().GetFaceModelTriangles(triangles.data(), 0);
    EXPECT_TRUE(std::equal(model.triangles.begin(), model.triangles.end(), triangles.begin()));
    for (size_t i = 3 * triangleCount; i < triangles.size(); ++i) ASSERT_EQ(triangles[i], kIntSentinel) << i;

    // Each slot's face: the model with the mouth opened and stretched by the slot's action units;
    // slot 3's are all zero, slot 2's jaw is dropped.
    for (int slot = 0; slot < 4; ++slot) {
        std::vector<float> v(abi::kVertexBufferFloats, kSentinel);
        Library().GetFaceModelVertices(v.data(), slot);
        const std::vector<float> aus = ActionUnits(slot);
        // The expected shape is computed from the units the library reports, in the order jaw,
        // left stretch, right stretch. Exact equality below requires the library to deform the
        // model with the same arithmetic and the same values.
        const std::vector<fm::Vec3> expected = fm::DeformedVertices(
            {aus[abi::kJawDrop], aus[abi::kLipStretcherLeft], aus[abi::kLipStretcherRight]});
        for (int i = 0; i < vertexCount; ++i) {
            ASSERT_EQ(v[3 * i], expected[i].x) << "slot " << slot << " vertex " << i;
            ASSERT_EQ(v[3 * i + 1], expected[i].y);
            ASSERT_EQ(v[3 * i + 2], expected[i].z);
        }
        for (size_t i = 3 * vertexCount; i < v.size(); ++i) ASSERT_EQ(v[i], kSentinel) << i;
        if (slot == 3) {
            for (int i = 0; i < vertexCount; ++i)
                ASSERT_TRUE(v[3 * i + 1] == model.vertices[i].y) << "neutral face, vertex " << i;
        }
        // The y axis points up, so a dropped jaw lowers the chin's y, here by more than 0.01. The
        // forehead must not move at all, which tells a jaw movement from a shift of the whole
        // face.
        if (slot == 2) {
            const int chin = model.landmarks.chin;
            EXPECT_LT(v[3 * chin + 1], model.vertices[chin].y - 0.01f) << "the jaw drops";
            const int forehead = model.landmarks.forehead;
            EXPECT_EQ(v[3 * forehead + 1], model.vertices[forehead].y);
        }
    }
}

// Every slot's status while the tracker is not ready.
constexpr std::array<int, 4> kNotReady = {abi::kStatusNotReady, abi::kStatusNotReady, abi::kStatusNotReady,
                                          abi::kStatusNotReady};

TEST_F(ScriptedTracker, ReleaseAndBadSlotsLeaveNothingTracked) {
    Init(FourSlotScript());
    NextFrame();
    ASSERT_EQ(Status()[0], 1);

    // Slots outside 0..3 and null buffers are ignored.
    EXPECT_EQ(Translation(4), (std::array<float, 3>{kSentinel, kSentinel, kSentinel}));
    // The helper fills its result with sentinels beforehand, so getting them back proves that the
    // library wrote nothing for this slot.
    EXPECT_EQ(Translation(-1), (std::array<float, 3>{kSentinel, kSentinel, kSentinel}));
    EXPECT_EQ(ActionUnits(7), std::vector<float>(abi::kActionUnitCount, kSentinel));
    // These three calls have no result to check; the test passes them by not crashing.
    Library().GetTrackerStatus(nullptr);
    Library().GetFaceModelVertices(nullptr, 0);
    Library().GetTexCoordsStatic(nullptr, nullptr);

    Library().ReleaseTracker();
    EXPECT_EQ(Status(), kNotReady);
    NextFrame();  // frames after release are harmless
    EXPECT_EQ(Status(), kNotReady);
    // Unlike a slot out of range, a valid slot is still written after release: it gives zeros, not
    // the old pose and not the sentinel.
    EXPECT_EQ(Translation(0), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

TEST_F(ScriptedTracker, BadConfigurationLeavesTheTrackerNotReady) {
    // Each variant copies the working script and breaks one rule, so a refusal can only come from
    // that change.
    json badSlot = FourSlotScript();
    badSlot["faces"][0]["slot"] = 4;
    json shortTranslation = FourSlotScript();
    shortTranslation["faces"][1]["keyframes"][0]["translation"] = {0.1, 0.2};
    json fewUnits = FourSlotScript();
    fewUnits["faces"][0]["keyframes"][0]["actionUnits"] = {0.1, 0.2, 0.3};
    json unordered = FourSlotScript();
    // Slot 2's keyframes now start at 0, 0 and 3, so equal frame numbers count as out of order,
    // not just falling ones.
    unordered["faces"][2]["keyframes"][1]["frame"] = 0;
    json twice = FourSlotScript();
    twice["faces"][1]["slot"] = 0;
    json shortPeriod = FourSlotScript();
    shortPeriod["faces"][2]["period"] = 3;  // its last keyframe is at frame 3
    json textPeriod = FourSlotScript();
    textPeriod["faces"][2]["period"] = "often";
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{\"mode\": \"scripted\", "},
        {"not an object", "[1, 2]"},
        {"no mode", "{}"},
        {"unknown mode", R"({"mode": "magic"})"},
        {"faces not an array", R"({"mode": "scripted", "faces": 3})"},
        {"slot out of range", badSlot.dump()},
        {"two numbers for a translation", shortTranslation.dump()},
        {"three action units", fewUnits.dump()},
        {"keyframes out of order", unordered.dump()},
        {"a slot listed twice", twice.dump()},
        {"a period not above the last keyframe", shortPeriod.dump()},
        {"a period that is not an integer", textPeriod.dump()},
        {"a text for a number", R"({"mode": "detector", "detector": {"faceWidthMetres": "wide"}})"},
        {"a zero field of view", R"({"mode": "detector", "detector": {"horizontalFovDegrees": 0}})"},
        {"a missing cascade", R"({"mode": "detector", "detector": {"faceCascade": "nowhere.xml"}})"},
        {"a missing confirming cascade", R"({"mode": "detector", "detector": {"confirmCascade": "nowhere.xml"}})"},
    };
    for (const auto& [name, text] : cases) {
        Init(FourSlotScript());  // a working tracker first: the bad one must replace it
        NextFrame();
        ASSERT_EQ(Status()[0], 1);
        // The bad file has its own name, and the frame that follows shows that neither the
        // previous script nor a half-read new one goes on tracking.
        Library().InitTracker(folder_.Write("bad.json", text).c_str(), 4);
        NextFrame();
        EXPECT_EQ(Status(), kNotReady) << name;
    }
}

TEST_F(ScriptedTracker, MissingConfigurationTracksNothing) {
    // The cast is needed because a braced list in a range-for must deduce a single element type,
    // and a bare nullptr would not deduce as const char*.
    for (const char* path : {"/nonexistent/tracker.json", "", static_cast<const char*>(nullptr)}) {
        Library().InitTracker(path, 4);
        NextFrame();
        EXPECT_EQ(Status(), kNotReady);
    }
    // A folder is not a file either.
    Library().InitTracker(folder_.path().c_str(), 4);
    NextFrame();
    EXPECT_EQ(Status(), kNotReady);
}

TEST_F(ScriptedTracker, SetTrackerConfigurationRestartsWithFittingSwitches) {
    // The limit of two faces is set only here. SetTrackerConfiguration takes no limit, so the
    // checks after it show that the earlier one is kept: slot 3 would otherwise report 2.
    Init(FourSlotScript(), 2);
    NextFrame();
    const std::string path = folder_.Write("other.json", FourSlotScript().dump());
    // Both fittings off: tracked as before, action units 0 and the neutral face model.
    ASSERT_EQ(Library().SetTrackerConfiguration(path.c_str(), 0, 0), 0);
    NextFrame();
    EXPECT_EQ(Status(), (std::array<int, 4>{1, 0, 0, 0})) << "restarted at frame 0, still two faces";
    EXPECT_EQ(ActionUnits(0), std::vector<float>(abi::kActionUnitCount, 0.0f));
    // Both buffers start as zeros, so whatever lies past the model's vertices is equal in both
    // unless written, and the difference checked below comes from the library's output.
    std::vector<float> neutral(abi::kVertexBufferFloats), jawOpen(abi::kVertexBufferFloats);
    Library().GetFaceModelVertices(neutral.data(), 0);
    ASSERT_EQ(Library().SetTrackerConfiguration(path.c_str(), 1, 1), 0);
    for (int frame = 0; frame < 3; ++frame) NextFrame();
    // Slot 0's only keyframe starts at frame 0 with base 0.5 and holds, so the scripted value is
    // back once the switches are on.
    EXPECT_FLOAT_EQ(ActionUnits(0)[abi::kJawDrop], 0.5f + 0.01f * abi::kJawDrop);
    Library().GetFaceModelVertices(jawOpen.data(), 0);
    EXPECT_NE(neutral, jawOpen);
    // A missing file is an error status and leaves the tracker not ready.
    EXPECT_EQ(Library().SetTrackerConfiguration((folder_.path() / "absent.cfg").c_str(), 0, 0), abi::kStatusNotReady);
    NextFrame();
    EXPECT_EQ(Status(), (std::array<int, 4>{-1, -1, -1, -1}));
}

TEST(FaceTrackerLibraryLoading, MissingLibraryGivesAClearErrorAndHarmlessCalls) {
    // A bare name is expanded to lib<name>.so, as the error text shows. Load returns a usable
    // object even when it fails, so callers test loaded() and not the pointer.
    auto lib = platform::FaceTrackerLibrary::Load("NoSuchTrackerLibrary");
    EXPECT_FALSE(lib->loaded());
    EXPECT_NE(lib->error().find("libNoSuchTrackerLibrary.so"), std::string::npos) << lib->error();
    const std::string loadError = lib->error();

    // The value 7 is used by none of the scripts as a status, so an unchanged array shows that the
    // call left the caller's buffer alone.
    std::array<int, 4> status{7, 7, 7, 7};
    lib->InitTracker("x", 4);
    lib->GetTrackerStatus(status.data());
    EXPECT_EQ(status, (std::array<int, 4>{7, 7, 7, 7}));
    EXPECT_EQ(lib->GetFaceModelVertexCount(), 0);
    EXPECT_EQ(lib->error(), loadError) << "the loading error stays";

    // A name given as a path is reported as it stands, with no prefix or suffix added.
    auto byPath = platform::FaceTrackerLibrary::Load("/nonexistent/libVisageVision.so");
    EXPECT_FALSE(byPath->loaded());
    EXPECT_NE(byPath->error().find("/nonexistent/libVisageVision.so"), std::string::npos);
}

TEST(FaceTrackerLibraryLoading, MissingEntryPointGivesAClearErrorAndHarmlessCalls) {
    // A real library that has none of the tracker's entry points.
    auto lib = platform::FaceTrackerLibrary::Load("libz.so.1");
    ASSERT_TRUE(lib->loaded()) << lib->error();
    // Loading does not check for the entry points. A missing one is reported only when its
    // function is called, so the error is still empty here.
    EXPECT_EQ(lib->error(), "");

    std::array<int, 4> status{7, 7, 7, 7};
    lib->GetTrackerStatus(status.data());
    EXPECT_EQ(status, (std::array<int, 4>{7, 7, 7, 7}));
    EXPECT_NE(lib->error().find("'_getTrackerStatus' not found"), std::string::npos) << lib->error();
    EXPECT_EQ(lib->GetFaceModelTriangleCount(), 0);
    // The error now names the latest missing entry point, whereas an error from loading is not
    // replaced by later calls.
    EXPECT_NE(lib->error().find("'_getFaceModelTriangleCount' not found"), std::string::npos);
    std::array<float, 3> t{5.0f, 5.0f, 5.0f};
    lib->GetHeadTranslation(t.data(), 0);
    EXPECT_EQ(t, (std::array<float, 3>{5.0f, 5.0f, 5.0f}));
}

TEST(FaceTrackerLibraryLoading, FindsTheLibraryByNameAndExportsOnlyItsEntryPoints) {
    ASSERT_TRUE(Library().loaded()) << Library().error();
    EXPECT_NE(Library().path().find("libVisageVision.so"), std::string::npos);
    EXPECT_EQ(Library().error(), "");

    auto byFile = platform::FaceTrackerLibrary::Load(Library().path());
    EXPECT_TRUE(byFile->loaded());
    EXPECT_GT(byFile->GetFaceModelVertexCount(), 0);

    // RTLD_NOLOAD opens nothing new: it returns a handle only if the library is already in the
    // process, so the symbols looked up are those of the copy in use. It still adds a reference,
    // which dlclose gives back.
    void* handle = dlopen(Library().path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(dlsym(handle, "_initTracker"), nullptr);
    // This is the mangled name of platform::facemodel::Model(), the function these tests call
    // themselves as fm::Model(). It must be updated if the namespace or signature changes, or the
    // lookup would return null for the wrong reason.
    EXPECT_EQ(dlsym(handle, "_ZN8platform9facemodel5ModelEv"), nullptr) << "internal symbols are hidden";
    dlclose(handle);
}

}  // namespace
}  // namespace face_tracker_test
