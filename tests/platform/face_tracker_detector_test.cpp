// The face-tracking library's detector mode on real pictures: photographs scaled, mirrored, turned and
// placed in frames of several shapes, several faces in one frame, pictures without faces, rotated
// frames, and faces keeping their slots from frame to frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/gfx/image_codec.h"
#include "face_tracker_support.h"
#include "platform/facetracker/face_model.h"
#include "support/face_pictures.h"

namespace face_tracker_test {
namespace {

using nlohmann::json;

// The face in astronaut.png (512 x 512), measured once with the frontal-face cascade of opencv-data
// (scale step 1.1, 5 neighbours): left 177, top 66, 95 x 95 pixels, so its centre is (224.5, 113.5)
// from the top-left corner.
constexpr float kFaceCentreX = 224.5f;
constexpr float kFaceCentreY = 113.5f;
constexpr float kFaceWidth = 95.0f;

struct Grey {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // bottom row first

    uint8_t& at(int x, int row) { return pixels[static_cast<size_t>(row) * width + x]; }
    uint8_t at(int x, int row) const { return pixels[static_cast<size_t>(row) * width + x]; }
};

Grey Astronaut() {
    std::ifstream in(OSTREL_SHARED_DIR "/testdata/faces/astronaut.png", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::DecodedImage image = engine::DecodeImage(bytes);
    EXPECT_TRUE(image.ok) << image.error;
    EXPECT_EQ(image.format, engine::TextureFormat::RGBA32);
    Grey g{image.width, image.height, {}};
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const float y =
            0.299f * image.pixels[i] + 0.587f * image.pixels[i + 1] + 0.114f * image.pixels[i + 2];
        g.pixels.push_back(static_cast<uint8_t>(std::lround(y)));
    }
    return g;
}

Grey Filled(int width, int height, uint8_t value) {
    return {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, value)};
}

// The picture turned counter-clockwise by 90 degrees, seen top row up.
Grey TurnedCounterClockwise(Grey g) {
    Grey out = Filled(g.height, g.width, 0);
    for (int row = 0; row < g.height; ++row)
        for (int x = 0; x < g.width; ++x) out.at(g.height - 1 - row, x) = g.at(x, row);
    return out;
}

// The picture turned counter-clockwise (seen top row up) by a small angle about the face's centre;
// corners that come from outside are grey.
Grey Tilted(const Grey& g, float degrees) {
    Grey out = Filled(g.width, g.height, 128);
    const float a = degrees * 3.14159265f / 180.0f;
    const float cx = kFaceCentreX;
    const float cy = g.height - 1 - kFaceCentreY;  // rows count from the bottom
    for (int row = 0; row < g.height; ++row) {
        for (int x = 0; x < g.width; ++x) {
            const float dx = x - cx, dy = row - cy;
            const int sx = static_cast<int>(std::lround(cx + std::cos(a) * dx + std::sin(a) * dy));
            const int sy = static_cast<int>(std::lround(cy - std::sin(a) * dx + std::cos(a) * dy));
            if (sx >= 0 && sx < g.width && sy >= 0 && sy < g.height) out.at(x, row) = g.at(sx, sy);
        }
    }
    return out;
}

// src pasted with its left edge at column x of dst (same height).
void Paste(Grey& dst, const Grey& src, int x) {
    for (int row = 0; row < src.height; ++row)
        for (int c = 0; c < src.width; ++c) dst.at(x + c, row) = src.at(c, row);
}

struct Point {
    float x;
    float y;  // from the top
};

// The default field of view's focal length: 1.5 times the picture's shorter side.
float Focal(int width, int height) { return 1.5f * std::min(width, height); }

// Where the head's translation projects in the picture.
Point Projected(const std::array<float, 3>& t, int width, int height) {
    const float focal = Focal(width, height);
    return {0.5f * width - t[0] * focal / t[2], 0.5f * height - t[1] * focal / t[2]};
}

// A tracked face's centre and width in the picture, from its translation.
struct Found {
    Point centre;
    float width;
};

std::vector<Found> TrackedFaces(int width, int height) {
    std::vector<Found> out;
    const std::array<int, 4> status = Status();
    for (int slot = 0; slot < abi::kMaxFaces; ++slot) {
        if (status[slot] != abi::kStatusTracked) continue;
        const std::array<float, 3> t = Translation(slot);
        out.push_back({Projected(t, width, height),
                       Focal(width, height) * 0.16f / (t[2] - platform::facemodel::kOutlineDepth)});
    }
    return out;
}

const std::vector<testing_support::FacePicture>& Pictures() {
    static const std::vector<testing_support::FacePicture> pictures = testing_support::FacePictureSet();
    return pictures;
}

class DetectorTracker : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Library().loaded()) << Library().error(); }
    void Init(json detector = json::object(), int maxFaces = 4) {
        json config = {{"mode", "detector"}, {"detector", detector}};
        Library().InitTracker(folder_.Write("detector.json", config.dump()).c_str(), maxFaces);
    }
    void Track(Grey& g, int rotation = 0, int format = abi::kFrameFormatR8) {
        TrackFrame(g.pixels, g.width, g.height, rotation, format);
    }
    void ExpectAstronautFace(int slot, int width = 512, int height = 512, float offsetX = 0.0f) {
        const std::array<float, 3> t = Translation(slot);
        const Point p = Projected(t, width, height);
        EXPECT_NEAR(p.x, kFaceCentreX + offsetX, 0.1f * kFaceWidth);
        EXPECT_NEAR(p.y, kFaceCentreY, 0.1f * kFaceWidth);
        // Distance from the face's width: 0.16 m over 95 pixels, plus the head's depth behind its outline.
        const float distance = Focal(width, height) * 0.16f / kFaceWidth + 0.022f;
        EXPECT_NEAR(t[2], distance, 0.1f * distance);
    }

    ScratchFolder folder_;
    Grey astronaut_ = Astronaut();
};

TEST_F(DetectorTracker, PhotographTracksOneFaceAtItsPlaceInEveryRotation) {
    Init();
    for (int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE("rotation " + std::to_string(rotation));
        // A picture turned counter-clockwise by the rotation, which the tracker turns back.
        Grey frame = astronaut_;
        for (int turn = 0; turn < rotation / 90; ++turn) frame = TurnedCounterClockwise(frame);
        for (int repeat = 0; repeat < 3; ++repeat) {
            Track(frame, rotation);
            EXPECT_EQ(Status(), (std::array<int, 4>{1, 0, 0, 0}));
        }
        ExpectAstronautFace(0);
        const std::array<float, 3> r = Rotation(0);
        EXPECT_EQ(r[0], 0.0f);
        EXPECT_EQ(r[1], 0.0f);
        EXPECT_LT(std::abs(r[2]), 0.2f) << "an upright face";
        const std::vector<float> aus = ActionUnits(0);
        EXPECT_GE(aus[abi::kJawDrop], 0.0f);
        EXPECT_LE(aus[abi::kJawDrop], 1.0f);
        for (int i = 0; i < abi::kActionUnitCount; ++i) {
            if (i != abi::kJawDrop) {
                EXPECT_EQ(aus[i], 0.0f) << i;
            }
        }
    }
}

TEST_F(DetectorTracker, EachFaceOfThePicturesIsFoundAtItsPlaceAndNothingElse) {
    for (const testing_support::FacePicture& picture : Pictures()) {
        SCOPED_TRACE(picture.name);
        Init();
        std::vector<uint8_t> grey = picture.GreyBottomFirst();
        // Several frames: a face holds its slot, and nothing else appears.
        for (int frame = 0; frame < 3; ++frame) {
            TrackFrame(grey, picture.width(), picture.height());
            const std::vector<Found> found = TrackedFaces(picture.width(), picture.height());
            EXPECT_EQ(found.size(), picture.faces.size()) << "frame " << frame;
            for (const testing_support::FacePlace& face : picture.faces) {
                auto near = std::find_if(found.begin(), found.end(), [&](const Found& f) {
                    return std::hypot(f.centre.x - face.x, f.centre.y - face.y) < 0.15f * face.width;
                });
                ASSERT_NE(near, found.end()) << "no face near (" << face.x << ", " << face.y << "), frame "
                                             << frame;
                EXPECT_GT(near->width, 0.7f * face.width) << "frame " << frame;
                EXPECT_LT(near->width, 1.4f * face.width);
            }
        }
    }
}

TEST_F(DetectorTracker, AFaceJustBelowTheBetweenSearchFloorKeepsItsWidthBetweenFullSearches) {
    // In a 1280 x 720 frame the whole frame is searched from 36 pixels every fourth frame and from 72
    // between; faces of 70 are tracked in every frame at their own width, not at the width of the
    // larger windows that also fire on them.
    using testing_support::Layer;
    std::vector<Layer> heads;
    for (const Point centre : {Point{150, 260}, Point{1150, 540}}) {
        Layer head{&testing_support::Astronaut(), 98, 0, 252, 250};
        head.x = centre.x, head.y = centre.y, head.scale = 70.0f / 95;
        heads.push_back(head);
    }
    const testing_support::FacePicture picture = testing_support::Compose("faces of 70", 1280, 720, heads);
    ASSERT_EQ(picture.faces.size(), 2u);
    Init();
    std::vector<uint8_t> grey = picture.GreyBottomFirst();
    for (int frame = 0; frame < 8; ++frame) {
        TrackFrame(grey, picture.width(), picture.height());
        const std::vector<Found> found = TrackedFaces(picture.width(), picture.height());
        for (const testing_support::FacePlace& face : picture.faces) {
            auto near = std::find_if(found.begin(), found.end(), [&](const Found& f) {
                return std::hypot(f.centre.x - face.x, f.centre.y - face.y) < 0.15f * face.width;
            });
            ASSERT_NE(near, found.end()) << "no face near (" << face.x << ", " << face.y << "), frame " << frame;
            EXPECT_NEAR(near->width, face.width, 0.15f * face.width) << "frame " << frame;
        }
    }
}

TEST_F(DetectorTracker, AFaceIsAtTheSameDistanceInAPortraitAndALandscapeFrame) {
    // The camera's focal length belongs to the frame's shorter side, so a frame turned on its side
    // (a device held sideways) sees the same face at the same distance and place.
    Init();
    Grey portrait = Filled(512, 1024, 128);
    for (int row = 0; row < 512; ++row)
        for (int x = 0; x < 512; ++x) portrait.at(x, row + 512) = astronaut_.at(x, row);
    Grey landscape = Filled(1024, 512, 128);
    Paste(landscape, astronaut_, 256);
    Track(portrait);
    ASSERT_EQ(Status()[0], 1);
    const std::array<float, 3> upright = Translation(0);
    Init();  // a new slot, not the upright face held over a missed frame
    Track(landscape);
    ASSERT_EQ(Status()[0], 1);
    const std::array<float, 3> sideways = Translation(0);
    EXPECT_NEAR(sideways[2], upright[2], 0.05f * upright[2]);
    ExpectAstronautFace(0, 1024, 512, 256);
}

TEST_F(DetectorTracker, RollFollowsTheTiltOfTheEyes) {
    Init();
    Track(astronaut_);
    ASSERT_EQ(Status()[0], 1);
    const float upright = Rotation(0)[2];
    for (float degrees : {10.0f, -10.0f}) {
        Grey tilted = Tilted(astronaut_, degrees);
        Track(tilted);
        ASSERT_EQ(Status()[0], 1) << degrees;
        const float change = (Rotation(0)[2] - upright) * 180.0f / 3.14159265f;
        EXPECT_NEAR(change, degrees, 4.0f) << "counter-clockwise is positive";
    }
}

TEST_F(DetectorTracker, PicturesWithoutAFaceTrackNothing) {
    Grey gradient = Filled(320, 240, 0);
    for (int row = 0; row < gradient.height; ++row)
        for (int x = 0; x < gradient.width; ++x)
            gradient.at(x, row) = static_cast<uint8_t>((x * 255) / gradient.width);
    Grey noise = Filled(320, 240, 0);
    uint32_t state = 12345;
    for (uint8_t& p : noise.pixels) {
        state = state * 1664525u + 1013904223u;
        p = static_cast<uint8_t>(state >> 24);
    }
    Grey grey = Filled(320, 240, 128);
    Init();
    for (Grey* g : {&gradient, &noise, &grey}) {
        Track(*g);
        EXPECT_EQ(Status(), (std::array<int, 4>{0, 0, 0, 0}));
    }
}

TEST_F(DetectorTracker, OtherFrameFormatsAreRefused) {
    Init();
    for (int format : {0, 4, 63}) {
        Track(astronaut_, 0, format);
        EXPECT_EQ(Status(), (std::array<int, 4>{0, 0, 0, 0})) << "format " << format;
    }
    Track(astronaut_);
    EXPECT_EQ(Status(), (std::array<int, 4>{1, 0, 0, 0}));
}

TEST_F(DetectorTracker, FacesKeepTheirSlotsAndAreDroppedAfterMissedFrames) {
    Init({{"maxMissedFrames", 2}});
    Grey both = Filled(1024, 512, 128);
    Paste(both, astronaut_, 0);
    Paste(both, astronaut_, 512);
    Grey rightOnly = Filled(1024, 512, 128);
    Paste(rightOnly, astronaut_, 512);
    Grey none = Filled(1024, 512, 128);

    Track(both);
    ASSERT_EQ(Status(), (std::array<int, 4>{1, 1, 0, 0}));
    ExpectAstronautFace(0, 1024, 512);
    ExpectAstronautFace(1, 1024, 512, 512.0f);

    // The right face stays in its slot; the left one is held with its last pose for one missed frame.
    const std::array<float, 3> left = Translation(0);
    Track(rightOnly);
    EXPECT_EQ(Status(), (std::array<int, 4>{1, 1, 0, 0}));
    EXPECT_EQ(Translation(0), left);
    ExpectAstronautFace(1, 1024, 512, 512.0f);
    Track(rightOnly);
    EXPECT_EQ(Status(), (std::array<int, 4>{0, 1, 0, 0}));
    ExpectAstronautFace(1, 1024, 512, 512.0f);

    // A face that comes back takes the lowest free slot.
    Track(both);
    EXPECT_EQ(Status(), (std::array<int, 4>{1, 1, 0, 0}));
    ExpectAstronautFace(0, 1024, 512);
    ExpectAstronautFace(1, 1024, 512, 512.0f);

    Track(none);
    Track(none);
    EXPECT_EQ(Status(), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(DetectorTracker, ALookAlikeInAFacesPlaceLosesItWhileAFaceThatStaysIsFoundInEveryFrame) {
    // Two copies of the photograph; then the right one's face is covered by something the detector
    // does not take for a face. Between full searches (every fourth frame) a candidate where a face
    // was found the frame before is not confirmed again, so a look-alike may hold the slot until the
    // next full search, and is dropped after the default 3 missed frames from it. The left face moves
    // to and fro by more than the place tolerance, so a pose held over a missed frame shows.
    constexpr int kWidth = 1040, kHeight = 512, kRight = 528, kStep = 16;
    constexpr int kSide = 135, kLeft = 157, kTop = 46;  // the covered square around the face, from the top
    constexpr int kCoveredFrames = 7, kGoneBy = 6;  // a full search within 4 frames, then 2 more missed
    // A square of the photograph from (x, y), from the top.
    const auto crop = [&](int x, int y) {
        Grey g = Filled(kSide, kSide, 0);
        for (int row = 0; row < kSide; ++row)
            for (int c = 0; c < kSide; ++c)
                g.at(c, kSide - 1 - row) = astronaut_.at(x + c, astronaut_.height - 1 - y - row);
        return g;
    };
    // The face at a twelfth of its contrast: its first checks pass now and then, the whole detector
    // never takes it.
    Grey faint = crop(kLeft, kTop);
    for (uint8_t& p : faint.pixels) p = static_cast<uint8_t>(128 + (p - 128) / 12);
    const struct {
        const char* name;
        Grey patch;
        std::vector<int> coveredAfter;  // frames; a full search in the first, fifth and every fourth
    } lookAlikes[] = {
        {"flat", Filled(kSide, kSide, 128), {5}},
        {"suit", crop(150, 330), {6}},
        {"faint face", faint, {4, 5, 6, 7}},
    };
    const auto frame = [&](int index, const Grey* cover) {
        Grey g = Filled(kWidth, kHeight, 128);
        Paste(g, astronaut_, index % 2 * kStep);
        Paste(g, astronaut_, kRight);
        if (cover)
            for (int row = 0; row < kSide; ++row)
                for (int c = 0; c < kSide; ++c)
                    g.at(kRight + kLeft + c, kHeight - kTop - kSide + row) = cover->at(c, row);
        return g;
    };
    for (const auto& lookAlike : lookAlikes) {
        SCOPED_TRACE(lookAlike.name);
        Init();
        for (int f = 0; f < 3; ++f) {
            Grey g = frame(f, &lookAlike.patch);
            Track(g);
            ASSERT_EQ(Status(), (std::array<int, 4>{1, 0, 0, 0})) << "the detector takes it for a face";
        }
        for (int before : lookAlike.coveredAfter) {
            SCOPED_TRACE("covered after " + std::to_string(before) + " frames");
            Init();
            int index = 0;
            for (; index < before; ++index) {
                Grey g = frame(index, nullptr);
                Track(g);
                ASSERT_EQ(Status(), (std::array<int, 4>{1, 1, 0, 0})) << "frame " << index;
            }
            int gone = 0;
            for (int covered = 1; covered <= kCoveredFrames; ++covered, ++index) {
                Grey g = frame(index, &lookAlike.patch);
                Track(g);
                ASSERT_EQ(Status()[0], 1) << "covered frame " << covered;
                ExpectAstronautFace(0, kWidth, kHeight, static_cast<float>(index % 2 * kStep));
                if (gone == 0 && Status()[1] == 0) gone = covered;
                EXPECT_TRUE(gone == 0 || Status()[1] == 0) << "back at covered frame " << covered;
            }
            EXPECT_NE(gone, 0) << "held past " << kCoveredFrames << " frames";
            EXPECT_LE(gone, kGoneBy);
        }
    }
}

TEST_F(DetectorTracker, MaxFacesLimitsTheSlots) {
    Init(json::object(), 1);
    Grey both = Filled(1024, 512, 128);
    Paste(both, astronaut_, 0);
    Paste(both, astronaut_, 512);
    Track(both);
    EXPECT_EQ(Status(), (std::array<int, 4>{1, 0, 0, 0}));
}

TEST_F(DetectorTracker, CascadeFilesAreFoundBesideTheConfiguration) {
    const fs::path source = "/usr/share/opencv4/haarcascades";
    fs::create_directories(folder_.path() / "cascades");
    fs::copy_file(source / "haarcascade_frontalface_alt2.xml", folder_.path() / "cascades" / "face.xml");
    fs::copy_file(source / "haarcascade_frontalface_default.xml", folder_.path() / "cascades" / "again.xml");
    Init({{"faceCascade", "cascades/face.xml"}, {"confirmCascade", "cascades/again.xml"}});
    Track(astronaut_);
    EXPECT_EQ(Status(), (std::array<int, 4>{1, 0, 0, 0}));
    ExpectAstronautFace(0);
}

}  // namespace
}  // namespace face_tracker_test
