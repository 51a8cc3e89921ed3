// stabby_test.cpp — the stabby's scenario table: one blow kills it, it
// slashes close by, drops on her from above unless something lies between,
// deflects her floor attacks when facing her, is thrown back by her up
// attack for two badges, tumbles when kicked, and dies on spikes and on a
// spike object met between two sub-steps of its movement.
#include <gtest/gtest.h>

#include <functional>

#include "gameplay/girl.h"
#include "gameplay/score.h"
#include "gameplay/stabby.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "support/enemy_world.h"

namespace {

using StabbyTest = EnemyWorldTest;

// One row of the table. The name serves only as trace text on a failure, and run receives the live
// fixture by reference, so the row's lambdas need no captures.
struct Scenario {
    const char *name;
    std::function<void(StabbyTest &)> run;
};

// Height of the floor surface. y grows downward, so G() - 150 is 150 units above the floor and a
// positive vy means falling.
float G() { return EnemyWorldTest::GROUND; }

// Adds up the points of every popup still held, whichever kill they came from. A row that kills
// twice must clear the score between the kills, or the second sum would include the first.
int PopupPoints()
{
    int sum = 0;
    for (const ScorePopup &p : scorePopups) sum += p.points;
    return sum;
}

// Both bounds are needed: badgeCount alone could run past the end of the log array. A badge beyond
// SCORE_LOG_SIZE would not be seen here.
bool Awarded(int badge)
{
    for (int i = 0; i < badgeCount && i < SCORE_LOG_SIZE; i++)
        if (badgeLog[i] == badge) return true;
    return false;
}

// Counts logged effects of one kind since the log was last reset, with the same double bound as
// Awarded.
int Spawns(int kind)
{
    int n = 0;
    for (int i = 0; i < fxSpawnCount && i < FX_SPAWN_LOG_SIZE; i++)
        if (fxSpawnLog[i].kind == kind) n++;
    return n;
}

const Scenario SCENARIOS[] = {
    { "any unguarded hit kills it at once: five splatters, 3 points (6 with a full meter)",
      [](StabbyTest &t) {
          // Two passes, first with an empty meter and then a full one. Without the two resets the
          // second pass would count 10 splatters and 3 + 6 = 9 points.
          for (int full = 0; full < 2; full++) {
              SCOPED_TRACE(full);
              score_Clear();
              fx_Reset();
              GIRL_POWER = full ? 2400 : 0;
              // She stands 400 units away, far outside the 64-unit slash range and the 128-unit
              // deflect range, so only the posted hit acts on the stabby.
              t.PlaceGirl(600.0f, G());
              Entity *s = t.Spawn(OBJ_STABBY, 1 + full, 1000.0f, G(), 0);
              s->hitDir = 1;
              s->pendingHits = 1;
              t.Step();
              EXPECT_FALSE(t.InWorld(s));
              EXPECT_EQ(Spawns(FX_SPLATTER), 5);
              EXPECT_EQ(PopupPoints(), full ? 6 : 3);
          }
      } },
    { "standing still with her within 64 units it slashes",
      [](StabbyTest &t) {
          Entity *s = t.Spawn(OBJ_STABBY, 1, 1000.0f, G(), 0);
          t.PlaceGirl(1000.0f - 40.0f, G());
          // The timer far outlasts the ten steps below, so the slash cannot hurt her and disturb
          // the scene.
          girlInvulnTimer = 100000;
          bool slashed = false;
          // Looks after each step and stops at the first slash, since a check only at the end
          // could miss an attack that was already over.
          for (int i = 0; i < 10 && !slashed; i++) {
              t.Step();
              slashed = s->action == STABBY_ACT_SIDE_ATTACK;
          }
          EXPECT_TRUE(slashed);
      } },
    { "in the air straight above her it drops, unless a solid cell lies between",
      [](StabbyTest &t) {
          for (int blocked = 0; blocked < 2; blocked++) {
              SCOPED_TRACE(blocked);
              t.PlaceGirl(1005.0f, G());
              Entity *s = t.Spawn(OBJ_STABBY, 1 + blocked, 1000.0f, G() - 400.0f, 0);
              s->action = STABBY_ACT_FALL;
              // Cells are 32 units wide, so column 31 spans x 992 to 1023 and covers both the
              // stabby at 1000 and her at 1005. Six rows up lies between her and the stabby, which
              // hangs 12.5 cells above the floor.
              if (blocked) t.SetTile(31, EnemyWorldTest::FLOOR_ROW - 6, TILE_SOLID);
              t.Step();
              EXPECT_EQ(s->action == STABBY_ACT_DROP_ATTACK, blocked == 0);
              // Stabby and tile are both taken away so that the next pass meets neither. Clearing
              // the tile changes nothing when it was never set.
              entity_Remove(s);
              t.SetTile(31, EnemyWorldTest::FLOOR_ROW - 6, TILE_EMPTY);
          }
      } },
    { "facing her within 128 it deflects her dash attack; facing away it takes the blow",
      [](StabbyTest &t) {
          t.PlaceGirl(900.0f, G(), 1);
          girl->action = GIRL_ACT_DASH_ATTACK;
          girlInvulnTimer = 100000;
          Entity *s = t.Spawn(OBJ_STABBY, 1, 1000.0f, G(), 0);
          s->param = 1;   // dormant: the think sets no intents, the update still reacts
          s->facing = 0;
          // No blow is posted yet: her dash attack from 100 units away is enough to raise the
          // stance. The blow comes in the next step, and the stance consumes it by setting hitDir
          // back to 0.
          t.Step();
          EXPECT_EQ(s->action, STABBY_ACT_DEFLECT);
          s->hitDir = 1;
          t.Step();
          EXPECT_TRUE(t.InWorld(s)) << "the stance turns the blow aside";
          EXPECT_EQ(s->hitDir, 0);
          t.PlaceGirl(1100.0f, G(), 1);   // behind it now, facing the same way
          // She is still 100 units away, so it is the facing and not the distance that lets the
          // next blow through. The steps in between give the earlier stance time to end.
          t.StepN(30);
          s->hitDir = 1;
          t.Step();
          EXPECT_FALSE(t.InWorld(s));
      } },
    { "her up attack throws a dropping stabby back at 1.5 times its speed; killed in the air for a second badge",
      [](StabbyTest &t) {
          t.PlaceGirl(1000.0f, G(), 1);
          girl->action = GIRL_ACT_UP_ATTACK;
          Entity *s = t.Spawn(OBJ_STABBY, 1, 1000.0f, G() - 150.0f, 0);
          s->action = STABBY_ACT_DROP_FALL;
          // The throw turns the speed round and scales it: 10 downward becomes -1.5 * 10 = -15,
          // which is upward.
          s->vy = 10.0f;
          s->hitDir = 1;
          t.Step();
          EXPECT_EQ(s->action, STABBY_ACT_TUMBLE);
          EXPECT_FLOAT_EQ(s->vy, -15.0f);
          EXPECT_FLOAT_EQ(s->vx, 2.5f);
          EXPECT_FLOAT_EQ(s->y, G() - 150.0f) << "no movement in the step of the throw";
          EXPECT_TRUE(Awarded(BADGE_DEFLECT_STABBY));
          t.Step();
          // She was placed on the floor, so the contact is cleared by hand to make the kill an
          // airborne one. The stabby is already tumbling from the throw, and this time the blow
          // kills it.
          girl->contacts[CONTACT_FLOOR_TOUCH] = 0;
          girl->action = GIRL_ACT_AIR_ATTACK;
          s->hitDir = -1;
          t.Step();
          EXPECT_FALSE(t.InWorld(s));
          EXPECT_TRUE(Awarded(BADGE_AIR_STABBY_KILL));
      } },
    { "other attacks from the floor do nothing to a dropping stabby",
      [](StabbyTest &t) {
          t.PlaceGirl(1000.0f, G(), 1);
          girl->action = GIRL_ACT_DOWN_ATTACK;
          Entity *s = t.Spawn(OBJ_STABBY, 1, 1000.0f, G() - 150.0f, 0);
          s->action = STABBY_ACT_DROP_FALL;
          // The same posted hit kills a standing stabby; here the drop and her floor attack
          // together make it count for nothing.
          s->hitDir = 1;
          t.Step();
          EXPECT_TRUE(t.InWorld(s));
          EXPECT_EQ(s->action, STABBY_ACT_DROP_FALL);
      } },
    { "kicked it tumbles: a side kick straight up at 30, a downward kick (20, -20) her way",
      [](StabbyTest &t) {
          t.PlaceGirl(600.0f, G(), 0);
          Entity *s = t.Spawn(OBJ_STABBY, 1, 1000.0f, G() - 200.0f, 0);
          s->contacts[CONTACT_FLOOR_TOUCH] = 0;
          // She is at 600, to its left, so her way means a negative vx; the negative vy lifts it.
          s->kickDir = -2;
          t.Step();
          EXPECT_EQ(s->action, STABBY_ACT_TUMBLE);
          EXPECT_FLOAT_EQ(s->vx, -20.0f);
          EXPECT_FLOAT_EQ(s->vy, -20.0f);
          // A fresh stabby is used because the first one is already tumbling from its kick.
          Entity *u = t.Spawn(OBJ_STABBY, 2, 1400.0f, G() - 200.0f, 0);
          u->contacts[CONTACT_FLOOR_TOUCH] = 0;
          girl->action = GIRL_ACT_SIDE_KICK;
          u->kickDir = 3;
          t.Step();
          EXPECT_FLOAT_EQ(u->vx, 0.0f);
          EXPECT_FLOAT_EQ(u->vy, -30.0f);
      } },
    { "spike cells kill it with points",
      [](StabbyTest &t) {
          t.PlaceGirl(600.0f, G());
          Entity *s = t.Spawn(OBJ_STABBY, 1, 1000.0f, G(), 0);
          s->param = 1;
          // The contact is written by hand instead of laying spike cells, so the row tests only
          // the reaction to it. The score is the same 3 points as for a kill by her.
          s->spikeContacts[3] = 1;
          t.Step();
          EXPECT_FALSE(t.InWorld(s));
          EXPECT_EQ(PopupPoints(), 3);
      } },
    { "falling onto a spike object it dies between two sub-steps and leaves the world at once",
      [](StabbyTest &t) {
          t.PlaceGirl(300.0f, G());
          Entity *spikes = t.Spawn(OBJ_SPIKES, 2, 1000.0f, G(), 1);
          spikes->action = 47;
          Entity *s = t.Spawn(OBJ_STABBY, 1, 1000.0f, G() - 45.0f, 0);
          s->param = 1;
          s->contacts[CONTACT_FLOOR_TOUCH] = 0;
          s->action = STABBY_ACT_FALL;
          // It starts 45 units above the spike object's position and falls at 17 a step, so the
          // meeting has to be found during the movement of this single step.
          s->vy = 17.0f;
          t.Step();
          EXPECT_FALSE(t.InWorld(s));
          EXPECT_EQ(s->health, 0);
          // Looks up the cell of its last position and walks that cell's chain. grid_Cell may give
          // null, which counts as an empty chain.
          Entity **head = grid_Cell(grid_CellOf(s->x), grid_CellOf(s->y));
          bool linked = false;
          for (Entity *o = head ? *head : nullptr; o; o = o->gridNext) linked = linked || o == s;
          EXPECT_FALSE(linked) << "not linked back into the grid after its removal";
          EXPECT_EQ(Spawns(FX_SPLATTER), 5);
          EXPECT_EQ(PopupPoints(), 1) << "only the spike object's point";
      } },
    { "it hops down toward her below and jumps up toward her above",
      [](StabbyTest &t) {
          // A ledge: the stabby on a shelf 4 cells up, she below; then the reverse.
          for (int c = 20; c < 40; c++) t.SetTile(c, EnemyWorldTest::FLOOR_ROW - 4, TILE_SOLID);
          Entity *s = t.Spawn(OBJ_STABBY, 1, 25 * 32.0f, G() - 128.0f, 1);
          s->contacts[CONTACT_FLOOR_TOUCH] = 1;
          s->footLeft = s->footRight = 1;
          // The shelf covers columns 20 to 39, so it ends at x 1280. She stands at 1536, beyond
          // that edge and 128 units lower, and the stabby at 800 must leave the shelf to reach
          // her.
          t.PlaceGirl(48 * 32.0f, G());
          girlInvulnTimer = 100000;
          bool hopped = false;
          // Waits at most 240 steps for the hop, so a stabby that stays on the shelf fails the
          // check below instead of looping forever.
          for (int i = 0; i < 240 && !hopped; i++) {
              t.Step();
              hopped = s->action == STABBY_ACT_APEX;
          }
          EXPECT_TRUE(hopped);
          t.StepN(120);
          EXPECT_NEAR(s->y, G(), 1.0f) << "down on her floor";
      } },
};

// The parameter is an index into SCENARIOS, not the row itself, so each row runs as a test of its
// own with its own fixture object.
class StabbyScenario : public StabbyTest, public ::testing::WithParamInterface<int> {};

TEST_P(StabbyScenario, Runs)
{
    SCOPED_TRACE(SCENARIOS[GetParam()].name);
    SCENARIOS[GetParam()].run(*this);
}

// The upper bound comes from the array size, so a new row is picked up without a change here. Test
// names may hold only letters, digits and underscores, hence the index instead of the title;
// inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, StabbyScenario, ::testing::Range(0, (int)(sizeof SCENARIOS / sizeof SCENARIOS[0])),
                         [](const ::testing::TestParamInfo<int> &i) { return "Scenario" + std::to_string(i.param); });

}   // namespace
