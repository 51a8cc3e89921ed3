// The camera step: following the heroine with its per-step limits, the map
// clamp, the stick's look offset, the up-look, the shake and the dash
// counters, as one table of cases.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "gameplay/entity.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/map.h"
#include "runtime/config.h"
#include "runtime/input.h"

namespace {

Entity heroine;
InputFrame controls;

struct CameraCase {
    const char *name;
    std::function<void()> setup;
    std::function<void(int step)> beforeStep;   // may change the input per step
    int steps;
    std::function<void(int step)> check;        // after each step
};

void Reset()
{
    memset(&heroine, 0, sizeof heroine);
    memset(&controls, 0, sizeof controls);
    heroine.type = OBJ_GIRL;
    heroine.health = 100;
    heroine.action = 1;
    girl = &heroine;
    activeControls = &controls;
    mapWidth = 400;
    mapHeight = 200;
    SCREEN_X = 1280;
    SCREEN_Y = 720;
    timeScale = 1.0f;
    cameraFollowX = 1000.0f;
    cameraFollowY = 1000.0f;
    cameraX = cameraY = 0.0f;
    memset(&cameraLook, 0, sizeof cameraLook);
    cameraShake = { 0.0f, 0.0f };
    upLookHold = 0;
    cameraPrevAction = 1;
    dashTrailLength = 0;
    girlDashFrames = 0;
    girlDashing = 0;
    trailPhase = 0;
}

// The heroine exactly where the follow point wants her.
void OnTarget()
{
    heroine.x = cameraFollowX + 853.5f;
    heroine.y = cameraFollowY + 560.0f;
}

} // namespace

TEST(Camera, EdgeCases)
{
    std::vector<int> offsets;
    std::vector<float> camXs;
    const CameraCase cases[] = {
        { "100 units right, standing, no dash: 12 units",
          [] { heroine.x = 1000.0f + 853.5f + 100.0f; heroine.y = 1560.0f; }, nullptr, 1,
          [](int) { EXPECT_EQ(cameraFollowX, 1012.0f); EXPECT_EQ(cameraX, 1012.0f); } },
        { "running at 20 with the target 100 ahead: 21 units",
          [] { heroine.x = 1000.0f + 853.5f + 100.0f; heroine.y = 1560.0f; heroine.vx = 20.0f; }, nullptr, 1,
          [](int) { EXPECT_EQ(cameraFollowX, 1021.0f); } },
        { "30 units left: -12",
          [] { heroine.x = 1000.0f + 853.0f - 30.0f; heroine.y = 1560.0f; }, nullptr, 1,
          [](int) { EXPECT_EQ(cameraFollowX, 988.0f); } },
        { "a dash limits the horizontal step to 12 even when running",
          [] { heroine.x = 1000.0f + 853.5f + 300.0f; heroine.y = 1560.0f; heroine.vx = 48.0f; dashTrailLength = 3; },
          nullptr, 1, [](int) { EXPECT_EQ(cameraFollowX, 1012.0f); } },
        { "a vertical gap of 300 without dash moves 150 at once",
          [] { OnTarget(); heroine.y += 300.0f; }, nullptr, 1,
          [](int) { EXPECT_EQ(cameraFollowY, 1150.0f); EXPECT_EQ(cameraFollowX, 1000.0f); } },
        { "with dashTrailLength 3 the vertical step is at most 12",
          [] { OnTarget(); heroine.y += 300.0f; dashTrailLength = 3; girlDashing = 1; }, nullptr, 1,
          [](int) { EXPECT_EQ(cameraFollowY, 1012.0f); } },
        { "a 100 x 50 map at 1280 x 720 keeps the follow point within 0..1919 and 0..879",
          [] { mapWidth = 100; mapHeight = 50; cameraFollowX = 1915.0f; cameraFollowY = 870.0f;
               heroine.x = 9000.0f; heroine.y = 9000.0f; }, nullptr, 1,
          [](int) { EXPECT_EQ(cameraFollowX, 1919.0f); EXPECT_EQ(cameraFollowY, 879.0f); } },
        { "and at its top-left corner 0, 0",
          [] { mapWidth = 100; mapHeight = 50; cameraFollowX = 5.0f; cameraFollowY = 5.0f;
               heroine.x = 10.0f; heroine.y = 10.0f; }, nullptr, 1,
          [](int) { EXPECT_EQ(cameraFollowX, 0.0f); EXPECT_EQ(cameraFollowY, 0.0f); } },
        { "a map narrower than the window gives a negative follow point",
          [] { mapWidth = 30; mapHeight = 50; cameraFollowX = 0.0f; heroine.x = 500.0f; heroine.y = 1560.0f; }, nullptr, 1,
          [](int) { EXPECT_EQ(cameraFollowX, (float)(30 * 32 - 1 - 1280)); } },
        { "stick held right from rest: the offset rises 42, 39, 36",
          [&offsets] { OnTarget(); offsets.clear(); },
          [](int) { controls.camX = 1; }, 3,
          [&offsets](int step) {
              offsets.push_back(cameraLook.offsetX);
              EXPECT_EQ(cameraX - cameraFollowX, (float)cameraLook.offsetX);
              if (step == 2) { EXPECT_EQ(offsets, (std::vector<int>{ 42, 81, 117 })); }
          } },
        { "stick released: lookX falls by 0.1 a step while the target stays; then 5 % decay",
          [] { OnTarget(); cameraLook.lookX = 0.2f; cameraLook.offsetX = 500; }, nullptr, 3,
          [](int step) {
              if (step == 0) { EXPECT_FLOAT_EQ(cameraLook.lookX, 0.1f); EXPECT_EQ(cameraLook.offsetX, 507); }
              if (step == 1) { EXPECT_EQ(cameraLook.lookX, 0.0f); EXPECT_EQ(cameraLook.offsetX, 481); }
              if (step == 2) { EXPECT_EQ(cameraLook.offsetX, 456); }
          } },
        { "stick down looks down, offsetY eases toward +320",
          [] { OnTarget(); }, [](int) { controls.camY = 1; }, 1,
          [](int) { EXPECT_NEAR(cameraLook.lookY, -0.1f, 1e-6f); EXPECT_EQ(cameraLook.offsetY, 22); } },
        { "up attack held from rest: two steps of delay, then -11, -21, -31 toward -216",
          [] { OnTarget(); heroine.action = 38; cameraPrevAction = 1; }, nullptr, 50,
          [](int step) {
              const int expect[5] = { 0, 0, -11, -21, -31 };
              if (step < 5) { EXPECT_EQ(cameraLook.offsetY, expect[step]) << "step " << step; }
              if (step == 1) { EXPECT_EQ(upLookHold, 1); }
              if (step == 48) { EXPECT_GT(cameraLook.offsetY, -216); }
              if (step == 49) { EXPECT_EQ(cameraLook.offsetY, -216); }
          } },
        { "looking up and the up attack count as one",
          [] { OnTarget(); heroine.action = 37; cameraPrevAction = 38; upLookHold = 1; }, nullptr, 1,
          [](int) { EXPECT_EQ(cameraLook.offsetY, -11); } },
        { "offsets of 1 and -1 fall to 0 in one step",
          [] { OnTarget(); cameraLook.offsetX = 1; cameraLook.offsetY = -1; }, nullptr, 1,
          [](int) { EXPECT_EQ(cameraLook.offsetX, 0); EXPECT_EQ(cameraLook.offsetY, 0); } },
        { "a shake of (50, 0) moves the camera 50, 35, 24.5",
          [&camXs] { OnTarget(); cameraShake = { 50.0f, 0.0f }; camXs.clear(); }, nullptr, 3,
          [&camXs](int step) {
              camXs.push_back(cameraX - cameraFollowX);
              if (step == 2) {
                  EXPECT_FLOAT_EQ(camXs[0], 50.0f);
                  EXPECT_FLOAT_EQ(camXs[1], 35.0f);
                  EXPECT_NEAR(camXs[2], 24.5f, 1e-4f);
                  EXPECT_EQ(cameraY, cameraFollowY);
              }
          } },
        { "dash counters: frames count while dashing alive, the trail grows to 16 and shrinks",
          [] { OnTarget(); girlDashing = 1; }, [](int step) { if (step == 20) girlDashing = 0; }, 23,
          [](int step) {
              if (step == 19) { EXPECT_EQ(girlDashFrames, 20); EXPECT_EQ(dashTrailLength, 16); }
              if (step == 20) { EXPECT_EQ(girlDashFrames, 0); EXPECT_EQ(dashTrailLength, 15); }
              if (step == 22) { EXPECT_EQ(dashTrailLength, 13); }
              EXPECT_EQ(trailPhase, (2 * (step + 1)) % 32);
          } },
        { "a dead heroine's dash does not count",
          [] { OnTarget(); girlDashing = 1; heroine.health = 0; girlDashFrames = 7; }, nullptr, 1,
          [](int) { EXPECT_EQ(girlDashFrames, 0); EXPECT_EQ(dashTrailLength, 1); } },
        { "the frame clock sums timeScale",
          [] { OnTarget(); timeScale = 0.25f; scaledClock = 10.0f; }, nullptr, 3,
          [](int step) { if (step == 2) { EXPECT_FLOAT_EQ(scaledClock, 10.75f); EXPECT_EQ(scaledClockTicks, 10); } } },
    };
    for (const CameraCase &c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.setup();
        for (int s = 0; s < c.steps; s++) {
            if (c.beforeStep) c.beforeStep(s);
            camera_Update();
            c.check(s);
        }
    }
    girl = nullptr;
    activeControls = nullptr;
    mapWidth = mapHeight = 0;
}
