// combat_test.cpp — swing resolution (once per swing, blocks, guards, the
// enemy's swing) and the three hazards on a small world built here.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/combat.h"
#include "gameplay/girl.h"
#include "gameplay/girl_attack.h"
#include "gameplay/score.h"
#include "graphics/camera.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "graphics/postfx.h"
#include "runtime/rand.h"
#include "runtime/rumble.h"
#include "services/audio.h"
#include "support/combat_world.h"

namespace {

// y grows downward, and an actor's position lies one unit below its lowest body row: standing at
// 640, BODY covers 580 to 639. The expected hit points and offsets in the tests are worked out
// from this height.
constexpr float FLOOR_Y = CombatWorld::FLOOR_ROW * 32.0f;   // 640

// Every actor here: 20 wide, 60 tall, standing on its position.
const FrameBox BODY = TestBox(-10, 9, -60, -1);
// Hurt and guard area inside the body.
const FrameBox THIRD = TestBox(-8, 7, -58, -3);
// Her swing: 40 wide in front of her, from 50 to 20 above her feet.
const FrameBox SWING = TestBoxMirrored(-50, -11, 10, 49, -50, -20);
// Spike tips: a strip 64 wide and 16 tall on the floor.
const FrameBox TIPS = TestBox(-32, 31, -16, -1);

// The loop stops at the smaller of fxSpawnCount and FX_SPAWN_LOG_SIZE, so spawns past the end of
// the log are neither read nor counted.
int CountFx(int kind)
{
    int n = 0;
    for (int i = 0; i < fxSpawnCount && i < FX_SPAWN_LOG_SIZE; i++)
        if (fxSpawnLog[i].kind == kind) n++;
    return n;
}

// Gives the earliest logged spawn of this kind as a pointer into fxSpawnLog itself, or null when
// there is none. Callers dereference the result directly, so they ask only in rows that expect
// such a spawn.
const FxSpawnCall *FindFx(int kind)
{
    for (int i = 0; i < fxSpawnCount && i < FX_SPAWN_LOG_SIZE; i++)
        if (fxSpawnLog[i].kind == kind) return &fxSpawnLog[i];
    return nullptr;
}

// Table tests that need their rows kept apart call End and then Begin themselves, in that order,
// because SetUp has already begun the world; TearDown ends whichever one is open last. Tests whose
// rows build on each other leave this out and keep their state.
class CombatTest : public ::testing::Test {
protected:
    CombatWorld w;

    void SetUp() override { w.Begin(); }
    void TearDown() override { w.End(); }

    // The heroine at (300, floor) facing right in a swing action.
    Entity *Heroine(int action, float x = 300.0f)
    {
        // All four frames get the same boxes, so a test may set frame to 0 through 3 without
        // changing the reach. At x 300 and facing 1 the swing covers 310 to 349 across and 590 to
        // 620 down.
        w.SetFrames(OBJ_GIRL, action, 4, BODY, SWING, THIRD);
        Entity *g = w.Add(OBJ_GIRL, x, FLOOR_Y, action);
        g->facing = 1;
        // The serial marks the current swing. It has to differ from what hitLog holds for a
        // victim, or that victim counts as already dealt with and the first call would do nothing.
        attackSerial[g->id] = 1;
        return g;
    }

    // The attack box is left empty, so an actor made here is there to be struck. Tests make it
    // airborne through its contacts, not through y.
    Entity *Actor(int type, float x, int action = 1, float y = FLOOR_Y)
    {
        w.SetFrames(type, action, 4, BODY, {}, THIRD);
        return w.Add(type, x, y, action);
    }
};

// ---- Once per swing -------------------------------------------------------

TEST_F(CombatTest, EachVictimIsResolvedOncePerSwing)
{
    Entity *g = Heroine(GIRL_ACT_DASH_ATTACK);
    Entity *s = Actor(OBJ_SHAMBLER, 330.0f);
    struct Step {
        const char *name;
        bool newSwing;
        int result;
        int pendingHits;
    };
    // The rows are one running sequence on the same pair, not separate cases: rows two and three
    // rely on the hit logged by row one, and row five on that of row four.
    const Step steps[] = {
        { "first step of the swing hits", false, COMBAT_HIT, 1 },
        { "same swing, still touching", false, COMBAT_NOTHING, 0 },
        { "same swing, later step", false, COMBAT_NOTHING, 0 },
        { "next swing hits again", true, COMBAT_HIT, 1 },
        { "and only once", false, COMBAT_NOTHING, 0 },
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.name);
        if (st.newSwing) attackSerial[g->id] += 1;
        // Cleared before each call so that the value afterwards shows what this call alone added.
        // hitDir is not cleared, which is why it still reads 1 in the steps that do nothing.
        s->pendingHits = 0;
        EXPECT_EQ(combat_ResolveAttack(g), st.result);
        EXPECT_EQ(s->pendingHits, st.pendingHits);
        EXPECT_EQ(s->hitDir, 1);
        EXPECT_EQ(hitLog[g->id][s->id], attackSerial[g->id]);
    }
    EXPECT_EQ(combat_SwingIsFresh(g, s), 0);
    attackSerial[g->id] += 1;
    EXPECT_EQ(combat_SwingIsFresh(g, s), 1);
}

TEST_F(CombatTest, SwingThatHitsNothingReportsOneMiss)
{
    Entity *g = Heroine(GIRL_ACT_DASH_ATTACK);
    Actor(OBJ_SHAMBLER, 400.0f);   // out of reach
    EXPECT_EQ(combat_ResolveAttack(g), COMBAT_MISS);
    EXPECT_EQ(combat_ResolveAttack(g), COMBAT_NOTHING);
    attackSerial[g->id] += 1;
    EXPECT_EQ(combat_ResolveAttack(g), COMBAT_MISS);

    // A frame without an attack box (or with x1 > x2) attacks nothing, not even a miss.
    attackSerial[g->id] += 1;
    w.SetFrames(OBJ_GIRL, GIRL_ACT_DASH_ATTACK, 4, BODY, TestBox(20, 10, -50, -20));
    EXPECT_EQ(combat_ResolveAttack(g), COMBAT_NOTHING);
    // The slot checked is the heroine's own, with her as attacker and victim alike. A call without
    // a usable attack box must not leave the current serial there.
    EXPECT_NE(hitLog[g->id][g->id], attackSerial[g->id]);
}

// ---- What the victim does with her swing -----------------------------------

TEST_F(CombatTest, VictimsAreHitBlockedGuardedOrPushed)
{
    struct Case {
        const char *name;
        int girlAction;
        int girlFloor, girlIce;
        int type, action, floor, pendingBefore;
        int result, pendingAfter, hitDir;
        float vx;
        int sparks;   // FX_DEBRIS_FAST spawns
    };
    // Neighbouring rows differ in few inputs and show which one decides. A shambler in action 8
    // gives COMBAT_BOUNCE if the heroine is airborne too, but a plain hit if she stands. Its guard
    // 45 blocks off ice, gives COMBAT_BOUNCE with a vx of 6 when she is on ice, and fails against
    // the plunge, which leaves 100 pending hits instead of 1. A bomber's block leaves hitDir at 0,
    // while the blocks of ghost, stabby and shambler set it.
    const Case cases[] = {
        { "standing shambler, dash swing", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_SHAMBLER, 1, 1, 0, COMBAT_HIT, 1, 1, 0, 0 },
        { "shambler and heroine airborne", GIRL_ACT_AIR_ATTACK, 0, 0, OBJ_SHAMBLER, 8, 0, 0, COMBAT_BOUNCE, 1, 1, 0, 0 },
        { "airborne shambler, heroine standing", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_SHAMBLER, 8, 0, 0, COMBAT_HIT, 1, 1, 0, 0 },
        { "airborne bomber", GIRL_ACT_AIR_ATTACK, 0, 0, OBJ_BOMBER, 8, 0, 0, COMBAT_BOUNCE, 1, 1, 0, 0 },
        { "braced bomber in the air", GIRL_ACT_AIR_ATTACK, 0, 0, OBJ_BOMBER, 44, 0, 0, COMBAT_BLOCKED, 0, 0, 0, 1 },
        { "bomber on the floor guards", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_BOMBER, 1, 1, 0, COMBAT_BLOCKED, 0, 0, 0, 1 },
        { "ghost on guard", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_GHOST, 45, 1, 0, COMBAT_BLOCKED, 0, 1, 0, 1 },
        { "ghost keeps its pending hits", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_GHOST, 1, 1, 5, COMBAT_HIT, 5, 1, 0, 0 },
        { "stabby guard pushed off ice", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_STABBY, 45, 1, 0, COMBAT_BOUNCE, 0, 1, 3.0f, 1 },
        { "diving stabby throws two sparks", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_STABBY, 39, 1, 0, COMBAT_BLOCKED, 0, 1, 0, 2 },
        { "shambler guard off ice", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_SHAMBLER, 45, 1, 0, COMBAT_BLOCKED, 0, 1, 0, 1 },
        { "shambler guard pushed on ice", GIRL_ACT_DASH_ATTACK, 1, 1, OBJ_SHAMBLER, 45, 1, 0, COMBAT_BOUNCE, 0, 1, 6.0f, 1 },
        { "second shambler guard", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_SHAMBLER, 72, 1, 0, COMBAT_BLOCKED, 0, 1, 0, 1 },
        { "plunge breaks the shambler's guard", GIRL_ACT_CHARGE_DOWN, 0, 0, OBJ_SHAMBLER, 45, 1, 0, COMBAT_HIT, 100, 1, 0, 0 },
        { "up swing adds a hit", GIRL_ACT_UP_ATTACK, 1, 0, OBJ_SHAMBLER, 1, 1, 2, COMBAT_HIT, 3, 1, 0, 0 },
        { "a goal is never hit", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_GOAL, 1, 1, 0, COMBAT_MISS, 0, 0, 0, 0 },
        { "the heart is hit", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_GOAL, 3, 1, 0, COMBAT_HIT, 1, 1, 0, 0 },
        { "a page is never hit", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_PAGE, 1, 1, 0, COMBAT_MISS, 0, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.End();
        w.Begin();
        Entity *g = Heroine(c.girlAction);
        g->contacts[CONTACT_FLOOR_TOUCH] = c.girlFloor;
        g->onIce = c.girlIce;
        Entity *v = Actor(c.type, 330.0f, c.action);
        v->contacts[CONTACT_FLOOR_TOUCH] = c.floor;
        // Starting values other than 0 tell adding from overwriting: the up swing turns 2 into 3,
        // while the ghost is reported as hit and yet keeps its 5.
        v->pendingHits = c.pendingBefore;
        EXPECT_EQ(combat_ResolveAttack(g), c.result);
        EXPECT_EQ(v->pendingHits, c.pendingAfter);
        EXPECT_EQ(v->hitDir, c.hitDir);
        EXPECT_FLOAT_EQ(v->vx, c.vx);
        EXPECT_EQ(CountFx(FX_DEBRIS_FAST), c.sparks);
        EXPECT_EQ(CountFx(FX_IMPACT), c.sparks ? 1 : 0);
        // A spray direction scaled by a length of zero would come out as NaN or infinity. The
        // check runs in every row, including those where nothing is hit.
        EXPECT_TRUE(std::isfinite(v->hitSprayX) && std::isfinite(v->hitSprayY));
    }
}

TEST_F(CombatTest, SideHitsTakeTheBloodDirectionFromThreeDraws)
{
    Entity *g = Heroine(GIRL_ACT_DASH_ATTACK);
    Entity *v = Actor(OBJ_SHAMBLER, 330.0f);
    // A new world starts at entry 0 of randTable, which is why the draws can be named by index
    // below. How many are taken matters as much as their values, since one extra draw would shift
    // all later ones.
    uint32_t before = randCount;
    ASSERT_EQ(combat_ResolveAttack(g), COMBAT_HIT);
    EXPECT_EQ(randCount - before, 3u);
    // s, then u of x, then u of y.
    float s = -3.0f * (float)randTable[0] / 32767.0f;
    float ux = (float)randTable[1] * 40000.0f / 327670016.0f;
    float uy = (float)randTable[2] * 40000.0f / 327670016.0f;
    EXPECT_FLOAT_EQ(v->hitSprayX, 0.70710677f * ux * s);
    EXPECT_FLOAT_EQ(v->hitSprayY, 0.70710677f * uy * s);
    // Hit point: the hurt box's centre in x, halfway between it and the swing in y.
    EXPECT_FLOAT_EQ(v->hitOffsetX, -0.5f);
    // 2429 / 4 is 607.25, so the offset is -32.75: the mean of the hurt area's centre 609.5 and
    // the swing's centre 605, taken relative to the feet.
    EXPECT_FLOAT_EQ(v->hitOffsetY, (582.0f + 637.0f + 590.0f + 620.0f) / 4.0f - FLOOR_Y);
}

// The up swing and the plunge fling blood along the line from the swing to
// the hurt box's centre; where both meet, that line has no length.
TEST_F(CombatTest, CentredUpAndPlungeHitsSprayStraightUp)
{
    struct Case {
        const char *name;
        int action;
        FrameBox third;   // centred on the swing's entry point
    };
    // Edges of -8 and 8 give a whole-number centre, unlike the -0.5 of THIRD. With the victim at
    // 330 the centres fall on (330, 605) for the up swing and (330, 606) for the plunge, as the
    // two entry points differ in height by one.
    const Case cases[] = {
        { "up swing", GIRL_ACT_UP_ATTACK, TestBox(-8, 8, -45, -25) },
        { "plunge", GIRL_ACT_CHARGE_DOWN, TestBox(-8, 8, -44, -24) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.End();
        w.Begin();
        Entity *g = Heroine(c.action);
        w.SetFrames(OBJ_SHAMBLER, 1, 1, TestBox(-40, 40, -60, -1), {}, c.third);
        Entity *v = w.Add(OBJ_SHAMBLER, 330.0f, FLOOR_Y);
        ASSERT_EQ(combat_ResolveAttack(g), COMBAT_HIT);
        EXPECT_FLOAT_EQ(v->hitSprayX, 0.0f);
        // Negative y points up. Dividing by the zero length would give NaN, which fails both
        // comparisons, so these lines pin the fixed fallback direction (0, -0.2).
        EXPECT_FLOAT_EQ(v->hitSprayY, -0.2f);
    }
}

// ---- Doors and switches -----------------------------------------------------

TEST_F(CombatTest, NearestDoorOrSwitchInFrontDecidesTheSwing)
{
    struct Case {
        const char *name;
        int girlAction, frame, dashing;
        int blockerType, blockerMoveY;
        float blockerX;
        int result;
        int shamblerHits;     // pending hits of the shambler in reach
        int blockerHitDir;
        int impacts;
    };
    // An absorbed swing reports its miss on a frame that depends on the attack: 1 for the dash
    // swing, 3 for the neutral one, 0 for the up swing; the dash swing on frame 2 returns
    // COMBAT_NOTHING. A blocker at 320 is ahead of her, one at 290 behind. While dashing she
    // strikes both the wall switch and the shambler, whereas a breakable door takes the hit and
    // still shields the shambler.
    const Case cases[] = {
        { "wall switch absorbs; the swing's start is a miss", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_WALL_SWITCH, 0, 320.0f, COMBAT_MISS, 0, 0, 0 },
        { "wall switch absorbs later frames silently", GIRL_ACT_DASH_ATTACK, 2, 0, OBJ_WALL_SWITCH, 0, 320.0f, COMBAT_NOTHING, 0, 0, 0 },
        { "floor switch in reach blocks with sparks", GIRL_ACT_DASH_ATTACK, 2, 0, OBJ_FLOOR_SWITCH, 0, 320.0f, COMBAT_BLOCKED, 0, 0, 1 },
        { "closed vertical door blocks", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_DOOR_V, 0, 320.0f, COMBAT_BLOCKED, 0, 0, 1 },
        { "open vertical door absorbs", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_DOOR_V, 1, 320.0f, COMBAT_MISS, 0, 0, 0 },
        { "neutral swing reports the miss", GIRL_ACT_ATTACK, 3, 0, OBJ_WALL_SWITCH, 0, 320.0f, COMBAT_MISS, 0, 0, 0 },
        { "dashing through a wall switch", GIRL_ACT_DASH_ATTACK, 1, 1, OBJ_WALL_SWITCH, 0, 320.0f, COMBAT_HIT, 1, 1, 0 },
        { "breakable door stops even a dash", GIRL_ACT_DASH_ATTACK, 1, 1, OBJ_BREAKABLE_DOOR, 0, 320.0f, COMBAT_HIT, 0, 1, 0 },
        { "switch behind her does not stop", GIRL_ACT_DASH_ATTACK, 1, 0, OBJ_WALL_SWITCH, 0, 290.0f, COMBAT_HIT, 1, 0, 0 },
        { "up swing: a switch behind her counts", GIRL_ACT_UP_ATTACK, 0, 0, OBJ_WALL_SWITCH, 0, 290.0f, COMBAT_MISS, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.End();
        w.Begin();
        girlDashing = c.dashing;
        Entity *g = Heroine(c.girlAction);
        g->frame = c.frame;
        // The shambler's hurt area, 327 to 342, lies within the swing's 310 to 349, so if it takes
        // no hit the blocker is the reason.
        Entity *s = Actor(OBJ_SHAMBLER, 335.0f);
        Entity *b = Actor(c.blockerType, c.blockerX);
        b->moveY = c.blockerMoveY;
        b->pendingHits = 7;
        EXPECT_EQ(combat_ResolveAttack(g), c.result);
        EXPECT_EQ(s->pendingHits, c.shamblerHits);
        EXPECT_EQ(b->hitDir, c.blockerHitDir);
        EXPECT_EQ(CountFx(FX_IMPACT), c.impacts);
        if (c.impacts) {
            EXPECT_EQ(b->pendingHits, 0);
            // The impact sits at the swing's front edge, halfway up it.
            const FxSpawnCall *imp = FindFx(FX_IMPACT);
            EXPECT_FLOAT_EQ(imp->x, 349.0f);
            EXPECT_FLOAT_EQ(imp->y, 605.0f);
            const FxSpawnCall *spark = FindFx(FX_DEBRIS_FAST);
            EXPECT_EQ(spark->owner, g);
            EXPECT_LT(spark->vx, 0.0f);   // thrown back toward her (she faces right)
        }
    }
}

// ---- An enemy's swing --------------------------------------------------------

TEST_F(CombatTest, EnemySwingHurtsOnlyTheHeroineAndNotWhileInvulnerable)
{
    struct Case {
        const char *name;
        int invuln;
        int girlHealth;
        int result;
        int girlHitDir;
    };
    const Case cases[] = {
        { "hits her", 0, 100, COMBAT_HIT, -1 },
        { "invulnerable: a miss", 30, 100, COMBAT_MISS, 0 },
        { "dead: a miss", 0, 0, COMBAT_MISS, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.End();
        w.Begin();
        Entity *g = w.Add(OBJ_GIRL, 300.0f, FLOOR_Y);
        w.SetFrames(OBJ_GIRL, 1, 1, BODY);
        g->health = c.girlHealth;
        girlInvulnTimer = c.invuln;
        // This second shambler's hurt area, 302 to 317, lies fully inside the enemy's swing, so
        // its untouched hitDir and pendingHits show that one enemy's swing passes over another.
        Entity *other = Actor(OBJ_SHAMBLER, 310.0f);
        w.SetFrames(OBJ_SHAMBLER, 38, 1, BODY, SWING, THIRD);
        Entity *a = w.Add(OBJ_SHAMBLER, 340.0f, FLOOR_Y, 38);
        a->facing = 0;   // the swing reaches 290..329
        attackSerial[a->id] = 4;
        EXPECT_EQ(combat_ResolveAttack(a), c.result);
        EXPECT_EQ(g->hitDir, c.girlHitDir);
        EXPECT_EQ(other->hitDir, 0);
        EXPECT_EQ(other->pendingHits, 0);
        if (c.result == COMBAT_HIT) {
            // Here the hit point is the centre of the swing, not a blend with the victim's box:
            // (9.5, -35) from her position.
            EXPECT_FLOAT_EQ(g->hitOffsetX, (290.0f + 329.0f) / 2.0f - 300.0f);
            EXPECT_FLOAT_EQ(g->hitOffsetY, -35.0f);
            g->hitDir = 0;
            EXPECT_EQ(combat_ResolveAttack(a), COMBAT_NOTHING);
            EXPECT_EQ(g->hitDir, 0);
        }
    }
}

// ---- Spike objects ------------------------------------------------------------

TEST_F(CombatTest, SpikeObjectsImpaleOnlyBodiesFallingOntoThem)
{
    // vy and prevY together tell a fall from other contact. The tips start at 624, so a prevY of
    // 620 puts the feet above them one step ago, while 630 puts them inside already. draws counts
    // the hazard's own random numbers, without those used by scoring.
    struct Case {
        const char *name;
        int type, action, health;
        float vy, prevY;
        int invuln, power;
        int action2;          // expected action afterwards
        bool impaled;         // health set to -40..-80 and refBody the spikes
        int blood;            // fx spawns
        uint32_t draws;
        int scored;           // pending points at the score call, 0 none
    };
    // A fatal fall takes three draws for each of ten wounds and one for the final health, hence
    // 31; the bomber at full health survives and stops at 30. Each wound spawns two effects,
    // making 20. The stabby spawns none but still uses its draws, so the random sequence stays in
    // step. The rising heroine has the prevY of a fall but is spared by her negative vy.
    const Case cases[] = {
        { "heroine falls onto them", OBJ_GIRL, GIRL_ACT_FALL, 100, 4.0f, 620.0f, 0, 0, GIRL_ACT_IMPALED, true, 20, 31, 0 },
        { "heroine walks in sideways", OBJ_GIRL, GIRL_ACT_FALL, 100, 0.0f, 630.0f, 0, 0, GIRL_ACT_FALL, false, 0, 0, 0 },
        { "heroine rising through them", OBJ_GIRL, GIRL_ACT_FALL, 100, -2.0f, 620.0f, 0, 0, GIRL_ACT_FALL, false, 0, 0, 0 },
        { "heroine invulnerable", OBJ_GIRL, GIRL_ACT_FALL, 100, 4.0f, 620.0f, 30, 0, GIRL_ACT_FALL, false, 0, 0, 0 },
        { "shambler falls onto them", OBJ_SHAMBLER, 8, 100, 4.0f, 620.0f, 0, 0, 48, true, 20, 31, 1 },
        { "shambler with a full meter", OBJ_SHAMBLER, 8, 100, 4.0f, 620.0f, 0, 2400, 48, true, 20, 31, 2 },
        { "stabby bleeds nothing", OBJ_STABBY, 8, 100, 4.0f, 620.0f, 0, 0, 41, true, 0, 31, 1 },
        { "ghost knocked back", OBJ_GHOST, 8, 100, 4.0f, 620.0f, 0, 0, 41, true, 20, 31, 1 },
        { "bomber at full health", OBJ_BOMBER, 8, 100, 4.0f, 620.0f, 0, 0, 44, false, 20, 30, 1 },
        { "hurt bomber", OBJ_BOMBER, 8, 50, 4.0f, 620.0f, 0, 0, 8, false, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.End();
        w.Begin();
        girlInvulnTimer = c.invuln;
        GIRL_POWER = c.power;
        w.SetFrames(OBJ_SPIKES, 1, 1, TIPS, TIPS);
        Entity *sp = w.Add(OBJ_SPIKES, 400.0f, FLOOR_Y);
        Entity *e = Actor(c.type, 400.0f, c.action, 630.0f);
        e->health = c.health;
        e->vy = c.vy;
        e->prevY = c.prevY;
        e->frame = 2;
        uint32_t before = randCount;
        hazard_CheckSpikes(e);
        EXPECT_EQ(e->action, c.action2);
        // Scoring draws for its orbs afterwards; the hazard's own draws come first.
        if (!c.scored) {
            EXPECT_EQ(randCount - before, c.draws);
        }
        EXPECT_GE(randCount - before, c.draws);
        int blood = CountFx(FX_WOUND) + CountFx(FX_SPLATTER) + CountFx(FX_GIRL_WOUND) + CountFx(FX_GIRL_SPLATTER);
        EXPECT_EQ(blood, c.blood);
        if (c.blood) {
            // The tenth wound: draws 27, 28, 29 (r1, r2, r3).
            float m = 3.0f + (float)randTable[29] / 32767.0f;
            const FxSpawnCall &last = fxSpawnLog[19];
            EXPECT_FLOAT_EQ(last.vx, -((float)randTable[27] * 0.70710677f * 4.0f / 32767.0f * m));
            EXPECT_FLOAT_EQ(last.vy, (float)randTable[28] * 0.70710677f * 4.0f / 32767.0f * m);
        }
        if (c.impaled) {
            EXPECT_EQ(e->refBody, sp);
            EXPECT_LE(e->health, -40);
            EXPECT_GE(e->health, -80);
            // The division is in whole numbers: a draw of 16384 gives 655360 / 32767 = 20 and so a
            // health of -60. Entry 30 is the first one after the thirty used by the wounds.
            EXPECT_EQ(e->health, -40 - (40 * randTable[30]) / 32767);
            EXPECT_EQ(e->frame, 0);
        } else if (c.draws == 0) {
            // Rows that drew nothing must be left untouched. The bomber at full health enters
            // neither branch, since it draws numbers without being impaled, and has its own checks
            // at the end of the loop.
            EXPECT_EQ(e->health, c.health);
            EXPECT_EQ(e->refBody, nullptr);
        }
        EXPECT_EQ(scoreHitCount, c.scored ? 1 : 0);
        if (c.scored) {
            EXPECT_EQ(scoreHitLog[0].pendingPoints, c.scored);
            EXPECT_EQ(scoreHitLog[0].kill, 1);
            EXPECT_EQ(scoreHitLog[0].bigKill, 1);
        }
        if (c.type == OBJ_GIRL && c.impaled) {
            EXPECT_EQ(sfxRequest[SND_GIRLDEATH], 1);
            EXPECT_EQ(sfxRequest[SND_SPEARED], 1);
            EXPECT_EQ(rumbleRequest[0], 1);
            EXPECT_EQ(fxSpawnLog[0].kind, FX_GIRL_WOUND);
            EXPECT_EQ(fxSpawnLog[1].kind, FX_GIRL_SPLATTER);
        }
        if (c.type == OBJ_BOMBER && c.draws) {
            EXPECT_EQ(e->health, 1);
            EXPECT_EQ(e->stun, 15);
            EXPECT_EQ(e->stateTimer, 15);
        }
    }
}

// A body already in GIRL_ACT_DEATH_AIR is handled differently from a live one: it goes to frame 4
// instead of 0, its facing flips from 1 to 0, and neither the death sound nor the rumble is
// requested.
TEST_F(CombatTest, DeadBodyLandingOnSpikesTurnsOverSilently)
{
    w.SetFrames(OBJ_SPIKES, 1, 1, TIPS, TIPS);
    w.Add(OBJ_SPIKES, 400.0f, FLOOR_Y);
    Entity *g = Actor(OBJ_GIRL, 400.0f, GIRL_ACT_DEATH_AIR, 630.0f);
    g->health = -10;
    g->vy = 6.0f;
    g->prevY = 610.0f;
    g->facing = 1;
    hazard_CheckSpikes(g);
    EXPECT_EQ(g->action, GIRL_ACT_IMPALED);
    EXPECT_EQ(g->frame, 4);
    EXPECT_EQ(g->facing, 0);
    EXPECT_EQ(sfxRequest[SND_GIRLDEATH], 0);
    EXPECT_EQ(rumbleRequest[0], 0);
}

// ---- Spike cells ----------------------------------------------------------------

TEST_F(CombatTest, SpikeCellsKnockBackByTheSidesTouched)
{
    struct Case {
        const char *name;
        int left, right, above, below;
        int floor;
        float vx, vy;           // move record before
        float vxAfter, vyAfter;
        int moveX, stun;
    };
    // Spikes below give a vy of -10; spikes on one side give a vx of 5 away from them, a vy of -5
    // and a moveX of the same sign as the push. One side sets a stun of 7, the other cases 12.
    // With left and below together, vx 5 comes from the side and vy -10 from below. Between two
    // sides vx is 0 and moveX stays as it was.
    const Case cases[] = {
        { "standing on spikes bounces", 0, 0, 0, 1, 1, 3.0f, 0.0f, 0.0f, -10.0f, 0, 12 },
        { "spikes above stop the rise", 0, 0, 1, 0, 0, 2.0f, -6.0f, 0.0f, 0.0f, 0, 12 },
        { "spikes on the left on the floor", 1, 0, 0, 0, 1, -4.0f, 0.0f, 5.0f, -5.0f, 1, 7 },
        { "spikes on the right in the air", 0, 1, 0, 0, 0, 4.0f, 2.0f, -5.0f, -5.0f, -1, 7 },
        { "left and below", 1, 0, 0, 1, 1, -4.0f, 3.0f, 5.0f, -10.0f, 1, 7 },
        { "pinched left and right", 1, 1, 0, 0, 1, 4.0f, 0.0f, 0.0f, -5.0f, 5, 12 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.End();
        w.Begin();
        Entity *g = Actor(OBJ_GIRL, 300.0f, GIRL_ACT_RUN);
        g->contacts[CONTACT_FLOOR_TOUCH] = c.floor;
        g->spikeContacts[0] = c.left;
        g->spikeContacts[1] = c.right;
        g->spikeContacts[2] = c.above;
        g->spikeContacts[3] = c.below;
        // The hazard writes -1, 0 or 1 here, so finding 5 again in the pinched row shows that
        // moveX was not touched.
        g->moveX = 5;
        g->spin = 2.0f;
        MoveRecord v = { c.vx, c.vy };
        hazard_SpikeTileContact(g, &v);
        EXPECT_FLOAT_EQ(v.vx, c.vxAfter);
        EXPECT_FLOAT_EQ(v.vy, c.vyAfter);
        EXPECT_EQ(g->moveX, c.moveX);
        EXPECT_EQ(g->stun, c.stun);
        EXPECT_EQ(g->action, GIRL_ACT_HURT);
        EXPECT_EQ(g->health, 65);
        EXPECT_EQ(g->counter, 20);
        EXPECT_EQ(g->canDoubleJump, 1);
        EXPECT_FLOAT_EQ(g->spin, 0.0f);
        EXPECT_EQ(hurtFlashTimer, 30);
        EXPECT_EQ(sfxRequest[SND_SPIKE_HIT], 1);
    }
}

TEST_F(CombatTest, SpikeFloorKillsOnTheThirdHit)
{
    Entity *g = Actor(OBJ_GIRL, 300.0f, GIRL_ACT_RUN);
    g->spikeContacts[3] = 1;
    const int health[] = { 65, 30, -5 };
    for (int hit = 0; hit < 3; hit++) {
        SCOPED_TRACE(hit);
        // The world is not rebuilt between hits, so the last round's sound requests are wiped
        // here. The stun from the last hit is lifted as well, or the next contact would be
        // ignored.
        memset(sfxRequest, 0, sizeof sfxRequest);
        g->stun = 0;
        MoveRecord v = { 2.0f, 1.0f };
        hazard_SpikeTileContact(g, &v);
        EXPECT_EQ(g->health, health[hit]);
        bool dead = hit == 2;
        EXPECT_EQ(sfxRequest[SND_SPIKE_HIT], dead ? 0 : 1);
        EXPECT_EQ(sfxRequest[SND_SPIKE_DEATH], dead ? 1 : 0);
        EXPECT_FLOAT_EQ(v.vy, dead ? 0.0f : -10.0f);
        EXPECT_FLOAT_EQ(v.vx, 0.0f);
    }
    // Stunned, or already dead: nothing more happens.
    g->stun = 0;
    // stun has just been set to 0, so it is the negative health that stops this call. v.vx keeping
    // its 2 shows that the motion was left alone too.
    MoveRecord v = { 2.0f, 1.0f };
    hazard_SpikeTileContact(g, &v);
    EXPECT_EQ(g->health, -5);
    EXPECT_FLOAT_EQ(v.vx, 2.0f);
}

// The two rows share one world and depend on their order. The kick raises the heroine's combo from
// 3 to 4; the second shambler was not kicked, so it takes over her 4 without raising it. The
// effect log is cleared between them to keep the flash counts apart.
TEST_F(CombatTest, EnemySurvivingSpikeCellsScoresForAKick)
{
    Entity *g = Actor(OBJ_GIRL, 100.0f);
    g->combo = 3;
    w.SetFrames(OBJ_SHAMBLER, 41, 1, BODY);
    w.SetFrames(OBJ_SHAMBLER, 42, 1, BODY);
    struct Case {
        const char *name;
        int kicked, floor;
        int action, combo, flashes;
    };
    const Case cases[] = {
        { "kicked onto the spikes", 1, 1, 41, 4, 1 },
        { "walked onto them in the air", 0, 0, 42, 4, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fx_Reset();
        Entity *s = Actor(OBJ_SHAMBLER, 300.0f, 1);
        s->kickedByGirl = c.kicked;
        s->contacts[CONTACT_FLOOR_TOUCH] = c.floor;
        s->spikeContacts[3] = 1;
        MoveRecord v = { 0.0f, 0.0f };
        hazard_SpikeTileContact(s, &v);
        EXPECT_EQ(s->action, c.action);
        EXPECT_EQ(s->health, 65);
        EXPECT_EQ(s->pendingPoints, 1);
        EXPECT_EQ(s->comboTimer, 90);
        EXPECT_EQ(g->comboTimer, 90);
        EXPECT_EQ(g->combo, c.combo);
        EXPECT_EQ(s->combo, c.combo);
        EXPECT_EQ(s->kickedByGirl, 0);
        EXPECT_EQ(CountFx(FX_HIT_FLASH), c.flashes);
        if (c.flashes) {
            EXPECT_FLOAT_EQ(FindFx(FX_HIT_FLASH)->y, FLOOR_Y - 59.0f);
        }
    }
}

// ---- Saw blades -------------------------------------------------------------------

TEST_F(CombatTest, SawCutsTheHeroineFromTheFirstOpenContactPoint)
{
    const float D = 0.70710677f;
    struct Case {
        const char *name;
        float sawX, sawY;
        int stun;
        bool wall;            // the cell of the near corner is solid
        bool contact;
        float dx, dy;         // unit direction from the blade to the contact
        int health;
    };
    // Her body spans 290 to 309 and 580 to 639. The blade above her head is 47 units from (300,
    // 580), straight down; the one beside her is 40 from (290, 610), straight right. A blade
    // centred on the corner leaves no direction to scale, so (0, -1) is used instead of dividing
    // by zero.
    const Case cases[] = {
        { "near her top-left corner", 280.0f, 570.0f, 0, false, true, D, D, 65 },
        { "above her head", 300.0f, 533.0f, 0, false, true, 0.0f, 1.0f, 65 },
        { "beside her left edge", 250.0f, 610.0f, 0, false, true, 1.0f, 0.0f, 65 },
        { "stunned: pushed, not hurt", 280.0f, 570.0f, 5, false, true, D, D, 100 },
        { "behind a wall", 280.0f, 570.0f, 0, true, false, 0.0f, 0.0f, 100 },
        { "blade centre on her corner", 290.0f, 580.0f, 0, false, true, 0.0f, -1.0f, 65 },
        { "out of reach", 200.0f, 500.0f, 0, false, false, 0.0f, 0.0f, 100 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.End();
        w.Begin();
        if (c.wall) w.SetCell(9, 18, TILE_SOLID);
        Entity *g = Actor(OBJ_GIRL, 300.0f, GIRL_ACT_RUN);
        g->stun = c.stun;
        Entity *saw = w.Add(OBJ_SAW, c.sawX, c.sawY, 1);
        saw->frame = 6;
        float px = g->x, py = g->y;
        MoveRecord v = { 1.0f, 2.0f };
        uint32_t before = randCount;
        hazard_SawContact(g, &px, &py, &v);
        EXPECT_EQ(randCount, before);
        EXPECT_EQ(g->health, c.health);
        if (!c.contact) {
            EXPECT_EQ(g->action, GIRL_ACT_RUN);
            EXPECT_EQ(saw->action, 1);
            EXPECT_FLOAT_EQ(v.vx, 1.0f);
            continue;
        }
        EXPECT_NEAR(v.vx, 1.0f + 25.0f * c.dx, 1e-4f);
        EXPECT_NEAR(v.vy, 2.0f + 25.0f * c.dy, 1e-4f);
        EXPECT_EQ(g->action, GIRL_ACT_HURT_AIR);
        EXPECT_EQ(g->stun, c.stun ? c.stun : 15);
        EXPECT_EQ(sfxRequest[SND_GIRLHIT], c.stun ? 0 : 1);
        EXPECT_EQ(saw->action, 42);
        EXPECT_EQ(saw->frame, 2);
        EXPECT_EQ(saw->kickDir, 1);
        // The mark is put 47 units out along the direction even when the contact is nearer: the
        // corner is only about 14.1 from the blade at (280, 570), yet both offsets are about 33.2.
        EXPECT_NEAR(saw->hitOffsetX, 47.0f * c.dx, 1e-4f);
        EXPECT_NEAR(saw->hitOffsetY, 47.0f * c.dy, 1e-4f);
        // The spray is the contact direction turned by a quarter, (-dy, dx), at length 10, so it
        // runs along the blade's rim.
        EXPECT_NEAR(saw->hitSprayX, -10.0f * c.dy, 1e-4f);
        EXPECT_NEAR(saw->hitSprayY, 10.0f * c.dx, 1e-4f);
    }
}

TEST_F(CombatTest, SawImpalesShamblersAndKillsOthers)
{
    struct Case {
        const char *name;
        int type, health;
        FrameBox body;
        float sawX, sawY;
        bool impaledBefore;
        int action, healthAfter;
        float offX, offY;     // expected hitSpray (offset from the blade) of a shambler
        bool deathSound;
    };
    // Body centre of BODY at x 300: (299.5, 609.5).
    const float ox = 19.5f, oy = 39.5f, l = sqrtf(ox * ox + oy * oy);
    // The tall body's centre is at 539.5, which is 140.5 above a blade at 680. Two units less
    // would still be 138.5, so the limit of 90 applies and the offset is scaled to that length.
    const float tx = -0.5f, ty = -140.5f, tl = sqrtf(tx * tx + ty * ty);
    // A blade where o x (l - 2) / l and o x ((l - 2) / l) differ in the last bit.
    const float rx = 39.5f, ry = 7.5f, rl = sqrtf(rx * rx + ry * ry);
    // For the blade at (280, 570) the distance is about 44.05, so the body is drawn in to 42.05
    // and the offset becomes about (18.61, 37.71). The expected values multiply first and divide
    // second, and must keep that order because they are compared exactly. A body centred on the
    // blade gets offset 0 instead of a division by zero.
    const Case cases[] = {
        { "shambler pulled 2 units in", OBJ_SHAMBLER, 100, BODY, 280.0f, 570.0f, false, 41, -10,
          ox * (l - 2.0f) / l, oy * (l - 2.0f) / l, false },
        { "shambler pulled in, each component scaled in order", OBJ_SHAMBLER, 100, BODY, 260.0f, 602.0f, false,
          41, -10, rx * (rl - 2.0f) / rl, ry * (rl - 2.0f) / rl, false },
        { "tall shambler held 90 units out", OBJ_SHAMBLER, 100, TestBox(-10, 9, -200, -1), 300.0f, 680.0f, false, 41,
          -10, tx * 90.0f / tl, ty * 90.0f / tl, false },
        { "shambler centred on the blade", OBJ_SHAMBLER, 100, BODY, 299.5f, 609.5f, false, 41, -10, 0.0f, 0.0f, false },
        { "shambler already on a blade", OBJ_SHAMBLER, 100, BODY, 280.0f, 570.0f, true, 1, 100, 0.0f, 0.0f, false },
        { "stabby", OBJ_STABBY, 100, BODY, 280.0f, 570.0f, false, 46, -10, 0.0f, 0.0f, true },
        { "bomber at full health", OBJ_BOMBER, 100, BODY, 280.0f, 570.0f, false, 46, -10, 0.0f, 0.0f, true },
        { "hurt bomber", OBJ_BOMBER, 50, BODY, 280.0f, 570.0f, false, 46, -10, 0.0f, 0.0f, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.End();
        w.Begin();
        Entity *g = Actor(OBJ_GIRL, 100.0f);
        g->combo = 2;
        w.SetFrames(c.type, 1, 1, c.body);
        Entity *e = w.Add(c.type, 300.0f, FLOOR_Y);
        e->health = c.health;
        Entity *saw = w.Add(OBJ_SAW, c.sawX, c.sawY, 1);
        // A shambler already held keeps action 1 and health 100, but the checks before the second
        // continue still apply to it: stun, points and the blade's own change to action 41.
        if (c.impaledBefore) e->impalingSaw = saw;
        float px = e->x, py = e->y;
        MoveRecord v = { 3.0f, 4.0f };
        hazard_SawContact(e, &px, &py, &v);
        EXPECT_EQ(e->action, c.action);
        EXPECT_EQ(e->health, c.healthAfter);
        EXPECT_EQ(saw->action, 41);
        EXPECT_EQ(saw->kickDir, 0);
        EXPECT_EQ(sfxRequest[SND_BOMBER_DEATH], c.deathSound ? 1 : 0);
        if (c.type != OBJ_SHAMBLER) {
            EXPECT_EQ(e->active, 1);
            continue;
        }
        EXPECT_EQ(e->stun, 15);
        EXPECT_EQ(e->pendingPoints, 1);
        if (c.impaledBefore) continue;
        EXPECT_EQ(e->impalingSaw, saw);
        EXPECT_EQ(sfxRequest[SND_SAW_CUT], 1);
        EXPECT_EQ(e->hitSprayX, c.offX);   // to the last bit: replays depend on it
        EXPECT_EQ(e->hitSprayY, c.offY);
        EXPECT_NEAR(px, c.sawX + c.offX, 1e-3f);
        EXPECT_NEAR(py, c.sawY + c.offY, 1e-3f);
        EXPECT_FLOAT_EQ(v.vx, 0.0f);
        EXPECT_FLOAT_EQ(v.vy, 0.0f);
        EXPECT_EQ(e->combo, 2);
        EXPECT_EQ(e->comboTimer, 90);
    }
}

} // namespace
