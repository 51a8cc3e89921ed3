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

} // namespace
