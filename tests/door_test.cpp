// door_test.cpp — the breakable door and the three sliding doors: their
// travel and timing, their sounds, and the crush of a closing door.
#include <gtest/gtest.h>

#include "gameplay/door.h"
#include "gameplay/girl.h"
#include "gameplay/score.h"
#include "gameplay/slidedoor.h"
#include "graphics/fx.h"
#include "runtime/rand.h"
#include "services/audio.h"
#include "support/device_world.h"

namespace {

constexpr float FLOOR_Y = CombatWorld::FLOOR_ROW * 32.0f;   // 640
// Boxes are offsets from the entity's position, and y grows downward. A body standing at FLOOR_Y
// 640 therefore covers y 580 to 639, and the crush tests below are placed by these numbers.
const FrameBox BODY = TestBox(-10, 9, -60, -1);
const FrameBox PLANKS = TestBox(-20, 19, -128, -1);
// The portcullis's body and its crushing bottom edge.
const FrameBox GATE = TestBox(-16, 15, -128, -1);
// Just the lowest 12 units of the gate crush. With the door at y 585 this edge covers y 573 to
// 584.
const FrameBox GATE_EDGE = TestBox(-16, 15, -12, -1);
// A slab whose leading (left) half crushes.
const FrameBox SLAB = TestBox(-48, 47, 0, 23);

// Counts what the log holds, not what was spawned. fxSpawnCount can run past FX_SPAWN_LOG_SIZE, so
// the loop stops at whichever limit comes first.
int CountFx(int kind)
{
    int n = 0;
    for (int i = 0; i < fxSpawnCount && i < FX_SPAWN_LOG_SIZE; i++)
        if (fxSpawnLog[i].kind == kind) n++;
    return n;
}

class DoorTest : public ::testing::Test {
protected:
    DeviceWorld w;
    // The last number of each door line is the ticks per frame, and the tests rely on it: the
    // shake lasts 4 x 2 = 8 updates and the break advances one frame every 3.
    void SetUp() override
    {
        w.Begin();
        w.SetFrames(OBJ_BREAKABLE_DOOR, DOOR_ACT_IDLE, 1, PLANKS, {}, {}, 8);
        w.SetFrames(OBJ_BREAKABLE_DOOR, DOOR_ACT_SHAKE, 4, PLANKS, {}, {}, 2);
        w.SetFrames(OBJ_BREAKABLE_DOOR, DOOR_ACT_BREAK, 10, PLANKS, {}, {}, 3);
        w.SetFrames(OBJ_DOOR_V, 1, 1, GATE, GATE_EDGE, {}, 8);
        w.SetFrames(OBJ_DOOR_H, 1, 1, SLAB, SLAB, {}, 8);
        w.SetFrames(OBJ_DOOR_H_BACK, 1, 1, SLAB, SLAB, {}, 8);
        // These are action numbers the victims start in or are thrown into by a crush. Each needs
        // a body box so that a victim can still be hit after its action changes.
        for (int a : { 1, 41, 42, 44 }) {
            for (int t : { OBJ_GIRL, OBJ_SHAMBLER, OBJ_UPSTRIKER, OBJ_DASHER, OBJ_BOMBER, OBJ_STABBY })
                w.SetFrames(t, a, 1, BODY);
        }
    }
    void TearDown() override { w.End(); }

    // A sliding door at its home, as the level start builds it.
    Entity *SlideDoor(int type, float x, float y, int open)
    {
        Entity *d = w.Add(type, x, y);
        // The path has a single point, which is the closed position the door returns to. The casts
        // drop fractions, so x and y should be whole numbers.
        w.Path(d, { (int32_t)x }, { (int32_t)y });
        // moveY is the open or close order for the horizontal doors as well: 1 opens, 0 closes.
        // Tests flip it later to send the same door back.
        d->moveY = open;
        d->stateSeen = 0;
        return d;
    }
};

TEST_F(DoorTest, KickShakesHitsBreakOnTheFourth)
{
    Entity *d = w.Add(OBJ_BREAKABLE_DOOR, 300.0f, FLOOR_Y);
    // A kick only shakes the door: health stays at 100 and kickDir is cleared, so one kick acts
    // once. A push to the left gives facing 1, a push to the right gives 0.
    d->kickDir = -3;
    door_Update(d);
    EXPECT_EQ(d->action, DOOR_ACT_SHAKE);
    EXPECT_EQ(d->facing, 1);
    EXPECT_EQ(d->health, 100);
    EXPECT_EQ(d->kickDir, 0);

    for (int hit = 1; hit <= 4; hit++) {
        SCOPED_TRACE(hit);
        fx_Reset();
        w.ClearSounds();
        d->hitDir = 1;
        d->hitOffsetX = 2.0f;
        d->hitOffsetY = -60.0f;
        door_Update(d);
        // Health runs 67, 34, 1, -32. The third hit leaves 1, so the door still only shakes, and
        // the fourth takes it below zero and starts the break.
        EXPECT_EQ(d->health, 100 - 33 * hit);
        EXPECT_EQ(d->stun, 15);
        EXPECT_EQ(d->facing, 0);
        EXPECT_EQ(d->hitDir, 0);
        // Has to be an ASSERT, because the lines below read the first two log entries.
        ASSERT_GE(fxSpawnCount, 2);
        EXPECT_EQ(fxSpawnLog[0].kind, FX_WOUND);
        // The effect's y is relative to the door, not to the world: the hit offset of -60 less
        // another 24.
        EXPECT_EQ(fxSpawnLog[0].y, -84.0f);
        EXPECT_GT(fxSpawnLog[0].vx, 0.0f);
        EXPECT_EQ(fxSpawnLog[1].kind, FX_BURST);
        EXPECT_EQ(d->action, hit < 4 ? DOOR_ACT_SHAKE : DOOR_ACT_BREAK);
        EXPECT_EQ(w.TakeSound(SND_DOOR_DEATH), hit == 4);
    }
    // The break plays on and the door leaves the world at its frame 7.
    int steps = 0;
    // Health stands at -32 while the break plays and becomes 0 when the door is removed, which is
    // what ends the loop. The cap of 100 keeps a door that never goes from hanging the test.
    while (d->health != 0 && steps < 100) {
        door_Update(d);
        steps++;
    }
    EXPECT_EQ(steps, 21);   // frames of 3 ticks: frame 7 after 7 x 3 steps
    EXPECT_EQ(d->frame, DOOR_GONE_FRAME);
    EXPECT_EQ(entityLists[OBJ_BREAKABLE_DOOR], nullptr);
}

TEST_F(DoorTest, ShakeEndsBackInIdle)
{
    Entity *d = w.Add(OBJ_BREAKABLE_DOOR, 300.0f, FLOOR_Y);
    d->kickDir = 3;
    door_Update(d);
    // The first update starts the shake, and these eight play its 4 frames of 2 ticks to the end.
    for (int i = 0; i < 8; i++) door_Update(d);
    EXPECT_EQ(d->action, DOOR_ACT_IDLE);
    EXPECT_EQ(d->facing, 0);
}

TEST_F(DoorTest, VerticalDoorOpensOnItsFiftyFourthUpdateAndClosesInThirty)
{
    Entity *d = SlideDoor(OBJ_DOOR_V, 600.0f, FLOOR_Y, 1);
    int opened = 0;
    for (int step = 1; step <= 80 && !opened; step++) {
        w.ClearSounds();
        slideDoorV_Update(d);
        if (step == 1) EXPECT_TRUE(w.TakeSound(SND_VDOOROPEN));
        else EXPECT_FALSE(w.TakeSound(SND_VDOOROPEN));
        // Arrival needs both the exact height and zero speed. If the door never arrives, opened
        // stays 0 after 80 updates and the check below fails.
        if (d->y == FLOOR_Y - 200.0f && d->vy == 0.0f) opened = step;
    }
    EXPECT_EQ(opened, 54);
    d->moveY = 0;
    int closed = 0;
    for (int step = 1; step <= 80 && !closed; step++) {
        w.ClearSounds();
        slideDoorV_Update(d);
        EXPECT_EQ(w.TakeSound(SND_VDOORCLOSE), step == 1);
        if (d->y == FLOOR_Y && d->vy == 0.0f) closed = step;
    }
    EXPECT_EQ(closed, 30);
    EXPECT_EQ(d->x, 600.0f);
}

TEST_F(DoorTest, VerticalDoorReversesMidwayWithoutTheOpeningSpeed)
{
    Entity *d = SlideDoor(OBJ_DOOR_V, 600.0f, FLOOR_Y, 1);
    for (int i = 0; i < 30; i++) slideDoorV_Update(d);
    ASSERT_LT(d->vy, 0.0f);
    float y = d->y;
    d->moveY = 0;
    slideDoorV_Update(d);
    EXPECT_EQ(d->y, y);   // the upward speed is dropped before the first closing move
    // The first closing update gains speed without yet using it, which is why y is unchanged above
    // while vy is already 0.5.
    EXPECT_EQ(d->vy, 0.5f);
}

TEST_F(DoorTest, HorizontalDoorsSlideEightyEightAsideAndBack)
{
    struct Case {
        const char *name;
        int type;
        float end;
        bool sounds;
    } cases[] = {
        { "left-opening", OBJ_DOOR_H, 600.0f - 88.0f, true },
        { "right-opening", OBJ_DOOR_H_BACK, 600.0f + 88.0f, false },
    };
    // The world is not reset between the cases. The second door is added while the first stands
    // closed again at the same home.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Entity *d = SlideDoor(c.type, 600.0f, 300.0f, 1);
        int openSounds = 0, closeSounds = 0;
        for (int i = 0; i < 60; i++) {
            w.ClearSounds();
            if (c.type == OBJ_DOOR_H) slideDoorH_Update(d);
            else slideDoorHBack_Update(d);
            // Sounds are cleared before each update and the results added up, so the total counts
            // the updates that played the sound. It must be 1, however long the door slides.
            openSounds += w.TakeSound(SND_HDOOROPEN);
            // The move never passes the end: the last speed is clipped to land on it.
            if (c.end < 600.0f) EXPECT_GE(d->x, c.end);
            else EXPECT_LE(d->x, c.end);
        }
        EXPECT_EQ(d->x, c.end);
        EXPECT_EQ(d->vx, 0.0f);
        d->moveY = 0;
        for (int i = 0; i < 60; i++) {
            w.ClearSounds();
            if (c.type == OBJ_DOOR_H) slideDoorH_Update(d);
            else slideDoorHBack_Update(d);
            closeSounds += w.TakeSound(SND_HDOORCLOSE);
        }
        EXPECT_EQ(d->x, 600.0f);
        EXPECT_EQ(openSounds, c.sounds ? 1 : 0);
        EXPECT_EQ(closeSounds, c.sounds ? 1 : 0);
    }
}

// A portcullis falling on a body: who is crushed and how.
TEST_F(DoorTest, ClosingDoorCrushes)
{
    // A victim at health 0 is left alone, while one at -1 is still crushed and scored. The
    // shambler is removed at health 0 with its action unchanged; the other crushed kinds here go
    // to -10 and stay in their lists.
    struct Case {
        const char *name;
        int type, health;
        int wantHealth, wantAction;
        bool scored, removed;
    } cases[] = {
        { "living heroine", OBJ_GIRL, 100, -10, GIRL_ACT_HURT_AIR, false, false },
        { "heroine at 1", OBJ_GIRL, 1, -10, GIRL_ACT_HURT_AIR, false, false },
        { "dead heroine", OBJ_GIRL, 0, 0, 1, false, false },
        { "shambler", OBJ_SHAMBLER, 100, 0, 1, true, true },
        { "dead shambler", OBJ_SHAMBLER, 0, 0, 1, false, false },
        { "dying upstriker", OBJ_UPSTRIKER, -1, -10, 41, true, false },
        { "dasher", OBJ_DASHER, 50, -10, 41, true, false },
        { "stabby", OBJ_STABBY, 100, -10, 41, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture has already begun a world, so it is ended before SetUp begins a fresh one.
        // Otherwise earlier victims and doors would still stand at x 600. TearDown ends the last
        // one.
        w.End();
        SetUp();
        // Scored crushes set the heroine's combo timer, so she stands by at x 100, clear of the
        // door. When she is the victim g stays null, so her rows must keep scored false.
        Entity *g = c.type == OBJ_GIRL ? nullptr : w.Add(OBJ_GIRL, 100.0f, FLOOR_Y);
        Entity *v = w.Add(c.type, 600.0f, FLOOR_Y);
        v->health = c.health;
        Entity *d = SlideDoor(OBJ_DOOR_V, 600.0f, FLOOR_Y, 0);
        // The edge then covers y 573 to 584 and the body starts at 580, so they overlap by a few
        // units.
        d->y = FLOOR_Y - 55.0f;   // its edge on the body's head
        score_ResetLog();
        w.ClearSounds();
        uint8_t before = randIndex;
        slideDoorV_Update(d);
        EXPECT_EQ(v->health, c.wantHealth);
        EXPECT_EQ(v->action, c.wantAction);
        EXPECT_EQ(scoreHitCount, c.scored ? 1 : 0);
        if (c.scored) {
            EXPECT_EQ(scoreHitLog[0].timed + scoreHitLog[0].doubled + scoreHitLog[0].kill + scoreHitLog[0].bigKill, 4);
            EXPECT_EQ(scoreHitLog[0].pendingPoints, 1);
            EXPECT_EQ(g->comboTimer, 90);
            EXPECT_EQ(v->active, 1);
        }
        // The victim is the sole entity of its type, so being the list head is the same as still
        // being in the list.
        EXPECT_EQ(entityLists[c.type] == v, !c.removed);
        EXPECT_EQ(w.TakeSound(SND_BOMBER_DEATH), c.type == OBJ_STABBY);
        if (c.type == OBJ_GIRL && c.health > 0) {
            EXPECT_EQ(v->y, FLOOR_Y - 8.0f);
            EXPECT_EQ(v->contacts[CONTACT_FLOOR_TOUCH], 0);
            // The cast makes the difference wrap at 256, so the count holds across the end of the
            // index: from 250 to 9 is still 15 draws.
            EXPECT_EQ((uint8_t)(randIndex - before), 15);
        }
        if (c.type == OBJ_UPSTRIKER || c.type == OBJ_DASHER) {
            EXPECT_EQ(v->stun, 15);
            EXPECT_EQ(CountFx(FX_SPLATTER), 5);
        }
    }
}

TEST_F(DoorTest, BomberTakesFiftyFiveOnceThenOnlyDebris)
{
    w.Add(OBJ_GIRL, 100.0f, FLOOR_Y);
    Entity *b = w.Add(OBJ_BOMBER, 600.0f, FLOOR_Y);
    Entity *d = SlideDoor(OBJ_DOOR_V, 600.0f, FLOOR_Y, 0);
    d->y = FLOOR_Y - 55.0f;
    score_ResetLog();
    slideDoorV_Update(d);
    // 100 - 55 = 45. The bomber survives the crush, so it is still under the edge on the next
    // updates.
    EXPECT_EQ(b->health, 45);
    EXPECT_EQ(b->action, 44);
    EXPECT_EQ(b->stun, 15);
    EXPECT_EQ(b->stateTimer, 15);
    EXPECT_EQ(scoreHitCount, 1);
    for (int i = 0; i < 3; i++) {
        // Emptied on each pass, so the 5 debris belong to that one update. The score log is left
        // alone, and its count of 1 after the loop covers all four updates.
        fx_Reset();
        slideDoorV_Update(d);
        EXPECT_EQ(b->health, 45);
        EXPECT_EQ(CountFx(FX_DEBRIS_FAST), 5);
    }
    EXPECT_EQ(scoreHitCount, 1);
}

// Two shamblers in one cell: removing the first does not end the walk.
TEST_F(DoorTest, CrushWalkGoesOnPastARemovedShambler)
{
    w.Add(OBJ_GIRL, 100.0f, FLOOR_Y);
    Entity *a = w.Add(OBJ_SHAMBLER, 600.0f, FLOOR_Y);
    Entity *b = w.Add(OBJ_SHAMBLER, 604.0f, FLOOR_Y);
    // At 512 units a cell, x 1000 is in the same cell as 600 and 604, so the walk does meet this
    // one. It is spared because its body starts at x 990, while the edge ends at 615.
    Entity *c = w.Add(OBJ_SHAMBLER, 1000.0f, FLOOR_Y);   // out of the edge's reach
    Entity *d = SlideDoor(OBJ_DOOR_V, 600.0f, FLOOR_Y, 0);
    d->y = FLOOR_Y - 55.0f;
    slideDoorV_Update(d);
    EXPECT_EQ(a->health, 0);
    EXPECT_EQ(b->health, 0);
    EXPECT_EQ(c->health, 100);
    // New entities go to the front, so the list was c, b, a. With both crushed ones unlinked, c is
    // left alone in it.
    EXPECT_EQ(entityLists[OBJ_SHAMBLER], c);
    EXPECT_EQ(c->next, nullptr);
}

TEST_F(DoorTest, OpeningDoorCrushesNothing)
{
    Entity *g = w.Add(OBJ_GIRL, 600.0f, FLOOR_Y);
    Entity *d = SlideDoor(OBJ_DOOR_V, 600.0f, FLOOR_Y, 1);
    // The same overlap that crushes in the tests above; only the open order differs.
    d->y = FLOOR_Y - 55.0f;
    slideDoorV_Update(d);
    EXPECT_EQ(g->health, 100);
}

} // namespace
