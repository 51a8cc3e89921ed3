// switch_test.cpp — floor and wall switches: which kicks fire them, signals,
// the running-timer block, one-shot and spent switches, and a switch and
// timer chain run in pass order.
#include <gtest/gtest.h>

#include "gameplay/girl.h"
#include "gameplay/relay.h"
#include "gameplay/switch.h"
#include "gameplay/timer.h"
#include "services/audio.h"
#include "support/device_world.h"

namespace {

constexpr float FLOOR_Y = CombatWorld::FLOOR_ROW * 32.0f;
const FrameBox LEVER = TestBox(-20, 19, -28, -1);
const FrameBox KNOB = TestBox(-12, 11, -24, 23);

class SwitchTest : public ::testing::Test {
protected:
    DeviceWorld w;
    Entity *g = nullptr;

    void SetUp() override
    {
        w.Begin();
        w.SetFrames(OBJ_FLOOR_SWITCH, SWITCH_ACT_LEVER_A, 7, LEVER, {}, {}, 2);
        w.SetFrames(OBJ_FLOOR_SWITCH, SWITCH_ACT_LEVER_B, 7, LEVER, {}, {}, 2);
        w.SetFrames(OBJ_WALL_SWITCH, SWITCH_ACT_LEVER_A, 12, KNOB, {}, {}, 2);
        g = w.Add(OBJ_GIRL, 100.0f, FLOOR_Y);
    }
    void TearDown() override { w.End(); }

    // A floor switch at rest on its first side, wired to a vertical door.
    Entity *FloorSwitch(Entity **door)
    {
        Entity *s = w.Add(OBJ_FLOOR_SWITCH, 300.0f, FLOOR_Y, SWITCH_ACT_LEVER_A);
        s->frame = FLOOR_SWITCH_REST_FRAME;
        *door = w.Add(OBJ_DOOR_V, 500.0f, FLOOR_Y);
        w.Targets(s, { (*door)->id });
        return s;
    }
};

TEST_F(SwitchTest, FloorSwitchFiresOnlyWhenTheDownKickPushesTheLeverItsWay)
{
    struct Case {
        const char *name;
        int girlAction, leverAction, frame, sameFacing;
        bool fires;
    } cases[] = {
        { "first side, kicked with its facing", GIRL_ACT_DOWN_KICK, SWITCH_ACT_LEVER_A, 6, 1, true },
        { "first side, kicked against its facing", GIRL_ACT_DOWN_KICK, SWITCH_ACT_LEVER_A, 6, 0, false },
        { "other side, kicked against its facing", GIRL_ACT_DOWN_KICK, SWITCH_ACT_LEVER_B, 6, 0, true },
        { "other side, kicked with its facing", GIRL_ACT_DOWN_KICK, SWITCH_ACT_LEVER_B, 6, 1, false },
        { "lever still moving", GIRL_ACT_DOWN_KICK, SWITCH_ACT_LEVER_A, 5, 1, false },
        { "a side kick", GIRL_ACT_SIDE_KICK, SWITCH_ACT_LEVER_A, 6, 1, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Entity *door;
        Entity *s = FloorSwitch(&door);
        s->action = c.leverAction;
        s->frame = c.frame;
        s->facing = 1;
        g->facing = c.sameFacing ? 1 : 0;
        g->action = c.girlAction;
        s->kickDir = 2;
        w.ClearSounds();
        floorSwitch_Update(s);
        EXPECT_EQ(s->kickDir, 0);   // a kick that does not fire is forgotten
        EXPECT_EQ(door->moveY, c.fires ? 1 : 0);
        EXPECT_EQ(w.TakeSound(SND_FSWITCH), c.fires);
        int other = c.leverAction == SWITCH_ACT_LEVER_A ? SWITCH_ACT_LEVER_B : SWITCH_ACT_LEVER_A;
        EXPECT_EQ(s->action, c.fires ? other : c.leverAction);
        if (c.fires) {
            EXPECT_EQ(s->frame, 0);   // the throw starts over
        }
    }
}

TEST_F(SwitchTest, WallSwitchFiresOnASideKickAtRestOrASignal)
{
    struct Case {
        const char *name;
        int girlAction, frame, kickDir, moveY;
        bool fires;
    } cases[] = {
        { "side kick at rest", GIRL_ACT_SIDE_KICK, 11, 3, 0, true },
        { "side kick while turning", GIRL_ACT_SIDE_KICK, 4, 3, 0, false },
        { "down kick", GIRL_ACT_DOWN_KICK, 11, -2, 0, false },
        { "signalled far from her", GIRL_ACT_IDLE, 4, 0, 1, true },
        { "a state other than 1", GIRL_ACT_IDLE, 11, 0, 2, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Entity *s = w.Add(OBJ_WALL_SWITCH, 300.0f, 400.0f, SWITCH_ACT_LEVER_A);
        Entity *door = w.Add(OBJ_DOOR_H, 500.0f, 400.0f);
        w.Targets(s, { door->id });
        s->frame = c.frame;
        s->kickDir = c.kickDir;
        s->moveY = c.moveY;
        g->action = c.girlAction;
        w.ClearSounds();
        wallSwitch_Update(s);
        EXPECT_EQ(door->moveY, c.fires ? 1 : 0);
        EXPECT_EQ(w.TakeSound(SND_WSWITCH), c.fires);
        EXPECT_EQ(s->action, SWITCH_ACT_LEVER_A);
        if (c.fires) {
            EXPECT_EQ(s->moveY, 0);
        }
    }
}

TEST_F(SwitchTest, SignalArrivingTwiceBeforeTheUpdateCancelsItself)
{
    Entity *door;
    Entity *s = FloorSwitch(&door);
    signal_Send(s->id, SIGNAL_FROM_RELAY);
    signal_Send(s->id, SIGNAL_FROM_RELAY);
    floorSwitch_Update(s);
    EXPECT_EQ(door->moveY, 0);
    EXPECT_EQ(s->action, SWITCH_ACT_LEVER_A);
    signal_Send(s->id, SIGNAL_FROM_TIMER);
    floorSwitch_Update(s);
    EXPECT_EQ(door->moveY, 1);
    EXPECT_EQ(s->action, SWITCH_ACT_LEVER_B);
}

TEST_F(SwitchTest, RunningTimerBlocksTheToggleAndAOneShotIsSpentAllTheSame)
{
    Entity *door;
    Entity *s = FloorSwitch(&door);
    Entity *t = w.Add(OBJ_TIMER, 700.0f, 400.0f);
    t->moveY = 0;   // running
    w.Targets(s, { door->id, t->id });
    s->param = SWITCH_MODE_ONE_SHOT;
    s->moveY = 1;
    w.ClearSounds();
    floorSwitch_Update(s);
    EXPECT_TRUE(w.TakeSound(SND_FSWITCH));
    EXPECT_EQ(door->moveY, 0);
    EXPECT_EQ(s->param, SWITCH_MODE_SPENT);

    // Spent: it fires (lever and sound) but never toggles, even with the timer off.
    t->moveY = 1;
    for (int i = 0; i < 3; i++) {
        s->moveY = 1;
        floorSwitch_Update(s);
        EXPECT_TRUE(w.TakeSound(SND_FSWITCH));
        EXPECT_EQ(door->moveY, 0);
        EXPECT_EQ(t->moveY, 1);
    }
}

TEST_F(SwitchTest, SwitchHandlesOnlyItsFirstTwoTargetsAndSkipsBadIds)
{
    Entity *s = w.Add(OBJ_WALL_SWITCH, 300.0f, 400.0f, SWITCH_ACT_LEVER_A);
    Entity *d[3];
    for (Entity *&e : d) e = w.Add(OBJ_DOOR_V, 500.0f, FLOOR_Y);
    w.Targets(s, { -7, d[1]->id, d[2]->id });
    s->moveY = 1;
    wallSwitch_Update(s);
    EXPECT_EQ(d[1]->moveY, 1);
    EXPECT_EQ(d[2]->moveY, 0);
    EXPECT_EQ(d[0]->moveY, 0);
}

TEST_F(SwitchTest, SwitchBuriedInTheFloorStaysSilent)
{
    Entity *door;
    Entity *s = FloorSwitch(&door);
    s->y = FLOOR_Y + 20.0f;   // its body reaches into the floor row
    s->moveY = 1;
    w.ClearSounds();
    floorSwitch_Update(s);
    EXPECT_FALSE(w.TakeSound(SND_FSWITCH));
    EXPECT_EQ(door->moveY, 1);
}

// A wall switch opens a door and starts a timer that targets itself and the
// door: the timer shuts the door param + 1 counts later and turns itself
// off; kicked again, it counts from param anew. Updates in pass order.
TEST_F(SwitchTest, TimedDoorChain)
{
    Entity *s = w.Add(OBJ_WALL_SWITCH, 300.0f, 400.0f, SWITCH_ACT_LEVER_A);
    Entity *door = w.Add(OBJ_DOOR_H, 500.0f, 400.0f);
    Entity *t = w.Add(OBJ_TIMER, 700.0f, 400.0f);
    w.Targets(s, { door->id, t->id });
    w.Targets(t, { door->id, t->id });
    t->param = 10;
    t->counter = 10;
    t->moveY = 1;   // the level start's rule for a timer among its own targets

    std::vector<int> opened, closed, blockedKicks;
    for (int step = 1; step <= 60; step++) {
        if (step == 1 || step == 5 || step == 30) {
            g->action = GIRL_ACT_SIDE_KICK;
            s->kickDir = 3;
            s->frame = WALL_SWITCH_REST_FRAME;
        }
        int before = door->moveY;
        w.ClearSounds();
        wallSwitch_Update(s);
        timer_Update(t);
        if (before == 0 && door->moveY == 1) opened.push_back(step);
        if (before == 1 && door->moveY == 0) closed.push_back(step);
        g->action = GIRL_ACT_IDLE;
    }
    // The kick at step 5 meets the running timer and toggles nothing.
    EXPECT_EQ(opened, (std::vector<int>{ 1, 30 }));
    EXPECT_EQ(closed, (std::vector<int>{ 12, 41 }));
    EXPECT_EQ(t->moveY, 1);
    EXPECT_EQ(t->counter, 10);
}

} // namespace
