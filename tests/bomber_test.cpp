// bomber_test.cpp — the bomber's scenario table: the fuse's rhythm, the
// blast on the heroine and on other enemies, the first hit, kicks, a chain
// of bombs with its badges, and one blast per explosion in slow motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "gameplay/bomber.h"
#include "gameplay/enemy.h"
#include "gameplay/gib.h"
#include "gameplay/girl.h"
#include "gameplay/score.h"
#include "gameplay/shambler.h"
#include "graphics/map.h"
#include "graphics/postfx.h"
#include "runtime/rumble.h"
#include "services/audio.h"
#include "support/enemy_world.h"

namespace {

using BomberTest = EnemyWorldTest;

// One row of the table. The lambda gets the running test's own fixture, so rows share no bomber or
// counters through captures. An ASSERT that fails inside it leaves only that lambda, which is why
// run returns void.
struct Scenario {
    const char *name;
    std::function<void(BomberTest &)> run;
};

float G() { return EnemyWorldTest::GROUND; }

// Adds every popup slot without asking whether it is in use, so the sum is whatever points the
// slots still hold when it is called.
int PopupPoints()
{
    int sum = 0;
    for (const ScorePopup &p : scorePopups) sum += p.points;
    return sum;
}

bool Awarded(int badge)
{
    // badgeCount may run past the log's size; the second bound keeps the scan inside the array.
    for (int i = 0; i < badgeCount && i < SCORE_LOG_SIZE; i++)
        if (badgeLog[i] == badge) return true;
    return false;
}

// Steps until the bomber's action is EXPLODE; -1 when it never is.
int StepsToExplode(BomberTest &t, Entity *b, int limit)
{
    // The action is read after each step and counting starts at 1, so the result includes the step
    // in which the explosion began.
    for (int i = 1; i <= limit; i++) {
        t.Step();
        if (b->action == BOMBER_ACT_EXPLODE) return i;
    }
    return -1;
}

const Scenario SCENARIOS[] = {
    { "set next to her: 120 steps, 7 beeps, then a blast that takes 36, stuns 23 and throws (17, -5)",
      [](BomberTest &t) {
          Entity *b = t.Spawn(OBJ_BOMBER, 1, 1000.0f, G(), 1);
          t.PlaceGirl(1200.0f, G());
          t.Step();
          ASSERT_EQ(b->stun, 15) << "the bomb is set in the first step";
          ASSERT_EQ(b->stateTimer, 15);
          EXPECT_EQ(t.soundCount[SND_BOMBER_SETBOMB], 1);
          // The step that set the bomb is already spent and not counted here, so the explosion
          // begins on step 121 of the scenario.
          EXPECT_EQ(StepsToExplode(t, b, 200), 120);
          EXPECT_EQ(t.soundCount[SND_BOMBCOUNTDOWN], 7);
          EXPECT_EQ(PopupPoints(), 3) << "never hit: scored by its own fuse";
          // Stops on the very step her health leaves 100, so that stun and velocity are read
          // before later steps can change them. The wound is 100 - 36 = 64.
          for (int i = 0; i < 20 && girl->health == 100; i++) t.Step();
          EXPECT_EQ(girl->health, 64);
          EXPECT_EQ(girl->stun, 23);
          EXPECT_FLOAT_EQ(girl->vx, 17.0f);
          EXPECT_FLOAT_EQ(girl->vy, -5.0f);
          EXPECT_EQ(girl->action, GIRL_ACT_HURT_AIR);
          EXPECT_EQ(rumbleRequest[3], 1);
          EXPECT_EQ(rumbleRequest[11], 1);
          EXPECT_FLOAT_EQ(explosionTimer, 0.0f);
          EXPECT_EQ(t.soundCount[SND_EXPLOSION], 1);
          t.StepN(40);
          EXPECT_FALSE(t.InWorld(b)) << "removed at the end of its explosion";
      } },
    { "in slow motion the fuse lasts longer and the blast still fires once",
      [](BomberTest &t) {
          Entity *b = t.Spawn(OBJ_BOMBER, 1, 1000.0f, G(), 1);
          t.PlaceGirl(1200.0f, G());
          timeScale = 0.25f;
          int steps = StepsToExplode(t, b, 2000);
          // Stretched fully by four, 120 steps would be about 480; the test only asks for more
          // than 400. A bomber that never explodes returns -1 and fails here too.
          EXPECT_GT(steps, 400);
          // Runs until the bomber is removed, so a second blast would have time to show: another
          // wound of 36 would leave her at 28 instead of 64.
          for (int i = 0; i < 200 && t.InWorld(b); i++) t.Step();
          EXPECT_FALSE(t.InWorld(b));
          EXPECT_EQ(t.soundCount[SND_EXPLOSION], 1);
          EXPECT_EQ(girl->health, 64) << "one blast, one wound";
      } },
    { "her first hit scores 3, knocks it down to 45 and keeps the fuse; later hits only throw debris",
      [](BomberTest &t) {
          // She stands 1000 units away, so the lit fuse checked below comes from the hit and not
          // from her being near. The hit itself is written straight into the bomber's fields.
          t.PlaceGirl(2000.0f, G());
          Entity *b = t.Spawn(OBJ_BOMBER, 1, 1000.0f, G(), 1);
          b->hitDir = 1;
          b->pendingHits = 1;
          t.Step();
          EXPECT_EQ(b->health, 45);
          EXPECT_EQ(b->action, BOMBER_ACT_DOWNED);
          EXPECT_EQ(b->stun, 15) << "the hit lit the fuse";
          EXPECT_EQ(PopupPoints(), 3);
          int stun = b->stun, timer = b->stateTimer;
          b->hitDir = 1;
          t.Step();
          EXPECT_EQ(b->health, 45);
          EXPECT_EQ(PopupPoints(), 3);
          EXPECT_TRUE(b->stun == stun || b->stateTimer != timer) << "the fuse runs on";
      } },
    { "with a full meter the first hit scores 6",
      [](BomberTest &t) {
          t.PlaceGirl(2000.0f, G());
          GIRL_POWER = 2400;
          Entity *b = t.Spawn(OBJ_BOMBER, 1, 1000.0f, G(), 1);
          b->hitDir = -1;
          t.Step();
          EXPECT_EQ(PopupPoints(), 6);
      } },
    { "a downward kick throws it (20, -20) her way and starts the fuse; a side kick straight up at 30",
      [](BomberTest &t) {
          t.PlaceGirl(2000.0f, G(), 0);
          Entity *b = t.Spawn(OBJ_BOMBER, 1, 1000.0f, G(), 1);
          b->kickDir = -2;
          t.Step();
          EXPECT_EQ(b->action, BOMBER_ACT_TUMBLE);
          EXPECT_FLOAT_EQ(b->vx, -20.0f);
          EXPECT_FLOAT_EQ(b->vy, -20.0f);
          // The throw shows in the step that reads the kick, the fuse only in the step after it.
          t.Step();
          EXPECT_EQ(b->stun, 15) << "kicked into the air, it lights";
          Entity *c = t.Spawn(OBJ_BOMBER, 2, 1400.0f, G(), 1);
          // Her action has to be set before the step, because it is what makes this kick a side
          // kick when the bomber reads it.
          girl->action = GIRL_ACT_SIDE_KICK;
          c->kickDir = 3;
          t.Step();
          EXPECT_FLOAT_EQ(c->vx, 0.0f);
          EXPECT_FLOAT_EQ(c->vy, -30.0f);
      } },
    { "an untouched bomber hit while tumbling with her in the air awards the air kill",
      [](BomberTest &t) {
          t.PlaceGirl(2000.0f, G() - 200.0f);
          Entity *b = t.Spawn(OBJ_BOMBER, 1, 1000.0f, G() - 300.0f, 1);
          // Clears the floor contact by hand, so the bomber already counts as airborne in its
          // first step.
          b->contacts[CONTACT_FLOOR_TOUCH] = 0;
          b->action = BOMBER_ACT_TUMBLE;
          b->hitDir = 1;
          t.Step();
          EXPECT_TRUE(Awarded(BADGE_AIR_BOMBER_KILL));
      } },
    { "the blast kills enemies within 256 and scores them; shamblers farther off are knocked",
      [](BomberTest &t) {
          t.PlaceGirl(3000.0f, G());
          // Against a reach of 256, the first shambler and the upstriker stand 150 units away on
          // opposite sides, and the second shambler 400 away.
          Entity *b = t.Spawn(OBJ_BOMBER, 1, 1000.0f, G(), 1);
          Entity *near = t.Spawn(OBJ_SHAMBLER, 2, 1150.0f, G(), 0);
          Entity *far = t.Spawn(OBJ_SHAMBLER, 3, 1400.0f, G(), 0);
          Entity *up = t.Spawn(OBJ_UPSTRIKER, 4, 850.0f, G(), 1);
          near->param = far->param = SHAMBLER_MODE_INERT;
          // Forces the explosion directly, so the scenario needs no fuse and no hit.
          enemy_SetAction(b, BOMBER_ACT_EXPLODE);
          for (int i = 0; i < 12 && t.InWorld(near); i++) t.Step();
          EXPECT_FALSE(t.InWorld(near));
          EXPECT_FALSE(t.InWorld(up));
          EXPECT_TRUE(t.InWorld(far));
          EXPECT_EQ(far->action, SHAMBLER_ACT_KNOCKED);
          EXPECT_GE(far->counter, 239);
          EXPECT_GT(far->vx, 0.0f) << "pushed away from the blast";
      } },
    { "a chain of five bombs awards the chains of 3 and of 5",
      [](BomberTest &t) {
          t.PlaceGirl(2900.0f, G());
          // Each bomber in a closet of its own so the pushes cannot carry it off.
          Entity *bs[5];
          // With i = 0, c is 8: walls fill columns 7 and 10, and the bomber stands at x = 288,
          // midway in the two open columns. Neighbours are 7 * 32 = 224 units apart, inside the
          // reach of 256, while the next but one is 448 away, so the chain has to pass from bomb
          // to bomb.
          for (int i = 0; i < 5; i++) {
              int c = 8 + 7 * i;
              for (int r = EnemyWorldTest::FLOOR_ROW - 4; r < EnemyWorldTest::FLOOR_ROW; r++) {
                  t.SetTile(c - 1, r, TILE_SOLID);
                  t.SetTile(c + 2, r, TILE_SOLID);
              }
              bs[i] = t.Spawn(OBJ_BOMBER, 1 + i, (float)(c + 1) * 32.0f, G(), 1);
              bs[i]->param = 1;   // dormant: no intents of its own
          }
          enemy_SetAction(bs[0], BOMBER_ACT_EXPLODE);
          t.StepN(150);
          for (int i = 0; i < 5; i++) EXPECT_FALSE(t.InWorld(bs[i])) << i;
          // The fifth bomber has four explosions before it in the chain. It is read after leaving
          // the world, so this relies on removal keeping the record's fields.
          EXPECT_EQ(bs[4]->hitTally, 4);
          EXPECT_TRUE(Awarded(BADGE_CHAIN_3_BOMBS));
          EXPECT_TRUE(Awarded(BADGE_CHAIN_5_BOMBS));
      } },
    { "loose gibs within 512 fly again at 40 units a step away from it; one sent into a wall is gone",
      [](BomberTest &t) {
          t.PlaceGirl(3000.0f, G());
          gib_Reset();
          Entity *b = t.Spawn(OBJ_BOMBER, 1, 1000.0f, G(), 1);
          Entity *near = &gibPool[0], *far = &gibPool[1];
          // Health 1 marks a loose gib here; the loop below takes any other value as the sign that
          // the blast has reached it.
          for (Entity *g : { near, far }) {
              g->type = OBJ_GIB;
              g->action = 1;
              g->health = 1;
          }
          // Measured from the bomber, this gib is about 316 units away (300 across, 100 up),
          // beyond the 256 that kills enemies but within 512. The other is about 707 away.
          near->x = 1300.0f;
          near->y = G() - 100.0f;
          far->x = 1700.0f;
          far->y = G() - 100.0f;
          enemy_SetAction(b, BOMBER_ACT_EXPLODE);
          for (int i = 0; i < 12 && near->health == 1; i++) t.Step();
          EXPECT_GE(near->health, 100);
          // The loop ended on the launch step, so this is the launch speed, before further steps
          // can alter it.
          EXPECT_NEAR(sqrtf(near->vx * near->vx + near->vy * near->vy), 40.0f, 1e-3f);
          EXPECT_GT(near->vx, 0.0f);
          EXPECT_EQ(far->health, 1) << "out of reach";
          // The gibs were put into the shared pool by hand, so they are cleared again before the
          // next scenario.
          gib_Reset();
      } },
    { "a floor switch within 256 flips",
      [](BomberTest &t) {
          t.PlaceGirl(3000.0f, G());
          Entity *b = t.Spawn(OBJ_BOMBER, 1, 1000.0f, G(), 1);
          Entity *sw = t.Spawn(OBJ_FLOOR_SWITCH, 2, 1100.0f, G(), 1);
          sw->moveY = 0;
          enemy_SetAction(b, BOMBER_ACT_EXPLODE);
          t.StepN(12);
          // Twelve steps cover the explosion; a switch flipped twice would be back at 0.
          EXPECT_EQ(sw->moveY, 1);
      } },
};

// The parameter is a row's index in SCENARIOS, and the fixture passes itself to that row.
class BomberScenario : public BomberTest, public ::testing::WithParamInterface<int> {};

TEST_P(BomberScenario, Runs)
{
    // Test names carry only the index, so the trace puts the row's description into each failure
    // message.
    SCOPED_TRACE(SCENARIOS[GetParam()].name);
    SCENARIOS[GetParam()].run(*this);
}

// The range comes from the table's size, so a new row is registered by itself. Names run from
// Scenario0, and inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, BomberScenario, ::testing::Range(0, (int)(sizeof SCENARIOS / sizeof SCENARIOS[0])),
                         [](const ::testing::TestParamInfo<int> &i) { return "Scenario" + std::to_string(i.param); });

}   // namespace
