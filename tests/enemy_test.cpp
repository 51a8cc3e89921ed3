// enemy_test.cpp — the shared enemy steps that no single kind's table shows
// on its own: a sub-step hook that removes the walker stops the movement.
#include <gtest/gtest.h>

#include "gameplay/enemy.h"
#include "gameplay/entity.h"
#include "support/enemy_world.h"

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
        if (c.stopped) EXPECT_NEAR(e->x, 1000.0f + 0.9f * (float)c.calls, 1e-3f);
        if (InWorld(e)) entity_Remove(e);
    }
}

}   // namespace
