// upstriker_test.cpp — the upstriker's scenario table: two hits kill it,
// its points wait for the kill or its combo timer, the strike holds while
// she stays overhead, a dormant one strikes without walking, ledges stop it.
#include <gtest/gtest.h>

#include <functional>

#include "gameplay/combat.h"
#include "gameplay/girl.h"
#include "gameplay/score.h"
#include "gameplay/upstriker.h"
#include "graphics/map.h"
#include "support/enemy_world.h"

namespace {

using UpstrikerTest = EnemyWorldTest;

// One row of the table: name goes into the failure trace, and run gets the live fixture of its own
// test, so a row never sees the world another row left behind.
struct Scenario {
    const char *name;
    std::function<void(UpstrikerTest &)> run;
};

float G() { return EnemyWorldTest::GROUND; }

// Only queues one hit. Health, stun and points do not change until the next Step, so a test reads
// its results after stepping.
void Hit(Entity *u, int dir = 1)
{
    u->hitDir = dir;
    u->pendingHits = 1;
}

// Adds up the points of all the popups on show, so one popup of 2 and two popups of 1 give the
// same result.
int PopupPoints()
{
    int sum = 0;
    for (const ScorePopup &p : scorePopups) sum += p.points;
    return sum;
}

const Scenario SCENARIOS[] = {
    { "two ordinary hits: 100, 45, -10; the first point is banked with the kill",
      [](UpstrikerTest &t) {
          t.PlaceGirl(1200.0f, G());
          girlInvulnTimer = 100000;
          Entity *u = t.Spawn(OBJ_UPSTRIKER, 1, 1000.0f, G());
          Hit(u);
          t.Step();
          // An ordinary hit takes 55: 100 - 55 = 45, and the second would reach -10.
          EXPECT_EQ(u->health, 45);
          EXPECT_EQ(u->action, UPSTRIKER_ACT_HURT);
          EXPECT_EQ(u->counter, -60);
          EXPECT_EQ(u->stun, 15) << "the hit comes after the stun count-down";
          EXPECT_EQ(u->pendingPoints, 1);
          EXPECT_EQ(u->comboTimer, 89) << "90, counting on the floor";
          EXPECT_TRUE(t.InWorld(u));
          Hit(u);
          t.Step();
          EXPECT_FALSE(t.InWorld(u)) << "dead: blood, points and removal in the same step";
          // The -10 is stored as 0. The entity has left the world by now, but its fields are still
          // read through the old pointer.
          EXPECT_EQ(u->health, 0);
          // One point from the first hit, still pending when it died, plus one for the second.
          EXPECT_EQ(PopupPoints(), 2);
      } },
    { "a fully charged plunge kills at once and pays at the hit",
      [](UpstrikerTest &t) {
          t.PlaceGirl(1000.0f, G() - 60.0f);
          girl->action = GIRL_ACT_CHARGE_DOWN;
          girl->chargeFrames = 22;
          Entity *u = t.Spawn(OBJ_UPSTRIKER, 1, 1000.0f, G());
          GIRL_POWER = 2400;
          Hit(u);
          t.Step();
          EXPECT_FALSE(t.InWorld(u));
          EXPECT_EQ(PopupPoints(), 2) << "2 points with a full meter, paid once";
      } },
    { "a survivor banks its point 90 floor steps after the hit",
      [](UpstrikerTest &t) {
          t.PlaceGirl(1600.0f, G());
          Entity *u = t.Spawn(OBJ_UPSTRIKER, 1, 1000.0f, G());
          Hit(u);
          // The step that takes the hit already brings the timer from 90 to 89, so 89 steps leave
          // it at 1 and the next one pays.
          t.StepN(89);
          EXPECT_EQ(u->pendingPoints, 1);
          EXPECT_EQ(PopupPoints(), 0);
          t.Step();
          EXPECT_EQ(u->pendingPoints, 0);
          EXPECT_EQ(PopupPoints(), 1);
      } },
    { "the strike holds frame 4 while she stays overhead unhit",
      [](UpstrikerTest &t) {
          Entity *u = t.Spawn(OBJ_UPSTRIKER, 1, 1000.0f, G());
          t.PlaceGirl(1010.0f, G() - 200.0f);
          girlInvulnTimer = 100000;
          bool struck = false;
          int held = 0;
          // Two results are kept apart: whether it struck at all, and for how many of the 80 steps
          // it stood on frame 4.
          for (int i = 0; i < 80; i++) {
              t.Step();
              if (u->action == UPSTRIKER_ACT_STRIKE) struck = true;
              if (u->action == UPSTRIKER_ACT_STRIKE && u->frame == 4) held++;
          }
          // A failed ASSERT returns from this lambda only, which is why the scenarios must return
          // void.
          ASSERT_TRUE(struck);
          EXPECT_GT(held, 40) << "frame 4 held for as long as she hovers there";
          t.PlaceGirl(1600.0f, G());
          t.StepN(40);
          EXPECT_NE(u->action, UPSTRIKER_ACT_STRIKE) << "released once she leaves";
      } },
    { "a dormant one strikes at her overhead but never walks until hurt",
      [](UpstrikerTest &t) {
          Entity *u = t.Spawn(OBJ_UPSTRIKER, 1, 1000.0f, G());
          // Set after the spawn but before the first step, so it is dormant from its first update.
          u->param = 1;
          t.PlaceGirl(1200.0f, G());
          t.StepN(30);
          EXPECT_FLOAT_EQ(u->x, 1000.0f);
          EXPECT_EQ(u->moveX, 0);
          t.PlaceGirl(1000.0f, G() - 100.0f);
          girlInvulnTimer = 100000;
          t.Step();
          EXPECT_EQ(u->action, UPSTRIKER_ACT_STRIKE);
      } },
    { "turning moves it 4 units; it walks toward her but not off a ledge",
      [](UpstrikerTest &t) {
          Entity *u = t.Spawn(OBJ_UPSTRIKER, 1, 1000.0f, G(), 0);
          t.PlaceGirl(1300.0f, G());
          t.Step();
          EXPECT_EQ(u->facing, 1);
          // At least 4 units rather than exactly 4, which leaves room for a walking move in the
          // same step.
          EXPECT_GE(u->x, 1004.0f);
          // A gap two cells right of where it walks.
          int gap = (int)(u->x / 32.0f) + 3;
          // With x at 1004 the gap starts at column 31 + 3 = 34, which is x 1088, and is four
          // columns wide down to the bottom of the map. She stands beyond it at 1300, so walking
          // toward her leads to the edge.
          for (int c = gap; c < gap + 4; c++)
              for (int r = EnemyWorldTest::FLOOR_ROW; r < EnemyWorldTest::MAP_H; r++) t.SetTile(c, r, TILE_EMPTY);
          t.StepN(600);
          EXPECT_LT(u->x, gap * 32.0f) << "stops at the edge";
          EXPECT_EQ(u->y, G());
      } },
};

// The parameter is an index into SCENARIOS, not the row itself.
class UpstrikerScenario : public UpstrikerTest, public ::testing::WithParamInterface<int> {};

TEST_P(UpstrikerScenario, Runs)
{
    SCOPED_TRACE(SCENARIOS[GetParam()].name);
    SCENARIOS[GetParam()].run(*this);
}

// The end of Range is exclusive and comes from the table's size, so a new row becomes a test by
// itself. Test names may hold only letters, digits and underscores, so the index is used here and
// the readable name is left to the trace.
INSTANTIATE_TEST_SUITE_P(Table, UpstrikerScenario,
                         ::testing::Range(0, (int)(sizeof SCENARIOS / sizeof SCENARIOS[0])),
                         [](const ::testing::TestParamInfo<int> &i) { return "Scenario" + std::to_string(i.param); });

}   // namespace
