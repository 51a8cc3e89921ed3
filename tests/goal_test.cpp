// goal_test.cpp — the goal's animation and the heart of story level 11: the
// music factor, its hits, its beat, and its death ending the level.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/results.h"
#include "frontend/screens.h"
#include "gameplay/goal.h"
#include "gameplay/level.h"
#include "graphics/camera.h"
#include "graphics/fx.h"
#include "runtime/game.h"
#include "runtime/rand.h"
#include "services/audio.h"
#include "support/determinism.h"
#include "support/device_world.h"
#include "support/level_world.h"

namespace {

const FrameBox HEART = TestBox(-36, 35, -104, -16);

// Runs goal_Update directly on entities placed in a DeviceWorld, without starting a level.
// currentLevel decides whether goal_Update treats the goal as a heart, so it is set for every test
// here and put back afterwards, together with the music volume and the camera shake the tests
// change.
class HeartTest : public ::testing::Test {
protected:
    DeviceWorld w;
    int32_t savedLevel = 0;
    void SetUp() override
    {
        w.Begin();
        // Action 3 gets eight frames of 4 ticks and action 1 six frames of 5; the beat counts and
        // the frame check below rest on these numbers.
        w.SetFrames(OBJ_GOAL, 3, 8, HEART, {}, HEART, 4);
        w.SetFrames(OBJ_GOAL, 1, 6, HEART, {}, HEART, 5);
        savedLevel = currentLevel;
        currentLevel = GOAL_HEART_LEVEL;
        SND_HEART_MUSIC_VOL = 1.0f;
        volumeDirty = 0;
    }
    void TearDown() override
    {
        currentLevel = savedLevel;
        SND_HEART_MUSIC_VOL = 1.0f;
        volumeDirty = 0;
        cameraShake = CameraShake{ 0.0f, 0.0f };
        w.End();
    }
};

// The factor is the distance beyond 432 divided by 1440, held between 0 and 1: at 720 it is 288 /
// 1440 = 0.2, and at 1872 it is 1440 / 1440 = 1.
TEST_F(HeartTest, MusicFactorFadesWithin1872AndVanishesWithin432)
{
    struct Case {
        float distance, factor;
    } cases[] = {
        { 0.0f, 0.0f }, { 432.0f, 0.0f }, { 720.0f, 0.2f }, { 1440.0f, 0.7f },
        { 1872.0f, 1.0f }, { 5000.0f, 1.0f },
    };
    for (const Case &c : cases) EXPECT_NEAR(goal_HeartMusicFactor(c.distance), c.factor, 1e-6f) << c.distance;
    EXPECT_EQ(goal_HeartMusicFactor(400.0f), 0.0f);

    Entity *h = w.Add(OBJ_GOAL, 1000.0f, 600.0f, 3);
    Entity *g = w.Add(OBJ_GIRL, 1000.0f - 1440.0f, 600.0f);
    goal_Update(h);
    EXPECT_NEAR(SND_HEART_MUSIC_VOL, 0.7f, 1e-6f);
    EXPECT_EQ(volumeDirty, 1);
    volumeDirty = 0;
    goal_Update(h);   // unchanged: nothing to apply
    EXPECT_EQ(volumeDirty, 0);
    g->x = 900.0f;
    goal_Update(h);
    EXPECT_EQ(SND_HEART_MUSIC_VOL, 0.0f);
    EXPECT_EQ(volumeDirty, 1);
}

TEST_F(HeartTest, HitBleedsShakesTheViewAndTakesTen)
{
    w.Add(OBJ_GIRL, 500.0f, 600.0f);
    Entity *h = w.Add(OBJ_GOAL, 1000.0f, 600.0f, 3);
    // A pending hit is handed over in these fields. goal_Update uses it up and clears hitDir, so
    // one blow counts once.
    h->hitDir = -1;
    h->hitOffsetX = -30.0f;
    h->hitOffsetY = -60.0f;
    fx_Reset();
    w.ClearSounds();
    randIndex = 0;
    goal_Update(h);
    EXPECT_EQ(h->health, 90);
    EXPECT_EQ(h->stun, 14);   // 15, then this step's count
    EXPECT_EQ(h->hitDir, 0);
    EXPECT_EQ(randIndex, 16);   // five velocities of three draws, then the shake's
    ASSERT_EQ(fxSpawnCount, 10);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(fxSpawnLog[i].kind, i % 2 ? FX_SPLATTER : FX_WOUND);
        EXPECT_EQ(fxSpawnLog[i].y, -100.0f);
        EXPECT_LE(fxSpawnLog[i].vx, 0.0f);   // away from a blow from the right
    }
    // The shake uses the sixteenth draw, entry 15, as an angle: 0 to 32767 spans a full turn, and
    // the offset is 50 long in that direction.
    float a = (float)randTable[15] * 6.2831855f / 32767.0f;
    EXPECT_EQ(cameraShake.x, 50.0f * sinf(a));
    EXPECT_EQ(cameraShake.y, 50.0f * cosf(a));
    EXPECT_TRUE(w.TakeSound(SND_HIT_COMBO_UP));
}

// At full health 120 steps make 180 ticks, which is five whole turns of the 32-tick cycle. At
// health 10 each step passes the 4 ticks of a frame, so a beat takes eight steps and 120 / 8 = 15.
TEST_F(HeartTest, BeatQuickensAsItWeakens)
{
    w.Add(OBJ_GIRL, 500.0f, 600.0f);
    struct Case {
        int health;
        int beatsIn120;
    } cases[] = {
        // 8 frames of 4 ticks; full health runs 1.5 ticks a step, health 10 runs 10.5.
        { 100, 5 }, { 50, 7 }, { 10, 15 },   // at most one frame a step
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.health);
        Entity *h = w.Add(OBJ_GOAL, 1000.0f, 600.0f, 3);
        h->health = c.health;
        int beats = 0;
        for (int i = 0; i < 120; i++) {
            w.ClearSounds();
            goal_Update(h);
            beats += w.TakeSound(SND_HEARTBEAT);
        }
        EXPECT_EQ(beats, c.beatsIn120);
    }
}

TEST_F(HeartTest, OtherLevelsOnlyAnimateTheGoal)
{
    currentLevel = 4;
    Entity *g = w.Add(OBJ_GOAL, 1000.0f, 600.0f, 1);
    g->hitDir = 1;
    // Six steps cross one 5-tick frame. The hit stays pending and costs no health, because on this
    // level the goal is no heart.
    for (int i = 0; i < 6; i++) goal_Update(g);
    EXPECT_EQ(g->frame, 1);
    EXPECT_EQ(g->health, 100);
    EXPECT_EQ(g->hitDir, 1);
}

class HeartLevelTest : public GeneratedWorldTest {
protected:
    Entity *StartLevel11()
    {
        gameState = GAME_STATE_LEVEL;
        level_Start(GOAL_HEART_LEVEL, 1);
        for (Entity *e = entityLists[OBJ_GOAL]; e; e = e->next) {
            if (e->action == 3) return e;
        }
        return nullptr;
    }
};

// The tenth hit ends the level; so does a blow that leaves it below zero.
TEST_F(HeartLevelTest, HeartDeathEndsTheLevel)
{
    struct Case {
        const char *name;
        int health;
        bool ends;
    } cases[] = {
        { "the tenth hit", 10, true },
        { "a hit past zero", 5, true },
        { "a hit it survives", 20, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Entity *h = StartLevel11();
        ASSERT_NE(h, nullptr) << Log();
        results_ResetLog();
        // A hit takes 10, so 10 falls to 0 and 5 to -5, which both end the level, while 20 leaves
        // 10 and play goes on.
        h->health = c.health;
        h->hitDir = 1;
        det_Step(ScriptStep{ 0, 0, 0, 0 });
        det_ReleaseKeys();
        EXPECT_EQ(resultsFinishLevelCalls, c.ends ? 1 : 0);
        EXPECT_EQ(gameState, c.ends ? GAME_STATE_FRONT_END : GAME_STATE_LEVEL);
        if (c.ends) {
            EXPECT_EQ(menuScreen, SCREEN_RESULTS);
        }
    }
    // The last case survives its hit and leaves the level running, so the state is put back by
    // hand.
    gameState = GAME_STATE_FRONT_END;
}

} // namespace
