// tutorial_test.cpp — the lessons: their demonstrations, their judgement of
// a try, their end and what it opens, and lesson 0 played through the real
// frame.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "frontend/assets.h"
#include "frontend/levelselect.h"
#include "frontend/progress.h"
#include "frontend/screens.h"
#include "gameplay/bomber.h"
#include "gameplay/checkpoint.h"
#include "gameplay/combat.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/shambler.h"
#include "gameplay/tutorial.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "services/audio.h"
#include "support/determinism.h"
#include "support/level_world.h"

namespace {

// Drives the lessons through the game's global state: the fixture starts a lesson's level, then a
// test either runs whole steps with scripted keys, or forces a situation and calls one function
// such as tut_Step, tut_Advance or tut_MarkDone, and reads back the phase, caption, failures and
// progress. The last test plays lesson 0 frame by frame and compares the world hashes of two runs.
// Progress and badges are globals that these calls write, so SetUp copies them into these arrays
// and TearDown puts them back.
int32_t savedTutorialState[PROGRESS_TUTORIALS], savedBadges[BADGE_COUNT], savedLevels[PROGRESS_LEVELS];

class TutorialTest : public GeneratedWorldTest {
protected:
    void SetUp() override
    {
        GeneratedWorldTest::SetUp();
        memcpy(savedTutorialState, tutorialState, sizeof tutorialState);
        memcpy(savedBadges, badgeState, sizeof badgeState);
        memcpy(savedLevels, levelState, sizeof levelState);
        STANDALONE_FLAG = 1;
    }
    // Undoes what a lesson leaves in globals: held keys, the lesson mode, the tutorial's own
    // state, the remembered confirm and pause presses, progress and the menu screen. The base
    // TearDown comes last, mirroring SetUp, so all this runs while the base fixture is still in
    // place.
    void TearDown() override
    {
        det_ReleaseKeys();
        tutorialMode = 0;
        tutLesson = 0;
        tut_Reset();
        tutConfirmPrev = tutPausePrev = 0;
        memcpy(tutorialState, savedTutorialState, sizeof tutorialState);
        memcpy(badgeState, savedBadges, sizeof badgeState);
        memcpy(levelState, savedLevels, sizeof levelState);
        menuScreen = SCREEN_MAIN_MENU;
        GeneratedWorldTest::TearDown();
    }
    // Mode and lesson number are set before level_Start, so the level begins as a lesson and not
    // as a story level. The lesson number doubles as the level number.
    void StartLesson(int32_t lesson)
    {
        tutorialMode = 1;
        tutLesson = lesson;
        gameState = GAME_STATE_LEVEL;
        levelAction = LEVEL_ACTION_NONE;
        level_Start(lesson, 0);
    }
};

// The enemy a lesson is about, taken from the head of its list: the bomber in lesson 10, a
// shambler otherwise. The result is null when that list is empty, which the callers tolerate for
// lesson 6 only.
Entity *Target(int32_t lesson) { return entityLists[lesson == 10 ? OBJ_BOMBER : OBJ_SHAMBLER]; }

} // namespace

TEST_F(TutorialTest, EveryDemonstrationHandsOverToThePlayer)
{
    for (int32_t lesson = 0; lesson < TUT_LESSON_COUNT; lesson++) {
        SCOPED_TRACE(lesson);
        StartLesson(lesson);
        ASSERT_NE(girl, nullptr);
        EXPECT_EQ(currentLevel, lesson);   // a lesson's level is the one being played
        // The lowest health is tracked on every step because the level is put back at the
        // handover, which would hide a blow taken during the showing.
        int32_t step = 0, lowestHealth = girl->health;
        // The 4000 steps only bound a showing that never ends; leaving the level also stops the
        // loop, and the phase check after it then reports the failure.
        for (; step < 4000 && tutPhase != TUT_PHASE_HANDOVER && gameState == GAME_STATE_LEVEL; step++) {
            ScriptStep k{};
            // Two steps released, two steps held: steps 0 and 1 give 0, steps 2 and 3 give 1. A
            // key held all the time would count as a single press.
            k.confirm = (int8_t)((step / 2) & 1);   // lesson 0's intro page waits for a press
            det_LessonStep(k);
            if (girl && girl->health < lowestHealth) lowestHealth = girl->health;
            // The showing drives her: the player's keys never reach her.
            if (tutPhase != TUT_PHASE_HANDOVER) {
                ASSERT_EQ(tutHold, 1) << "step " << step;
            }
        }
        EXPECT_EQ(tutPhase, TUT_PHASE_HANDOVER) << "after " << step << " steps";
        EXPECT_EQ(tutCaption, 32);
        EXPECT_EQ(tutHold, 0);
        // The ducking lesson shows that a crouch passes under the high strike.
        if (lesson == 5) {
            // Health starts at 100, so one blow at any step of the showing would make this fail.
            EXPECT_EQ(lowestHealth, 100);
        }
        if (lesson == 6) {
            // The save spot's showing keeps its world: the meter spent, and the
            // ten bubbles the try needs to fill it again (two orbs of 124 each).
            int32_t left = 0;
            // A taken bubble can still be in the list with health 0, so only those with health
            // left are counted.
            for (Entity *b = entityLists[OBJ_BUBBLE]; b; b = b->next) left += b->health != 0;
            EXPECT_EQ(left, 10);
            EXPECT_EQ(GIRL_POWER, 0);
            // Two orbs of 124 make 248 for each bubble, so ten bubbles give 2480, which must be
            // enough for a full meter.
            EXPECT_GE(left * 248, GIRL_POWER_FULL);
        }
        // Every showing but the save spot's puts the level back for the try.
        if (lesson != 6) {
            ASSERT_NE(Target(lesson), nullptr);
            EXPECT_GE(Target(lesson)->health, 100);
        }
    }
}

// One step of a try, judged: each case puts the world into one situation
// (what her step and the target's left behind) and runs the lesson's step.
TEST_F(TutorialTest, EachLessonJudgesItsTry)
{
    // One row of the table: set changes the prepared world, and the remaining fields are what a
    // single tut_Step must leave behind. The target passed to set may be null in lesson 6, so the
    // rows of that lesson don't touch it.
    struct Case {
        const char *name;
        int32_t lesson;
        std::function<void(Entity *g, Entity *t)> set;
        int32_t phase, failures, caption, good, bad;   // -1: not checked
    };
    // Being in the air is nothing more than having no floor contact; the default set before each
    // row is on the floor.
    auto air = [](Entity *e) { e->contacts[CONTACT_FLOOR_TOUCH] = 0; };
    // The action is placed at an exact frame with no ticks run, since some rows depend on the
    // frame, such as the shambler's strike at frame 15.
    auto act = [](Entity *e, int32_t a, int32_t f = 0) { e->action = a; e->frame = f; e->frameTicks = 0; };
    // In lesson 0 faults add up: the first strike from the air leaves the try running with 1
    // failure, the second ends it with 2. Rows that fail outright, such as her death, expect 3
    // failures whatever came before.
    const int T = TUT_PHASE_TRY, F = TUT_PHASE_FAILED, D = TUT_PHASE_DONE;
    const Case cases[] = {
        { "0 a strike from the floor", 0, [](Entity *, Entity *t) { t->hitDir = 1; }, T, 0, 24, 1, 0 },
        { "0 a strike from the air", 0, [&](Entity *g, Entity *t) { air(g); t->hitDir = 1; }, T, 1, 18, 0, 1 },
        { "0 a second strike from the air fails", 0,
          [&](Entity *g, Entity *t) { tutFailures = 1; air(g); t->hitDir = -1; }, F, 2, 23, 0, 1 },
        { "0 an up attack counts as from the air", 0,
          [&](Entity *g, Entity *t) { act(g, GIRL_ACT_UP_ATTACK); t->hitDir = 1; }, T, 1, 18, 0, 1 },
        { "0 a kick is a hint, no fault", 0, [&](Entity *g, Entity *) { act(g, GIRL_ACT_SIDE_KICK); }, T, 0, 18, 0, 1 },
        { "0 one fault, then the kill succeeds", 0,
          [](Entity *, Entity *t) { tutFailures = 1; t->health = -1; }, D, 1, 25, 0, 0 },
        { "0 her death fails", 0, [](Entity *g, Entity *) { g->health = 0; }, F, 3, 23, 0, 0 },
        { "0 the shambler gone succeeds", 0, [](Entity *, Entity *t) { entity_Remove(t); }, D, 0, 25, 0, 0 },
        { "1 the down kick that kicked it", 1,
          [&](Entity *g, Entity *t) { act(g, GIRL_ACT_DOWN_KICK); t->kickDir = 2; }, T, 0, 24, 1, 0 },
        { "1 the side kick is the wrong one", 1, [&](Entity *g, Entity *) { act(g, GIRL_ACT_SIDE_KICK); }, T, 0, 15, 0, 1 },
        { "1 a directed swing that hit", 1,
          [](Entity *g, Entity *t) { g->attack = 1; g->moveX = 1; t->hitDir = 1; }, T, 1, 20, 0, 1 },
        { "1 a directed swing that missed", 1, [](Entity *g, Entity *) { g->attack = 1; g->moveY = 1; }, T, 0, 20, 0, 1 },
        { "2 the side kick that kicked it", 2,
          [&](Entity *g, Entity *t) { act(g, GIRL_ACT_SIDE_KICK); t->kickDir = -3; }, T, 0, 24, 1, 0 },
        { "2 the down kick is the wrong one", 2, [&](Entity *g, Entity *) { act(g, GIRL_ACT_DOWN_KICK); }, T, 0, 16, 0, 1 },
        { "3 a strike from the floor", 3, [](Entity *, Entity *t) { t->hitDir = 1; }, T, 1, 17, 0, 1 },
        { "3 a strike in the slowed air", 3,
          [&](Entity *g, Entity *t) { air(g); air(t); timeScale = 0.25f; t->hitDir = 1; }, T, 0, 24, 1, 0 },
        { "3 a plunge is no air strike", 3,
          [&](Entity *g, Entity *t) { air(g); air(t); timeScale = 0.25f; act(g, GIRL_ACT_CHARGE_DOWN); t->hitDir = 1; },
          T, 0, -1, 0, 0 },
        { "4 a swing at a walk", 4, [](Entity *, Entity *t) { girlDashFrames = 2; t->hitDir = 1; }, T, 1, 21, 0, 1 },
        { "4 a swing at a run", 4, [](Entity *, Entity *t) { girlDashFrames = 6; t->hitDir = 1; }, T, 0, 24, 1, 0 },
        { "4 a run with up held", 4,
          [](Entity *g, Entity *t) { girlDashFrames = 6; g->moveY = 1; t->hitDir = 1; }, T, 1, 18, 0, 1 },
        { "4 a dash without a swing that hits", 4, [](Entity *g, Entity *) { g->dashTimer = 30; }, T, 0, 22, 0, 1 },
        { "4 the kill succeeds with the good sound", 4, [](Entity *, Entity *t) { t->health = 0; }, D, 0, 25, 1, 0 },
        { "5 a blow taken", 5, [](Entity *g, Entity *) { g->health = 65; }, T, 1, 14, 0, 1 },
        { "5 a strike ducked", 5,
          [&](Entity *g, Entity *t) { act(t, SHAMBLER_ACT_STRIKE, 15); attackSerial[t->id] = 1; (void)g; }, T, 0, 24, 1, 0 },
        { "5 three strikes ducked and it stands", 5,
          [&](Entity *, Entity *t) { act(t, SHAMBLER_ACT_IDLE); attackSerial[t->id] = 3; }, D, 0, 25, 0, 0 },
        { "6 bubbles left to take", 6, [](Entity *, Entity *) {}, T, 0, 29, 0, 0 },
        { "6 the save spot placed", 6, [&](Entity *g, Entity *) { act(g, GIRL_ACT_SAVE_DONE); }, D, 0, 25, 1, 0 },
        { "7 an up attack on it in the air", 7,
          [&](Entity *g, Entity *t) { air(t); act(g, GIRL_ACT_UP_ATTACK); g->moveY = 1; t->hitDir = 1; }, T, 0, 24, 1, 0 },
        { "7 another strike on it in the air", 7,
          [&](Entity *g, Entity *t) { air(t); g->moveX = 1; t->hitDir = 1; }, T, 1, 19, 0, 1 },
        { "7 an up attack on it on the floor", 7,
          [&](Entity *g, Entity *t) { act(g, GIRL_ACT_UP_ATTACK); g->moveY = 1; t->hitDir = 1; }, T, 0, 23, 0, 1 },
        { "8 a strike that is no plunge fails at once", 8, [](Entity *, Entity *t) { t->hitDir = 1; }, F, 3, 23, 0, 0 },
        { "8 a plunge", 8,
          [&](Entity *g, Entity *t) { air(g); act(g, GIRL_ACT_CHARGE_DOWN); t->hitDir = 1; }, T, 0, 24, 1, 0 },
        { "8 three plunges", 8, [](Entity *g, Entity *t) { hitLog[g->id][t->id] = 3; }, D, 0, 25, 0, 0 },
        { "9 a hurt shambler fails", 9, [](Entity *, Entity *t) { t->health = 88; }, F, 3, 23, 0, 0 },
        { "9 a kicked shambler fails", 9, [](Entity *, Entity *t) { t->kickDir = 3; }, F, 3, 23, 0, 0 },
        { "9 knocked down long enough", 9,
          [&](Entity *, Entity *t) { act(t, SHAMBLER_ACT_DOWNED); tutDownedFrames = 20; }, D, 0, 25, 0, 0 },
        { "10 struck and exploding in the air, unhurt", 10,
          [&](Entity *g, Entity *b) { air(b); act(b, BOMBER_ACT_EXPLODE, 2); hitLog[g->id][b->id] = 1; }, D, 0, 25, 0, 0 },
        { "10 a blow taken fails", 10, [](Entity *g, Entity *) { g->health = 65; }, F, 3, 23, 0, 0 },
        { "10 exploding on the floor fails", 10,
          [&](Entity *, Entity *b) { act(b, BOMBER_ACT_EXPLODE, 0); }, F, 3, 23, 0, 0 },
        { "10 the bomber gone fails", 10, [](Entity *, Entity *b) { entity_Remove(b); }, F, 3, 23, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartLesson(c.lesson);
        ASSERT_NE(girl, nullptr);
        Entity *t = Target(c.lesson);
        if (c.lesson != 6) {
            ASSERT_NE(t, nullptr);
        }
        // The showing is skipped by forcing the try phase, so the step below judges at once.
        // Everything from here to the call of set is a neutral default, and set must come after it
        // to override single values.
        tutPhase = TUT_PHASE_TRY;
        tutHold = 0;
        tutCaption = -1;
        tutTimer = 5;   // the caption under way: the step's own captions are the lesson's reaction
        tutFailures = 0;
        // A blow is noticed as a drop against the health last seen: with 100 remembered here, a
        // row that sets her health to 65 has been hit.
        tutHealthSeen = girl->health;
        tutDownedFrames = 0;
        girl->contacts[CONTACT_FLOOR_TOUCH] = 1;
        // Both stand on the floor unless the row lifts them, because several lessons judge the
        // same strike differently in the air.
        if (t) t->contacts[CONTACT_FLOOR_TOUCH] = 1;
        girl->action = GIRL_ACT_IDLE;
        girlDashFrames = 0;
        timeScale = 1.0f;
        // The requests are counts that would otherwise carry over from starting the level or from
        // the row before, and the checks below want exactly 0 or 1.
        memset(sfxRequest, 0, sizeof sfxRequest);
        // Reset to new after the start, so that finding it seen later proves the judged step
        // marked it.
        tutorialState[c.lesson] = PROGRESS_NEW;
        c.set(girl, t);
        tut_Step();
        EXPECT_EQ(tutPhase, c.phase);
        EXPECT_EQ(tutFailures, c.failures);
        // Only the plunge row of lesson 3 passes -1 here; it is judged neither good nor bad, and
        // its caption is left open.
        if (c.caption >= 0) {
            EXPECT_EQ(tutCaption, c.caption);
        }
        EXPECT_EQ(sfxRequest[SND_TUT_GOOD], c.good);
        EXPECT_EQ(sfxRequest[SND_TUT_BAD], c.bad);
        EXPECT_EQ(tutHold, c.phase == T ? 0 : 1);   // a judged end takes her back
        if (c.phase == D) {
            EXPECT_EQ(tutorialState[c.lesson], PROGRESS_SEEN);
        }
        // The next row's StartLesson runs before the defaults are set again, so slow motion and
        // the dash count must not reach it.
        timeScale = 1.0f;
        girlDashFrames = 0;
    }
}

// Two bubbles taken in one step must not carry her past the stop for good.
TEST_F(TutorialTest, TheSaveSpotShowingStopsWhenTenOrFewerBubblesAreLeft)
{
    StartLesson(6);
    // One step takes the lesson from its set-up into the walk, the phase in which the bubbles left
    // are watched.
    det_LessonStep(ScriptStep{});
    ASSERT_EQ(tutPhase, TUT_PHASE_WALK);
    int32_t left = 0;
    for (Entity *b = entityLists[OBJ_BUBBLE]; b; b = b->next) left++;
    // There must be clearly more than ten, or the walk could be over before the test takes any.
    ASSERT_GT(left, 11);
    // All but nine taken at once: the count passes ten without stopping on it.
    int32_t keep = 9;
    // The first bubbles of the list are taken and the last nine stay. With 20 bubbles, left runs
    // 19 down to 9 for the first eleven, which are taken, and 8 down to 0 for the nine kept.
    for (Entity *b = entityLists[OBJ_BUBBLE]; b; b = b->next)
        if (--left >= keep) b->health = 0;
    // The count falls straight to nine within this one step, so a stop that waited for exactly ten
    // would never come.
    tut_Step();
    EXPECT_EQ(tutPhase, TUT_PHASE_MOVE);
    EXPECT_EQ(tutCaption, 36);
    // Her walking input must be cleared as well, or she would go on past the spot.
    EXPECT_EQ(girl->moveX, 0);
}

TEST_F(TutorialTest, PauseDuringTheShowingHandsOverWithTheLevelRestored)
{
    StartLesson(3);
    // Two hundred steps bring the showing well under way without ending it; the two checks that
    // follow hold the test to that.
    for (int i = 0; i < 200; i++) det_LessonStep(ScriptStep{});
    ASSERT_EQ(tutHold, 1);
    ASSERT_NE(tutPhase, TUT_PHASE_HANDOVER);
    ScriptStep pause{};
    pause.pause = 1;
    det_LessonStep(pause);
    EXPECT_EQ(tutPhase, TUT_PHASE_HANDOVER);
    EXPECT_EQ(tutCaption, 32);
    // A full caption time means the handover text has just been put up and not taken over half
    // spent from the showing.
    EXPECT_EQ(tutTimer, TUT_TIMER);
    EXPECT_EQ(tutHold, 0);
    Entity *s = entityLists[OBJ_SHAMBLER];
    ASSERT_NE(s, nullptr);
    // Full health shows that the level was restored, whatever the showing had done to the shambler
    // by then.
    EXPECT_EQ(s->health, 100);
    EXPECT_NEAR(s->x, entityArrayCheckpoint[s->id].x, 2.0f);   // back where it stood, then one step of its own
    // The key still held is no pause press for her: the menu stays shut.
    det_LessonStep(pause);
    EXPECT_EQ(gameState, GAME_STATE_LEVEL);
    det_ReleaseKeys();
}

// The pause menu's restart in a lesson: the set-up again, in the world it began in.
TEST_F(TutorialTest, RestartBeginsTheLessonAgain)
{
    StartLesson(0);
    // Phase, caption, failures and her position are all moved off their starting values, so each
    // check below can only pass if it was really reset.
    tutPhase = TUT_PHASE_TRY;
    tutCaption = 18;
    tutFailures = 1;
    girl->x += 200.0f;
    // Two calls share the work: tut_Reset clears the lesson's own state, and
    // level_RestoreCheckpoint puts the entities back. No step runs afterwards, so her x can be
    // compared exactly.
    tut_Reset();
    level_RestoreCheckpoint();
    EXPECT_EQ(tutPhase, TUT_PHASE_SETUP);
    EXPECT_EQ(tutCaption, -1);
    EXPECT_EQ(tutFailures, 0);
    EXPECT_EQ(girl->x, entityArrayCheckpoint[girl->id].x);
}

TEST_F(TutorialTest, TheEndOfALessonLeadsOn)
{
    // A row gives the progress before tut_Advance and where the player must end up after it. A
    // screen of -1 is not checked, because the game is then in a level and not in a menu.
    struct Case {
        const char *name;
        int32_t lesson;
        std::vector<int32_t> states;   // tutorialState 0..10 before
        int32_t acolyte, level1;       // badgeState[BADGE_ACOLYTE], levelState[1] before
        int32_t mode, state, screen, lessonAfter;
    };
    const int32_t S = PROGRESS_SEEN, N = PROGRESS_NEW, L = PROGRESS_LOCKED;
    // Neighbouring rows differ in the value that decides. For lesson 2 it is lesson 4: still new
    // leads to lesson 3, already seen leads to the list. For lesson 6 with its course done it is
    // story level 1: new starts it, seen leads to the list.
    const Case cases[] = {
        { "lesson 2 first: lesson 3 next", 2, { S, S, S, N, N, N, N, L, L, L, L }, L, N, 1, GAME_STATE_LEVEL, -1, 3 },
        { "lesson 2 again after lesson 4: the list", 2, { S, S, S, N, S, N, N, L, L, L, L }, L, N, 0,
          GAME_STATE_FRONT_END, SCREEN_LEVEL_SELECT, 2 },
        { "lesson 5: lesson 6 next", 5, { S, S, S, S, S, S, N, L, L, L, L }, L, N, 1, GAME_STATE_LEVEL, -1, 6 },
        { "lesson 6 with the course done: story level 1", 6, { S, S, S, S, S, S, S, L, L, L, L }, N, N, 0,
          GAME_STATE_FRONT_END, SCREEN_FROZEN_FRAME, 6 },
        { "lesson 6 with level 1 played: the list", 6, { S, S, S, S, S, S, S, L, L, L, L }, N, S, 0,
          GAME_STATE_FRONT_END, SCREEN_LEVEL_SELECT, 6 },
        { "lesson 8: the list", 8, { S, S, S, S, S, S, S, N, N, L, L }, S, S, 0, GAME_STATE_FRONT_END,
          SCREEN_LEVEL_SELECT, 8 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartLesson(c.lesson);
        // Progress is written after StartLesson, so nothing the start does to it can change the
        // row's situation.
        for (int32_t i = 0; i < PROGRESS_TUTORIALS; i++) tutorialState[i] = c.states[(size_t)i];
        badgeState[BADGE_ACOLYTE] = c.acolyte;
        levelState[1] = c.level1;
        // The menu screen and the music are preset to other values, so that finding the list and
        // the menu music later shows tut_Advance chose them.
        menuScreen = SCREEN_MAIN_MENU;
        musicCurrent = -4;
        tut_Advance();
        EXPECT_EQ(tutorialMode, c.mode);
        EXPECT_EQ(gameState, c.state);
        if (c.screen >= 0) {
            EXPECT_EQ(menuScreen, c.screen);
        }
        EXPECT_EQ(tutLesson, c.lessonAfter);
        EXPECT_EQ(tutorialState[c.lesson], PROGRESS_SEEN);
        if (c.mode == 1) {
            EXPECT_EQ(currentLevel, c.lessonAfter);   // the next lesson's level is built
            // A lesson counts as seen from the moment it starts, before the player has done
            // anything in it.
            EXPECT_EQ(tutorialState[c.lessonAfter], PROGRESS_SEEN);
            EXPECT_EQ(tutPhase, TUT_PHASE_SETUP);
        } else if (c.screen == SCREEN_FROZEN_FRAME) {
            // Story level 1 is already built and under the cursor while the frozen frame shows;
            // the level intro is what the transition leads to.
            EXPECT_EQ(currentLevel, 1);
            EXPECT_EQ(levelSelectCursor, 1);
            EXPECT_EQ(transitionNext, SCREEN_LEVEL_INTRO);
        } else {
            EXPECT_EQ(musicCurrent, MUSIC_MENU);
            EXPECT_EQ(tutHold, 0);
        }
        // A transition started by this row must not run on into the next one or into another test.
        transitionActive = 0;
    }
}

TEST_F(TutorialTest, TheBadgesComeWithTheLastLessonOfEachCourse)
{
    const int32_t S = PROGRESS_SEEN, N = PROGRESS_NEW, L = PROGRESS_LOCKED;
    // The badge states go from locked over new to seen, and a row gives both badges before and
    // after the call.
    struct Case {
        const char *name;
        int32_t lesson;
        std::vector<int32_t> states;
        int32_t acolyteBefore, scholarBefore, acolyte, scholar;
    };
    // Lessons 0 to 6 earn the first badge and all eleven the second. In the first and third rows
    // the finished lesson is itself still new, so tut_MarkDone must mark it before it looks at the
    // course. The fourth row shows that a badge already seen is not turned back to new.
    const Case cases[] = {
        { "the basic course done", 6, { S, S, S, S, S, S, N, L, L, L, L }, L, L, N, L },
        { "a basic lesson still new", 5, { S, S, S, S, N, N, N, L, L, L, L }, L, L, L, L },
        { "every lesson done", 10, { S, S, S, S, S, S, S, S, S, S, N }, S, L, S, N },
        { "every lesson done, both earned before", 10, { S, S, S, S, S, S, S, S, S, S, S }, S, S, S, S },
        { "a later lesson still open", 9, { S, S, S, S, S, S, S, S, N, N, N }, S, L, S, L },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartLesson(c.lesson);
        for (int32_t i = 0; i < PROGRESS_TUTORIALS; i++) tutorialState[i] = c.states[(size_t)i];
        badgeState[BADGE_ACOLYTE] = c.acolyteBefore;
        badgeState[BADGE_SCHOLAR] = c.scholarBefore;
        tut_MarkDone();
        EXPECT_EQ(tutorialState[c.lesson], PROGRESS_SEEN);
        EXPECT_EQ(badgeState[BADGE_ACOLYTE], c.acolyte);
        EXPECT_EQ(badgeState[BADGE_SCHOLAR], c.scholar);
    }
}

TEST_F(TutorialTest, TheControlPicturesStayWithinTheirTables)
{
    // The icon tables, the pad kind and the two attack bindings are globals that TearDown does not
    // name, so the test keeps copies and puts them back itself.
    GLuint savedKeys[KEY_ICONS], savedPad[PAD_BUTTON_ICONS], savedJoy[JOY_BUTTON_ICONS];
    memcpy(savedKeys, keyIconLists, sizeof savedKeys);
    memcpy(savedPad, padButtonIconLists, sizeof savedPad);
    memcpy(savedJoy, joyButtonIconLists, sizeof savedJoy);
    // Each table gets its own thousand and each entry its index, so a result tells both the table
    // and the place: 3017 is entry 17 of the joystick table.
    for (int i = 0; i < KEY_ICONS; i++) keyIconLists[i] = 1000 + (GLuint)i;
    for (int i = 0; i < PAD_BUTTON_ICONS; i++) padButtonIconLists[i] = 2000 + (GLuint)i;
    for (int i = 0; i < JOY_BUTTON_ICONS; i++) joyButtonIconLists[i] = 3000 + (GLuint)i;
    int32_t savedKind = padKind, savedAttack = IN_KB_ATTACK, savedPadAttack = IN_GP_ATTACK;
    struct Case { const char *name; int32_t kind, key, button; GLuint want; };
    // Key 120 maps to picture 58, and only the low byte of a key code counts, so 0x40000000 | 120
    // gives the same picture. Anything without a picture gives 0: pad buttons -1 and 6 fall
    // outside 0 to 5, and joystick button 18 lies just past the last one, 17.
    const Case cases[] = {
        { "key x", PAD_NONE, 120, 0, 1000 + 58 },
        { "a key without a picture", PAD_NONE, 1, 0, 0 },
        { "a key code past the table's byte", PAD_NONE, 0x40000000 | 120, 0, 1000 + 58 },
        { "pad button 3", PAD_CONTROLLER, 0, 3, 2003 },
        { "pad button past the pad's six", PAD_CONTROLLER, 0, 6, 0 },
        { "a negative pad button", PAD_CONTROLLER, 0, -1, 0 },
        { "joystick button 17", PAD_JOYSTICK, 0, 17, 3017 },
        { "joystick button 18", PAD_JOYSTICK, 0, 18, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        padKind = c.kind;
        IN_KB_ATTACK = c.key;
        IN_GP_ATTACK = c.button;
        EXPECT_EQ(tut_AttackIcon(), c.want);
    }
    // The loop uses EXPECT, which records a failure and goes on, so these lines are reached even
    // when a row fails.
    padKind = savedKind;
    IN_KB_ATTACK = savedAttack;
    IN_GP_ATTACK = savedPadAttack;
    memcpy(keyIconLists, savedKeys, sizeof savedKeys);
    memcpy(padButtonIconLists, savedPad, sizeof savedPad);
    memcpy(joyButtonIconLists, savedJoy, sizeof savedJoy);
}

namespace {

// The player's side of lesson 0, read from the world each frame: pause
// past the intro and the showing, then walk up to the shambler and
// strike from the floor, one swing at a time; confirm the closing page.
ScriptStep LessonZeroPlayer(int32_t frame)
{
    ScriptStep k{};
    if (tutPhase == TUT_PHASE_EXTRA) {   // pause skips the showing from the intro page on
        // Pause is held for two frames and released for two, so that fresh presses keep coming
        // until the phase changes.
        k.pause = (int8_t)((frame / 2) & 1);
        return k;
    }
    if (tutPhase == TUT_PHASE_CLOSING) {
        k.confirm = (int8_t)((frame / 2) & 1);
        return k;
    }
    Entity *s = entityLists[OBJ_SHAMBLER];
    // In the phases not handled above, or when one of the two is gone, no key is pressed.
    if (tutPhase != TUT_PHASE_TRY || !girl || !s) return k;
    float dx = s->x - girl->x;
    k.moveX = (int8_t)(dx > 0 ? 1 : -1);
    // She swings only from standing or running, so a new attack never falls into the one before
    // it.
    bool ready = girl->action == GIRL_ACT_IDLE || girl->action == GIRL_ACT_RUN;
    // The shambler's other actions are waited out, and she keeps walking towards it meanwhile.
    bool steady = s->action == SHAMBLER_ACT_IDLE || s->action == SHAMBLER_ACT_WALK || s->action == SHAMBLER_ACT_STRIKE;
    // The squared distance keeps the sign of dx out of it: 1600 means closer than 40 units on
    // either side. Attack goes down on odd frames only, so it is released in between and each
    // press is a new one.
    if (dx * dx < 1600.0f && ready && steady && (frame & 1)) k.attack = 1;
    return k;
}

} // namespace

// Lesson 0 from its intro page to its end through the real frame, twice:
// both runs draw the same world frame by frame, the lesson is marked done
// and the next basic lesson starts.
TEST_F(TutorialTest, LessonZeroPlaysToItsEndThroughTheRealFrameTheSameEachTime)
{
    DetFrameScope scope;
    ASSERT_TRUE(scope.ok) << scope.failure;
    // One hash for each frame of lesson 0, with the world before the first frame at index 0, and
    // beside it the whole starting state for a readable comparison.
    std::vector<uint64_t> runs[2];
    std::vector<StateBlock> startOf[2];
    int32_t ended[2] = { -1, -1 };
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        // The first run changes the progress, so both runs begin from the same values: the basic
        // lessons new, the later ones locked, and lesson 0 seen because it has been started.
        for (int32_t i = 0; i < PROGRESS_TUTORIALS; i++) tutorialState[i] = i <= 6 ? PROGRESS_NEW : PROGRESS_LOCKED;
        tutorialState[0] = PROGRESS_SEEN;
        // Remembered presses and held keys would make the first frames of the second run differ
        // from those of the first.
        tutConfirmPrev = tutPausePrev = 0;
        det_ReleaseKeys();
        det_RestBetweenRuns();
        StartLesson(0);
        runs[run].push_back(det_HashWorld());
        startOf[run] = det_Capture();
        for (int32_t frame = 0; frame < 6000; frame++) {
            det_Frame(LessonZeroPlayer(frame));
            // The frame that ends lesson 0 also builds lesson 1, so its world is left out of the
            // comparison.
            if (tutorialMode && tutLesson == 0) runs[run].push_back(det_HashWorld());
            if (tutLesson != 0 || gameState != GAME_STATE_LEVEL) {
                ended[run] = frame;
                break;
            }
        }
        // Still -1 means that 6000 frames were not enough; the phase and the caption tell where
        // the lesson got stuck.
        ASSERT_GE(ended[run], 0) << "phase " << tutPhase << " caption " << tutCaption;
        EXPECT_EQ(tutorialState[0], PROGRESS_SEEN);
        EXPECT_EQ(tutLesson, 1);
        EXPECT_EQ(tutorialMode, 1);
        EXPECT_EQ(currentLevel, 1);
        EXPECT_EQ(gameState, GAME_STATE_LEVEL);
        EXPECT_EQ(tutorialState[1], PROGRESS_SEEN);   // started, as the list and the menu mark it
        EXPECT_EQ(newTutorialFlag, 1);                // lessons 2..6 are still new
    }
    // Differing starts are listed one by one first, since unequal hashes alone would not tell
    // whether the runs began apart or drifted apart.
    for (const std::string &d : det_Diff(startOf[0], startOf[1])) ADD_FAILURE() << d;
    EXPECT_EQ(ended[0], ended[1]);
    EXPECT_EQ(runs[0], runs[1]);
}
