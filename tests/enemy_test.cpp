// enemy_test.cpp — the shared enemy steps that no single kind's table shows
// on its own: a sub-step hook that removes the walker stops the movement;
// and every kind in one scripted fight, replayed through the harness.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/enemy.h"
#include "gameplay/entity.h"
#include "support/determinism.h"
#include "support/enemy_world.h"
#include "support/level_world.h"

namespace {

using EnemyStepsTest = EnemyWorldTest;

int hookCalls = 0;
int removeOnCall = 0;

bool removingHook(Entity *e)
{
    hookCalls++;
    if (hookCalls < removeOnCall) return false;
    entity_Remove(e);
    e->health = 0;
    return true;
}

bool CellHolds(const Entity *e)
{
    Entity **head = grid_Cell(grid_CellOf(e->x), grid_CellOf(e->y));
    for (Entity *o = head ? *head : nullptr; o; o = o->gridNext)
        if (o == e) return true;
    return false;
}

TEST_F(EnemyStepsTest, SubStepHookThatRemovesTheWalkerStopsTheMovement)
{
    PlaceGirl(2000.0f, GROUND);
    struct Case {
        int removeOn;     // 0: the hook never stops it
        bool stopped;
        int calls;
    };
    // 9 units of speed: 10 sub-steps.
    const Case cases[] = { { 0, false, 10 }, { 1, true, 1 }, { 3, true, 3 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.removeOn);
        Entity *e = Spawn(OBJ_BOMBER, 1, 1000.0f, GROUND - 200.0f);
        e->contacts[CONTACT_FLOOR_TOUCH] = 0;
        hookCalls = 0;
        removeOnCall = c.removeOn ? c.removeOn : 1000;
        EnemyWork w;
        enemy_Begin(e, &w);
        w.v.vx = 9.0f;
        w.v.vy = 0.0f;
        EnemyMoveRules rules = { 0, 0, removingHook };
        bool stopped = enemy_MoveWalker(e, &w, &rules);
        EXPECT_EQ(stopped, c.stopped);
        EXPECT_EQ(hookCalls, c.calls);
        EXPECT_EQ(CellHolds(e), !c.stopped) << "a removed walker is not linked back into the grid";
        EXPECT_EQ(InWorld(e), !c.stopped);
        if (c.stopped) {
            EXPECT_NEAR(e->x, 1000.0f + 0.9f * (float)c.calls, 1e-3f);
        }
        if (InWorld(e)) entity_Remove(e);
    }
}

// ---- every kind in one fight, through the replay harness -------------------------------

class AllKindsFight : public GeneratedWorldTest {};

// On the orchard (guest level 12) she walks into the five newer kinds and
// the shamblers, jumping the pits and the wall and swinging all the way.
std::vector<ScriptStep> AllKindsScript()
{
    std::vector<ScriptStep> s;
    auto add = [&](int n, int8_t mx, int8_t my, int8_t jump, int8_t attack) {
        for (int i = 0; i < n; i++) s.push_back(ScriptStep{ mx, my, jump, attack });
    };
    add(40, 0, 0, 0, 0);   // she appears
    for (int k = 0; k < 40; k++) {
        add(8, 1, 0, 1, 0);
        add(4, 1, 0, 0, 0);
        add(1, 0, 0, 0, 1);
        add(5, 0, 0, 0, 0);
    }
    return s;
}

TEST_F(AllKindsFight, ScriptedFightWithEveryKindReplaysToIdenticalHashes)
{
    DeterminismRun run;
    run.level = 12;
    run.script = AllKindsScript();
    DeterminismReport r = det_Run(run);
    ASSERT_TRUE(r.ran) << r.Describe() << "\n" << Log();
    EXPECT_EQ(r.firstStep, -1) << r.Describe();

    // Every kind was there, most of them took blows or died, and she still
    // reached the goal.
    const int kinds[] = { OBJ_SHAMBLER, OBJ_UPSTRIKER, OBJ_BOMBER, OBJ_STABBY, OBJ_GHOST, OBJ_DASHER };
    int present[OBJ_TYPE_COUNT] = {}, hurt[OBJ_TYPE_COUNT] = {};
    for (int32_t i = 0; i < entityCount; i++) {
        const Entity &e = entityArray[i];
        if (e.type < 0 || e.type >= OBJ_TYPE_COUNT) continue;
        present[e.type]++;
        int full = e.type == OBJ_GHOST ? 66 : (e.type == OBJ_DASHER ? 50 : 100);
        if (e.health < full || e.action == 46) hurt[e.type]++;
    }
    int kindsHurt = 0;
    for (int k : kinds) {
        EXPECT_GE(present[k], 1) << "kind " << k;
        if (hurt[k]) kindsHurt++;
    }
    EXPECT_GE(kindsHurt, 4);
    EXPECT_GT(r.live.step, 0) << "the level is still completable";
    EXPECT_EQ(r.replay.step, r.live.step);
}

}   // namespace
