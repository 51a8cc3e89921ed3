// shambler_test.cpp — the shambler's think and update on a small floor with
// the generated sprite frames: the strike rhythm, the reactions to hits and
// kicks, blocking, death and removal, spikes and saws, as one scenario table;
// and the shared enemy steps that later kinds reuse.
#include <gtest/gtest.h>

#include <cctype>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "gameplay/checkpoint.h"
#include "gameplay/combat.h"
#include "gameplay/enemy.h"
#include "gameplay/entity.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/motion.h"
#include "gameplay/score.h"
#include "gameplay/shambler.h"
#include "gameplay/world.h"
#include "graphics/blood.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "graphics/postfx.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/rand.h"
#include "runtime/replay.h"
#include "support/determinism.h"
#include "support/level_world.h"
#include "support/temp_dir.h"

namespace {

// The map is 64 by 32 cells of 32 units, so 2048 by 1024 units. Rows 20 to 31 are floor, which
// leaves 640 units of open height above it.
constexpr int MAP_W = 64;
constexpr int MAP_H = 32;
constexpr int FLOOR_ROW = 20;
// 20 * 32 = 640. The y axis grows downward, so GROUND - 40 is 40 units above the floor and GROUND
// + 60 is below its surface.
constexpr float GROUND = FLOOR_ROW * 32.0f;   // surface y of the floor

// The entities live by value inside the fixture, so pointers to them hold for a whole test. Slot 0
// is the heroine; a slot passed to Shambler or used for a saw must stay within 1 to 7.
struct World {
    Entity ents[8] = {};
    int steps = 0;   // think + update rounds run
};

// The code under test works on globals such as girl, mapLogic and the entity lists, so SetUp puts
// them into a known state and TearDown clears or restores them. The members are public because the
// scenario lambdas reach them from outside the class.
class ShamblerTest : public ::testing::Test {
public:
    // Owned by the fixture from the load in SetUp until TearDown frees it, after the tables parsed
    // from it are released.
    uint8_t *frameData = nullptr;
    size_t frameSize = 0;
    World w;
    Entity *savedGirl = nullptr;

    void SetUp() override
    {
        std::string path = std::string(QG_CONTENT_DIR) + "/Content/frameData.bin";
        // A fatal failure in SetUp makes the test body be skipped, so no scenario runs without its
        // sprite frames.
        ASSERT_TRUE(bytes_LoadFile(path.c_str(), &frameData, &frameSize, 64u << 20)) << path;
        ASSERT_TRUE(frames_ParseChecked(frameData, frameSize, path.c_str()));
        // Kept because girl is soon pointed into this fixture's own array; left that way, it would
        // dangle once the fixture is destroyed.
        savedGirl = girl;
        grid_Clear();
        // The old map has to go before the new arrays are assigned below, or its pointers would be
        // overwritten and lost.
        map_Free();
        mapWidth = MAP_W;
        mapHeight = MAP_H;
        // calloc leaves each cell at zero, so only the floor and the walls have to be written
        // afterwards.
        mapLogic = (int32_t *)calloc(MAP_W * MAP_H, sizeof(int32_t));
        mapGraphic = (int32_t *)calloc(MAP_W * MAP_H, sizeof(int32_t));
        // Cells are stored row by row: column 3 of row 20 is index 20 * 64 + 3 = 1283.
        for (int y = FLOOR_ROW; y < MAP_H; y++)
            for (int x = 0; x < MAP_W; x++) mapLogic[y * MAP_W + x] = TILE_SOLID;
        for (int y = 0; y < MAP_H; y++) {
            // Columns 0 and 63 are solid over the full height. Their inner faces lie at x = 32 and
            // x = 2016, and the patrol test relies on the right one.
            mapLogic[y * MAP_W] = TILE_SOLID;
            mapLogic[y * MAP_W + MAP_W - 1] = TILE_SOLID;
        }
        // From here on, globals that an earlier test may have changed get fixed values, so that a
        // result does not depend on the order of the tests.
        timeScale = 1.0f;
        motionHooks = MotionHooks{};
        GIRL_POWER = 0;
        slowMoFrames = 0;
        comboHold = 0;
        girlInvulnTimer = 0;
        girlDashFrames = 0;
        rippleTimer = 1.0f;
        rippleSize = 0.36666667f;
        ripplePos = FxPoint{ 0.0f, 0.0f };
        // Random numbers are read from a table at this index, so starting at 0 gives each test the
        // same draws.
        randIndex = 0;
        levelStats = LevelStats{};
        score_Clear();
        score_ResetLog();
        fx_Reset();
        combat_ClearTables();

        // The heroine is filled in by hand. Her combo starts at 1, which is the value the juggle
        // scenario counts up from.
        Entity *g = &w.ents[0];
        g->id = 0;
        g->type = OBJ_GIRL;
        g->active = 1;
        g->health = 100;
        g->action = GIRL_ACT_IDLE;
        g->facing = 1;
        g->combo = 1;
        g->knockSpeed = 5.0f;
        g->jumpImpulse = 5.0f;
        // Step does not update her, so her floor contact is whatever a test writes; the juggle
        // scenario clears it to let her float.
        g->contacts[CONTACT_FLOOR_TOUCH] = 1;
        girl = g;
    }

    void TearDown() override
    {
        fx_Reset();
        score_Clear();
        grid_Clear();
        map_Free();
        // The tables are released before the buffer they were parsed from.
        frames_ReleaseTables(false);
        bytes_FreeFile(frameData);
        girl = savedGirl;
        timeScale = 1.0f;
        slowMoFrames = 0;
        combat_ClearTables();
    }

    // The heroine stands (or floats) at x, y; she never moves by herself here.
    void PlaceGirl(float x, float y)
    {
        girl->x = x;
        girl->y = y;
        // Searches go through the grid, so a position written without relinking would leave her
        // listed in her old cell.
        grid_Relink(girl);
    }

    // A shambler with its load defaults, awake, in the world.
    Entity *Shambler(int slot, float x, float y, int facing = 0)
    {
        // The slot must not hold a shambler that is still listed, since the entity is pushed onto
        // the list again below. A test that reuses a slot removes the old one first.
        Entity *s = &w.ents[slot];
        s->id = slot;
        s->type = OBJ_SHAMBLER;
        // Applied after the type is set and before the caller's values, so that facing and
        // position overwrite the defaults and not the other way round.
        level_ApplyLoadStats(s);   // standing, 100 health, the constants of the level start
        s->facing = facing;
        s->active = 1;
        s->x = x;
        s->y = y;
        // The exact comparison works because callers pass GROUND itself. A shambler placed at any
        // other height starts without floor contact, as one in the air.
        if (y == GROUND) {
            s->contacts[CONTACT_FLOOR_TOUCH] = 1;
            s->footLeft = s->footRight = 1;
        }
        // Both links are needed: Step walks the entity list, while the search for neighbours walks
        // the grid cells.
        entity_PushList(s);
        grid_Relink(s);
        return s;
    }

    // One think pass and one act pass over the shambler list, as the world runs them.
    void Step()
    {
        // The think pass finishes for the whole list before the first update, so no shambler
        // decides on a state that another has already changed by acting in the same step.
        for (Entity *e = entityLists[OBJ_SHAMBLER]; e; e = e->next) shambler_Think(e);
        for (Entity *e = entityLists[OBJ_SHAMBLER]; e;) {
            // Read before the update, because shambler_Update can take the entity out of the list
            // and its next pointer could then no longer be followed.
            Entity *next = e->next;
            shambler_Update(e);
            e = next;
        }
        // Counted after both passes, so the first step is number 1 and a test that reads steps
        // after Step gets the number of the round just run.
        w.steps++;
    }

    // Tells whether the entity is still linked, by its address. The record itself stays in the
    // fixture's array after removal, which is why scenarios can still read its health or position.
    bool InWorld(const Entity *s)
    {
        for (Entity *e = entityLists[OBJ_SHAMBLER]; e; e = e->next)
            if (e == s) return true;
        return false;
    }

    // Adds up each popup slot without asking whose it is. The sum stands for one shambler only
    // because SetUp cleared the slots and the scenario has no other scorer.
    int PopupPoints()
    {
        int sum = 0;
        for (const ScorePopup &p : scorePopups) sum += p.points;
        return sum;
    }

    // Registered calls that carried points.
    int PaidCalls()
    {
        int n = 0;
        // The count is bounded by the log size as well, so a count larger than the log cannot lead
        // to a read past its end. Calls with zero points are in the log but are not counted here.
        for (int i = 0; i < scoreHitCount && i < SCORE_LOG_SIZE; i++)
            if (scoreHitLog[i].pendingPoints > 0) n++;
        return n;
    }
};

// The name also becomes the test's name through ScenarioName, so two names must still differ once
// their punctuation and spaces are dropped.
struct Scenario {
    const char *name;
    std::function<void(ShamblerTest &, World &)> run;   // sets up, steps and checks
};

// ---- the scenario table ---------------------------------------------------------------

using ShamblerScenarioTest = ShamblerTest;

// Steps of the think at which a strike started (action entered 38 from elsewhere).
std::vector<int> StrikeStarts(ShamblerScenarioTest &t, World &w, Entity *s, int steps)
{
    // Records only the change into the strike, not the steps it lasts. With idle, strike, strike,
    // idle, strike over steps 1 to 5, the result is 2 and 5. A shambler already striking at the
    // call counts only after it has left the strike and entered it again.
    std::vector<int> starts;
    int prev = s->action;
    for (int i = 0; i < steps; i++) {
        t.Step();
        if (s->action == SHAMBLER_ACT_STRIKE && prev != SHAMBLER_ACT_STRIKE) starts.push_back(w.steps);
        prev = s->action;
    }
    return starts;
}

// The index in this table is the test parameter. Each entry runs on its own fixture, so entries
// can be added or moved without affecting one another.
const Scenario SCENARIOS[] = {
    { "strikes every 29 steps while she stands in reach, invulnerable",
      [](ShamblerScenarioTest &t, World &w) {
          // She stands 100 units to its left, and facing 0 looks left, so it need not turn before
          // it strikes.
          t.PlaceGirl(900.0f, GROUND);
          // Far longer than the 200 steps run here, so no strike lands and the undisturbed rhythm
          // can be measured.
          girlInvulnTimer = 100000;
          Entity *s = t.Shambler(1, 1000.0f, GROUND, 0);
          std::vector<int> starts = StrikeStarts(t, w, s, 200);
          // Guards the reads of starts[0] to starts[2] below. Two equal gaps are needed to show a
          // rhythm rather than one lucky distance.
          ASSERT_GE(starts.size(), 3u);
          EXPECT_EQ(starts[1] - starts[0], 29);
          EXPECT_EQ(starts[2] - starts[1], 29);
          EXPECT_EQ(girl->hitDir, 0) << "an invulnerable heroine is never hit";
      } },
    { "a strike that lands freezes the rhythm: the next comes 149 steps after the hit",
      [](ShamblerScenarioTest &t, World &w) {
          t.PlaceGirl(900.0f, GROUND);
          Entity *s = t.Shambler(1, 1000.0f, GROUND, 0);
          int hitStep = -1, next = -1, prev = s->action;
          // Runs until the strike after the hit begins, with 400 steps as the limit so that a
          // shambler that stops striking fails the test instead of hanging it.
          for (int i = 0; i < 400 && next < 0; i++) {
              t.Step();
              if (hitStep < 0 && girl->hitDir != 0) {
                  hitStep = w.steps;
                  EXPECT_EQ(s->cooldown, 150);
                  // Her own update does not run here, so the test takes the hit off her by hand.
                  girl->hitDir = 0;
                  girlInvulnTimer = 100000;   // no second hit on the next swing
              } else if (hitStep >= 0 && s->action == SHAMBLER_ACT_STRIKE && prev != SHAMBLER_ACT_STRIKE) {
                  next = w.steps;
              }
              prev = s->action;
          }
          ASSERT_GT(hitStep, 0) << "the first strike reached her";
          ASSERT_GT(next, 0);
          // The cooldown reads 150 at the end of the hit step and the next strike begins 149 steps
          // later: a hit at step 20 would put it at step 169.
          EXPECT_EQ(next - hitStep, 149);
      } },
    { "a heroine below its reach arms the crouch and draws a low strike",
      [](ShamblerScenarioTest &t, World &w) {
          (void)w;
          Entity *s = t.Shambler(1, 1000.0f, GROUND, 0);
          // This point lies inside the solid rows, which does no harm because nothing moves her or
          // resolves her collisions in this fixture.
          t.PlaceGirl(930.0f, GROUND + 60.0f);   // on a step below its feet
          girlInvulnTimer = 100000;
          bool crouched = false, low = false;
          for (int i = 0; i < 120; i++) {
              t.Step();
              // Both flags latch. The crouch and the low strike may pass within a few of the 120
              // steps, so the state at the end would say nothing.
              crouched = crouched || s->counter == 15;   // the crouch hold, even when it walks on
              low = low || s->action == SHAMBLER_ACT_LOW_STRIKE;
          }
          EXPECT_TRUE(crouched);
          EXPECT_TRUE(low);
      } },
    { "juggle: the first air hit takes 36 and flashes, the next ones 8",
      [](ShamblerScenarioTest &t, World &w) {
          (void)w;
          // Both are at y = 300, which is 340 units above the floor, so the two hits fall well
          // before it could land.
          t.PlaceGirl(900.0f, 300.0f);
          girl->contacts[CONTACT_FLOOR_TOUCH] = 0;
          girl->action = GIRL_ACT_AIR_ATTACK;
          slowMoFrames = 20;
          Entity *s = t.Shambler(1, 1000.0f, 300.0f, 0);
          s->action = SHAMBLER_ACT_TUMBLE;
          // This flag marks the first juggle hit as still due. That hit clears it, and with it
          // cleared the next hit takes the small damage: 100 - 36 = 64, then 64 - 8 = 56.
          s->stateFlag = 1;
          auto hit = [&] {
              // Step runs no hit resolver, so the test writes its result by hand: the direction of
              // the hit and the number of hits that got through.
              s->hitDir = 1;
              s->pendingHits = 1;
              t.Step();
          };
          hit();
          EXPECT_EQ(s->health, 64);
          EXPECT_EQ(girl->combo, 2) << "the first juggle hit flashes";
          EXPECT_EQ(s->stateFlag, 0);
          EXPECT_EQ(s->comboTimer, 90);
          hit();
          EXPECT_EQ(s->health, 56);
          EXPECT_EQ(girl->combo, 2);
          EXPECT_EQ(s->pendingPoints, 2) << "a point per juggle hit, kept pending in the air";
          EXPECT_EQ(t.PaidCalls(), 0);
      } },
    { "a downward kick throws it, alerts it for 180 steps and it chases from afar",
      [](ShamblerScenarioTest &t, World &w) {
          (void)w;
          t.PlaceGirl(300.0f, GROUND);
          Entity *s = t.Shambler(1, 1000.0f, GROUND, 0);
          // In these scenarios 2 stands for the downward kick and -3 for a side kick.
          s->kickDir = 2;
          s->param = SHAMBLER_MODE_INERT;   // no intents of its own while thrown
          t.Step();
          EXPECT_EQ(s->action, SHAMBLER_ACT_TUMBLE);
          EXPECT_EQ(s->stateTimer, 180);
          // Together with vy this is a speed of 22.6 along (0.8, -0.6): up and to the right, away
          // from the heroine standing on its left.
          EXPECT_FLOAT_EQ(s->vx, 18.08f);
          EXPECT_FLOAT_EQ(s->vy, -13.56f);
          EXPECT_EQ(s->counter, -1);
          // The kick is used up in the step that handles it, or the next step would throw the body
          // again. kickedByGirl stays set as the lasting record.
          EXPECT_EQ(s->kickDir, 0);
          EXPECT_EQ(s->kickedByGirl, 1);
          EXPECT_EQ(girl->comboTimer, 90);
          // Back to normal before the long run, since an inert one would not chase. The 150 steps
          // that follow fit inside the 180 of the alert.
          s->param = SHAMBLER_MODE_NORMAL;
          bool ran = false;
          float x0 = 0.0f;
          for (int i = 0; i < 150; i++) {
              t.Step();
              if (s->action == SHAMBLER_ACT_RUN && !ran) {
                  ran = true;
                  // Taken at the first running step, so the distance it was thrown does not count
                  // toward the chase.
                  x0 = s->x;
              }
          }
          ASSERT_TRUE(ran) << "once up again it runs while alerted";
          EXPECT_LT(s->x, x0) << "toward her, 700 units away";
      } },
    { "a side kick throws it straight up, keeping its speed",
      [](ShamblerScenarioTest &t, World &w) {
          (void)w;
          t.PlaceGirl(300.0f, GROUND);
          Entity *s = t.Shambler(1, 1000.0f, GROUND, 0);
          s->param = SHAMBLER_MODE_INERT;
          // With vx at exactly 0, a kept speed is easy to check: only vy may change.
          s->vx = 0.0f;
          s->kickDir = -3;
          t.Step();
          EXPECT_EQ(s->action, SHAMBLER_ACT_TUMBLE);
          EXPECT_FLOAT_EQ(s->vy, -30.0f) << "-32, cut by the walker's rise cap";
          EXPECT_FLOAT_EQ(s->vx, 0.0f);
          EXPECT_EQ(s->stateTimer, 0) << "only the downward kick alerts";
      } },
    { "two quick hits make it block; a blocked hit gives no points",
      [](ShamblerScenarioTest &t, World &w) {
          (void)w;
          t.PlaceGirl(930.0f, GROUND);
          girlInvulnTimer = 100000;
          Entity *s = t.Shambler(1, 1000.0f, GROUND, 0);
          // Holds back its own strike. The two hits and the pause between them take 12 steps, well
          // inside these 30.
          s->cooldown = 30;
          // The direction is set for a blocked hit too; only the landed count tells it from one
          // that hurts.
          auto hit = [&](int landed) {
              s->hitDir = -1;
              s->pendingHits = landed;
              t.Step();
          };
          hit(1);
          EXPECT_EQ(s->action, SHAMBLER_ACT_KNOCKED);
          // A standing hit takes 12 health: 100 - 12 = 88.
          EXPECT_EQ(s->health, 88);
          for (int i = 0; i < 10; i++) t.Step();
          hit(1);
          // The second hit, ten quiet steps after the first, brings this to 2, and the block
          // follows within the next 40 steps.
          EXPECT_EQ(s->aiTimer, 2);
          bool blocked = false;
          for (int i = 0; i < 40 && !blocked; i++) {
              t.Step();
              blocked = s->action == SHAMBLER_ACT_BLOCK;
          }
          ASSERT_TRUE(blocked);
          EXPECT_EQ(s->facing, 0) << "it faces her";
          // Taken just before the blocked hit. The timer is compared with "at most" because it may
          // still count down during that step.
          int points = s->pendingPoints, health = s->health, timer = s->comboTimer;
          hit(0);   // the resolver found the guard: nothing landed
          EXPECT_EQ(s->pendingPoints, points);
          EXPECT_EQ(s->health, health);
          EXPECT_LE(s->comboTimer, timer) << "a blocked hit raises no combo timer";
      } },
    { "a dead body lands into its death, scores once and leaves after frame 8",
      [](ShamblerScenarioTest &t, World &w) {
          (void)w;
          t.PlaceGirl(300.0f, GROUND);
          // It starts 40 units up and already dead, so the death animation can begin only after a
          // landing.
          Entity *s = t.Shambler(1, 1000.0f, GROUND - 40.0f, 0);
          s->action = SHAMBLER_ACT_TUMBLE;
          s->health = -1;
          s->pendingPoints = 3;
          s->combo = 2;
          bool died = false;
          for (int i = 0; i < 200 && t.InWorld(s); i++) {
              t.Step();
              died = died || s->action == SHAMBLER_ACT_DIE;
          }
          EXPECT_TRUE(died);
          EXPECT_FALSE(t.InWorld(s));
          EXPECT_EQ(t.PaidCalls(), 1);
          // The popup shows the 3 pending points as they are, although the combo is 2; the
          // multiplier is not folded into the points.
          EXPECT_EQ(t.PopupPoints(), 3);
          // The single payment is checked again after these steps, to catch a body that would go
          // on scoring once it is off the list.
          for (int i = 0; i < 5; i++) t.Step();   // removed: nothing more happens
          EXPECT_EQ(t.PaidCalls(), 1);
      } },
    { "a dead body against spikes at its side sticks and scores; without the spike cell it bursts",
      [](ShamblerScenarioTest &t, World &w) {
          (void)w;
          t.PlaceGirl(300.0f, GROUND);
          Entity *s = t.Shambler(1, 1000.0f, GROUND, 0);
          s->health = -1;
          s->action = SHAMBLER_ACT_KNOCKED;
          // The array is indexed by side: 0 left, 1 right, 2 above, 3 below. Writing it by hand
          // replaces the collision that would fill it.
          s->spikeContacts[1] = 1;   // right
          t.Step();
          EXPECT_EQ(s->action, SHAMBLER_ACT_SPIKED_SIDE);
          EXPECT_EQ(s->health, -10);
          EXPECT_EQ(s->facing, 0);
          // No pending points were set here, so the kill on the spikes must itself have brought
          // the points that were paid.
          EXPECT_EQ(t.PaidCalls(), 1);
          // The map has no spike cell at all. The hand-set contact is enough to start the pose,
          // but nothing is found to hold the body when the pose ends.
          for (int i = 0; i < 60 && t.InWorld(s); i++) t.Step();
          EXPECT_FALSE(t.InWorld(s)) << "no spike cell holds it when its pose ends";
      } },
    { "a dead body in a spike corner bursts at once and scores",
      [](ShamblerScenarioTest &t, World &w) {
          (void)w;
          t.PlaceGirl(300.0f, GROUND);
          Entity *s = t.Shambler(1, 1000.0f, GROUND - 100.0f, 0);
          s->health = -1;
          s->action = SHAMBLER_ACT_TUMBLE;
          s->pendingPoints = 1;
          // Two neighbouring sides at once make the corner. Unlike the single side above, this
          // skips the stuck pose and removes the body in the same step.
          s->spikeContacts[0] = 1;   // left
          s->spikeContacts[2] = 1;   // above
          t.Step();
          EXPECT_FALSE(t.InWorld(s));
          EXPECT_EQ(s->health, 0);
          EXPECT_EQ(t.PopupPoints(), 1);
      } },
    { "spike cells hurt a live one: 35 health, knocked, a point",
      [](ShamblerScenarioTest &t, World &w) {
          (void)w;
          t.PlaceGirl(300.0f, GROUND);
          Entity *s = t.Shambler(1, 1000.0f, GROUND, 0);
          s->spikeContacts[3] = 1;   // below
          t.Step();
          // 100 - 35 = 65, so it survives, and its point stays pending instead of being paid.
          EXPECT_EQ(s->health, 65);
          EXPECT_EQ(s->action, SHAMBLER_ACT_KNOCKED);
          EXPECT_GE(s->pendingPoints, 1);
      } },
    { "a saw pulls it in 2 units a step and cuts it apart inside 15",
      [](ShamblerScenarioTest &t, World &w) {
          t.PlaceGirl(300.0f, GROUND);
          // The saw is in neither the entity list nor the grid; the shambler reaches it only
          // through impalingSaw.
          Entity *saw = &w.ents[5];
          saw->id = 5;
          saw->type = OBJ_SAW;
          saw->x = 1000.0f;
          saw->y = GROUND - 200.0f;
          Entity *s = t.Shambler(1, 1000.0f, GROUND - 180.0f, 0);
          s->impalingSaw = saw;
          s->health = -10;
          // While it hangs on a saw, this pair holds its offset from the saw's centre: it is
          // placed 20 units below, so (0, 20).
          s->hitSprayX = 0.0f;
          s->hitSprayY = 20.0f;
          s->pendingPoints = 1;
          t.Step();
          EXPECT_FLOAT_EQ(s->hitSprayY, 18.0f);
          EXPECT_TRUE(t.InWorld(s));
          // The offset goes 20, 18, 16, 14 over three steps, and the body is removed at the first
          // value below 15. After the first step it must still be there.
          t.Step();
          t.Step();
          EXPECT_FALSE(t.InWorld(s)) << "14 units from the centre";
          EXPECT_EQ(t.PaidCalls(), 1);
          ASSERT_EQ(scoreHitCount, 1);
          EXPECT_EQ(scoreHitLog[0].doubled, 1);
      } },
    { "held at the very centre of a saw it stays finite and bursts",
      [](ShamblerScenarioTest &t, World &w) {
          t.PlaceGirl(300.0f, GROUND);
          Entity *saw = &w.ents[5];
          saw->id = 5;
          saw->type = OBJ_SAW;
          saw->x = 1000.0f;
          saw->y = GROUND - 200.0f;
          // The same point as the saw, so the offset is zero and has no direction. Dividing it by
          // its own length would give NaN, which would then spread into the position.
          Entity *s = t.Shambler(1, 1000.0f, GROUND - 200.0f, 0);
          s->impalingSaw = saw;
          s->health = -10;
          t.Step();
          EXPECT_FALSE(t.InWorld(s));
          EXPECT_TRUE(std::isfinite(s->hitSprayX) && std::isfinite(s->hitSprayY));
          EXPECT_TRUE(std::isfinite(s->x) && std::isfinite(s->y));
      } },
    { "an up attack on an airborne one with 24 health bursts it",
      [](ShamblerScenarioTest &t, World &w) {
          (void)w;
          t.PlaceGirl(950.0f, 300.0f);
          girl->action = GIRL_ACT_UP_ATTACK;
          Entity *s = t.Shambler(1, 1000.0f, 300.0f, 0);
          s->action = SHAMBLER_ACT_FALL;
          // Low enough for the up attack to finish it. In the air that means bursting at once
          // instead of falling dead.
          s->health = 24;
          s->hitDir = 1;
          s->pendingHits = 1;
          t.Step();
          EXPECT_FALSE(t.InWorld(s));
          // Must hold before badgeLog[0] is read, since an empty log has no first entry to
          // compare.
          ASSERT_GE(badgeCount, 1);
          EXPECT_EQ(badgeLog[0], BADGE_JUGGLE_GIB);
          EXPECT_EQ(t.PaidCalls(), 1);
      } },
};

// One test per scenario, each on a fresh fixture, named after it.
class ShamblerScenario : public ShamblerTest, public ::testing::WithParamInterface<size_t> {
};

TEST_P(ShamblerScenario, Plays)
{
    // The scope trace adds the readable name to failures raised inside the lambda. An ASSERT there
    // leaves only the lambda, which is the last thing this test does.
    const Scenario &sc = SCENARIOS[GetParam()];
    SCOPED_TRACE(sc.name);
    sc.run(*this, w);
}

// "strikes every 29 steps ..." -> "StrikesEvery29Steps...".
std::string ScenarioName(const ::testing::TestParamInfo<size_t> &info)
{
    // GoogleTest accepts only letters, digits and underscores in such names. A run of other
    // characters sets the flag just once: "juggle: the first" becomes "JuggleTheFirst".
    std::string out;
    bool up = true;
    for (const char *c = SCENARIOS[info.param].name; *c; c++) {
        // The cast matters because isalnum and toupper are undefined for negative values, which a
        // plain char can hold.
        if (isalnum((unsigned char)*c)) {
            out += up ? (char)toupper((unsigned char)*c) : *c;
            up = false;
        } else {
            up = true;
        }
    }
    return out;
}

// The range excludes its end and is computed from the table, so a new scenario is picked up
// without a change here.
INSTANTIATE_TEST_SUITE_P(Shambler, ShamblerScenario,
                         ::testing::Range<size_t>(0, sizeof SCENARIOS / sizeof SCENARIOS[0]), ScenarioName);

// A surviving shambler's points bank when its combo timer runs out; with
// every popup taken they stay on it instead of vanishing.
TEST_F(ShamblerTest, PendingPointsOfASurvivorAreNeverLost)
{
    PlaceGirl(300.0f, GROUND);
    Entity *s = Shambler(1, 1000.0f, GROUND, 0);
    // Occupies each popup slot, so that the banking finds no free one. The timers of 60 outlast
    // the five steps that follow.
    for (ScorePopup &p : scorePopups) {
        p.points = 1;
        p.combo = 1;
        p.timer = 60;
    }
    s->pendingPoints = 4;
    s->comboTimer = 3;
    // The combo timer runs out within these steps, the payment finds no slot, and the 4 points
    // must still be on the shambler.
    for (int i = 0; i < 5; i++) Step();
    EXPECT_EQ(s->comboTimer, 0);
    EXPECT_EQ(s->pendingPoints, 4);
    // With one slot free and the timer about to run out again, the same 4 points move into exactly
    // that slot.
    scorePopups[3] = ScorePopup{};
    s->comboTimer = 1;
    Step();
    EXPECT_EQ(s->pendingPoints, 0);
    EXPECT_EQ(scorePopups[3].points, 4);
}

TEST_F(ShamblerTest, GuardStandsUntilHurtAndBlockerHoldsItsBlock)
{
    // She is 300 units left of the guard and 700 left of the blocker, which starts out facing
    // right and so has to turn.
    PlaceGirl(700.0f, GROUND);
    Entity *guard = Shambler(1, 1000.0f, GROUND, 0);
    guard->param = SHAMBLER_MODE_GUARD;
    Entity *blocker = Shambler(2, 1400.0f, GROUND, 1);
    blocker->param = SHAMBLER_MODE_BLOCKER;
    for (int i = 0; i < 60; i++) Step();
    EXPECT_EQ(guard->x, 1000.0f) << "a guard never walks";
    EXPECT_EQ(blocker->action, SHAMBLER_ACT_BLOCK);
    EXPECT_EQ(blocker->facing, 0) << "turned to face her";
    EXPECT_EQ(blocker->aiTimer, 3);
    // Only the health is lowered, with no hit reported. The guard therefore wakes because it is
    // below full health, not because of a hit event.
    guard->health = 90;
    Step();
    EXPECT_EQ(guard->param, SHAMBLER_MODE_NORMAL);
}

TEST_F(ShamblerTest, PatrolTurnsAtWallsAndAtOtherBodies)
{
    PlaceGirl(100.0f, GROUND - 2000.0f);   // far away: it patrols
    Entity *a = Shambler(1, 1200.0f, GROUND, 1);
    Entity *b = Shambler(2, 1230.0f, GROUND, 0);   // bodies overlap at a's right edge
    // They walk toward each other with their bodies already overlapping, so each has the other on
    // the side it is heading for and both must turn.
    a->moveX = 1;
    b->moveX = -1;
    Step();
    Step();
    EXPECT_EQ(a->moveX, -1) << "a body on its right turns it";
    EXPECT_EQ(b->moveX, 1);

    // (64 - 1) * 32 - 20 = 1996, which is 20 units short of the wall's inner face at 2016. Forty
    // steps are enough to reach it, turn and get back past the start.
    Entity *c = Shambler(3, (MAP_W - 1) * 32.0f - 20.0f, GROUND, 1);
    c->moveX = 1;
    for (int i = 0; i < 40; i++) Step();
    EXPECT_LT(c->x, (MAP_W - 1) * 32.0f - 20.0f) << "the wall on the right sent it back";
}

// In a crowd (where the reach boxes pass the far bodies by) only a body on
// the side it walks to turns it, wherever that body stands in the walk.
TEST_F(ShamblerTest, PatrolInACrowdTurnsOnlyForABodyOnItsWaySide)
{
    PlaceGirl(100.0f, GROUND - 2000.0f);
    static Entity crowd[16];
    // The farthest standing shambler on its right whose body still meets its own.
    Entity probe = {};
    // The probe and its copy take the load defaults, so their body boxes match those of the
    // shamblers tested below.
    probe.type = OBJ_SHAMBLER;
    level_ApplyLoadStats(&probe);
    probe.y = GROUND;
    Entity self = probe;
    self.x = 1200.0f;
    self.facing = 1;
    BodyBox mine, theirs;
    ASSERT_TRUE(collide_BodyBoxAt(&self, self.x, self.y, &mine));
    float touch = 0.0f;
    // Measures the contact distance from the sprite frames instead of fixing a number, so changed
    // frames move the boundary cases along. The largest distance that still meets wins.
    for (float dx = 1.0f; dx < 400.0f; dx += 1.0f) {
        probe.x = 1200.0f + dx;
        if (collide_BodyBoxAt(&probe, probe.x, probe.y, &theirs) && theirs.left <= mine.right) touch = dx;
    }
    ASSERT_GT(touch, 0.0f);
    // The first two cases sit on either side of the measured limit, one unit apart: at touch it
    // turns, at touch + 1 it walks on. The others vary the side of the body against the direction
    // of the walk.
    struct Case { const char *name; float blockerDx; int moveX; int expected; } cases[] = {
        { "body just touching ahead", touch, 1, -1 },
        { "body just apart ahead", touch + 1.0f, 1, 1 },
        { "body ahead on the right", 30.0f, 1, -1 },
        { "body behind on the left", -30.0f, 1, 1 },
        { "body ahead on the left", -30.0f, -1, 1 },
        { "body behind on the right", 30.0f, -1, -1 },
        { "only far bodies", 700.0f, 1, 1 },
    };
    for (const Case &c : cases) {
        for (int first = 0; first < 2; first++) {
            SCOPED_TRACE(std::string(c.name) + (first ? ", linked first" : ", linked last"));
            // This drops the heroine from the grid along with the crowd, so she is placed again
            // right after.
            grid_Clear();
            PlaceGirl(100.0f, GROUND - 2000.0f);
            Entity *s = Shambler(1, 1200.0f, GROUND, c.moveX > 0 ? 1 : 0);
            s->moveX = c.moveX;
            auto add = [&](int i, float x) {
                Entity &o = crowd[i];
                o = Entity{};
                // Ids from 8 up do not collide with those of the fixture's own eight entities.
                o.id = 8 + i;
                o.type = OBJ_SHAMBLER;
                level_ApplyLoadStats(&o);
                o.x = x;
                o.y = GROUND;
                grid_Relink(&o);
            };
            // The cell list runs newest first: the blocker is walked first or last.
            if (!first) add(0, 1200.0f + c.blockerDx);
            // The fillers alternate right and left, from 340 units away for the first to 900 for
            // the last. They make the cells crowded without standing near enough to count as the
            // blocker.
            for (int i = 1; i < 16; i++) add(i, 1200.0f + (i % 2 ? 1.0f : -1.0f) * (300.0f + 40.0f * (float)i));
            if (first) add(0, 1200.0f + c.blockerDx);
            collide_BeginPass();
            // Only the think runs, so moveX is the bare decision, taken before any movement
            // changes the distances.
            shambler_Think(s);
            collide_EndPass();
            EXPECT_EQ(s->moveX, c.expected);
            grid_Unlink(s);
            // Takes it off the list so that the next round can fill slot 1 again. The crowd was
            // linked only into the grid, so clearing that is enough for it.
            entity_Remove(s);
        }
    }
    // The crowd array is static and outlives the test, so its links must not stay behind in the
    // grid.
    grid_Clear();
}

// ---- the shared enemy steps ---------------------------------------------------------------

TEST_F(ShamblerTest, BloodSprayTakesThreeDrawsAndPointsAwayFromTheHit)
{
    Entity e = {};
    e.hitDir = 1;
    uint32_t before = randCount;
    // Puts the three draws on table entries 10, 11 and 12, which the expected values below read
    // directly.
    randIndex = 10;
    float vx, vy;
    enemy_SprayVelocity(&e, &vx, &vy);
    EXPECT_EQ(randCount - before, 3u);
    // The first draw sets a strength from 3 to 4 and the other two scale the axes. With three
    // draws of 32767, vx is 4 * 4 * 0.7071, about 11.31, and vy the negative of it.
    float s = 3.0f + (float)randTable[10] / 32767.0f;
    EXPECT_FLOAT_EQ(vx, 4.0f * s * 0.70710677f * (float)randTable[11] / 32767.0f);
    EXPECT_FLOAT_EQ(vy, -4.0f * s * 0.70710677f * (float)randTable[12] / 32767.0f);
    e.hitDir = -1;
    // The same draws again, so the sign of the hit is the only difference: it mirrors vx and
    // leaves vy, always upward, alone.
    randIndex = 10;
    float vx2, vy2;
    enemy_SprayVelocity(&e, &vx2, &vy2);
    EXPECT_FLOAT_EQ(vx2, -vx);
    EXPECT_FLOAT_EQ(vy2, vy);
}

TEST_F(ShamblerTest, DirectionBetweenBodiesAtOnePointIsFixed)
{
    float ux, uy;
    // A zero offset has no direction; the fixed answer is straight up, which avoids a division by
    // zero. The second case is the 3-4-5 triangle: 3 / 5 = 0.6 and 4 / 5 = 0.8.
    enemy_Direction(0.0f, 0.0f, &ux, &uy);
    EXPECT_EQ(ux, 0.0f);
    EXPECT_EQ(uy, -1.0f);
    enemy_Direction(3.0f, 4.0f, &ux, &uy);
    EXPECT_FLOAT_EQ(ux, 0.6f);
    EXPECT_FLOAT_EQ(uy, 0.8f);
}

TEST_F(ShamblerTest, NeighbourWalkIsRowsThenColumnsThenListOrder)
{
    Entity *a = Shambler(1, 600.0f, 700.0f);    // cell (1, 1)
    Entity *b = Shambler(2, 100.0f, 100.0f);    // cell (0, 0)
    Entity *c = Shambler(3, 1100.0f, 100.0f);   // cell (2, 0)
    Entity *d = Shambler(4, 110.0f, 110.0f);    // cell (0, 0), linked after b
    // The chain leaves out the asking entity itself, so four shamblers give three entries. It runs
    // through a link inside the entities, which the next gather writes anew.
    Entity *chain = enemy_Gather(a, 600.0f, 700.0f, enemy_KindBit(OBJ_SHAMBLER), 0, 0);
    std::vector<Entity *> order;
    for (Entity *o = chain; o; o = o->chainNext) order.push_back(o);
    ASSERT_EQ(order.size(), 3u);
    // Row 0 first, left to right; within a cell the list order (newest first).
    EXPECT_EQ(order[0], d);
    EXPECT_EQ(order[1], b);
    EXPECT_EQ(order[2], c);
    // Zero health already counts as dead, although the entity is still linked in its cell.
    b->health = 0;
    chain = enemy_Gather(a, 600.0f, 700.0f, enemy_KindBit(OBJ_SHAMBLER), 0, 0);
    int n = 0;
    for (Entity *o = chain; o; o = o->chainNext) n++;
    EXPECT_EQ(n, 2) << "a dead body is no live body";
}

// The fixed frame numbers it reads are part of the content check: a death
// animation cut short is refused at load instead of leaving an endless corpse.
TEST_F(ShamblerTest, DeathAndReachFramesAreRequiredByTheContentCheck)
{
    bool found = false;
    for (int k = 0; k < frameRequirementCount; k++) {
        const FrameRequirement &r = frameRequirements[k];
        if (r.type == OBJ_SHAMBLER && r.action == SHAMBLER_ACT_DIE && r.tickFrame == 8) {
            found = true;
            // Frames count from 0, so reaching frame 8 takes at least 9 of them.
            EXPECT_GE(r.minFrames, 9);
            EXPECT_GE(r.minDuration, 4);
        }
    }
    EXPECT_TRUE(found);
    // The table is flat, with one block of AN_ACTION_MAX entries per kind and the action as the
    // offset inside the block.
    int slot = (int)OBJ_SHAMBLER * (int)AN_ACTION_MAX + (int)SHAMBLER_ACT_STRIKE;
    EXPECT_GE(frameCounts[slot], 14);
    EXPECT_GE(frameCounts[(int)OBJ_SHAMBLER * (int)AN_ACTION_MAX + (int)SHAMBLER_ACT_LOW_STRIKE], 15);
}

// ---- a scripted fight on story level 1 -------------------------------------------------

// The real heroine and the shamblers of story level 1, blood, scoring and
// all, recorded and replayed by the determinism harness.
// The parameter is FORCE_30FPS.
class ShamblerFight : public GeneratedWorldTest, public ::testing::WithParamInterface<int32_t> {
};

// She walks to the first shambler and kicks it, jumps and swings in the
// air, walks on and fights the next one, then turns back and cuts the first
// one down.
std::vector<ScriptStep> FightScript()
{
    // One entry is one step. The parts add up to 40 + 26 + 96 + 64 + 20 + 60 + 60 + 180 = 546
    // steps; changing a length shifts each later tap.
    std::vector<ScriptStep> s;
    auto add = [&](int n, int8_t mx, int8_t my, int8_t jump, int8_t attack) {
        for (int i = 0; i < n; i++) s.push_back(ScriptStep{ mx, my, jump, attack });
    };
    add(40, 0, 0, 0, 0);   // she appears
    add(26, 1, 0, 0, 0);   // into the first shambler
    // Twelve rounds of 8 steps starting at step 66, so the taps fall on 66, 74 and so on up to
    // 154. Attack is held for one step and let go for seven, which makes each tap a fresh press.
    for (int k = 0; k < 12; k++) {
        add(1, 0, 0, 0, 1);
        add(7, 0, 0, 0, 0);
    }
    // Six steps of jump, then the swing while she is still moving right. The first of these taps
    // is at step 162 + 6 = 168.
    for (int k = 0; k < 4; k++) {
        add(6, 1, 0, 1, 0);
        add(1, 1, 0, 0, 1);
        add(9, 0, 0, 0, 0);
    }
    add(20, 0, 1, 0, 0);
    // The taps come every 6 steps from step 246, and she moves left between them.
    for (int k = 0; k < 10; k++) {
        add(1, 0, 0, 0, 1);
        add(5, -1, 0, 0, 0);
    }
    add(60, 1, 0, 0, 0);
    // Back at the first shambler: swings on the run until it falls. Every
    // tap of the script falls on an even step, so that a frame of two steps
    // (FORCE_30FPS) holds it too.
    for (int k = 0; k < 10; k++) {
        add(8, -1, 0, 0, 0);
        add(1, -1, 0, 0, 1);
        add(9, 0, 0, 0, 0);
    }
    return s;
}

TEST_P(ShamblerFight, ScriptedFightReplaysToIdenticalHashes)
{
    DeterminismRun run;
    run.level = 1;
    run.script = FightScript();
    run.force30fps = GetParam();
    DeterminismReport r = det_Run(run);
    ASSERT_TRUE(r.ran) << r.Describe() << "\n" << ReadFileText(logPath);
    // -1 means that no step was found at which the replay's hash differed.
    EXPECT_EQ(r.firstStep, -1) << r.Describe();
    EXPECT_EQ(r.steps, (int32_t)run.script.size());

    // The fight did happen: she kicked a shambler, was struck back and
    // killed one.
    int shamblers = 0, kicked = 0, killed = 0;
    // Identical hashes alone would also come from a run in which nothing happened, so the final
    // entities are checked for signs of a fight.
    for (int32_t i = 0; i < entityCount; i++) {
        if (entityArray[i].type != OBJ_SHAMBLER) continue;
        shamblers++;
        // A lost fight shows in either the kick record or the health. A killed shambler counts
        // both here and as killed.
        if (entityArray[i].kickedByGirl || entityArray[i].health < 100) kicked++;
        if (entityArray[i].health <= 0) killed++;
    }
    EXPECT_GE(shamblers, 3);
    EXPECT_GE(kicked, 1);
    EXPECT_GE(killed, 1);
    // Stops the test before the next line would read through a null pointer.
    ASSERT_NE(girl, nullptr);
    EXPECT_LT(girl->health, 100);

    // Blood went through the pools the hashes cover: the wound and splatter
    // emitters of the shamblers' hits and the emitters of hers. The level
    // start emptied the pools, so every written record is from the replay.
    int wounds = 0, splatters = 0, hers = 0;
    for (int i = 0; i < FX_EMITTERS; i++) {
        const FxEmitter &e = emitterPool[i];
        if (e.behaviour == emitter_Kind3) wounds++;
        if (e.behaviour == emitter_Kind16) splatters++;
        if (e.behaviour == emitter_Kind4 || e.behaviour == emitter_Kind15) hers++;
    }
    EXPECT_GT(wounds, 0);
    EXPECT_GT(splatters, 0);
    EXPECT_GT(hers, 0);
}

INSTANTIATE_TEST_SUITE_P(BothFrameModes, ShamblerFight, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int32_t> &info) {
                             return std::string(info.param ? "Force30fps" : "Sixty");
                         });

}   // namespace
