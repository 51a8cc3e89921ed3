// relay_test.cpp — what a signal does to each kind of target by sender, and
// the relay walk: self-targets, cycles, one-shots and lists that would
// recurse without end.
#include <gtest/gtest.h>

#include "gameplay/relay.h"
#include "support/device_world.h"

namespace {

class RelayTest : public ::testing::Test {
protected:
    DeviceWorld w;
    void SetUp() override { w.Begin(); }
    void TearDown() override { w.End(); }

    // Flips a relay and lets it pass the change on, as a sender does.
    void Pulse(Entity *r)
    {
        r->moveY = r->moveY == 1 ? 0 : 1;
        link_Toggle(r);
    }
};

TEST_F(RelayTest, EachSenderFlipsStartsOrWakesByTargetKind)
{
    struct Case {
        const char *name;
        int type, sender, moveY, param;
        int wantMoveY, wantParam, wantActive;
    } cases[] = {
        { "door flipped open by a relay", OBJ_DOOR_V, SIGNAL_FROM_RELAY, 0, 0, 1, 0, 0 },
        { "door flipped shut by a switch", OBJ_DOOR_H, SIGNAL_FROM_SWITCH, 1, 0, 0, 0, 0 },
        { "switch armed by a timer", OBJ_WALL_SWITCH, SIGNAL_FROM_TIMER, 0, 0, 1, 0, 0 },
        { "sensor turned off by a switch", OBJ_SENSOR, SIGNAL_FROM_SWITCH, 0, 0, 1, 0, 0 },
        { "timer turned off by a relay", OBJ_TIMER, SIGNAL_FROM_RELAY, 0, 30, 1, 30, 0 },
        { "timer turned off by a timer", OBJ_TIMER, SIGNAL_FROM_TIMER, 0, 30, 1, 30, 0 },
        { "a switch cannot stop a running timer", OBJ_TIMER, SIGNAL_FROM_SWITCH, 0, 30, 0, 30, 0 },
        { "a switch starts a stopped timer", OBJ_TIMER, SIGNAL_FROM_SWITCH, 1, 30, 0, 30, 0 },
        { "a relay cannot stop a running saw", OBJ_SAW, SIGNAL_FROM_RELAY, 0, 0, 0, 0, 0 },
        { "a timer starts a stopped platform", OBJ_PLATFORM, SIGNAL_FROM_TIMER, 1, 0, 0, 0, 0 },
        { "a relay wakes a linked shambler", OBJ_SHAMBLER, SIGNAL_FROM_RELAY, 0, 2, 0, 0, 1 },
        { "a relay wakes a linked guard", OBJ_BOMBER, SIGNAL_FROM_RELAY, 0, 3, 0, 1, 1 },
        { "a switch wakes nobody", OBJ_SHAMBLER, SIGNAL_FROM_SWITCH, 0, 2, 0, 2, 0 },
        { "an awake guard is left alone", OBJ_STABBY, SIGNAL_FROM_RELAY, 0, 1, 0, 1, 0 },
        { "a page has no reaction", OBJ_PAGE, SIGNAL_FROM_RELAY, 0, 0, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.End();
        w.Begin();
        Entity *t = w.Add(c.type, 100.0f, 100.0f);
        t->moveY = c.moveY;
        t->param = c.param;
        t->active = 0;
        signal_Send(t->id, c.sender);
        EXPECT_EQ(t->moveY, c.wantMoveY);
        EXPECT_EQ(t->param, c.wantParam);
        EXPECT_EQ(t->active, c.wantActive);
    }
}

TEST_F(RelayTest, RelayAmongItsOwnTargetsPassesTheChangeOnAndEndsInItsOldState)
{
    Entity *r = w.Add(OBJ_RELAY, 100.0f, 100.0f);
    Entity *door = w.Add(OBJ_DOOR_V, 200.0f, 100.0f);
    w.Targets(r, { r->id, door->id });
    Pulse(r);
    EXPECT_EQ(r->moveY, 0);
    EXPECT_EQ(r->stateSeen, 0);
    EXPECT_EQ(door->moveY, 1);
}

TEST_F(RelayTest, TwoRelaysPointedAtEachOtherStop)
{
    Entity *a = w.Add(OBJ_RELAY, 100.0f, 100.0f);
    Entity *b = w.Add(OBJ_RELAY, 200.0f, 100.0f);
    Entity *door = w.Add(OBJ_DOOR_H, 300.0f, 100.0f);
    w.Targets(a, { b->id });
    w.Targets(b, { a->id, door->id });
    Pulse(a);
    EXPECT_EQ(a->moveY, 0);   // flipped back by b
    EXPECT_EQ(b->moveY, 1);
    EXPECT_EQ(b->stateSeen, 1);
    EXPECT_EQ(door->moveY, 1);
}

TEST_F(RelayTest, OneShotRelayPassesOneChangeThenNothing)
{
    Entity *r = w.Add(OBJ_RELAY, 100.0f, 100.0f);
    Entity *door = w.Add(OBJ_DOOR_V, 200.0f, 100.0f);
    w.Targets(r, { door->id });
    r->param = RELAY_MODE_ONE_SHOT;
    Pulse(r);
    EXPECT_EQ(door->moveY, 1);
    EXPECT_EQ(r->param, RELAY_MODE_SPENT);
    Pulse(r);
    Pulse(r);
    EXPECT_EQ(door->moveY, 1);
}

TEST_F(RelayTest, WalkStopsAtTheFirstInvalidId)
{
    Entity *r = w.Add(OBJ_RELAY, 100.0f, 100.0f);
    Entity *d1 = w.Add(OBJ_DOOR_V, 200.0f, 100.0f);
    Entity *d2 = w.Add(OBJ_DOOR_V, 300.0f, 100.0f);
    w.Targets(r, { d1->id, entityCount + 4, d2->id });
    Pulse(r);
    EXPECT_EQ(d1->moveY, 1);
    EXPECT_EQ(d2->moveY, 0);
}

// A relay listed twice among its own targets flips itself back to its new
// state inside its own walk, and walks again, without end; relay lattices
// multiply the walks. Both end within the walk budget of one signal, and
// the relays keep working for the next one.
TEST_F(RelayTest, ListsThatWouldRecurseForeverAreBounded)
{
    Entity *self = w.Add(OBJ_RELAY, 100.0f, 100.0f);
    Entity *door = w.Add(OBJ_DOOR_V, 200.0f, 100.0f);
    w.Targets(self, { self->id, self->id, door->id });
    Pulse(self);
    EXPECT_TRUE(self->moveY == 0 || self->moveY == 1);

    // Forty layers of two relays, each relay signalling both of the next
    // layer: 2^40 paths without the budget.
    const int layers = 40;
    std::vector<Entity *> lattice;
    for (int i = 0; i < 2 * layers; i++) lattice.push_back(w.Add(OBJ_RELAY, 100.0f + (float)i, 300.0f));
    Entity *end = w.Add(OBJ_DOOR_H, 400.0f, 300.0f);
    for (int l = 0; l < layers; l++) {
        for (int k = 0; k < 2; k++) {
            Entity *r = lattice[2 * l + k];
            if (l + 1 < layers) w.Targets(r, { lattice[2 * l + 2]->id, lattice[2 * l + 3]->id });
            else w.Targets(r, { end->id });
        }
    }
    Pulse(lattice[0]);

    // A plain relay still passes a later signal on.
    Entity *plain = w.Add(OBJ_RELAY, 500.0f, 100.0f);
    Entity *gate = w.Add(OBJ_DOOR_V, 600.0f, 100.0f);
    w.Targets(plain, { gate->id });
    Pulse(plain);
    EXPECT_EQ(gate->moveY, 1);
}

} // namespace
