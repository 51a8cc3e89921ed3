// sensor_test.cpp — the sensor's reach, the kinds it reacts to, signalling
// once per entry, and turning it off and on.
#include <gtest/gtest.h>

#include "gameplay/relay.h"
#include "gameplay/sensor.h"
#include "support/device_world.h"

namespace {

// A body 20 wide and 60 tall standing on its position.
const FrameBox BODY = TestBox(-10, 9, -60, -1);

class SensorTest : public ::testing::Test {
protected:
    DeviceWorld w;
    Entity *door = nullptr;

    void SetUp() override
    {
        w.Begin();
        w.SetFrames(OBJ_GIRL, 1, 1, BODY);
        w.SetFrames(OBJ_SHAMBLER, 1, 1, BODY);
        door = w.Add(OBJ_DOOR_V, 3000.0f, 100.0f);
    }
    void TearDown() override { w.End(); }

    // A sensor at (1000, 1000) reacting to the heroine, wired to the door.
    Entity *Sensor(int radiusTiles, int kinds = 0x100)
    {
        Entity *s = w.Add(OBJ_SENSOR, 1000.0f, 1000.0f);
        s->param = kinds | radiusTiles;
        w.Targets(s, { door->id });
        return s;
    }
    void MoveTo(Entity *e, float x, float y)
    {
        e->x = x;
        e->y = y;
        grid_Relink(e);
    }
};

TEST_F(SensorTest, ReachOfTheCircle)
{
    // Radius 2 tiles: R2 = 4092, just under 64 squared, around (1000, 1005).
    // The heroine's box is x-10..x+9 by y-60..y-1; the shambler's here is a
    // flat plank x-100..x+99 by y-10..y-1, whose corners lie out of reach.
    const FrameBox PLANK = TestBox(-100, 99, -10, -1);
    struct Case {
        const char *name;
        int type;
        float x, y;
        bool caught;
    } cases[] = {
        { "standing on the centre", OBJ_GIRL, 1000, 1010, true },
        { "a corner in reach", OBJ_GIRL, 1050, 1100, true },            // 40^2 + 35^2
        { "a corner just out of reach", OBJ_GIRL, 1060, 1105, false },  // 50^2 + 40^2
        { "left edge beside, 63 away", OBJ_GIRL, 1073, 1020, true },   // only the side test
        { "left edge beside, 65 away", OBJ_GIRL, 1075, 1020, false },
        { "plank top 63 below the centre", OBJ_SHAMBLER, 1000, 1078, true },   // only the edge test
        { "plank top 64 below the centre", OBJ_SHAMBLER, 1000, 1079, false },
        { "far away", OBJ_GIRL, 2000, 1000, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.End();
        w.Begin();
        w.SetFrames(OBJ_GIRL, 1, 1, BODY);
        w.SetFrames(OBJ_SHAMBLER, 1, 1, PLANK);
        door = w.Add(OBJ_DOOR_V, 3000.0f, 100.0f);
        Entity *s = Sensor(2, 0x300);
        w.Add(c.type, c.x, c.y);
        sensor_Update(s);
        EXPECT_EQ(s->moveX, c.caught ? 1 : 0);
        EXPECT_EQ(door->moveY, c.caught ? 1 : 0);
    }
}

TEST_F(SensorTest, RadiusZeroCatchesNothing)
{
    Entity *s = Sensor(0);
    w.Add(OBJ_GIRL, 1000.0f, 1010.0f);
    sensor_Update(s);
    EXPECT_EQ(s->moveX, 0);
    EXPECT_EQ(door->moveY, 0);
}

TEST_F(SensorTest, ReactsOnlyToItsKinds)
{
    Entity *s = Sensor(3, 0x100);
    Entity *sh = w.Add(OBJ_SHAMBLER, 1000.0f, 1010.0f);
    sensor_Update(s);
    EXPECT_EQ(s->moveX, 0);
    s->param = 0x200 | 3;
    sensor_Update(s);
    EXPECT_EQ(s->moveX, 1);
    EXPECT_EQ(door->moveY, 1);
    (void)sh;
}

TEST_F(SensorTest, SignalsOncePerEntry)
{
    Entity *s = Sensor(3);
    Entity *g = w.Add(OBJ_GIRL, 2000.0f, 1010.0f);
    std::vector<int> flips;
    for (int step = 1; step <= 30; step++) {
        if (step == 5) MoveTo(g, 1000.0f, 1010.0f);    // enters
        if (step == 12) MoveTo(g, 1020.0f, 1010.0f);   // moves inside
        if (step == 20) MoveTo(g, 2000.0f, 1010.0f);   // leaves
        if (step == 25) MoveTo(g, 990.0f, 1010.0f);    // enters anew
        int before = door->moveY;
        sensor_Update(s);
        if (door->moveY != before) flips.push_back(step);
    }
    EXPECT_EQ(flips, (std::vector<int>{ 5, 25 }));
}

TEST_F(SensorTest, TurnedOnWithABodyInside)
{
    struct Case {
        const char *name;
        int caughtBefore;
        bool signals;
    } cases[] = {
        { "nothing caught before it went off", 0, true },
        { "still marked caught from before", 1, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Entity *s = Sensor(3);
        s->moveY = 1;
        s->moveX = c.caughtBefore;
        door->moveY = 0;
        Entity *g = w.Add(OBJ_GIRL, 1000.0f, 1010.0f);
        sensor_Update(s);   // off: sees nothing, keeps its mark
        EXPECT_EQ(s->moveX, c.caughtBefore);
        EXPECT_EQ(door->moveY, 0);
        signal_Send(s->id, SIGNAL_FROM_SWITCH);
        sensor_Update(s);
        EXPECT_EQ(door->moveY, c.signals ? 1 : 0);
        EXPECT_EQ(s->moveX, 1);
        MoveTo(g, 2000.0f, 1010.0f);
        sensor_Update(s);
    }
}

} // namespace
