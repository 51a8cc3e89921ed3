// puzzle_levels_test.cpp — the devices of the generated story levels played
// as a player plays them: a scripted run through a lever and its gate that
// replays to identical hashes, and the wiring of every level's devices.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "gameplay/switch.h"
#include "runtime/game.h"
#include "support/determinism.h"
#include "support/level_world.h"

namespace {

struct Leg {
    int steps;
    int8_t moveX, moveY, jump, attack;
    const char *what;
};

// Story level 4 from the spawn through its gate: the lever at her feet is
// thrown with a down kick, and the gate rises into its shaft.
const Leg GATE_ROUTE[] = {
    { 40, 0, 0, 0, 0, "she appears at the spawn" },
    { 12, 1, 0, 0, 0, "run onto the lever" },
    { 6, 0, 0, 0, 0, "let go and come to a stop over it" },
    { 1, 0, 0, 0, 1, "a tap of attack standing still: the down kick" },
    { 50, 0, 0, 0, 0, "the lever swings over; the gate rises" },
    { 30, 1, 0, 0, 0, "run under the raised gate" },
};

// Story level 5 from the spawn through its timed gate: over the block and
// the pit, a side kick on the knob by the second block opens the gate and
// starts the clock; over the block and under the gate before the clock
// shuts it behind her.
const Leg TIMED_GATE_ROUTE[] = {
    { 40, 0, 0, 0, 0, "she appears at the spawn" },
    { 20, 1, 0, 0, 0, "run to the first block" },
    { 20, 1, 0, 1, 0, "a held jump up its face and over it" },
    { 15, 1, 0, 0, 0, "falling toward the pit" },
    { 1, 1, 0, 1, 0, "a tapped double jump over the pit" },
    { 50, 1, 0, 0, 0, "land and run into the second block" },
    { 1, -1, 0, 0, 0, "turn round to the knob on the wall behind her" },
    { 8, 0, 0, 0, 0, "come to rest" },
    { 12, 0, 0, 0, 1, "hold attack through the wind-up" },
    { 2, 0, 0, 0, 0, "let go: the side kick turns the knob" },
    { 10, -1, 0, 0, 0, "step back for a run-up" },
    { 6, 1, 0, 0, 0, "run at the block" },
    { 12, 1, 0, 1, 0, "jump it" },
    { 50, 1, 0, 0, 0, "under the raised gate and on to the ledge" },
    { 120, 0, 0, 0, 0, "wait while the clock runs out" },
};

std::vector<ScriptStep> Script(const Leg *legs, size_t n)
{
    std::vector<ScriptStep> s;
    for (size_t k = 0; k < n; k++)
        for (int i = 0; i < legs[k].steps; i++)
            s.push_back(ScriptStep{ legs[k].moveX, legs[k].moveY, legs[k].jump, legs[k].attack });
    return s;
}

class PuzzleLevelTest : public GeneratedWorldTest {
};

TEST_F(PuzzleLevelTest, LeverOpensTheGateOfLevelFourAndTheRunReplaysIdentically)
{
    DeterminismRun run;
    run.level = 4;
    run.script = Script(GATE_ROUTE, sizeof GATE_ROUTE / sizeof GATE_ROUTE[0]);
    DeterminismReport r = det_Run(run);
    ASSERT_TRUE(r.ran) << r.Describe() << "\n" << Log();
    EXPECT_EQ(r.firstStep, -1) << r.Describe();
    EXPECT_EQ(r.live.step, -1);   // still in the level

    // The world as the playback left it: the lever thrown, the gate up and
    // the heroine beyond it, unhurt.
    ASSERT_NE(girl, nullptr);
    Entity *lever = entityLists[OBJ_FLOOR_SWITCH];
    Entity *gate = entityLists[OBJ_DOOR_V];
    ASSERT_NE(lever, nullptr);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(lever->action, SWITCH_ACT_LEVER_B);
    EXPECT_EQ(gate->moveY, 1);
    EXPECT_EQ(gate->y, (float)(gate->pathY[0] - 200));
    EXPECT_GT(girl->x - 14.0f, gate->x + 15.0f);   // her body's left edge past the gate's right
    EXPECT_EQ(girl->health, 100);
}

TEST_F(PuzzleLevelTest, KnobOpensTheTimedGateOfLevelFiveUntilTheClockShutsIt)
{
    DeterminismRun run;
    run.level = 5;
    run.script = Script(TIMED_GATE_ROUTE, sizeof TIMED_GATE_ROUTE / sizeof TIMED_GATE_ROUTE[0]);
    DeterminismReport r = det_Run(run);
    ASSERT_TRUE(r.ran) << r.Describe() << "\n" << Log();
    EXPECT_EQ(r.firstStep, -1) << r.Describe();
    ASSERT_NE(girl, nullptr);
    Entity *gate = entityLists[OBJ_DOOR_V];
    Entity *clock = entityLists[OBJ_TIMER];
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(clock, nullptr);
    // Shut again behind her, and the clock stopped, ready for the next kick.
    EXPECT_EQ(gate->moveY, 0);
    EXPECT_EQ(gate->y, (float)gate->pathY[0]);
    EXPECT_EQ(clock->moveY, 1);
    EXPECT_EQ(clock->counter, clock->param);
    EXPECT_GT(girl->x - 14.0f, gate->x + 15.0f);
    EXPECT_EQ(girl->health, 100);
}

// When the watching eye of story level 6 first sees her coming, the one-shot
// relay slides the drawn-back bridge shut over the pit; it stays shut.
TEST_F(PuzzleLevelTest, EyeLaysTheBridgeOfLevelSix)
{
    gameState = GAME_STATE_LEVEL;
    level_Start(6, 1);
    ASSERT_NE(girl, nullptr);
    Entity *bridge = entityLists[OBJ_DOOR_H_BACK];
    Entity *eye = entityLists[OBJ_SENSOR];
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(eye, nullptr);
    for (int i = 0; i < 60; i++) det_Step(ScriptStep{ 0, 0, 0, 0 });
    EXPECT_EQ(bridge->x, (float)(bridge->pathX[0] + 88));   // drawn back at the start
    // Set her down a few tiles short of the eye.
    grid_Unlink(girl);
    girl->x = eye->x - 300.0f;
    grid_Relink(girl);
    for (int i = 0; i < 60; i++) det_Step(ScriptStep{ 1, 0, 0, 0 });
    det_ReleaseKeys();
    EXPECT_EQ(bridge->moveY, 0);
    EXPECT_EQ(bridge->x, (float)bridge->pathX[0]);
    EXPECT_EQ(eye->moveX, 1);
    gameState = GAME_STATE_FRONT_END;
}

// The saw corridor of story level 2: two blades rise and fall together
// under a roof of rock. Run from the floor before it as the blades leave
// their low point and she passes under them unhurt; run later and they cut.
TEST_F(PuzzleLevelTest, SawCorridorOfLevelTwoIsRunUnderTheRisingBlades)
{
    struct Case {
        const char *name;
        int wait;
        bool unhurt;
    } cases[] = {
        { "setting off as they start to rise", 16, true },
        { "setting off as they come down", 44, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gameState = GAME_STATE_LEVEL;
        level_Start(2, 1);
        ASSERT_NE(girl, nullptr);
        for (int i = 0; i < 45; i++) det_Step(ScriptStep{ 0, 0, 0, 0 });   // she appears
        grid_Unlink(girl);
        girl->x = (56 + 46) * 32 + 16;   // on the floor four tiles short of the first blade
        grid_Relink(girl);
        Entity *blade = nullptr;
        for (Entity *e = entityLists[OBJ_SAW]; e; e = e->next) {
            if (e->pathX[0] == (56 + 52) * 32 + 16) blade = e;
        }
        ASSERT_NE(blade, nullptr);
        for (int i = 0; i < 200 && blade->y != (float)blade->pathY[1]; i++) det_Step(ScriptStep{ 0, 0, 0, 0 });
        ASSERT_EQ(blade->y, (float)blade->pathY[1]);   // at its low point
        for (int i = 0; i < c.wait; i++) det_Step(ScriptStep{ 0, 0, 0, 0 });
        for (int i = 0; i < 50; i++) det_Step(ScriptStep{ 1, 0, 0, 0 });
        det_ReleaseKeys();
        EXPECT_EQ(girl->health == 100, c.unhurt);
        if (c.unhurt) {
            EXPECT_GT(girl->x, (float)((56 + 57) * 32));   // beyond the second blade's reach
        }
    }
    gameState = GAME_STATE_FRONT_END;
}

// Every sender of every generated level names real targets, and the doors,
// saws and platforms its signals reach are of the kinds that react.
TEST_F(PuzzleLevelTest, EveryLevelsDevicesAreWired)
{
    for (int level = 1; level <= 16; level++) {
        SCOPED_TRACE(level);
        gameState = GAME_STATE_LEVEL;
        level_Start(level, 1);
        ASSERT_NE(girl, nullptr) << Log();
        for (int i = 0; i < entityCount; i++) {
            const Entity *e = &entityArray[i];
            bool sender = e->type == OBJ_FLOOR_SWITCH || e->type == OBJ_WALL_SWITCH || e->type == OBJ_TIMER ||
                          e->type == OBJ_SENSOR || e->type == OBJ_RELAY;
            if (!sender) continue;
            EXPECT_GT(e->pathCount, 0) << "entity " << i << " signals nobody";
            for (int k = 0; k < e->pathCount; k++) {
                int id = e->pathX[k];
                ASSERT_TRUE(id >= 0 && id < entityCount);
                int t = entityArray[id].type;
                EXPECT_TRUE(t == OBJ_DOOR_V || t == OBJ_DOOR_H || t == OBJ_DOOR_H_BACK || t == OBJ_SAW ||
                            t == OBJ_PLATFORM || t == OBJ_TIMER || t == OBJ_RELAY || t == OBJ_SENSOR ||
                            t == OBJ_FLOOR_SWITCH || t == OBJ_WALL_SWITCH)
                    << "entity " << i << " targets a kind " << t;
            }
        }
        // A saw or platform that starts stopped must be started by someone.
        for (int t : { OBJ_SAW, OBJ_PLATFORM }) {
            for (Entity *e = entityLists[t]; e; e = e->next) {
                if (e->moveY != 1) continue;
                bool started = false;
                for (int i = 0; i < entityCount && !started; i++) {
                    const Entity *s = &entityArray[i];
                    if (s->type != OBJ_FLOOR_SWITCH && s->type != OBJ_WALL_SWITCH && s->type != OBJ_TIMER &&
                        s->type != OBJ_SENSOR && s->type != OBJ_RELAY)
                        continue;
                    for (int k = 0; k < s->pathCount; k++) started = started || s->pathX[k] == e->id;
                }
                EXPECT_TRUE(started || (t == OBJ_PLATFORM && (e->param & 0xC000))) << "entity " << e->id << " never starts";
            }
        }
    }
    gameState = GAME_STATE_FRONT_END;
}

// The heroine set down on the ferry of story level 3 at its start is
// carried over the spike pit to its far end, and steps off onto the floor.
TEST_F(PuzzleLevelTest, HeroineRidesTheFerryOfLevelThreeAcrossThePit)
{
    gameState = GAME_STATE_LEVEL;
    level_Start(3, 1);
    ASSERT_NE(girl, nullptr);
    Entity *p = entityLists[OBJ_PLATFORM];
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->pathCount, 2);
    const float farEnd = (float)p->pathX[1];
    for (int i = 0; i < 45; i++) det_Step(ScriptStep{ 0, 0, 0, 0 });   // she appears
    // Wait for the ferry at its start, then set her down on its plank.
    for (int i = 0; i < 600 && p->x != (float)p->pathX[0]; i++) det_Step(ScriptStep{ 0, 0, 0, 0 });
    ASSERT_EQ(p->x, (float)p->pathX[0]);
    grid_Unlink(girl);
    girl->x = p->x;
    girl->y = p->y;   // her feet 4 above its surface
    girl->vx = girl->vy = 0.0f;
    grid_Relink(girl);

    int steps = 0;
    while (p->x != farEnd && steps < 400) {
        det_Step(ScriptStep{ 0, 0, 0, 0 });
        steps++;
        ASSERT_EQ(girl->platform, p) << "she fell off at step " << steps;
        ASSERT_EQ(girl->x, p->x);
    }
    EXPECT_EQ(p->x, farEnd);
    EXPECT_GT(steps, 150);   // 1,088 units at 6 a step
    for (int i = 0; i < 40; i++) det_Step(ScriptStep{ 1, 0, 0, 0 });
    det_ReleaseKeys();
    EXPECT_EQ(girl->health, 100);
    EXPECT_EQ(girl->platform, nullptr);
    EXPECT_EQ(girl->contacts[CONTACT_FLOOR_TOUCH], 1);
    EXPECT_GT(girl->x, farEnd + 48.0f);   // past the plank's far edge, on the floor
    EXPECT_NEAR(girl->y, p->y + 16.0f, 1.0f);   // on the floor, 16 below the plank's position
    gameState = GAME_STATE_FRONT_END;
}

} // namespace
