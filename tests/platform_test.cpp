// platform_test.cpp — moving platforms: the plain circuit, the stop at the
// first waypoint, ride-driven runs, carrying riders, the pick-up sweep of a
// fast platform and the platforms that cannot move.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/platform.h"
#include "gameplay/relay.h"
#include "support/device_world.h"
#include "support/entity_check.h"

namespace {

const FrameBox BODY = TestBox(-10, 9, -60, -1);
const FrameBox PLANK = TestBox(-48, 47, 0, 19);
const FrameBox SURFACE = TestBox(-48, 47, 0, 3);

class PlatformTest : public ::testing::Test {
protected:
    DeviceWorld w;
    void SetUp() override
    {
        w.Begin();
        w.SetFrames(OBJ_PLATFORM, 1, 1, PLANK, {}, SURFACE);
        for (int t : { OBJ_GIRL, OBJ_SHAMBLER, OBJ_INERT, OBJ_GHOST }) w.SetFrames(t, 1, 1, BODY);
    }
    void TearDown() override { w.End(); }

    Entity *Platform(int param, float speed, std::vector<int32_t> xs, std::vector<int32_t> ys)
    {
        Entity *p = w.Add(OBJ_PLATFORM, (float)xs[0], (float)ys[0]);
        p->param = param;
        p->maxSpeed = speed;
        w.Path(p, std::move(xs), std::move(ys));
        return p;
    }
    // A body of the given kind standing on p's surface (feet 4 above it).
    Entity *Rider(int type, Entity *p)
    {
        Entity *b = w.Add(type, p->x, p->y + 3.0f - 4.0f + 1.0f);
        b->platform = p;
        return b;
    }
};

TEST_F(PlatformTest, PlainPlatformCirclesItsWaypoints)
{
    Entity *p = Platform(0, 10.0f, { 100, 200 }, { 100, 100 });
    platform_Update(p);   // already on waypoint 0: arrives at once
    EXPECT_EQ(p->pathIndex, 1);
    EXPECT_EQ(p->vx, 0.0f);
    platform_Update(p);
    EXPECT_EQ(p->x, 110.0f);
    EXPECT_EQ(p->vx, 10.0f);
    for (int i = 0; i < 10; i++) platform_Update(p);   // reaches 200 on the tenth, arrives on the eleventh
    EXPECT_EQ(p->x, 200.0f);
    EXPECT_EQ(p->pathIndex, 0);
    platform_Update(p);
    EXPECT_EQ(p->x, 190.0f);
    EXPECT_EQ(p->moveY, 0);   // without the flags it never stops
    EXPECT_EQ(CheckEntityWorld(), "");
}

TEST_F(PlatformTest, StopAtStartHaltsAtWaypointZeroUntilRiddenOrSignalled)
{
    Entity *p = Platform(PLATFORM_STOP_AT_START, 10.0f, { 100, 150 }, { 300, 300 });
    platform_Update(p);
    EXPECT_EQ(p->moveY, 1);
    for (int i = 0; i < 5; i++) platform_Update(p);
    EXPECT_EQ(p->x, 100.0f);
    EXPECT_EQ(p->vx, 0.0f);

    signal_Send(p->id, SIGNAL_FROM_SWITCH);
    EXPECT_EQ(p->moveY, 0);
    std::vector<int> halts;
    for (int step = 1; step <= 30; step++) {
        platform_Update(p);
        if (p->moveY == 1 && halts.empty()) halts.push_back(step);
    }
    // 5 steps out, 1 to arrive, 5 back, 1 to arrive at waypoint 0.
    EXPECT_EQ(halts, (std::vector<int>{ 12 }));
    EXPECT_EQ(p->x, 100.0f);

    // Something standing on it starts it; it moves from the next step.
    Entity *g = Rider(OBJ_GIRL, p);
    platform_Update(p);
    EXPECT_EQ(p->moveY, 0);
    EXPECT_EQ(p->x, 100.0f);
    platform_Update(p);
    EXPECT_EQ(p->x, 110.0f);
    EXPECT_EQ(g->x, 110.0f);
}

TEST_F(PlatformTest, RideDrivenRunsForwardWhileRiddenAndBackWhenLeft)
{
    Entity *p = Platform(PLATFORM_RIDE_DRIVEN, 10.0f, { 100, 200, 300 }, { 300, 300, 300 });
    platform_Update(p);   // at its start, unridden: halted
    EXPECT_EQ(p->moveY, 1);
    Entity *g = Rider(OBJ_GIRL, p);
    platform_Update(p);   // the rider starts it
    platform_Update(p);   // arrives at waypoint 0, heads for 1
    EXPECT_EQ(p->pathIndex, 1);
    for (int i = 0; i < 5; i++) platform_Update(p);
    EXPECT_EQ(p->x, 150.0f);
    EXPECT_EQ(g->x, 150.0f);

    g->platform = nullptr;   // she steps off halfway, out of its reach
    g->x = 1000.0f;
    int halted = 0;
    for (int step = 1; step <= 20 && !halted; step++) {
        platform_Update(p);
        if (p->moveY == 1) halted = step;
    }
    EXPECT_EQ(halted, 6);   // 5 steps back and the arrival
    EXPECT_EQ(p->x, 100.0f);
    EXPECT_EQ(g->x, 1000.0f);

    // Ridden again it sets off forward and runs to the end, where it halts.
    g->x = p->x;
    g->platform = p;
    int end = 0;
    for (int step = 1; step <= 40 && !end; step++) {
        platform_Update(p);
        if (step > 2 && p->moveY == 1) end = step;
    }
    EXPECT_EQ(p->x, 300.0f);
    EXPECT_EQ(g->x, 300.0f);
    EXPECT_EQ(p->pathIndex, 0);
    // From the end it heads straight back to waypoint 0 while she stays on.
    platform_Update(p);
    platform_Update(p);
    EXPECT_EQ(p->x, 290.0f);
}

TEST_F(PlatformTest, RidersOfEveryCarriedKindMoveWithIt)
{
    struct Case {
        const char *name;
        int type, health;
        bool carried;
    } cases[] = {
        { "heroine", OBJ_GIRL, 100, true },
        { "shambler", OBJ_SHAMBLER, 100, true },
        { "inert block", OBJ_INERT, 100, true },
        { "dead shambler", OBJ_SHAMBLER, 0, false },
        { "ghost", OBJ_GHOST, 100, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.End();
        SetUp();
        Entity *p = Platform(0, 6.0f, { 500, 500 }, { 400, 100 });
        platform_Update(p);   // arrive at waypoint 0
        Entity *b = Rider(c.type, p);
        b->health = c.health;
        float y = b->y;
        for (int i = 0; i < 50; i++) platform_Update(p);
        EXPECT_EQ(b->y, c.carried ? y - 300.0f : y);
        EXPECT_EQ(CheckEntityWorld(), "");
    }
}

// A platform rising 20 units a step catches feet it passes within the step.
TEST_F(PlatformTest, FastPlatformPicksUpFeetAlongItsWholeStep)
{
    struct Case {
        const char *name;
        float feetAbove;   // how far the body's bottom + 4 lies above the surface
        float dx;
        bool picked;
    } cases[] = {
        { "at the start of the sweep", 0, 0, true },
        { "seven units up", 7, 0, true },
        { "twenty units up, the last position", 20, 0, true },
        { "twenty-one units up", 21, 0, false },
        { "beside the plank", 7, 80, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.End();
        SetUp();
        Entity *p = Platform(0, 20.0f, { 500, 500 }, { 500, 0 });
        platform_Update(p);   // arrive at waypoint 0
        // surface 503; body bottom = y - 1, so feet + 4 = y + 3.
        Entity *b = w.Add(OBJ_SHAMBLER, 500.0f + c.dx, 500.0f - c.feetAbove);
        b->contacts[CONTACT_FLOOR_TOUCH] = 0;
        platform_Update(p);
        EXPECT_EQ(b->platform == p, c.picked);
        EXPECT_EQ(b->contacts[CONTACT_FLOOR_TOUCH], c.picked ? 1 : 0);
        if (c.picked) {
            EXPECT_EQ(p->y, 480.0f);
            EXPECT_EQ(b->y, 480.0f);   // on the surface, then carried with it
        }
    }
}

TEST_F(PlatformTest, PlatformsThatCannotMoveStayPut)
{
    struct Case {
        const char *name;
        int waypoints;
        float speed;
    } cases[] = {
        { "no waypoints", 0, 10.0f },
        { "one waypoint", 1, 10.0f },
        { "speed 0", 2, 0.0f },
        { "speed 0 with the stop flag", 2, 0.0f },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Entity *p = Platform(0, c.speed, { 700, 900 }, { 200, 200 });
        p->x = 650.0f;   // off its first waypoint
        p->pathCount = c.waypoints;
        Entity *b = Rider(OBJ_GIRL, p);
        for (int i = 0; i < 5; i++) platform_Update(p);
        EXPECT_EQ(p->x, 650.0f);
        EXPECT_EQ(p->y, 200.0f);
        EXPECT_EQ(p->vx, 0.0f);
        EXPECT_EQ(p->vy, 0.0f);
        EXPECT_EQ(b->x, 650.0f);
    }
}

TEST_F(PlatformTest, PathIndexOutsideItsListIsPutBackToZero)
{
    Entity *p = Platform(0, 10.0f, { 100, 200 }, { 100, 100 });
    p->x = 150.0f;
    p->pathIndex = 7;
    platform_Update(p);
    EXPECT_EQ(p->x, 140.0f);
    EXPECT_EQ(p->pathIndex, 0);
}

} // namespace
