// dasher_test.cpp — the dasher's scenario table: one hit kills it outside
// its dash, blows and kicks during the dash are dropped for good, the kicks'
// throws and their slow-down, the dash from a clear row, a wall that cancels
// it, backing off when too close, the ceiling at y 32, and two dashers that
// stop at their touching edges.
#include <gtest/gtest.h>

#include <functional>

#include "gameplay/dasher.h"
#include "gameplay/enemy.h"
#include "gameplay/girl.h"
#include "gameplay/motion.h"
#include "gameplay/score.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "support/enemy_world.h"

namespace {

using DasherTest = EnemyWorldTest;

// One row of the table: the name goes into the failure trace, and the body gets the running
// fixture, so every row plays in its own freshly built fixture object.
struct Scenario {
    const char *name;
    std::function<void(DasherTest &)> run;
};

float G() { return EnemyWorldTest::GROUND; }

int Spawns(int kind)
{
    int n = 0;
    // The second bound keeps the read inside the log when the count is larger than it; spawns
    // beyond the log's size are not counted.
    for (int i = 0; i < fxSpawnCount && i < FX_SPAWN_LOG_SIZE; i++)
        if (fxSpawnLog[i].kind == kind) n++;
    return n;
}

// The height of her body's middle, where a dasher lines up to dash.
float HerMiddle()
{
    BodyBox h;
    // Without a body box the height falls back to 40 above her y, since y grows downward.
    if (!collide_BodyBoxAt(girl, girl->x, girl->y, &h)) return girl->y - 40.0f;
    return (float)((h.top + h.bottom) / 2);
}

// Spawns a dasher as if in mid-air: the floor contact and both foot values are cleared before the
// first step can read them.
Entity *Dasher(DasherTest &t, int slot, float x, float y, int facing = 0)
{
    Entity *d = t.Spawn(OBJ_DASHER, slot, x, y, facing);
    d->contacts[CONTACT_FLOOR_TOUCH] = 0;
    d->footLeft = d->footRight = 0;
    return d;
}

const Scenario SCENARIOS[] = {
    { "one hit outside the dash kills it: five splatters and gone in the same step",
      [](DasherTest &t) {
          t.PlaceGirl(400.0f, G());
          Entity *d = Dasher(t, 1, 1000.0f, G() - 300.0f);
          // The blow is planted directly in the field, so no swing of hers has to connect.
          d->hitDir = 1;
          t.Step();
          EXPECT_FALSE(t.InWorld(d));
          EXPECT_EQ(Spawns(FX_SPLATTER), 5);
          EXPECT_EQ(Spawns(FX_WOUND), 0);
      } },
    { "a hit and a kick during the dash are dropped for good",
      [](DasherTest &t) {
          t.PlaceGirl(400.0f, G());
          // Outlasts the 31 steps below, so a dash that reaches her cannot hurt her and disturb
          // the scene.
          girlInvulnTimer = 100000;
          Entity *d = Dasher(t, 1, 1000.0f, G() - 300.0f);
          enemy_SetAction(d, DASHER_ACT_DASH);
          d->counter = 10;
          d->hitDir = 1;
          d->pendingHits = 1;
          d->kickDir = 3;
          t.Step();
          EXPECT_EQ(d->health, 50);
          EXPECT_EQ(d->hitDir, 0);
          EXPECT_EQ(d->kickDir, 0);
          // A blow that was only put off would land once the dash is over, so the run goes on well
          // past the first step.
          t.StepN(30);
          EXPECT_EQ(d->health, 50) << "nothing lands after the dash either";
          EXPECT_NE(d->action, DASHER_ACT_HURT);
      } },
    { "a sideways kick throws it 45 a step, slowing by 0.9025 a step for 60 steps; a side kick straight up",
      [](DasherTest &t) {
          t.PlaceGirl(400.0f, G(), 1);
          Entity *d = Dasher(t, 1, 1000.0f, G() - 300.0f);
          d->param = 1;   // no steering of its own
          d->kickDir = 2;
          t.Step();
          EXPECT_EQ(d->action, DASHER_ACT_HURT);
          EXPECT_EQ(d->stun, -60);
          EXPECT_FLOAT_EQ(d->vx, 45.0f);
          EXPECT_FLOAT_EQ(d->vy, -5.0f);
          // The step above already showed the full 45, so the model shrinks before each compare:
          // 40.61 for i = 1, then 36.65. With that first step the loop makes 60 steps in the hurt
          // action, and the next one must fly.
          float vx = 45.0f;
          for (int i = 1; i < 60; i++) {
              t.Step();
              vx *= 0.9025f;
              ASSERT_NEAR(d->vx, vx, 1e-3f) << i;
              ASSERT_EQ(d->action, DASHER_ACT_HURT) << i;
          }
          t.Step();
          EXPECT_EQ(d->action, DASHER_ACT_FLY) << "flying again after 60 steps";
          // Far from the first dasher, whose thrown speeds add up to less than 45 / 0.0975, about
          // 462 units.
          Entity *e = Dasher(t, 2, 2000.0f, G() - 300.0f);
          e->param = 1;
          // Set before the step that takes the kick, because this throw goes straight up, unlike
          // the sideways one above.
          girl->action = GIRL_ACT_SIDE_KICK;
          e->kickDir = 3;
          t.Step();
          EXPECT_FLOAT_EQ(e->vx, 0.0f);
          EXPECT_LT(e->vy, 0.0f);
          EXPECT_FLOAT_EQ(e->vy, -e->maxRise) << "the rise is capped when it moves";
      } },
    { "level with her 300 units off across a clear row it winds up and dashes at 24 for 30 steps",
      [](DasherTest &t) {
          t.PlaceGirl(1300.0f, G(), 0);
          girlInvulnTimer = 100000;
          Entity *d = Dasher(t, 1, 1000.0f, HerMiddle(), 1);
          d->cooldown = -1;
          int dashSteps = 0;
          bool dashed = false;
          for (int i = 0; i < 120; i++) {
              t.Step();
              // Dash steps without speed are left out, so the count covers moving steps only.
              if (d->action == DASHER_ACT_DASH && d->vx != 0.0f) {
                  dashed = true;
                  EXPECT_FLOAT_EQ(d->vx, 24.0f);
                  dashSteps++;
              }
              // Stops at the first step after the dash, so a second dash cannot add to the count.
              if (dashed && d->action != DASHER_ACT_DASH) break;
          }
          EXPECT_TRUE(dashed);
          // At 24 a step the 300 units between their positions take 12.5 steps, and their bodies
          // touch sooner, hence the lower bound of 8.
          EXPECT_GE(dashSteps, 8) << "until it reached her or 30 steps passed";
          EXPECT_LE(dashSteps, 30);
      } },
    { "a solid cell in the row between them cancels the dash",
      [](DasherTest &t) {
          t.PlaceGirl(1300.0f, G(), 0);
          float y = HerMiddle();
          // Cells are 32 units, so column 36 starts at x 1152, between the dasher at 1000 and her
          // at 1300. The setup otherwise matches the dash scenario.
          t.SetTile(36, (int)y >> 5, TILE_SOLID);
          Entity *d = Dasher(t, 1, 1000.0f, y, 1);
          d->cooldown = -1;
          bool wound = false;
          for (int i = 0; i < 10; i++) {
              t.Step();
              // Sticky, so a wind-up seen in even one of the ten steps fails the scenario.
              wound = wound || d->attack || d->action == DASHER_ACT_WINDUP;
          }
          EXPECT_FALSE(wound);
      } },
    { "closer than 256 with its back free it backs off instead of dashing",
      [](DasherTest &t) {
          // Only 200 units apart, with no tile placed behind the dasher.
          t.PlaceGirl(1200.0f, G(), 0);
          Entity *d = Dasher(t, 1, 1000.0f, HerMiddle(), 1);
          d->cooldown = -1;
          t.Step();
          EXPECT_EQ(d->attack, 0);
          // She is to its right, so -1 is away from her.
          EXPECT_EQ(d->moveX, -1);
          EXPECT_LT(d->vx, 0.0f);
      } },
    { "it never rises above y 32",
      [](DasherTest &t) {
          // She is above the limit herself, which gives the dasher a reason to climb past 32.
          t.PlaceGirl(1000.0f, 20.0f);
          girl->contacts[CONTACT_FLOOR_TOUCH] = 0;
          Entity *d = Dasher(t, 1, 1000.0f, 60.0f);
          t.StepN(30);
          EXPECT_GE(d->y, 32.0f);
      } },
    { "two dashers flying at each other stop at their touching edges",
      [](DasherTest &t) {
          t.PlaceGirl(3000.0f, G());
          Entity *a = Dasher(t, 1, 1000.0f, G() - 300.0f, 1);
          Entity *b = Dasher(t, 2, 1039.0f, G() - 300.0f, 0);   // edges meet at x 1019
          a->stun = b->stun = 1;   // a think that keeps its intents
          a->moveX = 1;
          b->moveX = -1;
          // At 10 each toward the other they would overlap by 20 after one step; neither may move
          // at all.
          a->vx = 10.0f;
          b->vx = -10.0f;
          t.Step();
          EXPECT_FLOAT_EQ(a->x, 1000.0f);
          EXPECT_FLOAT_EQ(b->x, 1039.0f);
      } },
};

// The parameter is an index into the table.
class DasherScenario : public DasherTest, public ::testing::WithParamInterface<int> {};

TEST_P(DasherScenario, Runs)
{
    SCOPED_TRACE(SCENARIOS[GetParam()].name);
    SCENARIOS[GetParam()].run(*this);
}

// The range excludes its end, so the eight rows give 0 to 7 and a new row is picked up by itself.
// Test names carry the index, so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, DasherScenario, ::testing::Range(0, (int)(sizeof SCENARIOS / sizeof SCENARIOS[0])),
                         [](const ::testing::TestParamInfo<int> &i) { return "Scenario" + std::to_string(i.param); });

}   // namespace
