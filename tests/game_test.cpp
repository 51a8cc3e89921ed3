// Frame pacing on a fake clock, the frame loop's pass lists over game_Frame,
// and the frame-time log line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/screens.h"
#include "gameplay/checkpoint.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/world.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "runtime/sysclock.h"
#include "graphics/video.h"
#include "services/audio.h"
#include "support/level_world.h"
#include "support/temp_dir.h"

namespace {

// Fake time in milliseconds. It moves only when fake_Delay sleeps or RunFrame charges a frame's
// work, so the frame lengths come out the same on every run.
uint32_t fakeNow;
uint32_t frameCost;             // ms each frame takes before the pacing reads the clock
std::vector<uint32_t> sleeps;
int swaps;

uint32_t fake_GetTicks() { return fakeNow; }
// Sleeping advances the fake clock by exactly the requested time, so a sleep shows up in the frame
// length that RunFrame returns as well as in the sleeps list.
void fake_Delay(uint32_t ms) { sleeps.push_back(ms); fakeNow += ms; }
void fake_Swap() { swaps++; }

struct PacingTest : ::testing::Test {
    void SetUp() override
    {
        sysClock = { fake_GetTicks, fake_Delay, fake_Swap };
        fakeNow = 1000;
        frameCost = 0;
        sleeps.clear();
        swaps = 0;
        // The pacing carries a remainder from frame to frame. Starting from zero fixes where the
        // 17, 17, 16 pattern begins; a leftover carry could shift it.
        frameCarry = 0;
        frameTimeIndex = 0;
        WAIT_TIME_DELAY = 62;
        FORCE_30FPS = 0;
        VSYNCH_FLAG = 0;
        vsyncActive = 0;
    }
    void TearDown() override
    {
        // The clock and these settings are globals that outlive the fixture, so the fakes must be
        // taken out again before another test reads the time.
        sys_UseSdlClock();
        VSYNCH_FLAG = 1;
        FORCE_30FPS = 0;
    }
    // One frame in which the work takes frameCost ms; returns its length.
    uint32_t RunFrame()
    {
        uint32_t start = fakeNow;
        fakeNow += frameCost;
        game_Pace(start);
        return fakeNow - start;
    }
};

} // namespace

TEST_F(PacingTest, FrameLengthsFollowTheCarriedBudget)
{
    // The lengths are whole milliseconds whose sum keeps the rate: 17 + 17 + 16 is 50 ms for three
    // frames at 60 Hz, and 34 + 33 + 33 is 100 ms for three at 30 Hz. The vsync field is the
    // setting, while vsyncWorks says whether the swap really waits, and a row needs both to go
    // without sleeping.
    struct Case { const char *name; int force30, vsync, vsyncWorks; uint32_t cost; std::vector<uint32_t> lengths; };
    const Case cases[] = {
        { "sleep paced 60 Hz", 0, 0, 0, 0, { 17, 17, 16, 17, 17, 16 } },
        { "forced 30 Hz", 1, 0, 0, 0, { 34, 33, 33, 34, 33, 33 } },
        { "forced 30 Hz ignores vsync", 1, 1, 1, 0, { 34, 33, 33 } },
        { "working vsync never sleeps", 0, 1, 1, 0, { 0, 0, 0 } },
        { "refused vsync sleeps instead", 0, 1, 0, 0, { 17, 17, 16 } },
        { "slow frame is not followed by a sleep", 0, 0, 0, 20, { 20, 20, 20 } },
    };
    for (const Case &c : cases) {
        // Each row starts from the fixture's defaults again, above all a zero carry, or its first
        // length would depend on the row before. The row's own settings have to come after this
        // call.
        SetUp();
        FORCE_30FPS = c.force30;
        VSYNCH_FLAG = c.vsync;
        vsyncActive = c.vsyncWorks;
        frameCost = c.cost;
        for (size_t i = 0; i < c.lengths.size(); i++) {
            EXPECT_EQ(RunFrame(), c.lengths[i]) << c.name << ", frame " << i;
        }
        // A length of 20 could hide a zero-length sleep, so the list itself is checked once the
        // work alone fills the 17 ms of the longest 60 Hz frame.
        if (c.cost >= 17) {
            EXPECT_TRUE(sleeps.empty()) << c.name;
        }
    }
}

TEST_F(PacingTest, FrameTimesRecordElapsedAndWrap)
{
    frameCost = 20;
    RunFrame();
    EXPECT_EQ(frameTimes[0], 20);
    EXPECT_EQ(frameTimeIndex, 1);
    // These frames do 3 ms of work and are then slept out to their full length, yet 3 is what gets
    // recorded: the time is taken before the sleep.
    frameCost = 3;
    // With the first frame this makes 256, which brings the index back to 0.
    for (int i = 1; i < 256; i++) RunFrame();
    EXPECT_EQ(frameTimeIndex, 0);
    frameCost = 5;
    RunFrame();
    EXPECT_EQ(frameTimes[0], 5);   // the oldest entry is overwritten
    EXPECT_EQ(frameTimes[1], 3);
}

TEST_F(PacingTest, QuitFrameRunsOnlyThePacing)
{
    gameState = GAME_STATE_QUIT;
    game_Frame();
    EXPECT_EQ(swaps, 0);
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_EQ(sleeps[0], 17u);
    // gameState is a global, and leaving it at quit would carry over into later tests.
    gameState = GAME_STATE_FRONT_END;
}

namespace {

// What one frame of the loop ran, counted through the passes' hooks.
struct FrameCounts {
    // The table below fills these by position, so their order must match its column heading.
    int worldSteps, lessonSteps, screenUpdates, screenDraws, scenes, swaps, sleeps;
};
FrameCounts counted;
// The girl update that was installed before the counter. It is a global because countGirlUpdate is
// a plain function and cannot reach a member of the fixture.
WorldStepFn realGirlUpdate;
// The FIRST values act when a counter reaches 1. With the extra step on, that is the extra step,
// so the main step is still to come and the test can see that it is dropped.
enum FatalAt { FATAL_NONE, FATAL_FIRST_WORLD_STEP, FATAL_FIRST_LESSON_STEP, FATAL_FIRST_SCREEN_UPDATE, QUIT_FIRST_LESSON_STEP };
int fatalAt;
bool lessonEndsInMainStep;

void countGirlUpdate()
{
    counted.worldSteps++;
    // The real update still runs, so the world advances as it would in play; the fatal line comes
    // after it, at the end of her update.
    if (realGirlUpdate) realGirlUpdate();
    if (fatalAt == FATAL_FIRST_WORLD_STEP && counted.worldSteps == 1) log_Fatal("Test:", "fatal in the world step");
}
void countLessonStep()
{
    counted.lessonSteps++;
    if (fatalAt == FATAL_FIRST_LESSON_STEP && counted.lessonSteps == 1) log_Fatal("Test:", "fatal in the lesson");
    // A quit asked for without a fatal line (the window's close request).
    if (fatalAt == QUIT_FIRST_LESSON_STEP && counted.lessonSteps == 1) gameState = GAME_STATE_QUIT;
    // Used only in a row without the extra step, where the single lesson step is the main one.
    if (lessonEndsInMainStep) {
        // The lesson's end hands back to the front end, as the tutorial does,
        // with a sound requested in its last step.
        tutorialMode = 0;
        gameState = GAME_STATE_FRONT_END;
        sfxRequest[0] = 1;
    }
}
void countScreenUpdate()
{
    counted.screenUpdates++;
    if (fatalAt == FATAL_FIRST_SCREEN_UPDATE && counted.screenUpdates == 1) log_Fatal("Test:", "fatal in a screen");
}
void countScreenDraw() { counted.screenDraws++; }
void countScene() { counted.scenes++; }
void countSwap() { counted.swaps++; }
// Nothing but countSleep moves this clock, so a frame's work costs no time and the pacing has its
// budget left to sleep. That is why each row expects exactly one sleep.
uint32_t loopNow;
uint32_t loopTicks() { return loopNow; }
void countSleep(uint32_t ms) { counted.sleeps++; loopNow += ms; }

// Story level 1 as the world the passes run over; the scene renderer, the
// swap, the clock and one front-end screen replaced by counters.
class FrameLoopTest : public GeneratedWorldTest {
protected:
    WorldStepFn savedLesson = nullptr;
    void (*savedScene)() = nullptr;

    void SetUp() override
    {
        // The base world is set up first, so the hooks and renderer saved below are the ones it
        // leaves in place. TearDown puts them back before the base class tears down.
        GeneratedWorldTest::SetUp();
        sysClock = { loopTicks, countSleep, countSwap };
        VSYNCH_FLAG = 0;
        savedScene = renderScene;
        renderScene = countScene;
        // Clearing the table first leaves the main menu as the only screen registered here, so
        // front-end updates and draws can only reach the counters.
        screen_ResetAll();
        screen_Register(SCREEN_MAIN_MENU, countScreenUpdate, countScreenDraw);
        transitionActive = 0;
        menuScreen = SCREEN_MAIN_MENU;
        realGirlUpdate = worldHooks.girlUpdate;
        worldHooks.girlUpdate = countGirlUpdate;
        savedLesson = worldHooks.lessonStep;
        worldHooks.lessonStep = countLessonStep;
    }
    void TearDown() override
    {
        worldHooks.girlUpdate = realGirlUpdate;
        worldHooks.lessonStep = savedLesson;
        renderScene = savedScene;
        screen_ResetAll();
        sys_UseSdlClock();
        tutorialMode = 0;
        FORCE_30FPS = 0;
        GeneratedWorldTest::TearDown();
    }
};

} // namespace

TEST_F(FrameLoopTest, PassesOfOneFrameByStateAndMode)
{
    enum { FRONT, LEVEL, LESSON };
    // The extra step doubles the updates but not the drawing: a level goes from 1 world step to 2
    // and still has 1 scene and 1 swap. Once a step changes the state, the rest of the frame is
    // dropped apart from the pacing. A fatal line in a level's extra step therefore wants 1 world
    // step, no scene, no swap and 1 sleep.
    struct Case {
        const char *name;
        int where, force30, fatal;
        bool lessonEnds;
        FrameCounts want;
        int stateAfter;
    };
    //                                                         world lesson upd draw scene swap sleep
    const Case cases[] = {
        { "front end", FRONT, 0, FATAL_NONE, false, { 0, 0, 1, 1, 0, 1, 1 }, GAME_STATE_FRONT_END },
        { "front end, extra step", FRONT, 1, FATAL_NONE, false, { 0, 0, 2, 1, 0, 1, 1 }, GAME_STATE_FRONT_END },
        { "level", LEVEL, 0, FATAL_NONE, false, { 1, 0, 0, 0, 1, 1, 1 }, GAME_STATE_LEVEL },
        { "level, extra step", LEVEL, 1, FATAL_NONE, false, { 2, 0, 0, 0, 1, 1, 1 }, GAME_STATE_LEVEL },
        { "lesson", LESSON, 0, FATAL_NONE, false, { 1, 1, 0, 0, 1, 1, 1 }, GAME_STATE_LEVEL },
        { "lesson, extra step", LESSON, 1, FATAL_NONE, false, { 2, 2, 0, 0, 1, 1, 1 }, GAME_STATE_LEVEL },
        { "lesson ending in the main step draws nothing", LESSON, 0, FATAL_NONE, true, { 1, 1, 0, 0, 0, 0, 1 },
          GAME_STATE_FRONT_END },
        { "fatal in the front end's extra step", FRONT, 1, FATAL_FIRST_SCREEN_UPDATE, false,
          { 0, 0, 1, 0, 0, 0, 1 }, GAME_STATE_QUIT },
        { "fatal in a level's extra step", LEVEL, 1, FATAL_FIRST_WORLD_STEP, false, { 1, 0, 0, 0, 0, 0, 1 },
          GAME_STATE_QUIT },
        { "fatal in a lesson's extra step", LESSON, 1, FATAL_FIRST_LESSON_STEP, false, { 1, 1, 0, 0, 0, 0, 1 },
          GAME_STATE_QUIT },
        { "quit in a lesson's extra step", LESSON, 1, QUIT_FIRST_LESSON_STEP, false, { 1, 1, 0, 0, 0, 0, 1 },
          GAME_STATE_QUIT },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gameState = GAME_STATE_LEVEL;
        levelAction = LEVEL_ACTION_NONE;
        tutorialMode = 0;
        // Every row starts the level in plain level state and only then switches to its own state
        // and mode, so the world is built the same way for all of them.
        level_Start(1, 1);
        ASSERT_NE(girl, nullptr);
        gameState = c.where == FRONT ? GAME_STATE_FRONT_END : GAME_STATE_LEVEL;
        tutorialMode = c.where == LESSON ? 1 : 0;
        FORCE_30FPS = c.force30;
        fatalAt = c.fatal;
        lessonEndsInMainStep = c.lessonEnds;
        // Cleared after level_Start, so that only what game_Frame runs is counted.
        counted = FrameCounts{};
        // With all requests cleared, the only one the check below can find is the one made by the
        // lesson's last step.
        memset(sfxRequest, 0, sizeof sfxRequest);
        game_Frame();
        EXPECT_EQ(counted.worldSteps, c.want.worldSteps);
        EXPECT_EQ(counted.lessonSteps, c.want.lessonSteps);
        EXPECT_EQ(counted.screenUpdates, c.want.screenUpdates);
        EXPECT_EQ(counted.screenDraws, c.want.screenDraws);
        EXPECT_EQ(counted.scenes, c.want.scenes);
        EXPECT_EQ(counted.swaps, c.want.swaps);
        EXPECT_EQ(counted.sleeps, c.want.sleeps);   // the pacing runs in every frame
        EXPECT_EQ(gameState, c.stateAfter);
        // The audio update closes every frame that ran a step, also the one
        // whose lesson ended without drawing.
        if (c.lessonEnds) {
            EXPECT_EQ(sfxRequest[0], 0);
        }
        lessonEndsInMainStep = false;
        fatalAt = FATAL_NONE;
    }
    gameState = GAME_STATE_FRONT_END;
}

TEST(Log, FrameTimesLine)
{
    TempDir dir;
    std::string path = dir.path + "/errorLog.txt";
    const char *saved = logFilePath;
    logFilePath = path.c_str();
    WAIT_TIME_DELAY = 62;
    // The repeating values 0 to 19 make a skipped, repeated or reordered entry show up in the
    // text.
    for (int i = 0; i < FRAME_TIMES_COUNT; i++) frameTimes[i] = i % 20;
    log_FrameTimes();
    log_Fatal("Something broke:", "detail");
    // The path points into a local string, so the saved pointer has to be back before that string
    // goes away.
    logFilePath = saved;
    std::string text = ReadFileText(path);
    std::string expect = "WAIT_TIME_DELAY 10.2\n";
    for (int i = 0; i < FRAME_TIMES_COUNT; i++) expect += std::to_string(i % 20) + " ";
    // The frame times end with a newline of their own, so the fatal line starts a fresh line. Both
    // calls add to the same file, and the second does not replace what the first wrote.
    expect += "\nSomething broke: detail\n";
    EXPECT_EQ(text, expect);
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    gameState = GAME_STATE_FRONT_END;
}

TEST(Log, DebugLinesOnlyWithTheFlagAndAnUnopenableLogStillQuits)
{
    TempDir dir;
    std::string path = dir.path + "/errorLog.txt";
    const char *saved = logFilePath;
    int savedDebug = DEBUG_FLAG;
    logFilePath = path.c_str();
    gameState = GAME_STATE_FRONT_END;
    // The hidden line is tried first, so the exact comparison below also shows that nothing was
    // written while the flag was off.
    DEBUG_FLAG = 0;
    log_Debug("hidden", "line");
    DEBUG_FLAG = 1;
    log_Debug("shown", "line");
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);   // a debug line never quits
    EXPECT_EQ(ReadFileText(path), "shown line\n");

    // A log that cannot be opened loses its lines, but the fatal path still quits.
    std::string missing = dir.path + "/no/such/dir/errorLog.txt";
    logFilePath = missing.c_str();
    // DEBUG_FLAG is still 1 here, so this call gets past the flag and really meets the failing
    // open.
    log_Debug("lost", "line");
    log_FrameTimes();
    log_Fatal("lost", "line");
    logFilePath = saved;
    DEBUG_FLAG = savedDebug;
    // The state was still the front end after the earlier debug lines, so the quit comes from the
    // calls on the missing log.
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    gameState = GAME_STATE_FRONT_END;
    // Opening for reading cannot create the file, so this checks its absence without changing the
    // result.
    FILE *f = fopen(missing.c_str(), "r");
    EXPECT_EQ(f, nullptr);
    if (f) fclose(f);
}
