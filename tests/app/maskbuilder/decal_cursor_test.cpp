/*
 * Checks the decal cursor on a bare game object, without the builder's canvas. Each test gets a
 * fresh cursor from the fixture, then feeds it finger calls in the order MoveStarted,
 * MoveFingerHandler, MoveEnded, or asks PaintAt directly for a ray hit. The results are read from
 * MousePosition, from the static externalPlaceStamp event and from onHit. The screen is taken as
 * 1080 by 1920, and the expected distances rest on a frame of 1/60 second.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/physics/box_collider.h"
#include "maskbuilder/drawing/decal_hit_screen.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using MaskBuilder::DecalHitScreen;

namespace {

class DecalCursorTest : public testing_support::EngineTest {
protected:
    DecalCursorTest() {
        cursor = &GameObject::Create("decal").AddComponent<DecalHitScreen>();
        Frames(1);
    }
    DecalHitScreen* cursor = nullptr;
};

TEST_F(DecalCursorTest, StartsAt30By50PercentAndMovesOnlyForDragsBegunInTheMiddleBand) {
    EXPECT_FLOAT_EQ(cursor->MousePosition.x, 0.3f * 1080);
    EXPECT_FLOAT_EQ(cursor->MousePosition.y, 0.5f * 1920);
    struct Case {
        float startHeight;  // fraction of the screen
        bool moves;
    };
    for (const Case c : {Case{0.2f, false}, Case{0.5f, true}, Case{0.95f, false}}) {
        const Vector2 before = cursor->MousePosition;
        // Of the start heights 384, 960 and 1824 only 960 lies in the band. The drag is purely
        // sideways, so y must stay put in every case.
        cursor->MoveStarted({540, c.startHeight * 1920});
        cursor->MoveFingerHandler({1, 0});
        EXPECT_EQ(cursor->MousePosition.x != before.x, c.moves) << c.startHeight;
        EXPECT_EQ(cursor->MousePosition.y, before.y);
        cursor->MoveEnded();
    }
    // Relative to the finger: one inch of travel times the frame time and the speed.
    cursor->MovingSpeed = 60 * 420;
    const Vector2 before = cursor->MousePosition;
    cursor->MoveStarted({540, 960});
    // 1 inch * 1/60 s * 25200 = 420 pixels, taken from y because the travel is negative.
    cursor->MoveFingerHandler({0, -1});
    EXPECT_NEAR(cursor->MousePosition.y, before.y - 420, 1e-2f);
}

TEST_F(DecalCursorTest, AQuickShortTouchCountsAsATapAndASlowDragDoesNot) {
    int taps = 0;
    MaskBuilder::DrawingController::externalPlaceStamp.Create().Add([&taps] { ++taps; });
    cursor->MoveStarted({540, 960});
    cursor->MoveFingerHandler({0.1f, 0.1f});
    cursor->MoveEnded();
    EXPECT_EQ(taps, 1);
    cursor->MoveStarted({540, 960});
    // Total travel is about 0.15, close to the 0.14 of the tap above, so here it is the time that
    // rules out a tap.
    for (int i = 0; i < 15; ++i) cursor->MoveFingerHandler({0.01f, 0});  // a quarter second
    cursor->MoveEnded();
    EXPECT_EQ(taps, 1);
    cursor->MoveStarted({540, 960});
    cursor->MoveFingerHandler({1.5f, 0});
    cursor->MoveEnded();
    EXPECT_EQ(taps, 1) << "moved too far";
    // The event is static and the handler holds a reference to the local taps, so it must be
    // removed before the test returns.
    MaskBuilder::DrawingController::externalPlaceStamp.get()->Clear();
}

// The decal faces into the surface it meets, or along the camera's ray; a miss hands on nothing.
TEST_F(DecalCursorTest, TheDecalFacesAgainstTheHitNormalOrAlongTheRay) {
    GameObject& eye = GameObject::Create("camera");
    cursor->Camera = &eye.AddComponent<Camera>();
    eye.transform().SetPosition({0, 0, -2});
    // Turning the wall 40 degrees tells the two modes apart: with an unturned wall the inverted
    // normal and the ray would both be forward.
    const Quaternion turn = Quaternion::Euler(0, 40, 0);
    GameObject& wall = GameObject::Create("wall");
    wall.AddComponent<BoxCollider>();
    wall.transform().SetRotation(turn);
    cursor->Layers = ~0;
    Vector3 facing;
    int hits = 0;
    cursor->onHit.Add([&](bool, Collider*, Vector3, Quaternion rotation, float) {
        facing = rotation * Vector3::forward;
        ++hits;
    });
    Frames(1);
    struct Case {
        DecalHitScreen::NormalType normal;
        Vector3 facing;
    };
    // The face towards the camera looks along turn * back; the ray at the middle goes straight on.
    for (const Case c : {Case{DecalHitScreen::NormalType::HitNormal, turn * Vector3::forward},
                         Case{DecalHitScreen::NormalType::RayDirection, Vector3::forward}}) {
        cursor->Normal = c.normal;
        ASSERT_TRUE(cursor->PaintAt({540, 960}, false, 1, cursor));
        EXPECT_LT((facing - c.facing).magnitude(), 1e-3f) << static_cast<int>(c.normal);
    }
    const int before = hits;
    EXPECT_FALSE(cursor->PaintAt({5, 5}, false, 1, cursor)) << "past the wall";
    EXPECT_EQ(hits, before);
}

}  // namespace
