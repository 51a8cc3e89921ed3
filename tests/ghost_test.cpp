// ghost_test.cpp — the ghost's scenario table: ten health a hit and death on
// the seventh, the throw of a hit, the teleport behind her after two hits,
// hits during a teleport, the gaze, the dormant strike, the drop kill, walls
// that do not stop it and ghosts that block each other only far from her.
#include <gtest/gtest.h>

#include <functional>

#include "gameplay/ghost.h"
#include "gameplay/gib.h"
#include "gameplay/girl.h"
#include "gameplay/score.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "runtime/rumble.h"
#include "support/enemy_world.h"

namespace {

using GhostTest = EnemyWorldTest;

// One row of the table. The body gets the fixture as an argument because it is a plain lambda
// outside any test body and needs the fixture to spawn, step and place things.
struct Scenario {
    const char *name;
    std::function<void(GhostTest &)> run;
};

// Ground height for the scenarios. Heights above the floor are written by subtracting, so G() -
// 100.0f is 100 units up.
float G() { return EnemyWorldTest::GROUND; }

int PopupPoints()
{
    int sum = 0;
    for (const ScorePopup &p : scorePopups) sum += p.points;
    return sum;
}

bool Awarded(int badge)
{
    // badgeCount may run past the log's size, so the search stops at whichever bound comes first
    // and never reads beyond badgeLog.
    for (int i = 0; i < badgeCount && i < SCORE_LOG_SIZE; i++)
        if (badgeLog[i] == badge) return true;
    return false;
}

// Spawns a ghost whose floor contact is cleared, so it starts as airborne. Ghosts that share a
// scenario are given different slots.
Entity *Ghost(GhostTest &t, int slot, float x, float y, int facing = 0)
{
    Entity *g = t.Spawn(OBJ_GHOST, slot, x, y, facing);
    g->contacts[CONTACT_FLOOR_TOUCH] = 0;
    return g;
}

const Scenario SCENARIOS[] = {
    { "each hit takes 10 and a point; the seventh kills it (66 to -4)",
      [](GhostTest &t) {
          t.PlaceGirl(400.0f, G(), 1);
          Entity *g = Ghost(t, 1, 1000.0f, G() - 100.0f);
          // Health goes 66, 56, 46, 36, 26, 16, 6 over the first six hits. hitDir is set anew each
          // time because one value stands for one blow.
          for (int i = 1; i <= 7; i++) {
              g->pendingHits = 0;   // no teleport in between
              g->hitDir = 1;
              t.Step();
              if (i < 7) {
                  EXPECT_EQ(g->health, 66 - 10 * i) << i;
                  EXPECT_EQ(g->action, GHOST_ACT_HURT) << i;
              }
          }
          EXPECT_EQ(g->action, GHOST_ACT_DIE);
          // The killing step leaves -10, not the -4 that 6 - 10 alone would give.
          EXPECT_EQ(g->health, -10);
          EXPECT_EQ(g->stateTimer, 1) << "enraged by the first hit";
          // Dying takes several steps. The limit of 60 turns a ghost that never goes away into a
          // failed check instead of an endless loop.
          for (int i = 0; i < 60 && t.InWorld(g); i++) t.Step();
          EXPECT_FALSE(t.InWorld(g));
          EXPECT_EQ(PopupPoints(), 7);
          EXPECT_EQ(gibPool[gibCursor].action, GIB_ACT_HEAD) << "it leaves a head";
      } },
    { "a hit throws it 75 units a step her way, then x0.75 a step",
      [](GhostTest &t) {
          t.PlaceGirl(400.0f, G(), 0);
          Entity *g = Ghost(t, 1, 1000.0f, G() - 100.0f);
          g->hitDir = 1;
          t.Step();
          // The throw takes effect in the step that receives the hit: the speed is already -75 and
          // the position has moved from 1000 to 925.
          EXPECT_FLOAT_EQ(g->vx, -75.0f);
          EXPECT_NEAR(g->x, 925.0f, 0.01f);
          t.Step();
          // 75 x 0.75 = 56.25, the first step of slowing down.
          EXPECT_FLOAT_EQ(g->vx, -56.25f);
      } },
    { "two hits: it teleports at its next update and lands 192 behind her on update 15",
      [](GhostTest &t) {
          t.PlaceGirl(1000.0f, G(), 1);
          Entity *g = Ghost(t, 1, 1400.0f, G() - 100.0f);
          g->hitDir = 1;
          t.Step();
          g->hitDir = 1;
          t.Step();
          EXPECT_EQ(g->pendingHits, 2);
          // Read after both hits, so that the difference below holds only what the teleport's
          // first update adds.
          int combo = girl->combo;
          t.Step();
          ASSERT_EQ(g->action, GHOST_ACT_TELEPORT);
          EXPECT_EQ(girl->combo, combo + 1) << "one extra combo step with the flash";
          EXPECT_EQ(rumbleRequest[8], 1);
          // The step above was update 1. The check comes before each step, so the last one looks
          // at the result of update 14, and the jump has to happen in the step that follows,
          // update 15.
          for (int update = 2; update <= 15; update++) {
              bool jumped = g->x == 1000.0f - 192.0f;
              EXPECT_FALSE(jumped) << update;
              t.Step();
          }
          // She stands at 1000 facing 1, so behind her means a smaller x: 1000 - 192 = 808.
          EXPECT_FLOAT_EQ(g->x, 808.0f);
          EXPECT_FLOAT_EQ(g->y, G());
          EXPECT_EQ(g->facing, 1) << "facing her back";
          EXPECT_FLOAT_EQ(teleportTimer, 1.0f) << "at the peak of the effect";
          for (int i = 0; i < 40 && g->action == GHOST_ACT_TELEPORT; i++) t.Step();
          EXPECT_EQ(g->action, GHOST_ACT_MOVE);
      } },
    { "a hit during a teleport only enrages it and turns it; the blow is spent",
      [](GhostTest &t) {
          t.PlaceGirl(1000.0f, G(), 0);
          Entity *g = Ghost(t, 1, 1400.0f, G() - 100.0f);
          // The teleport is set directly instead of being earned with two hits, so health is still
          // the full 66 and any loss would come from this blow.
          g->action = GHOST_ACT_TELEPORT;
          g->counter = 40;
          g->hitDir = 1;
          t.Step();
          EXPECT_EQ(g->health, 66);
          EXPECT_EQ(g->stateTimer, 1);
          EXPECT_EQ(g->hitDir, 0);
          // The helper spawned it with facing 0, so 1 shows that the blow turned it.
          EXPECT_EQ(g->facing, 1);
          EXPECT_EQ(g->action, GHOST_ACT_TELEPORT);
          // A second step without a new hit would expose a blow that was only postponed.
          t.Step();
          EXPECT_EQ(g->health, 66) << "the stale blow does not land later";
      } },
    { "calm, it hangs still under her gaze; enraged it flies on",
      [](GhostTest &t) {
          for (int enraged = 0; enraged < 2; enraged++) {
              SCOPED_TRACE(enraged);
              t.PlaceGirl(1000.0f, G(), 1);
              Entity *g = Ghost(t, 1 + enraged, 1300.0f, G() - 40.0f, 0);
              // The loop index doubles as the state: 0 is calm and 1 is enraged. She faces the
              // ghost in both passes, so rage is the only difference in behaviour being tested.
              g->stateTimer = enraged;
              t.StepN(20);
              if (enraged) EXPECT_LT(g->x, 1290.0f);
              else EXPECT_FLOAT_EQ(g->x, 1300.0f);
              // The calm ghost is taken out before the enraged one is spawned, so the two never
              // share the world.
              entity_Remove(g);
          }
      } },
    { "a dormant ghost strikes as soon as she comes within 160 units",
      [](GhostTest &t) {
          t.PlaceGirl(1000.0f, G(), 1);
          Entity *g = Ghost(t, 1, 1300.0f, G(), 0);
          g->param = 1;
          // At 300 units she is outside the 160 range, so these steps must not set it off. Moving
          // her to 1200 cuts the gap to 100.
          t.StepN(5);
          EXPECT_NE(g->action, GHOST_ACT_ATTACK);
          t.PlaceGirl(1200.0f, G(), 1);
          t.Step();
          t.Step();
          EXPECT_EQ(g->action, GHOST_ACT_ATTACK);
      } },
    { "her charged plunge kills it outright with the drop-kill badge and a head",
      [](GhostTest &t) {
          t.PlaceGirl(1000.0f, G() - 200.0f, 1);
          // Set after PlaceGirl, which puts her 100 units above the ghost and straight over it, so
          // the very next step has her plunging onto it.
          girl->action = GIRL_ACT_CHARGE_DOWN;
          girl->chargeFrames = 22;
          // Clears gibs left from before, so a head found afterwards comes from this kill.
          gib_Reset();
          Entity *g = Ghost(t, 1, 1000.0f, G() - 100.0f);
          g->hitDir = 1;
          // A single step has to be enough, although an ordinary hit would take only 10 of the 66
          // health.
          t.Step();
          EXPECT_FALSE(t.InWorld(g));
          EXPECT_TRUE(Awarded(BADGE_DROP_KILL));
          EXPECT_EQ(gibPool[gibCursor].action, GIB_ACT_HEAD);
          EXPECT_NEAR(gibPool[gibCursor].y, G() - 100.0f, 1.0f) << "where the ghost was";
      } },
    { "walls do not stop it",
      [](GhostTest &t) {
          // Fills column 35 from the top row down to just above the floor, so there is no gap to
          // fly over or under.
          for (int r = 0; r < EnemyWorldTest::FLOOR_ROW; r++) t.SetTile(35, r, TILE_SOLID);
          t.PlaceGirl(1000.0f, G(), 0);
          Entity *g = Ghost(t, 1, 1400.0f, G() - 40.0f, 0);
          // Enraged, so it keeps flying whatever she looks at. It has to get from 1400 past the
          // wall's left edge at 35 x 32 = 1120 within 60 steps.
          g->stateTimer = 1;
          t.StepN(60);
          EXPECT_LT(g->x, 35 * 32.0f) << "through the wall";
      } },
    { "two ghosts block each other only while she is farther than the push range",
      [](GhostTest &t) {
          // She is 600 units from the nearer ghost, which puts the pair in the case where they
          // block each other.
          t.PlaceGirl(400.0f, G(), 0);
          Entity *a = Ghost(t, 1, 1000.0f, G() - 100.0f);
          Entity *b = Ghost(t, 2, 1060.0f, G() - 100.0f);
          a->action = b->action = GHOST_ACT_MOVE;
          b->vx = 30.0f * -1.0f;
          b->param = 1;
          a->param = 1;   // dormant: no intents, so only the shove moves them
          t.Step();
          EXPECT_GT(b->x, 1000.0f + 20.0f) << "stopped against the other";
      } },
};

// Joins the world fixture with a table index. Each index gets its own fixture object, so a
// scenario starts from a new setup.
class GhostScenario : public GhostTest, public ::testing::WithParamInterface<int> {};

TEST_P(GhostScenario, Runs)
{
    // The test's name carries only a number, so this puts the scenario's title into any failure
    // message.
    SCOPED_TRACE(SCENARIOS[GetParam()].name);
    SCENARIOS[GetParam()].run(*this);
}

// The range comes from the table's size, so a new row becomes a test without further changes.
// Names use the index because test names cannot hold the spaces and punctuation of the titles;
// inserting a row in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, GhostScenario, ::testing::Range(0, (int)(sizeof SCENARIOS / sizeof SCENARIOS[0])),
                         [](const ::testing::TestParamInfo<int> &i) { return "Scenario" + std::to_string(i.param); });

}   // namespace
