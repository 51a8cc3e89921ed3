// The camera step: following the heroine with its per-step limits, the map
// clamp, the stick's look offset, the up-look, the shake and the dash
// counters, one named test per case.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gameplay/entity.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/map.h"
#include "runtime/config.h"
#include "runtime/input.h"

namespace {

// Both objects have static storage because Reset points the globals girl and activeControls at
// them. A case poses the heroine or moves the stick by writing to them directly.
Entity heroine;
InputFrame controls;

// Runs before each case's setup, so a setup writes only what differs from this resting state.
// scaledClock is not reset here; the case that checks it sets its own starting value.
void Reset()
{
    memset(&heroine, 0, sizeof heroine);
    memset(&controls, 0, sizeof controls);
    heroine.type = OBJ_GIRL;
    heroine.health = 100;
    heroine.action = 1;
    girl = &heroine;
    activeControls = &controls;
    // At 32 pixels a tile this map is 12800 by 6400, so a follow point starting at 1000, 1000 is
    // far from every clamp edge. Cases about the clamp shrink the map.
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
    // Equal to the heroine's action above, so the first step sees no change of action unless a
    // case asks for one.
    cameraPrevAction = 1;
    dashTrailLength = 0;
    girlDashFrames = 0;
    girlDashing = 0;
    trailPhase = 0;
}

// The heroine exactly where the follow point wants her.
void OnTarget()
{
    // With zero gap on both axes the follow point stays put, so whatever moves the camera comes
    // from look or shake. Call it before adding an offset to heroine.y, since it overwrites both
    // coordinates.
    heroine.x = cameraFollowX + 853.5f;
    heroine.y = cameraFollowY + 560.0f;
}

// What each step of a case left, recorded by the runner after every step,
// so that a case's checks read whole sequences and none can be skipped.
struct Trace {
    std::vector<int> offsetX, offsetY, upHold, dashFrames, trail, phase;
    std::vector<float> lookX, lookY, camDX, camDY;
};
Trace trace;

// Called once after each update, so index s in every vector holds the state left by step s + 1.
void Record()
{
    trace.offsetX.push_back(cameraLook.offsetX);
    trace.offsetY.push_back(cameraLook.offsetY);
    trace.upHold.push_back(upLookHold);
    trace.dashFrames.push_back(girlDashFrames);
    trace.trail.push_back(dashTrailLength);
    trace.phase.push_back(trailPhase);
    trace.lookX.push_back(cameraLook.lookX);
    trace.lookY.push_back(cameraLook.lookY);
    // Subtracting the follow point leaves only what look and shake add to the camera.
    trace.camDX.push_back(cameraX - cameraFollowX);
    trace.camDY.push_back(cameraY - cameraFollowY);
}

struct CameraCase {
    const char *name;
    std::function<void()> setup;
    // Gets the zero-based step number and runs just before that step's update; a null one is
    // skipped.
    std::function<void(int step)> beforeStep;   // may change the input per step
    int steps;
    std::function<void()> check;                // after the last step, on the state and the trace
};

// gtest names a case by its name, not by its bytes.
void PrintTo(const CameraCase &c, std::ostream *os) { *os << c.name; }

// Follow cases place the heroine relative to 1000 + 853.5. At 1953.5 the gap is 100, yet one step
// moves only 12; at speed 20 it moves 21, and with a dash trail it is 12 again even at speed 48.
// Vertically a gap of 300 closes by 150 at once, or by 12 with a trail.
const CameraCase cameraCases[] = {
    { "HundredRightStandingNoDashStepsTwelve",
      [] { heroine.x = 1000.0f + 853.5f + 100.0f; heroine.y = 1560.0f; }, nullptr, 1,
      [] { EXPECT_EQ(cameraFollowX, 1012.0f); EXPECT_EQ(cameraX, 1012.0f); } },
    { "RunningAtTwentyWithTheTargetAheadStepsTwentyOne",
      [] { heroine.x = 1000.0f + 853.5f + 100.0f; heroine.y = 1560.0f; heroine.vx = 20.0f; }, nullptr, 1,
      [] { EXPECT_EQ(cameraFollowX, 1021.0f); } },
    { "ThirtyLeftStepsMinusTwelve",
      [] { heroine.x = 1000.0f + 853.0f - 30.0f; heroine.y = 1560.0f; }, nullptr, 1,
      [] { EXPECT_EQ(cameraFollowX, 988.0f); } },
    { "DashLimitsTheHorizontalStepToTwelveEvenWhenRunning",
      [] { heroine.x = 1000.0f + 853.5f + 300.0f; heroine.y = 1560.0f; heroine.vx = 48.0f; dashTrailLength = 3; },
      nullptr, 1, [] { EXPECT_EQ(cameraFollowX, 1012.0f); } },
    { "VerticalGapOfThreeHundredWithoutDashMovesHalfAtOnce",
      [] { OnTarget(); heroine.y += 300.0f; }, nullptr, 1,
      [] { EXPECT_EQ(cameraFollowY, 1150.0f); EXPECT_EQ(cameraFollowX, 1000.0f); } },
    { "DashTrailLimitsTheVerticalStepToTwelve",
      [] { OnTarget(); heroine.y += 300.0f; dashTrailLength = 3; girlDashing = 1; }, nullptr, 1,
      [] { EXPECT_EQ(cameraFollowY, 1012.0f); } },
    { "SmallMapKeepsTheFollowPointWithinItsFarEdges",
      [] { mapWidth = 100; mapHeight = 50; cameraFollowX = 1915.0f; cameraFollowY = 870.0f;
           // The far edges are 100 * 32 - 1 - 1280 = 1919 and 50 * 32 - 1 - 720 = 879. The start
           // lies just short of them, so a single step would overshoot without the clamp.
           heroine.x = 9000.0f; heroine.y = 9000.0f; }, nullptr, 1,
      [] { EXPECT_EQ(cameraFollowX, 1919.0f); EXPECT_EQ(cameraFollowY, 879.0f); } },
    { "SmallMapKeepsTheFollowPointAtItsTopLeftCorner",
      [] { mapWidth = 100; mapHeight = 50; cameraFollowX = 5.0f; cameraFollowY = 5.0f;
           // The target is up and left of the map, so even a 12-pixel step from 5 would go below
           // 0.
           heroine.x = 10.0f; heroine.y = 10.0f; }, nullptr, 1,
      [] { EXPECT_EQ(cameraFollowX, 0.0f); EXPECT_EQ(cameraFollowY, 0.0f); } },
    { "MapNarrowerThanTheWindowGivesANegativeFollowPoint",
      [] { mapWidth = 30; mapHeight = 50; cameraFollowX = 0.0f; heroine.x = 500.0f; heroine.y = 1560.0f; }, nullptr, 1,
      [] { EXPECT_EQ(cameraFollowX, (float)(30 * 32 - 1 - 1280)); } },
    { "StickHeldRightFromRestRaisesTheOffsetBy42Then39Then36",
      [] { OnTarget(); }, [](int) { controls.camX = 1; }, 3,
      [] {
          EXPECT_EQ(trace.offsetX, (std::vector<int>{ 42, 81, 117 }));
          // No shake and no gap to follow, so the camera is displaced by exactly the look offset.
          for (size_t i = 0; i < trace.camDX.size(); i++) EXPECT_EQ(trace.camDX[i], (float)trace.offsetX[i]) << i;
      } },
    { "StickReleasedLookFallsByATenthThenTheOffsetDecays",
      [] { OnTarget(); cameraLook.lookX = 0.2f; cameraLook.offsetX = 500; }, nullptr, 3,
      [] {
          EXPECT_FLOAT_EQ(trace.lookX[0], 0.1f);
          EXPECT_EQ(trace.lookX[1], 0.0f);
          // The offset still rises by 7 in the first step because lookX is 0.1 rather than 0. Once
          // lookX reaches 0 it drops by 26, then 25.
          EXPECT_EQ(trace.offsetX, (std::vector<int>{ 507, 481, 456 }));
      } },
    { "StickDownLooksDownEasingTowardPlus320",
      [] { OnTarget(); }, [](int) { controls.camY = 1; }, 1,
      [] { EXPECT_NEAR(cameraLook.lookY, -0.1f, 1e-6f); EXPECT_EQ(cameraLook.offsetY, 22); } },
    { "UpAttackHeldWaitsTwoStepsThenEasesTowardMinus216",
      [] { OnTarget(); heroine.action = 38; cameraPrevAction = 1; }, nullptr, 50,
      [] {
          // The action changes on the first step, so the hold count reaches 1 only after the
          // second, and the third is the first to move the view.
          EXPECT_EQ(std::vector<int>(trace.offsetY.begin(), trace.offsetY.begin() + 5),
                    (std::vector<int>{ 0, 0, -11, -21, -31 }));
          EXPECT_EQ(trace.upHold[1], 1);
          EXPECT_GT(trace.offsetY[48], -216);
          // The offset lands exactly on -216 at the fiftieth step and not before, which pins the
          // easing's last small steps as well as its start.
          EXPECT_EQ(trace.offsetY[49], -216);
      } },
    { "LookingUpAndTheUpAttackCountAsOne",
      [] { OnTarget(); heroine.action = 37; cameraPrevAction = 38; upLookHold = 1; }, nullptr, 1,
      [] { EXPECT_EQ(cameraLook.offsetY, -11); } },
    { "OffsetsOfOneFallToZeroInOneStep",
      [] { OnTarget(); cameraLook.offsetX = 1; cameraLook.offsetY = -1; }, nullptr, 1,
      [] { EXPECT_EQ(cameraLook.offsetX, 0); EXPECT_EQ(cameraLook.offsetY, 0); } },
    { "ShakeOfFiftyMovesTheCamera50Then35Then24Point5",
      [] { OnTarget(); cameraShake = { 50.0f, 0.0f }; }, nullptr, 3,
      [] {
          EXPECT_FLOAT_EQ(trace.camDX[0], 50.0f);
          EXPECT_FLOAT_EQ(trace.camDX[1], 35.0f);
          // Each step keeps 0.7 of the shake: 50, 35, 24.5.
          EXPECT_NEAR(trace.camDX[2], 24.5f, 1e-4f);
          EXPECT_EQ(trace.camDY, (std::vector<float>{ 0.0f, 0.0f, 0.0f }));
      } },
    { "DashFramesCountWhileDashingAndTheTrailGrowsToSixteenAndShrinks",
      [] { OnTarget(); girlDashing = 1; }, [](int step) { if (step == 20) girlDashing = 0; }, 23,
      [] {
          // girlDashing is cleared before step index 20, so indices 0 to 19 are twenty dashing
          // updates. The frame count reaches 20 while the trail stops at 16; afterwards the count
          // drops to 0 at once but the trail loses one per step.
          EXPECT_EQ(trace.dashFrames[19], 20);
          EXPECT_EQ(trace.trail[19], 16);
          EXPECT_EQ(trace.dashFrames[20], 0);
          EXPECT_EQ(trace.trail[20], 15);
          EXPECT_EQ(trace.trail[22], 13);
          // The phase advances by 2 whether or not she is dashing and wraps at 32, so index 15
          // reads 0.
          for (size_t s = 0; s < trace.phase.size(); s++) EXPECT_EQ(trace.phase[s], (int)(2 * (s + 1)) % 32) << s;
      } },
    { "DeadHeroinesDashDoesNotCount",
      [] { OnTarget(); girlDashing = 1; heroine.health = 0; girlDashFrames = 7; }, nullptr, 1,
      [] { EXPECT_EQ(girlDashFrames, 0); EXPECT_EQ(dashTrailLength, 1); } },
    { "FrameClockSumsTimeScale",
      [] { OnTarget(); timeScale = 0.25f; scaledClock = 10.0f; }, nullptr, 3,
      [] { EXPECT_FLOAT_EQ(scaledClock, 10.75f); EXPECT_EQ(scaledClockTicks, 10); } },
};

class CameraStep : public ::testing::TestWithParam<CameraCase> {
protected:
    // Clears the global pointers and map size so that later tests don't inherit this heroine or
    // her map. It also runs when a case fails.
    void TearDown() override
    {
        girl = nullptr;
        activeControls = nullptr;
        mapWidth = mapHeight = 0;
    }
};

} // namespace

TEST_P(CameraStep, Case)
{
    const CameraCase &c = GetParam();
    Reset();
    // The trace is shared by all cases; without this, a case would read its predecessor's steps at
    // the low indices.
    trace = Trace{};
    c.setup();
    for (int s = 0; s < c.steps; s++) {
        // Calling an empty std::function throws, and most cases pass nullptr here.
        if (c.beforeStep) c.beforeStep(s);
        camera_Update();
        Record();
    }
    // A fatal check, because the case's own checks index the vectors without testing their length.
    ASSERT_EQ(trace.offsetX.size(), (size_t)c.steps);
    c.check();
}

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Camera, CameraStep, ::testing::ValuesIn(cameraCases),
                         [](const ::testing::TestParamInfo<CameraCase> &info) { return std::string(info.param.name); });
