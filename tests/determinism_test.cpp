// determinism_test.cpp — the replay harness with the real heroine, played
// through the main loop's real frame with FORCE_30FPS off and on: a scripted
// run through story level 1 from the spawn to the goal that replays to
// identical hashes, the recording of that run kept as a fixture, and the
// harness's report of a deliberately perturbed replay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <SDL.h>

#include "frontend/screens.h"
#include "gameplay/entity.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/motion.h"
#include "gameplay/shambler.h"
#include "gameplay/world.h"
#include "graphics/frames.h"
#include "graphics/map.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/replay.h"
#include "support/determinism.h"
#include "support/level_world.h"
#include "support/temp_dir.h"

namespace {

// The kept recording of the route below, in the game's replay file format.
const std::string FIXTURE = std::string(QG_TEST_FIXTURES) + "/level1_run.rpy";

struct Leg {
    int steps;
    int8_t moveX, moveY, jump, attack;
    const char *what;
};

// Story level 1 from the spawn to the goal, as a player would play it with
// the keyboard. Right is held all the way; the jumps are timed to the map
// and to the shamblers, who walk toward her once she is near.
const Leg ROUTE[] = {
    { 40, 0, 0, 0, 0, "she appears at the spawn" },
    { 12, 1, 0, 0, 0, "run toward the first shambler" },
    { 12, 1, 0, 1, 0, "a held jump over it onto the block" },
    { 1, 1, 0, 1, 1, "an air swing on the way up cuts the shambler below her" },
    { 7, 1, 0, 1, 0, "still rising" },
    { 30, 1, 0, 0, 0, "run into the short pillar" },
    { 20, 1, 0, 1, 0, "jump up its face and over the top" },
    { 20, 1, 0, 0, 0, "off its far side, falling toward the spike pit" },
    { 1, 1, 0, 1, 0, "a tapped double jump carries her over the pit" },
    { 42, 1, 0, 0, 0, "land and run under the hanging spikes" },
    { 12, 1, 0, 1, 0, "a short jump over the second shambler, head clear of the spikes" },
    { 16, 1, 0, 0, 0, "past the spikes" },
    { 8, 1, 0, 1, 0, "a double jump onto the ledge by the tall pillar" },
    { 30, 1, 0, 0, 0, "run along the ledge into the pillar" },
    { 20, 1, 0, 1, 0, "jump up the pillar and over it into the pit beyond" },
    { 68, 1, 0, 0, 0, "fall into the pit and run into its far wall" },
    { 20, 1, 0, 1, 0, "jump up the wall onto the first stair" },
    { 20, 1, 0, 0, 0, "into the second stair" },
    { 20, 1, 0, 1, 0, "jump over the stairs and the third shambler" },
    { 74, 1, 0, 0, 0, "across the ice into the goal" },
};

std::vector<ScriptStep> RouteScript()
{
    std::vector<ScriptStep> s;
    for (const Leg &leg : ROUTE)
        for (int i = 0; i < leg.steps; i++) s.push_back(ScriptStep{ leg.moveX, leg.moveY, leg.jump, leg.attack });
    return s;
}

// The parameter is FORCE_30FPS, for the recording and its playback.
class DeterminismTest : public GeneratedWorldTest, public ::testing::WithParamInterface<int32_t> {
};

std::string ModeName(const ::testing::TestParamInfo<int32_t> &info)
{
    return info.param ? "Force30fps" : "Sixty";
}

// The kept recording of each mode. A frame of FORCE_30FPS holds its keys
// for both of its steps, so its recording differs from the other's.
std::string Fixture(int32_t force30fps)
{
    return force30fps ? std::string(QG_TEST_FIXTURES) + "/level1_run_30fps.rpy" : FIXTURE;
}

} // namespace

TEST(DeterminismHarness, FieldTableCoversTheEntityRecord)
{
    EXPECT_EQ(det_CheckFieldTable(), "");
}

TEST_P(DeterminismTest, LevelOneRouteReachesTheGoalAndReplaysIdentically)
{
    DeterminismRun run;
    run.level = 1;
    run.script = RouteScript();
    run.force30fps = GetParam();
    DeterminismReport r = det_Run(run);
    ASSERT_TRUE(r.ran) << r.Describe() << "\n" << Log();
    EXPECT_EQ(r.firstStep, -1) << r.Describe();
    // The goal ends the level in the route's last frame: results once, the
    // results screen live and the replay results screen in playback.
    // With FORCE_30FPS the keys held frame by frame bring her there one
    // step later, in the main step of the route's last frame (the script
    // has an odd number of steps).
    const int32_t goalStep = (int32_t)run.script.size() + GetParam();
    EXPECT_EQ(r.steps, goalStep);
    EXPECT_EQ(r.frames, GetParam() ? ((int32_t)run.script.size() + 1) / 2 : (int32_t)run.script.size());
    EXPECT_EQ(r.live.step, goalStep);
    EXPECT_EQ(r.live.state, GAME_STATE_FRONT_END);
    EXPECT_EQ(r.live.screen, SCREEN_RESULTS);
    EXPECT_EQ(r.live.resultsCalls, 1);
    EXPECT_EQ(r.replay.step, r.live.step);
    EXPECT_EQ(r.replay.state, GAME_STATE_FRONT_END);
    EXPECT_EQ(r.replay.screen, SCREEN_REPLAY_RESULTS);
    EXPECT_EQ(r.replay.resultsCalls, 1);
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->health, 100);   // the route takes no hit

    // The run's replay file is the kept fixture. QG_UPDATE_FIXTURES=1
    // rewrites the fixture after a deliberate change to the level or the route.
    std::string written = dir.path + "/playback.rpy";
    std::string recording = ReadFileText(written);
    ASSERT_FALSE(recording.empty());
    const std::string fixture = Fixture(GetParam());
    if (getenv("QG_UPDATE_FIXTURES")) {
        ASSERT_TRUE(WriteFileText(fixture, recording)) << fixture;
    }
    EXPECT_EQ(recording, ReadFileText(fixture)) << "the route no longer records " << fixture;
}

TEST_P(DeterminismTest, KeptLevelOneRecordingPlaysToTheGoalTheSameEachTime)
{
    DeterminismPlayback first = det_PlayFile(Fixture(GetParam()), GetParam());
    ASSERT_TRUE(first.loaded) << first.failure << "\n" << Log();
    EXPECT_EQ(first.level, 1);
    ASSERT_GT(first.frames, 0);
    // The goal in its last recorded step, not the end of the bytes.
    EXPECT_EQ(first.end.step, first.frames);
    EXPECT_EQ(first.end.state, GAME_STATE_FRONT_END);
    EXPECT_EQ(first.end.screen, SCREEN_REPLAY_RESULTS);
    EXPECT_EQ(first.end.resultsCalls, 1);

    EXPECT_EQ(first.hashSteps.back(), first.frames);
    EXPECT_EQ(first.hashes.size(), GetParam() ? (size_t)(first.frames + 1) / 2 + 1 : (size_t)first.frames + 1);

    DeterminismPlayback again = det_PlayFile(Fixture(GetParam()), GetParam());
    ASSERT_TRUE(again.loaded) << again.failure;
    EXPECT_EQ(again.hashes, first.hashes);
}

TEST_P(DeterminismTest, PerturbedReplayIsReportedAtItsStep)
{
    // Running right from the spawn; with FORCE_30FPS the main step of its
    // frame, so the frame that ends there is the first to differ.
    const int32_t step = 48;
    DeterminismRun run;
    run.level = 1;
    run.script = RouteScript();
    run.force30fps = GetParam();
    run.beforeReplay = [step] {
        InputFrame f = {};
        replay_DecodeStep(replayRaw[step - 1], &f);   // the byte of that step
        f.moveX = -f.moveX;
        if (f.moveX == 0) f.moveX = 1;
        replayRaw[step - 1] = replay_EncodeStep(&f);
    };
    DeterminismReport r = det_Run(run);
    ASSERT_TRUE(r.ran) << r.Describe();
    EXPECT_EQ(r.firstStep, step) << r.Describe();
    EXPECT_EQ(r.replay.step, -1);   // a desynced playback reports no level end
    std::string text = r.Describe();
    EXPECT_NE(text.find("entity " + std::to_string(girlAtLoad.id)), std::string::npos) << text;
    EXPECT_NE(text.find(": vx: "), std::string::npos) << text;
    EXPECT_EQ(text.find("did not repeat"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(BothFrameModes, DeterminismTest, ::testing::Values(0, 1), ModeName);
