// saw_test.cpp — saw blades: the path with several waypoints in one step,
// the stop at the first waypoint, degenerate paths, the cuts' blood and the
// looping sound's nearest saws.
#include <gtest/gtest.h>

#include "gameplay/combat.h"
#include "gameplay/relay.h"
#include "gameplay/saw.h"
#include "graphics/fx.h"
#include "services/audio.h"
#include "support/device_world.h"

namespace {

constexpr float FLOOR_Y = CombatWorld::FLOOR_ROW * 32.0f;
const FrameBox BLADE = TestBox(-44, 43, -44, 43);
// The box ends just above the entity's y, so a body placed at FLOOR_Y stands on the floor and does
// not reach into it.
const FrameBox BODY = TestBox(-10, 9, -60, -1);

// Counts effects of one kind in the spawn log. fxSpawnCount can run past the log's size, hence the
// second bound, and spawns beyond it are not counted. Tests reset the effects first to leave out
// earlier ones.
int CountFx(int kind)
{
    int n = 0;
    for (int i = 0; i < fxSpawnCount && i < FX_SPAWN_LOG_SIZE; i++)
        if (fxSpawnLog[i].kind == kind) n++;
    return n;
}

class SawTest : public ::testing::Test {
protected:
    DeviceWorld w;
    void SetUp() override
    {
        w.Begin();
        w.SetFrames(OBJ_SAW, SAW_ACT_SPIN, 4, BLADE, {}, BLADE);
        // Both cuts get 48 frames, which sets the step at which a cutting saw goes back to
        // spinning in the heroine test.
        w.SetFrames(OBJ_SAW, SAW_ACT_CUT_ENEMY, 48, BLADE, {}, BLADE);
        w.SetFrames(OBJ_SAW, SAW_ACT_CUT_GIRL, 48, BLADE, {}, BLADE);
        w.SetFrames(OBJ_GIRL, 1, 1, BODY);
        w.SetFrames(OBJ_GIRL, 42, 1, BODY);
        w.ClearSounds();
    }
    void TearDown() override { w.End(); }

    // As the level start builds it: at waypoint 0 heading for waypoint 1.
    Entity *Saw(int param, float speed, std::vector<int32_t> xs, std::vector<int32_t> ys)
    {
        // The first waypoint has to be read here, before the vectors are moved into the path
        // below.
        Entity *s = w.Add(OBJ_SAW, (float)xs[0], (float)ys[0]);
        s->param = param;
        s->maxSpeed = speed;
        w.Path(s, std::move(xs), std::move(ys));
        // A path with a single waypoint has no next one to head for, so pathIndex is left alone.
        // moveY = 1 is the halted state that the stop test looks for.
        if (s->pathCount >= 2) {
            s->pathIndex = 1;
            if (param & SAW_STOP_AT_START) s->moveY = 1;
        }
        return s;
    }
};

// A step of 25 uses 10 to reach (110, 100) and 10 more to reach (110, 110). The remaining 5 lead
// towards (100, 110), so the saw ends at x = 105 with waypoint 3 as its target.
TEST_F(SawTest, FastSawPassesSeveralWaypointsAndKeepsTheRestOfItsStep)
{
    Entity *s = Saw(0, 25.0f, { 100, 110, 110, 100 }, { 100, 100, 110, 110 });
    saw_Update(s);
    EXPECT_EQ(s->x, 105.0f);
    EXPECT_EQ(s->y, 110.0f);
    EXPECT_EQ(s->pathIndex, 3);
    EXPECT_EQ(s->prevX, 100.0f);
    EXPECT_EQ(sawNearest[0], s);
}

TEST_F(SawTest, StopFlagHaltsItAtWaypointZeroUntilStarted)
{
    Entity *s = Saw(SAW_STOP_AT_START, 4.0f, { 100, 120 }, { 200, 200 });
    for (int i = 0; i < 3; i++) saw_Update(s);
    EXPECT_EQ(s->x, 100.0f);
    EXPECT_EQ(sawNearest[0], nullptr);   // a saw standing still is silent

    signal_Send(s->id, SIGNAL_FROM_SWITCH);
    int halted = 0;
    // The limit of 30 keeps the test from hanging if the saw does not stop, in which case halted
    // stays 0 and the check below fails.
    for (int step = 1; step <= 30 && !halted; step++) {
        saw_Update(s);
        if (s->moveY == 1) halted = step;
    }
    // 5 steps out, 5 back (the turn at waypoint 1 inside a step); the
    // next step finds it on waypoint 0 and stops it there.
    EXPECT_EQ(halted, 11);
    EXPECT_EQ(s->x, 100.0f);
    EXPECT_EQ(s->pathIndex, 1);
    // A signal cannot stop a running saw.
    signal_Send(s->id, SIGNAL_FROM_RELAY);
    // The first signal starts the halted saw and the second reaches it while running. If signals
    // toggled the state, moveY would be 1 again here.
    signal_Send(s->id, SIGNAL_FROM_RELAY);
    EXPECT_EQ(s->moveY, 0);
}

// With no distance between waypoints, moving on to the next one uses up none of the step, so the
// update has to end by itself. In the last case 10 of the 50 bring the saw from 290 to 300, and
// the other 40 have nowhere to go.
TEST_F(SawTest, DegeneratePathsEndTheStep)
{
    struct Case {
        const char *name;
        std::vector<int32_t> xs, ys;
        float startX;
        float wantX;
    } cases[] = {
        { "one waypoint", { 300 }, { 200 }, 250, 250 },
        { "all waypoints on the saw", { 300, 300, 300 }, { 200, 200, 200 }, 300, 300 },
        { "all waypoints on one point away from it", { 300, 300 }, { 200, 200 }, 290, 300 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Entity *s = Saw(0, 50.0f, c.xs, c.ys);
        // Saw() put it on the first waypoint, so the start is moved afterwards, without changing
        // the path.
        s->x = c.startX;
        for (int i = 0; i < 3; i++) saw_Update(s);
        EXPECT_EQ(s->x, c.wantX);
        EXPECT_EQ(s->y, 200.0f);
    }
}

TEST_F(SawTest, CutOfTheHeroineBleedsAndOpensItsWoundAtFrameTwelve)
{
    Entity *g = w.Add(OBJ_GIRL, 300.0f, FLOOR_Y);
    // Speed 0 and a single waypoint keep the blade in place, so the steps below show nothing but
    // the cut.
    Entity *s = Saw(0, 0.0f, { 300 }, { 600 });
    float x = g->x, y = g->y;
    MoveRecord v = { 0.0f, 0.0f };
    hazard_SawContact(g, &x, &y, &v);
    ASSERT_EQ(s->action, SAW_ACT_CUT_GIRL);
    EXPECT_EQ(g->health, 65);
    // Drops the effects of the contact itself, so the counts cover the updates alone.
    fx_Reset();
    int wounds = 0, woundStep = 0, streams = 0, back = 0;
    // Runs past the 48 frames of the cut, to show that the wound does not open twice and the saw
    // returns to spinning.
    for (int step = 1; step <= 60; step++) {
        int before = CountFx(FX_GIRL_WOUND);
        saw_Update(s);
        if (CountFx(FX_GIRL_WOUND) != before) {
            wounds++;
            woundStep = step;
        }
        if (s->action == SAW_ACT_SPIN && !back) back = step;
        (void)streams;
    }
    EXPECT_EQ(wounds, 1);
    EXPECT_EQ(woundStep, 12);
    EXPECT_EQ(CountFx(FX_GIRL_SAW_BLOOD), 39);   // steps 1..39 end below frame 40
    EXPECT_EQ(CountFx(FX_SAW_BLOOD), 0);
    EXPECT_EQ(back, 48);
    const FxSpawnCall *wound = nullptr;
    for (int i = 0; i < fxSpawnCount && i < FX_SPAWN_LOG_SIZE; i++)
        if (fxSpawnLog[i].kind == FX_GIRL_WOUND) wound = &fxSpawnLog[i];
    ASSERT_NE(wound, nullptr);
    // The wound belongs to the saw and takes its place and speed from the values stored in the saw
    // at the hit.
    EXPECT_EQ(wound->owner, s);
    EXPECT_EQ(wound->x, s->hitOffsetX);
    EXPECT_EQ(wound->vx, s->hitSprayX);
}

TEST_F(SawTest, CutOfAnEnemyBleedsItsOwnBlood)
{
    Entity *s = Saw(0, 0.0f, { 300 }, { 600 });
    // Sets the cut directly, without a contact. Twenty steps pass the wound frame once and give
    // one blood effect per step, of the kind used for enemies.
    s->action = SAW_ACT_CUT_ENEMY;
    s->kickDir = 0;
    fx_Reset();
    for (int i = 0; i < 20; i++) saw_Update(s);
    EXPECT_EQ(CountFx(FX_WOUND), 1);
    EXPECT_EQ(CountFx(FX_SAW_BLOOD), 20);
    EXPECT_EQ(CountFx(FX_GIRL_SAW_BLOOD), 0);
}

TEST_F(SawTest, NearestThreeMovingSawsKeepTheSawSound)
{
    w.Add(OBJ_GIRL, 0.0f, 0.0f);
    Entity *far = w.Add(OBJ_SAW, 900.0f, 0.0f);
    Entity *mid = w.Add(OBJ_SAW, 500.0f, 0.0f);
    Entity *tie = w.Add(OBJ_SAW, 0.0f, 500.0f);
    Entity *near = w.Add(OBJ_SAW, 100.0f, 0.0f);
    Entity *farthest = w.Add(OBJ_SAW, 2000.0f, 0.0f);
    // Squared distances from the heroine at the origin are 810000, 250000, 250000, 10000 and
    // 4000000. The fourth saw goes to the front and pushes the first one out of the three places,
    // and the fifth finds no place.
    for (Entity *s : { far, mid, tie, near, farthest }) sfx_TrackNearestSaw(s);
    EXPECT_EQ(sawNearest[0], near);
    EXPECT_EQ(sawNearest[1], mid);   // an equal distance does not push ahead
    EXPECT_EQ(sawNearest[2], tie);
    EXPECT_EQ(sawNearestDist2[0], 10000.0f);
    // The audio update empties the list, so the moving saws have to register again before the next
    // one.
    audio_Update();
    EXPECT_EQ(sawNearest[0], nullptr);
}

} // namespace
