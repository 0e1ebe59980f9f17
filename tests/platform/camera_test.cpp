// The camera stand-in: device list, generated, image and video sources stepped by the engine's
// clock, the permission policies, and sources that cannot be read.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/files.h"
#include "engine/gfx/exif_orientation.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/video_decoder.h"
#include "platform/camera/camera_pattern.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/camera_texture.h"
#include "support/engine_fixture.h"
#include "support/exif_jpeg.h"
#include "support/run_program.h"

extern char** environ;

namespace {

using namespace platform::camera;
using engine::AssetStore;
using engine::Texture2D;
namespace fs = std::filesystem;
using testing_support::FindOnPath;
using testing_support::RunProgram;
using Bytes = std::vector<uint8_t>;

// Copies the bytes out, so the result stays valid and unchanged when the texture is redrawn or
// destroyed.
Bytes Pixels(const engine::Texture& t) {
    auto raw = t.GetRawTextureData();
    return Bytes(raw.begin(), raw.end());
}

// Expects four bytes a pixel and a position inside the texture, as nothing is checked. In a
// texture 64 wide, pixel (2, 1) starts at byte (64 + 2) * 4 = 264. Row 0 is the bottom of the
// picture.
engine::Color32 At(const engine::Texture& t, int x, int y) {
    const uint8_t* p = t.GetRawTextureData().data() + (static_cast<size_t>(y) * t.width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The native size of 64 x 48 must stay the size that PatternFrame draws, or the comparisons
// between the two fail.
DeviceConfig PatternDevice(std::string name, bool front, double rate,
                           PatternKind kind = PatternKind::Checker) {
    DeviceConfig d{std::move(name), front, {}};
    d.source.kind = SourceKind::Pattern;
    d.source.pattern = kind;
    d.source.width = 64;
    d.source.height = 48;
    d.source.frameRate = rate;
    return d;
}

// Sets no width or height, so the tests that compare exact pixels ask the camera for the picture's
// own size, which needs no scaling.
DeviceConfig FileDevice(std::string name, SourceKind kind, fs::path path, double rate = 30) {
    DeviceConfig d{std::move(name), false, {}};
    d.source.kind = kind;
    d.source.path = std::move(path);
    d.source.frameRate = rate;
    return d;
}

// CameraSystem keeps its devices and permission policy in static state, so it is reset before and
// after each test to keep them from reaching the next one.
class CameraTest : public testing_support::EngineTest {
protected:
    CameraTest() { CameraSystem::Reset(); }
    ~CameraTest() override { CameraSystem::Reset(); }

    // Without a size the device's native one.
    CameraTexture& Camera(const std::string& name, int fps = 60, int width = 0, int height = 0) {
        // The asset store owns the camera and the caller gets a reference. Loops that create
        // several destroy each one at the end of its round.
        return AssetStore::Create<CameraTexture>(name, width, height, fps);
    }
    // The pattern frame `index` as the camera should show it.
    static Bytes PatternFrame(PatternKind kind, int64_t index) {
        // Starts at 0 x 0 and takes its size from DrawPattern. The 64 x 48 checker has cells of 8
        // pixels and moves 2 pixels a frame, so it repeats every 8 frames: indexes 0 and 8 give
        // equal bytes.
        Texture2D& t = AssetStore::Create<Texture2D>(0, 0);
        // An ASSERT cannot be used here, because it returns without a value and this function
        // returns one.
        EXPECT_TRUE(DrawPattern(kind, 64, 48, index, t));
        Bytes pixels = Pixels(t);
        engine::Object::DestroyImmediate(&t);
        return pixels;
    }
    // Returns void so that ASSERT can be used; a failure leaves this helper but does not by itself
    // end the calling test.
    void Write(const std::string& name, const Bytes& bytes) {
        std::string error;
        ASSERT_TRUE(engine::files::WriteFileAtomic(root() / name, bytes, &error)) << error;
    }
};

TEST_F(CameraTest, DeviceListFollowsTheProfile) {
    EXPECT_TRUE(CameraSystem::devices().empty());
    CameraSystem::Configure({PatternDevice("rear", false, 30), PatternDevice("front", true, 30)});
    auto devices = CameraSystem::devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "rear");
    EXPECT_FALSE(devices[0].isFrontFacing);
    EXPECT_EQ(devices[1].name, "front");
    EXPECT_TRUE(devices[1].isFrontFacing);

    // An empty name takes the first device.
    CameraTexture& any = Camera("");
    ASSERT_TRUE(any.Play());
    // Play has drawn nothing yet; the first engine frame after it delivers pattern frame 0.
    Frames(1);
    EXPECT_EQ(Pixels(any), PatternFrame(PatternKind::Checker, 0));
    EXPECT_EQ(CameraSystem::FindDevice("")->name, "rear");
    EXPECT_FALSE(CameraSystem::FindDevice("side"));
}

TEST_F(CameraTest, PatternDeliversAFrameEveryEngineFrame) {
    for (PatternKind kind : {PatternKind::Gradient, PatternKind::Checker}) {
        SCOPED_TRACE(static_cast<int>(kind));
        CameraSystem::Configure({PatternDevice("front", true, 60, kind)});
        CameraTexture& camera = Camera("front", 60);
        EXPECT_FALSE(camera.isPlaying());
        ASSERT_TRUE(camera.Play());
        EXPECT_TRUE(camera.isPlaying());
        // The native size without a request, and no frame before the next engine frame.
        EXPECT_EQ(camera.width(), 64);
        EXPECT_EQ(camera.height(), 48);
        EXPECT_EQ(camera.format(), engine::TextureFormat::RGBA32);
        EXPECT_FALSE(camera.didUpdateThisFrame());
        EXPECT_EQ(camera.videoRotationAngle(), 0);
        EXPECT_FALSE(camera.videoVerticallyMirrored());
        EXPECT_DOUBLE_EQ(camera.frameRate(), 60);

        // Empty at first, so the first comparison below always differs. From then on it catches a
        // camera that reports updates but shows the same picture.
        Bytes previous;
        for (int i = 0; i < 5; ++i) {
            uint32_t updates = camera.updateCount();
            Frames(1);
            EXPECT_TRUE(camera.didUpdateThisFrame()) << i;
            EXPECT_GT(camera.updateCount(), updates);
            Bytes frame = Pixels(camera);
            EXPECT_EQ(frame, PatternFrame(kind, i)) << i;
            EXPECT_NE(frame, previous);
            previous = frame;
        }
        auto colors = camera.GetPixels32();
        ASSERT_EQ(colors.size(), 64u * 48u);
        EXPECT_EQ(colors[0].a, 255);
        // The next round configures a device of the same name, so this camera must be gone by
        // then.
        engine::Object::DestroyImmediate(&camera);
    }
}

TEST_F(CameraTest, FramesFollowTheEngineClockAndTheRate) {
    struct Case {
        double deviceRate;
        int requested;
        double dt;
        int frames;
        int updates;
    };
    // The updates follow the lower of the two rates and cannot exceed the engine's frames. A 30
    // fps device stepped 60 times at 1/60 s gives 30 updates, while a 60 fps one stepped at 1/30 s
    // updates in each step and shows every second pattern frame.
    for (Case c : {Case{30, 60, 1.0 / 60, 60, 30}, Case{60, 30, 1.0 / 60, 60, 30},
                   Case{60, 0, 1.0 / 60, 60, 60}, Case{60, 60, 1.0 / 30, 30, 30}, Case{25, 0, 0.1, 10, 10}}) {
        SCOPED_TRACE(testing::Message() << c.deviceRate << " fps, asked " << c.requested << ", dt " << c.dt);
        CameraSystem::Configure({PatternDevice("cam", false, c.deviceRate)});
        CameraTexture& camera = Camera("cam", c.requested);
        ASSERT_TRUE(camera.Play());
        // A request of 0 puts no limit on the device's own rate.
        double rate = c.requested > 0 ? std::min(c.deviceRate, double(c.requested)) : c.deviceRate;
        int updates = 0;
        for (int i = 0; i < c.frames; ++i) {
            eng().Step(c.dt);
            // Engine frames that bring no picture are passed over here; the total after the loop
            // shows whether there were too many of them.
            if (!camera.didUpdateThisFrame()) continue;
            ++updates;
            // The first engine frame after Play shows frame 0; the clock counts from there.
            auto expected = static_cast<int64_t>(i * c.dt * rate + 1e-6);
            EXPECT_EQ(Pixels(camera), PatternFrame(PatternKind::Checker, expected)) << "engine frame " << i;
        }
        EXPECT_EQ(updates, c.updates);
        engine::Object::DestroyImmediate(&camera);
    }
}

TEST_F(CameraTest, ImageSourceRepeatsThePicture) {
    Texture2D& picture = AssetStore::Create<Texture2D>(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) picture.SetPixel32(x, y, {uint8_t(x * 50), uint8_t(y * 100), 7, 200});
    }
    Write("picture.png", engine::EncodeToPNG(picture));
    // One flat colour, because JPEG is lossy: it comes back nearly unchanged and can be checked
    // against a small tolerance.
    Texture2D& solid = AssetStore::Create<Texture2D>(16, 8, engine::TextureFormat::RGB24);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) solid.SetPixel32(x, y, {30, 160, 220, 255});
    }
    Write("picture.jpg", engine::EncodeToJPG(solid, 95));
    CameraSystem::Configure({FileDevice("png", SourceKind::Image, root() / "picture.png", 60),
                             FileDevice("jpg", SourceKind::Image, root() / "picture.jpg", 60)});

    // A camera's frames are opaque: the picture's colours, without its transparency.
    Bytes opaque = Pixels(picture);
    // Every fourth byte is alpha. The picture was stored with 200, while the camera must deliver
    // 255.
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;

    CameraTexture& png = Camera("png", 60, 5, 3);
    ASSERT_TRUE(png.Play());
    EXPECT_EQ(png.width(), 5);
    EXPECT_EQ(png.height(), 3);
    Frames(1);
    ASSERT_TRUE(png.didUpdateThisFrame());
    EXPECT_EQ(Pixels(png), opaque);
    // Each tick delivers the picture again, over whatever was drawn on the texture.
    png.SetPixel32(0, 0, {1, 2, 3, 4});
    Frames(1);
    EXPECT_TRUE(png.didUpdateThisFrame());
    EXPECT_EQ(Pixels(png), opaque);

    CameraTexture& jpg = Camera("jpg", 60, 16, 8);
    ASSERT_TRUE(jpg.Play());
    Frames(1);
    ASSERT_TRUE(jpg.didUpdateThisFrame());
    // The picture was made as RGB24; the camera's format does not depend on that of its source.
    EXPECT_EQ(jpg.format(), engine::TextureFormat::RGBA32);
    ASSERT_EQ(jpg.width(), 16);
    for (engine::Color32 c : jpg.GetPixels32()) {
        ASSERT_NEAR(c.r, 30, 6);
        ASSERT_NEAR(c.g, 160, 6);
        ASSERT_NEAR(c.b, 220, 6);
        ASSERT_EQ(c.a, 255);
    }
}

TEST_F(CameraTest, JpegSourceIsSeenUprightByItsExifOrientation) {
    // Stored on its side (a phone held upright): left half red, right half blue, 16 x 8. Shown
    // upright by orientation 6 (a quarter clockwise) it is 8 x 16, red on top, blue below.
    Texture2D& stored = AssetStore::Create<Texture2D>(16, 8, engine::TextureFormat::RGB24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) stored.SetPixel32(x, y, x < 8 ? engine::Color32{220, 20, 20, 255} : engine::Color32{20, 20, 220, 255});
    Write("turned.jpg", testing_support::ExifJpeg(stored, 6, 95));
    CameraSystem::Configure({FileDevice("turned", SourceKind::Image, root() / "turned.jpg")});
    CameraTexture& camera = Camera("turned", 30, 8, 16);
    ASSERT_TRUE(camera.Play());
    Frames(1);
    ASSERT_EQ(camera.width(), 8);
    ASSERT_EQ(camera.height(), 16);
    // Rows count from the bottom, so y 13 of 16 lies in the upper half and y 2 in the lower. Both
    // are well away from the colour edge at y 8, where JPEG blurs, and 150 lies between the stored
    // levels 20 and 220.
    EXPECT_GT(At(camera, 4, 13).r, 150) << "red at the top";
    EXPECT_GT(At(camera, 4, 2).b, 150) << "blue at the bottom";
}

TEST_F(CameraTest, FrameSizeIsTheRequestOrTheNearestOfferedInTheRequestsOrientation) {
    // Lists no frame sizes, so it delivers whatever size is asked for.
    DeviceConfig any = PatternDevice("any", true, 30);
    DeviceConfig fixed = PatternDevice("fixed", false, 30);
    fixed.source.frameSizes = {{640, 480}, {720, 1280}, {1080, 1920}};
    struct Case {
        const DeviceConfig* device;
        int width, height;
        FrameSize expected;
    };
    // A request with one side 0, such as 1080 x 0, counts as none and gives the native size. 800 x
    // 1400 is 80 and 120 away from 720 x 1280, but 280 and 520 from 1080 x 1920. The square 1080 x
    // 1080 is 360 and 200 away from 720 x 1280, but 0 and 840 from 1080 x 1920.
    for (const Case& c : {Case{&any, 0, 0, {64, 48}}, Case{&any, 1080, 0, {64, 48}}, Case{&any, 1080, 1920, {1080, 1920}},
                          Case{&any, 7, 5, {7, 5}}, Case{&fixed, 0, 0, {64, 48}}, Case{&fixed, 1080, 1920, {1080, 1920}},
                          Case{&fixed, 800, 1400, {720, 1280}},
                          // The offered sizes turned to the request's: landscape, portrait, or as listed for a square.
                          Case{&fixed, 1280, 720, {1280, 720}}, Case{&fixed, 1920, 1080, {1920, 1080}},
                          Case{&fixed, 2520, 1080, {1920, 1080}}, Case{&fixed, 480, 600, {480, 640}},
                          Case{&fixed, 1080, 1080, {720, 1280}}}) {
        SCOPED_TRACE(c.device->name + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(ChooseFrameSize(*c.device, c.width, c.height), c.expected);
    }
    CameraSystem::Configure({fixed});
    // The same choice, now made through Play, must also reach the texture and the drawing.
    CameraTexture& camera = Camera("fixed", 30, 800, 1400);
    ASSERT_TRUE(camera.Play());
    Frames(1);
    EXPECT_EQ(camera.width(), 720);
    EXPECT_EQ(camera.height(), 1280);
    EXPECT_EQ(Pixels(camera), [] {
        Texture2D& t = AssetStore::Create<Texture2D>(0, 0);
        EXPECT_TRUE(DrawPattern(PatternKind::Checker, 720, 1280, 0, t));
        return Pixels(t);
    }()) << "the pattern is drawn at the frame size";
}

TEST_F(CameraTest, ImageIsScaledToCoverTheFrameAndCroppedNeverStretched) {
    // Red is the source column and green the source row, so every frame pixel tells where it was
    // read: a frame pixel's centre (i + 0.5) sits at x0 + (i + 0.5) / scale on the source, and an
    // average (or blend) of a linear ramp is the ramp at that point.
    struct Case {
        int sw, sh, fw, fh;
        double scale, x0, y0;
    };
    // The scale is the larger of the two side ratios, and the hidden part is split evenly. For 100
    // x 100 to 30 x 60 the ratios are 0.3 and 0.6, so the scale is 0.6; the frame shows 30 / 0.6 =
    // 50 source columns, and x0 is (100 - 50) / 2 = 25.
    for (const Case& c : {Case{160, 80, 40, 80, 1.0, 60, 0}, Case{160, 80, 20, 40, 0.5, 60, 0},
                          Case{160, 80, 80, 160, 2.0, 60, 0}, Case{80, 160, 80, 40, 1.0, 0, 60},
                          Case{80, 160, 60, 30, 0.75, 0, 60}, Case{100, 100, 30, 60, 0.6, 25, 0},
                          Case{150, 100, 50, 50, 0.5, 25, 0}}) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " -> " + std::to_string(c.fw) + "x" +
                     std::to_string(c.fh));
        Texture2D& picture = AssetStore::Create<Texture2D>(c.sw, c.sh);
        // No source side is longer than 160, so a column or row number fits in a colour byte.
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x) picture.SetPixel32(x, y, {uint8_t(x), uint8_t(y), 90, 255});
        Write("ramp.png", engine::EncodeToPNG(picture));
        CameraSystem::Configure({FileDevice("ramp", SourceKind::Image, root() / "ramp.png")});
        CameraTexture& camera = Camera("ramp", 30, c.fw, c.fh);
        ASSERT_TRUE(camera.Play());
        Frames(1);
        ASSERT_EQ(camera.width(), c.fw);
        ASSERT_EQ(camera.height(), c.fh);
        // The source position a frame pixel should show, as a pixel index, hence the final - 0.5.
        // The clamp matters at the picture's border: at scale 2, row 0 gives 0 + 0.25 - 0.5 =
        // -0.25, which no source pixel has, and becomes 0.
        auto at = [&](double start, int i, int size) {
            return std::clamp(start + (i + 0.5) / c.scale - 0.5, 0.0, size - 1.0);
        };
        int worst = 0;
        for (int y = 0; y < c.fh; ++y) {
            for (int x = 0; x < c.fw; ++x) {
                engine::Color32 p = At(camera, x, y);
                // Adding 0.5 before the cut to int rounds to the nearest level, so the limit of 1
                // below accepts a difference of less than 1.5.
                worst = std::max(worst, static_cast<int>(std::abs(p.r - at(c.x0, x, c.sw)) + 0.5));
                worst = std::max(worst, static_cast<int>(std::abs(p.g - at(c.y0, y, c.sh)) + 0.5));
                // Blue is the same everywhere in the source, so any other value means that
                // something from outside the picture was mixed in.
                ASSERT_EQ(p.b, 90);
            }
        }
        EXPECT_LE(worst, 1);
        engine::Object::DestroyImmediate(&camera);
    }
}

TEST_F(CameraTest, StopKeepsTheLastFrameAndPlayStartsOver) {
    CameraSystem::Configure({PatternDevice("a", true, 60), PatternDevice("b", false, 30)});
    CameraTexture& a = Camera("a");
    CameraTexture& b = Camera("b");
    ASSERT_TRUE(a.Play());
    ASSERT_TRUE(b.Play());
    Frames(4);
    // Four engine frames at 60 a second show frames 0 to 3 on a; b runs at 30 and shows 0, 0, 1,
    // 1.
    EXPECT_EQ(Pixels(a), PatternFrame(PatternKind::Checker, 3));
    EXPECT_EQ(Pixels(b), PatternFrame(PatternKind::Checker, 1));

    a.Stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FALSE(a.didUpdateThisFrame());
    EXPECT_DOUBLE_EQ(a.frameRate(), 0);
    Frames(1);
    EXPECT_FALSE(a.didUpdateThisFrame());
    EXPECT_TRUE(b.didUpdateThisFrame());  // the other camera goes on
    Frames(1);
    // Two more engine frames have passed, yet a still holds the picture it had when it was
    // stopped.
    EXPECT_EQ(Pixels(a), PatternFrame(PatternKind::Checker, 3));

    ASSERT_TRUE(a.Play());
    // The camera's clock starts anew with Play, so frame 0 comes back and not the one that would
    // be due without the stop.
    Frames(1);
    EXPECT_EQ(Pixels(a), PatternFrame(PatternKind::Checker, 0));

    // Destroying a playing camera, or resetting the system, leaves the others safe.
    engine::Object::Destroy(&a);
    Frames(2);
    CameraSystem::Reset();
    // The reset stops b but does not destroy it: the object still answers, and the next frame
    // brings it no picture.
    EXPECT_FALSE(b.isPlaying());
    Frames(1);
    EXPECT_FALSE(b.didUpdateThisFrame());
}

TEST_F(CameraTest, EachNewEngineDrivesTheCameras) {
    CameraSystem::Configure({PatternDevice("cam", true, 60)});
    ASSERT_TRUE(Camera("cam").Play());
    Frames(1);
    // The old engine goes before the new one is made. The assignment alone would build the new
    // engine first and have two alive at once.
    engine_.reset();  // destroys the camera with every other asset
    engine_ = std::make_unique<engine::Engine>();
    // Configure is not called again: the device list belongs to CameraSystem and outlives the
    // engine.
    CameraTexture& camera = Camera("cam");
    ASSERT_TRUE(camera.Play());
    Frames(2);
    EXPECT_TRUE(camera.didUpdateThisFrame());
    // Two frames of the new engine show index 1, so the new camera counts from its own start.
    EXPECT_EQ(Pixels(camera), PatternFrame(PatternKind::Checker, 1));
}

TEST_F(CameraTest, PermissionPolicies) {
    struct Case {
        PermissionPolicy policy;
        bool before;  // authorised before asking
        bool answer;
        bool after;
    };
    for (Case c : {Case{PermissionPolicy::Granted, true, true, true},
                   Case{PermissionPolicy::Denied, false, false, false},
                   Case{PermissionPolicy::AskAndGrant, false, true, true},
                   Case{PermissionPolicy::AskAndDeny, false, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        // An answer given in one round would otherwise still count in the next, where the state
        // before asking is checked.
        CameraSystem::Reset();
        CameraSystem::Configure({PatternDevice("cam", true, 60)});
        CameraSystem::SetPermissionPolicy(c.policy);
        EXPECT_EQ(Permission::HasUserAuthorizedPermission(Permission::kCamera), c.before);
        CameraTexture& camera = Camera("cam");
        {
            // The inner block ends this capture before the request, so it holds the messages of
            // the first Play alone.
            engine::LogCapture log;
            EXPECT_EQ(camera.Play(), c.before);
            // Compared for equality, so the message must appear when permission is missing and
            // must not appear when it is there.
            EXPECT_EQ(log.Contains("Camera \"cam\": the camera permission is not granted"), !c.before);
        }
        // Under the Granted policy the camera is playing by now; stopping it makes the second Play
        // below a fresh start in each case.
        camera.Stop();

        std::optional<bool> answer;
        // No real frame count is -1, so the comparison below cannot pass unless the callback has
        // stored a value.
        int64_t answeredAt = -1;
        Permission::RequestUserPermission(Permission::kCamera, [&](bool granted) {
            answer = granted;
            answeredAt = engine::Time::frameCount();
        });
        EXPECT_FALSE(answer.has_value());  // never inside the request
        // No engine frame has run since the request, so the answer must arrive in exactly the next
        // one.
        int64_t asked = engine::Time::frameCount();
        Frames(1);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.answer);
        EXPECT_EQ(answeredAt, asked + 1);
        EXPECT_EQ(Permission::HasUserAuthorizedPermission(Permission::kCamera), c.after);
        engine::LogCapture log;
        // Play asks for the permission state again on each call: the camera that was refused above
        // starts once the grant is in.
        EXPECT_EQ(camera.Play(), c.after);
        engine::Object::DestroyImmediate(&camera);
    }
}

TEST_F(CameraTest, PermissionEdgeCases) {
    CameraSystem::SetPermissionPolicy(PermissionPolicy::AskAndGrant);
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission("android.permission.READ_CONTACTS"));
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::kMicrophone)) << "the simulated microphone needs no grant";

    // Another permission is refused; an answer still pending when the system resets is dropped.
    engine::LogCapture log;
    // A list and not a flag, so a second answer to the same request, or one that should have been
    // dropped, shows in its size.
    std::vector<bool> answers;
    Permission::RequestUserPermission("android.permission.READ_CONTACTS",
                                      [&](bool g) { answers.push_back(g); });
    EXPECT_TRUE(log.Contains("android.permission.READ_CONTACTS"));
    Frames(1);
    EXPECT_EQ(answers, std::vector<bool>{false});

    Permission::RequestUserPermission(Permission::kCamera, [&](bool g) { answers.push_back(g); });
    CameraSystem::Reset();
    // The policy must be set again after the reset. With it, an answer that had survived would be
    // a grant, and would show both in the list and in the permission.
    CameraSystem::SetPermissionPolicy(PermissionPolicy::AskAndGrant);
    Frames(2);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Permission::kCamera));
}

TEST_F(CameraTest, UnreadableSourcesFailPlayWithTheReason) {
    Write("garbage.png", Bytes(300, 0x5a));
    // Starts as a PNG does but breaks off after 16 bytes, so looking at the first bytes is not
    // enough to refuse it.
    Bytes fakePng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    Write("cut.png", fakePng);
    Write("garbage.mp4", Bytes(5000, 0x33));
    DeviceConfig tiny = PatternDevice("tiny", false, 30);
    // The height stays 48, which is why the expected reason reads "0x48".
    tiny.source.width = 0;
    DeviceConfig noRate = PatternDevice("no-rate", false, 0);
    CameraSystem::Configure({FileDevice("no-image", SourceKind::Image, root() / "none.png"),
                             FileDevice("bad-image", SourceKind::Image, root() / "garbage.png"),
                             FileDevice("cut-image", SourceKind::Image, root() / "cut.png"),
                             FileDevice("no-video", SourceKind::Video, root() / "none.mp4"),
                             FileDevice("bad-video", SourceKind::Video, root() / "garbage.mp4"),
                             FileDevice("folder-video", SourceKind::Video, root()), tiny, noRate});
    struct Case {
        const char* device;
        const char* reason;
    };
    // The last name, "side", is in no configuration: it fails on the search for the device, while
    // the others fail on their source.
    for (Case c : {Case{"no-image", "none.png"}, Case{"bad-image", "garbage.png"},
                   Case{"cut-image", "cut.png"}, Case{"no-video", "none.mp4"},
                   Case{"bad-video", "garbage.mp4"}, Case{"folder-video", "Not a video file"},
                   Case{"tiny", "0x48"}, Case{"no-rate", "frame rate"}, Case{"side", "no camera device"}}) {
        SCOPED_TRACE(c.device);
        // Made anew in each round, so the count of exactly one entry below belongs to this device.
        engine::LogCapture log;
        CameraTexture& camera = Camera(c.device);
        std::string error;
        EXPECT_FALSE(camera.Play(&error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
        EXPECT_NE(log.entries()[0].message.find(std::string("Camera \"") + c.device + "\""),
                  std::string::npos)
            << log.entries()[0].message;
        // The text handed back to the caller is also part of the logged message, so the two cannot
        // tell different reasons.
        EXPECT_NE(log.entries()[0].message.find(error), std::string::npos);
        EXPECT_FALSE(camera.isPlaying());
        // A failed Play must not leave the camera in the system's list of running ones, where
        // these frames would drive it.
        Frames(3);
        EXPECT_FALSE(camera.didUpdateThisFrame());
        EXPECT_EQ(camera.width(), 0);
        EXPECT_TRUE(camera.GetRawTextureData().empty());
    }

    // With no devices at all the message differs from the one for an unknown name.
    CameraSystem::Reset();
    engine::LogCapture log;
    EXPECT_FALSE(Camera("").Play());
    EXPECT_TRUE(log.Contains("there is no camera device"));
}

// ---- Video sources, from clips made with the ffmpeg tool.



class CameraVideoTest : public CameraTest {
protected:
    void SetUp() override {
        ffmpeg_ = FindOnPath("ffmpeg");
        // A skip in SetUp also keeps the test body from running, so the tests may use ffmpeg_
        // without a check.
        if (!ffmpeg_) GTEST_SKIP() << "the ffmpeg tool is not installed; cannot make test videos";
        clip_ = root() / "clip.mp4";
        rotated_ = root() / "rotated.mp4";
        ASSERT_TRUE(
            (RunProgram(*ffmpeg_, {"-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-t",
                                  "1", "-pix_fmt", "yuv420p", clip_.string()}) == 0));
        // Copies the stream without encoding it again, so both clips hold the same pictures and
        // differ in their rotation tag.
        ASSERT_TRUE((RunProgram(*ffmpeg_, {"-nostdin", "-y", "-i", clip_.string(), "-c", "copy",
                                          "-metadata:s:v:0", "rotate=90", rotated_.string()}) == 0));
        // The reference pictures come from the engine's own decoder and not from the generator, so
        // lossy encoding plays no part and Shown can compare byte by byte.
        engine::VideoDecoder decoder;
        ASSERT_TRUE(decoder.Open(clip_));
        Texture2D& t = AssetStore::Create<Texture2D>(0, 0);
        while (decoder.ReadNextFrame(t) == engine::VideoReadResult::Frame) frames_.push_back(Pixels(t));
        // One second at 10 frames a second; the loop arithmetic in the tests relies on this count.
        ASSERT_EQ(frames_.size(), 10u);
    }
    // Which frame of the clip the camera shows; -1 for none.
    int Shown(const CameraTexture& camera) const {
        // Gives the first match, so it relies on the ten pictures being different, and on the
        // camera running at the clip's own size of 160 x 120.
        for (size_t i = 0; i < frames_.size(); ++i) {
            if (Pixels(camera) == frames_[i]) return static_cast<int>(i);
        }
        return -1;
    }
    std::optional<fs::path> ffmpeg_;
    fs::path clip_, rotated_;
    std::vector<Bytes> frames_;
};

TEST_F(CameraVideoTest, VideoAdvancesWithTimeAndLoops) {
    CameraSystem::Configure({FileDevice("video", SourceKind::Video, clip_, 60)});
    CameraTexture& camera = Camera("video", 60, 160, 120);
    ASSERT_TRUE(camera.Play());
    EXPECT_EQ(camera.width(), 160);
    EXPECT_EQ(camera.height(), 120);
    EXPECT_DOUBLE_EQ(camera.frameRate(), 10);  // the clip's own rate
    EXPECT_EQ(camera.videoRotationAngle(), 0);
    // 10 frames a second at 60 engine frames a second: a new frame every sixth engine frame.
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        bool expectUpdate = i % 6 == 0;
        ASSERT_EQ(camera.didUpdateThisFrame(), expectUpdate) << "engine frame " << i;
        // Engine frame 60 is video frame 10, which wraps round to picture 0; the 150 frames go
        // through the clip two and a half times.
        ASSERT_EQ(Shown(camera), i / 6 % 10) << "engine frame " << i;
    }
    // A long frame jumps ahead within the loop: 149/60 s + 3 s is frame 54 of the endless clip.
    eng().Step(3.0);
    EXPECT_TRUE(camera.didUpdateThisFrame());
    EXPECT_EQ(Shown(camera), 4);
    // Six engine frames are 0.1 s, one video frame: from 54 to 55, which is picture 5.
    Frames(6);
    EXPECT_EQ(Shown(camera), 5);
}

TEST_F(CameraVideoTest, WarmUpSkipsTheVideoFramesItCovers) {
    DeviceConfig device = FileDevice("video", SourceKind::Video, clip_, 60);
    device.source.warmUpFrames = 12;
    CameraSystem::Configure({device});
    CameraTexture& camera = Camera("video", 60, 160, 120);
    ASSERT_TRUE(camera.Play());
    // Warm-up is counted in the source's frames and not the engine's. Engine frames 0 to 71 cover
    // video frames 0 to 11, so the placeholder is still there; the next one is due video frame 12.
    Frames(72);  // twelve video frames at 10 a second
    EXPECT_EQ(camera.width(), CameraTexture::kWarmUpSide);
    Frames(1);
    ASSERT_EQ(camera.width(), 160);
    EXPECT_EQ(Shown(camera), 2) << "frame 12 of the looping clip";
}

TEST_F(CameraVideoTest, RotatedVideoIsDeliveredUpright) {
    engine::VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(rotated_));
    // Either direction is accepted, and the expected picture below is built from the value the
    // decoder reports.
    ASSERT_TRUE(decoder.rotation() == 90 || decoder.rotation() == 270) << decoder.rotation();
    // Frame 0 as a player shows it: the stored 160 x 120 frame turned by the video's rotation.
    Bytes upright = frames_[0];
    int w = 160, h = 120;
    // Changes w and h along with the bytes, so they are 120 and 160 afterwards.
    engine::TurnUprightByExif(upright, w, h, 4, engine::ExifOrientationOfClockwiseTurn(decoder.rotation()));
    ASSERT_EQ(w, 120);

    CameraSystem::Configure({FileDevice("video", SourceKind::Video, rotated_)});
    CameraTexture& camera = Camera("video", 60, 120, 160);
    ASSERT_TRUE(camera.Play());
    EXPECT_EQ(camera.videoRotationAngle(), 0) << "nothing is left for the application to turn";
    Frames(1);
    ASSERT_EQ(camera.width(), 120);
    ASSERT_EQ(camera.height(), 160);
    EXPECT_EQ(Pixels(camera), upright);
    // A half turn keeps the shape; frames of any requested size are turned too.
    const fs::path halfTurned = root() / "half.mp4";
    ASSERT_EQ(RunProgram(*ffmpeg_, {"-nostdin", "-y", "-i", clip_.string(), "-c", "copy", "-metadata:s:v:0",
                                    "rotate=180", halfTurned.string()}),
              0);
    Bytes turned = frames_[0];
    // The turn above swapped the two, so they are set back to the stored size.
    w = 160, h = 120;
    engine::TurnUprightByExif(turned, w, h, 4, 3);
    CameraSystem::Configure({FileDevice("half", SourceKind::Video, halfTurned)});
    CameraTexture& half = Camera("half", 60, 160, 120);
    ASSERT_TRUE(half.Play());
    Frames(1);
    EXPECT_EQ(Pixels(half), turned);
    // Plays the same device beside the first camera, at a quarter of the size each way, so that
    // turning and scaling happen together.
    CameraTexture& small = Camera("half", 60, 40, 30);
    ASSERT_TRUE(small.Play());
    Frames(1);
    EXPECT_EQ(small.width(), 40);
    EXPECT_EQ(small.height(), 30);
}

TEST_F(CameraVideoTest, TransparentVideoFramesAreDeliveredOpaque) {
    // A GIF whose right half is its transparent colour.
    const fs::path gif = root() / "half-clear.gif";
    ASSERT_EQ(RunProgram(*ffmpeg_, {"-nostdin", "-y", "-f", "lavfi", "-i",
                                    "color=c=red:size=16x8:rate=5:d=1,format=rgba,geq=r=255:g=0:b=0:a='if(lt(X,8),255,0)'",
                                    "-vf", "split[a][b];[a]palettegen=reserve_transparent=1[p];[b][p]paletteuse",
                                    gif.string()}),
              0);
    engine::VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(gif));
    Texture2D& decoded = AssetStore::Create<Texture2D>(0, 0);
    ASSERT_EQ(decoder.ReadNextFrame(decoded), engine::VideoReadResult::Frame);
    // Without a transparent pixel in the decoded clip, the check for opaque frames would pass
    // whatever the camera did.
    ASSERT_EQ(At(decoded, 12, 4).a, 0) << "the fixture has transparent pixels";

    CameraSystem::Configure({FileDevice("gif", SourceKind::Video, gif)});
    CameraTexture& camera = Camera("gif", 60, 16, 8);
    ASSERT_TRUE(camera.Play());
    Frames(1);
    ASSERT_TRUE(camera.didUpdateThisFrame());
    for (engine::Color32 c : camera.GetPixels32()) ASSERT_EQ(c.a, 255);
    // x 2 lies in the left half, which was opaque red from the start.
    EXPECT_EQ(At(camera, 2, 4).r, 255) << "colours are kept";
}

// Clips of other containers and depths (a QuickTime movie, ten bits a sample, a GIF) show the same
// picture as the eight-bit clip, within what their lossy encodings change.
TEST_F(CameraVideoTest, OtherContainersAndBitDepthsShowTheSamePicture) {
    struct Clip {
        const char* name;
        std::vector<std::string> options;
    };
    // The GIF gets no options: ffmpeg chooses its encoding from the file's extension.
    for (const Clip& c : {Clip{"movie.mov", {"-pix_fmt", "yuv420p"}},
                          Clip{"deep.mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p10le"}},
                          Clip{"deep.mkv", {"-c:v", "libx264", "-pix_fmt", "yuv444p10le"}}, Clip{"moving.gif", {}}}) {
        SCOPED_TRACE(c.name);
        const fs::path clip = root() / c.name;
        std::vector<std::string> args = {"-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-t", "1"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(clip.string());
        ASSERT_EQ(RunProgram(*ffmpeg_, args), 0);
        CameraSystem::Configure({FileDevice("clip", SourceKind::Video, clip)});
        CameraTexture& camera = Camera("clip", 60, 160, 120);
        ASSERT_TRUE(camera.Play());
        Frames(1);
        ASSERT_TRUE(camera.didUpdateThisFrame());
        const Bytes shown = Pixels(camera);
        // The loop below indexes both buffers with one counter, so they must be of equal length.
        ASSERT_EQ(shown.size(), frames_[0].size());
        double difference = 0;
        for (size_t i = 0; i < shown.size(); ++i) difference += std::abs(int(shown[i]) - int(frames_[0][i]));
        // The mean runs over all bytes, alpha included, so a few strongly changed pixels pass but
        // a different picture or swapped colours should not.
        EXPECT_LT(difference / shown.size(), 12.0);
    }
}

TEST_F(CameraVideoTest, VideoThatCannotBeDecodedStopsDelivering) {
    // The index at the front lets the file open; cut within its first frame, nothing decodes.
    fs::path whole = root() / "faststart.mp4";
    ASSERT_TRUE((RunProgram(*ffmpeg_, {"-nostdin", "-y", "-i", clip_.string(), "-c", "copy", "-movflags",
                                      "+faststart", whole.string()}) == 0));
    auto bytes = engine::files::ReadFile(whole);
    ASSERT_TRUE(bytes);
    bytes->resize(bytes->size() * 3 / 10);
    Write("cut.mp4", *bytes);
    CameraSystem::Configure({FileDevice("video", SourceKind::Video, root() / "cut.mp4")});

    engine::LogCapture log;
    CameraTexture& camera = Camera("video");
    // Opening needs the index alone, so Play succeeds and the failure shows up in the frames after
    // it.
    ASSERT_TRUE(camera.Play());
    Frames(30);
    // Thirty frames must give one message, not one each: after the failure the camera does not try
    // again.
    EXPECT_EQ(log.Count("Camera \"video\": Cannot decode any frame"), 1);
    EXPECT_EQ(log.Count("the camera delivers no more frames"), 1);
    // The camera still counts as playing, so a caller has to look at didUpdateThisFrame to notice
    // that no pictures come.
    EXPECT_TRUE(camera.isPlaying());
    EXPECT_FALSE(camera.didUpdateThisFrame());
    for (engine::Color32 c : camera.GetPixels32()) ASSERT_EQ(c.a, 0);  // still the cleared picture
}

TEST_F(CameraVideoTest, VideoFramesAreTheRequestedSizeCroppedNotStretched) {
    // 1280 x 720 with a white 200 x 200 square in the middle, asked for as a 360 x 640 portrait
    // frame: 640 / 720 of the height, the sides cut off, so the square is 178 pixels each way.
    fs::path wide = root() / "wide.mp4";
    ASSERT_TRUE((RunProgram(*ffmpeg_, {"-nostdin", "-y", "-f", "lavfi", "-i", "color=c=black:s=1280x720:r=10", "-vf",
                                      "drawbox=x=540:y=260:w=200:h=200:color=white:t=fill", "-t", "0.5",
                                      "-pix_fmt", "yuv420p", wide.string()}) == 0));
    CameraSystem::Configure({FileDevice("video", SourceKind::Video, wide)});
    CameraTexture& camera = Camera("video", 30, 360, 640);
    ASSERT_TRUE(camera.Play());
    for (int frame = 0; frame < 3; ++frame) {
        // These are engine frames 0, 3 and 6. At 10 video frames a second the last of them already
        // shows the second picture, so the crop is also checked on a frame that is not the first.
        Frames(frame == 0 ? 1 : 3);
        ASSERT_EQ(camera.width(), 360);
        ASSERT_EQ(camera.height(), 640);
        // The limits start inside out, so the first white pixel sets them all. With no white pixel
        // the width would be -1 - 360 + 1 = -360 and the check fails.
        int left = 360, right = -1, bottom = 640, top = -1;
        for (int y = 0; y < 640; ++y) {
            for (int x = 0; x < 360; ++x) {
                if (At(camera, x, y).g < 128) continue;
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
        }
        // 200 * 640 / 720 is 177.8. The tolerance allows for edges softened by scaling and by the
        // video encoding.
        EXPECT_NEAR(right - left + 1, 178, 3);
        EXPECT_NEAR(top - bottom + 1, 178, 3);
        // The middle of the columns 0 to 359 is 179.5; an uneven crop would move the square away
        // from it.
        EXPECT_NEAR((left + right) / 2.0, 179.5, 2);
        EXPECT_NEAR((bottom + top) / 2.0, 319.5, 2);
    }
}

}  // namespace

TEST_F(CameraTest, WarmUpShowsASmallPlaceholderBeforeTheRealFrames) {
    DeviceConfig device = PatternDevice("front", true, 60, PatternKind::Gradient);
    device.source.warmUpFrames = 3;
    CameraSystem::Configure({device});
    CameraTexture& camera = Camera("front", 60);
    ASSERT_TRUE(camera.Play());
    // The size is read before each step, so the placeholder must be in place straight after Play,
    // ahead of the first engine frame.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(camera.width(), CameraTexture::kWarmUpSide) << i;
        EXPECT_EQ(camera.height(), CameraTexture::kWarmUpSide) << i;
        Frames(1);
        EXPECT_TRUE(camera.didUpdateThisFrame()) << "a placeholder frame arrives " << i;
    }
    EXPECT_EQ(camera.width(), CameraTexture::kWarmUpSide);
    // The fourth engine frame is the first real one. The clock ran on during the warm-up, so it
    // shows index 3.
    Frames(1);
    EXPECT_EQ(camera.width(), 64);
    EXPECT_EQ(camera.height(), 48);
    EXPECT_EQ(Pixels(camera), PatternFrame(PatternKind::Gradient, 3)) << "the frame due now, not the first";

    camera.Stop();
    ASSERT_TRUE(camera.Play());
    // Read without an engine frame in between: Play itself replaces the 64 x 48 picture with the
    // placeholder's size.
    EXPECT_EQ(camera.width(), CameraTexture::kWarmUpSide) << "each start warms up again";
}
