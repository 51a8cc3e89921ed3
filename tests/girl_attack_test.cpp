// girl_attack_test.cpp — the heroine's attacks: the attack chosen by a press,
// the dash, the swing feedbacks, the slide knock-down, the kicks and the
// plunge's first blow on a small world built here; then the same routines
// driven by her whole step: the dash's travel and hits, attack with jump,
// and the kick chosen by when attack is let go.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frontend/screens.h"
#include "gameplay/checkpoint.h"
#include "gameplay/combat.h"
#include "gameplay/girl.h"
#include "gameplay/girl_attack.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "gameplay/motion.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/rand.h"
#include "runtime/rumble.h"
#include "services/audio.h"
#include "support/combat_world.h"

namespace {

// World y grows downward and an actor's y is at its feet, so an actor placed at 640 stands on the
// floor row, and box rows with negative numbers lie above its feet.
constexpr float FLOOR_Y = CombatWorld::FLOOR_ROW * 32.0f;   // 640

const FrameBox BODY = TestBox(-10, 9, -60, -1);
// The third box handed to SetFrames, two units inside BODY on each side. It is the one the plunge
// test below treats as the hurt box, so reach in these tests is the attack box against this, not
// against BODY.
const FrameBox THIRD = TestBox(-8, 7, -58, -3);
// Her swing and kicks: 40 wide in front of her, from 50 to 20 above her feet.
const FrameBox SWING = TestBoxMirrored(-50, -11, 10, 49, -50, -20);
// The plunge: under and around her.
const FrameBox PLUNGE = TestBox(-30, 29, -30, 10);

// Counts logged spawns of one kind. The second bound keeps the read inside the log when
// fxSpawnCount is larger than the array; spawns beyond that size go uncounted.
int CountFx(int kind)
{
    int n = 0;
    for (int i = 0; i < fxSpawnCount && i < FX_SPAWN_LOG_SIZE; i++)
        if (fxSpawnLog[i].kind == kind) n++;
    return n;
}

// Looks the badge up in the log with the same double bound. The log keeps earlier entries until it
// is reset, so a test that loops over cases without a new world has to call score_ResetLog first,
// or a badge from one case would show up in the next.
bool Badged(int id)
{
    for (int i = 0; i < badgeCount && i < SCORE_LOG_SIZE; i++)
        if (badgeLog[i] == id) return true;
    return false;
}

// One heroine standing on the floor, facing right, with no enemies. Several tests call TearDown
// and SetUp by hand inside their case loop to get a new world, so the two have to stay usable as a
// repeated pair, and g has to be read again after each SetUp.
class GirlAttackTest : public ::testing::Test {
protected:
    CombatWorld w;
    Entity *g = nullptr;

    void SetUp() override
    {
        w.Begin();
        g = w.Add(OBJ_GIRL, 300.0f, FLOOR_Y, GIRL_ACT_IDLE);
        g->facing = 1;
        level_ApplyLoadStats(g);   // her constants as the level start gives them
        g->action = GIRL_ACT_IDLE;
        g->lastMoveX = 1;
    }
    void TearDown() override { w.End(); }

    // Her current action gets frames with the swing box.
    void Swing(int action, FrameBox attack = SWING)
    {
        // Puts her straight into a swing without girl_StartAttack, so no new attack serial is
        // started; tests that need one set attackSerial themselves. Frame and tick go back to 0
        // because the air swing's feedback acts only on the first tick of a frame.
        w.SetFrames(OBJ_GIRL, action, 4, BODY, attack, THIRD);
        g->action = action;
        g->frame = 0;
        g->frameTicks = 0;
    }

    Entity *Actor(int type, float x, int action = 1, float y = FLOOR_Y)
    {
        // The frames are set before the actor is added, with an empty attack box so that it can be
        // hit but has nothing to strike with. This rewrites the frames for the whole type and
        // action, so an actor that needs its own boxes has to be added through w.Add.
        w.SetFrames(type, action, 4, BODY, {}, THIRD);
        return w.Add(type, x, y, action);
    }
};

// ---- Choosing the attack ---------------------------------------------------

TEST_F(GirlAttackTest, PressStartsTheAttackOfItsDirectionAndFloor)
{
    struct Case {
        const char *name;
        int floor, moveX, moveY, attack, phase, dashTimer;
        int action;           // afterwards
        int serials;          // attack serials started
        int armed;            // attackArmed afterwards (1 before)
        int dashAfter;
        bool plunge;
    };
    // In these fields moveY is -1 for down and +1 for up, the reverse of the pad's sign used by
    // Step further below. A fresh press needs attack 1 with attackPhase 0: the first case has
    // attack held in phase 3 and nothing starts. A forward press with dashTimer 0 loads 68, while
    // one with 50 still running leaves it at 50.
    const Case cases[] = {
        { "held attack does not repeat", 1, 1, 0, 1, 3, 0, GIRL_ACT_IDLE, 0, 1, 0, false },
        { "no attack intent", 1, 1, 0, 0, 0, 0, GIRL_ACT_IDLE, 0, 1, 0, false },
        { "neutral on the floor: kick wind-up", 1, 0, 0, 1, 0, 0, GIRL_ACT_ATTACK, 0, 1, 0, false },
        { "forward on the floor: dash swing", 1, 1, 0, 1, 0, 0, GIRL_ACT_DASH_ATTACK, 1, 0, 68, false },
        { "a running dash keeps its timer", 1, -1, 0, 1, 0, 50, GIRL_ACT_DASH_ATTACK, 1, 0, 50, false },
        { "down on the floor: low swing", 1, 0, -1, 1, 0, 0, GIRL_ACT_DOWN_ATTACK, 1, 0, 0, false },
        { "up on the floor: up swing", 1, 0, 1, 1, 0, 0, GIRL_ACT_UP_ATTACK, 1, 0, 0, false },
        { "up in the air: air swing", 0, 0, 1, 1, 0, 0, GIRL_ACT_AIR_ATTACK, 1, 0, 0, false },
        { "neutral in the air: air swing", 0, 0, 0, 1, 0, 0, GIRL_ACT_AIR_ATTACK, 1, 0, 0, false },
        { "down in the air: the plunge", 0, 1, -1, 1, 0, 0, GIRL_ACT_CHARGE_DOWN, 1, 0, 0, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        memset(sfxRequest, 0, sizeof sfxRequest);
        g->action = GIRL_ACT_IDLE;
        g->frame = 3;
        g->frameTicks = 1;
        g->contacts[CONTACT_FLOOR_TOUCH] = c.floor;
        g->moveX = g->lastMoveX = c.moveX;
        g->moveY = g->lastMoveY = c.moveY;
        g->attack = c.attack;
        g->attackPhase = c.phase;
        g->attackArmed = 1;
        g->dashTimer = c.dashTimer;
        // The 9s here, like frame 3 above, are marks that no expected write produces. Only the
        // plunge changes them, to 0 and 5, so a case that still reads 9 shows that the other
        // attacks left both fields alone.
        g->chargeFrames = 9;
        g->cooldown = 9;
        // The world is not rebuilt between these cases and the serial keeps climbing, so the check
        // is on the difference across one call and not on the value itself.
        int32_t serial = attackSerial[g->id];
        girl_StartAttack(g);
        EXPECT_EQ(g->action, c.action);
        EXPECT_EQ(attackSerial[g->id] - serial, c.serials);
        EXPECT_EQ(g->attackArmed, c.armed);
        EXPECT_EQ(g->dashTimer, c.dashAfter);
        bool started = c.action != GIRL_ACT_IDLE;
        EXPECT_EQ(g->attackPhase, started ? 1 : c.phase);
        EXPECT_EQ(g->frame, started ? 0 : 3);
        EXPECT_EQ(g->chargeFrames, c.plunge ? 0 : 9);
        EXPECT_EQ(g->cooldown, c.plunge ? 5 : 9);
        EXPECT_EQ(sfxRequest[SND_CHARGEDOWNATTACKSTART], c.plunge ? 1 : 0);
    }
}

// ---- The dash ------------------------------------------------------------------

TEST_F(GirlAttackTest, DashSpeedLungeAndSpikeBadge)
{
    struct Case {
        const char *name;
        int dashTimer, lastMoveX, facing, frame, ticks, ice, floor;
        float vy;
        bool spikes;          // a spike cell two rows below her
        float vxAfter, vyAfter;
        int dashing, ticksAfter;
    };
    // The edge lies between 60 and 59: at 60 she still dashes, at 59 girlDashing is 0. The lunge
    // of 6 comes only at 59 on frame 1, tick 0, and follows her facing, whereas the dash speed of
    // 48 follows lastMoveX. Holding the pose shows as ticks going from 3 back to 0.
    const Case cases[] = {
        { "full speed forward", 68, 1, 1, 0, 0, 0, 1, 0.0f, false, 48.0f, 0.0f, 1, 0 },
        { "full speed backward", 65, -1, 1, 0, 0, 0, 1, 0.0f, false, -48.0f, 0.0f, 1, 0 },
        { "no direction stands but dashes", 60, 0, 1, 0, 0, 0, 1, 0.0f, false, 0.0f, 0.0f, 1, 0 },
        { "dash pose held at frame 1", 62, 1, 1, 1, 3, 0, 1, 0.0f, false, 48.0f, 0.0f, 1, 0 },
        { "lunge right after the dash", 59, 1, 1, 1, 0, 0, 1, 0.0f, false, 6.0f, 0.0f, 0, 0 },
        { "lunge left after the dash", 59, 1, 0, 1, 0, 0, 1, 0.0f, false, -6.0f, 0.0f, 0, 0 },
        { "no lunge later in the frame", 59, 1, 1, 1, 1, 0, 1, 0.0f, false, 0.0f, 0.0f, 0, 1 },
        { "ice keeps the speed", 68, 1, 1, 0, 0, 1, 1, 0.0f, false, 7.0f, 0.0f, 0, 0 },
        { "no rising while dashing", 68, 1, 1, 0, 0, 0, 0, -3.0f, false, 48.0f, 0.0f, 1, 0 },
        { "over spikes", 68, 1, 1, 0, 0, 0, 1, 0.0f, true, 48.0f, 0.0f, 1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        score_ResetLog();
        // She stands at x 300, which is column 9 (300 / 32 = 9.4), with her feet at the top of row
        // 20, so row 22 is two rows below. The cell is written in each case, since spikes left
        // from an earlier one would earn the badge again.
        w.SetCell(9, 22, c.spikes ? TILE_SPIKES : TILE_EMPTY);
        girlDashing = 0;
        g->dashTimer = c.dashTimer;
        g->lastMoveX = c.lastMoveX;
        g->facing = c.facing;
        g->frame = c.frame;
        g->frameTicks = c.ticks;
        g->onIce = c.ice;
        g->contacts[CONTACT_FLOOR_TOUCH] = c.floor;
        // The incoming 7 matches none of the speeds the routine sets (48, 6 or 0), so the ice
        // case, which expects 7 back, proves that the velocity was not touched.
        MoveRecord v = { 7.0f, c.vy };
        girl_DashSpeed(g, &v);
        EXPECT_FLOAT_EQ(v.vx, c.vxAfter);
        EXPECT_FLOAT_EQ(v.vy, c.vyAfter);
        EXPECT_EQ(girlDashing, c.dashing);
        EXPECT_EQ(g->frameTicks, c.ticksAfter);
        EXPECT_EQ(Badged(BADGE_DASH_SPIKES), c.spikes);
    }
}

// ---- Swing feedback ----------------------------------------------------------------

TEST_F(GirlAttackTest, SwingFeedbackTurnsResultsIntoSoundRecoilAndBounce)
{
    enum Variant { DASH, LOW, AIR };
    enum Scene { HIT, MISS, BLOCK, PUSH, AIR_HIT };
    struct Case {
        const char *name;
        Variant variant;
        Scene scene;
        int ticks;
        int sound, rumble;    // -1 none
        float vx, vy;         // working velocity afterwards (5, 1 before)
        int dashTimer, comboTimer, slowMo, jumpPhase;
    };
    // A hit ends the dash (64 to 0) for the two floor swings, but the air swing leaves the timer
    // alone. A block throws the dash swing back at -12, and a push at half that. The low swing has
    // no recoil; its block cuts the timer to 60 instead, the last value that still dashes in the
    // cases above. A jumpPhase of 100000 marks the held jump as over.
    const Case cases[] = {
        { "dash swing hits", DASH, HIT, 0, SND_HIT_IMPACT, 7, 5.0f, 1.0f, 0, 90, 0, 3 },
        { "dash swing misses", DASH, MISS, 0, SND_MISS, -1, 5.0f, 1.0f, 64, 0, 0, 3 },
        { "dash swing blocked: thrown back", DASH, BLOCK, 0, SND_CLAWBLOCK, 6, -12.0f, 1.0f, 64, 0, 0, 3 },
        { "dash swing pushes a guard: half", DASH, PUSH, 0, SND_CLAWBLOCK, 6, -6.0f, 1.0f, 64, 0, 0, 3 },
        { "low swing blocked ends the dash", LOW, BLOCK, 0, SND_CLAWBLOCK, 6, 5.0f, 1.0f, 60, 0, 0, 3 },
        { "low swing pushes, keeps the dash", LOW, PUSH, 0, SND_CLAWBLOCK, 6, 5.0f, 1.0f, 64, 0, 0, 3 },
        { "low swing hits", LOW, HIT, 0, SND_HIT_IMPACT, 7, 5.0f, 1.0f, 0, 90, 0, 3 },
        { "air swing hits: the held jump ends", AIR, HIT, 0, SND_HIT_IMPACT, 7, 5.0f, 1.0f, 64, 90, 0, 100000 },
        { "air swing misses: no more slow motion", AIR, MISS, 0, SND_MISS, -1, 5.0f, 1.0f, 64, 0, -1, 3 },
        { "air swing blocked", AIR, BLOCK, 0, SND_CLAWBLOCK, 6, 5.0f, 1.0f, 64, 0, 0, 3 },
        { "air swing bounces off an airborne shambler", AIR, AIR_HIT, 0, SND_HIT_IMPACT, 7, 120.0f, -50.0f, 64, 0,
          15, 100000 },
        { "air swing waits for a frame's first tick", AIR, HIT, 1, -1, -1, 5.0f, 1.0f, 64, 0, 0, 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, because the checks want exact request counts and timers, and
        // a victim left over from the case before would still stand in reach of the swing.
        TearDown();
        SetUp();
        int action = c.variant == DASH ? GIRL_ACT_DASH_ATTACK
                     : c.variant == LOW ? GIRL_ACT_DOWN_ATTACK
                                        : GIRL_ACT_AIR_ATTACK;
        Swing(action);
        g->frameTicks = c.ticks;
        g->contacts[CONTACT_FLOOR_TOUCH] = c.variant == AIR ? 0 : 1;
        g->dashTimer = 64;
        g->jumpPhase = 3;
        g->jumpHold = 2;
        // No attack was started through girl_StartAttack, so the serial that marks this swing is
        // set by hand.
        attackSerial[g->id] = 1;
        Entity *v = nullptr;
        switch (c.scene) {
        case HIT: v = Actor(OBJ_SHAMBLER, 330.0f); break;
        case MISS: break;
        // The ghost and the stabby use the same action, 45, yet give different results: the ghost
        // blocks with full recoil, the stabby is pushed and costs her only half.
        case BLOCK: v = Actor(OBJ_GHOST, 330.0f, 45); break;
        case PUSH: v = Actor(OBJ_STABBY, 330.0f, 45); break;
        case AIR_HIT:
            v = Actor(OBJ_SHAMBLER, 330.0f, 8);
            v->contacts[CONTACT_FLOOR_TOUCH] = 0;
            break;
        }
        (void)v;
        MoveRecord mv = { 5.0f, 1.0f };
        if (c.variant == DASH) girl_SwingFeedback(g, &mv);
        else if (c.variant == LOW) girl_SwingFeedbackNoRecoil(g, &mv);
        else girl_SwingFeedbackBounce(g, &mv);
        // Both loops also check for silence: a sound that is not the expected one has to stay at
        // 0, and a rumble of -1 matches neither 6 nor 7, so no rumble at all is allowed.
        for (int s : { SND_HIT_IMPACT, SND_MISS, SND_CLAWBLOCK }) EXPECT_EQ(sfxRequest[s], s == c.sound ? 1 : 0) << s;
        for (int r : { 6, 7 }) EXPECT_EQ(rumbleRequest[r], r == c.rumble ? 1 : 0) << r;
        EXPECT_FLOAT_EQ(mv.vx, c.vx);
        EXPECT_FLOAT_EQ(mv.vy, c.vy);
        EXPECT_EQ(g->dashTimer, c.dashTimer);
        EXPECT_EQ(g->comboTimer, c.comboTimer);
        EXPECT_EQ(slowMoFrames, c.slowMo);
        EXPECT_EQ(g->jumpPhase, c.jumpPhase);
        EXPECT_EQ(g->jumpHold, c.jumpPhase == 100000 ? 0 : 2);
    }
}

// ---- The slide -----------------------------------------------------------------

TEST_F(GirlAttackTest, SlideKnocksOverWhatStandsInHerWay)
{
    struct Case {
        const char *name;
        int type, floor, health, facing;
        float y;
        bool knocked;
    };
    // An actor raised by 20 is still in reach: its body covers y 560 to 619 and her slide box 610
    // to 639. The shambler is therefore spared for being off the floor and not for being too high,
    // and the bomber at the same height is knocked over.
    const Case cases[] = {
        { "standing shambler", OBJ_SHAMBLER, 1, 100, 1, FLOOR_Y, true },
        { "shambler in the air", OBJ_SHAMBLER, 0, 100, 1, FLOOR_Y - 20.0f, false },
        { "bomber in the air", OBJ_BOMBER, 0, 100, 1, FLOOR_Y - 20.0f, true },
        { "stabby, she faces left", OBJ_STABBY, 1, 100, 0, FLOOR_Y, true },
        { "dead stabby", OBJ_STABBY, 1, 0, 1, FLOOR_Y, false },
        { "ghost", OBJ_GHOST, 1, 100, 1, FLOOR_Y, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        w.SetFrames(OBJ_GIRL, GIRL_ACT_SLIDING, 1, TestBox(-30, 29, -30, -1));
        g->action = GIRL_ACT_SLIDING;
        g->facing = c.facing;
        Entity *v = Actor(c.type, 320.0f, 1, c.y);
        v->contacts[CONTACT_FLOOR_TOUCH] = c.floor;
        v->health = c.health;
        // Starts away from 0 so that the knock-down's restart of the animation can be seen; a
        // spared victim keeps frame 2.
        v->frame = 2;
        girl_SlideKnockdown(g);
        EXPECT_EQ(v->action, c.knocked ? 42 : 1);
        EXPECT_FLOAT_EQ(v->vx, c.knocked ? (c.facing ? 4.0f : -4.0f) : 0.0f);
        EXPECT_FLOAT_EQ(v->vy, c.knocked ? -12.0f : 0.0f);
        EXPECT_EQ(v->counter, c.knocked ? 240 : 0);
        EXPECT_EQ(v->frame, c.knocked ? 0 : 2);
        EXPECT_EQ(Badged(BADGE_SLIDE_STUN), c.knocked);
    }
}

// ---- The kicks -------------------------------------------------------------------

TEST_F(GirlAttackTest, KicksMarkWhatTheyTouchAndFireOnlyTheirSwitch)
{
    struct Case {
        const char *name;
        int action, facing, type;
        bool kickBox;
        int result, kickDir;
    };
    // The result is 1 when the kick lands, 2 when it has a box but marks nothing, and 0 when the
    // frame has no kick box. The size of kickDir tells the kick (2 down, 3 side) and its sign her
    // facing. An object the kick does not work on counts as a miss and keeps kickDir 0.
    const Case cases[] = {
        { "down kick on a shambler", GIRL_ACT_DOWN_KICK, 1, OBJ_SHAMBLER, true, 1, 2 },
        { "down kick facing left", GIRL_ACT_DOWN_KICK, 0, OBJ_SHAMBLER, true, 1, -2 },
        { "side kick on a shambler", GIRL_ACT_SIDE_KICK, 1, OBJ_SHAMBLER, true, 1, 3 },
        { "down kick fires a floor switch", GIRL_ACT_DOWN_KICK, 1, OBJ_FLOOR_SWITCH, true, 1, 2 },
        { "down kick leaves a wall switch", GIRL_ACT_DOWN_KICK, 1, OBJ_WALL_SWITCH, true, 2, 0 },
        { "side kick fires a wall switch", GIRL_ACT_SIDE_KICK, 0, OBJ_WALL_SWITCH, true, 1, -3 },
        { "side kick leaves a floor switch", GIRL_ACT_SIDE_KICK, 1, OBJ_FLOOR_SWITCH, true, 2, 0 },
        { "timers are never kicked", GIRL_ACT_SIDE_KICK, 1, OBJ_TIMER, true, 2, 0 },
        { "relays are never kicked", GIRL_ACT_DOWN_KICK, 1, OBJ_RELAY, true, 2, 0 },
        { "a frame without a kick box", GIRL_ACT_DOWN_KICK, 1, OBJ_SHAMBLER, false, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Swing(c.action, c.kickBox ? SWING : FrameBox{});
        g->facing = c.facing;
        // The victim stands 30 units in front of her on the side she faces. Her box then covers x
        // 310 to 349, or 250 to 289 when mirrored, and the victim's body 320 to 339 or 260 to 279.
        Entity *v = Actor(c.type, c.facing ? 330.0f : 270.0f);
        EXPECT_EQ(girl_KickHitTest(g), c.result);
        EXPECT_EQ(v->kickDir, c.kickDir);
        EXPECT_EQ(g->kickDir, 0);
    }
    // Nothing in reach: a miss.
    TearDown();
    SetUp();
    Swing(GIRL_ACT_SIDE_KICK);
    // At 420 the body starts at x 410, well past the kick box's end at 349.
    Actor(OBJ_SHAMBLER, 420.0f);
    EXPECT_EQ(girl_KickHitTest(g), 2);
}

// ---- The plunge's first blow --------------------------------------------------------

TEST_F(GirlAttackTest, PlungeStrikesEachBodyOnceAndGuardsTurnItAside)
{
    struct Case {
        const char *name;
        int type, action, floor, ice;
        bool stopped;
        int hitDir;
        float vx;
        int sparks;
    };
    // Here ice sets her onIce flag, not the victim's. It decides the push: the bomber gets no
    // speed off ice and 6 on it. A guard that stops the blow still has its hitDir written, while
    // the bomber's stays 0.
    const Case cases[] = {
        { "shambler below her", OBJ_SHAMBLER, 1, 1, 0, false, 1, 0.0f, 0 },
        { "guarding stabby pushed off ice", OBJ_STABBY, 45, 1, 0, true, 1, 3.0f, 1 },
        { "diving stabby: two sparks", OBJ_STABBY, 39, 0, 0, true, 1, 0.0f, 2 },
        { "bomber on the floor", OBJ_BOMBER, 1, 1, 0, true, 0, 0.0f, 1 },
        { "bomber pushed on ice", OBJ_BOMBER, 1, 1, 1, true, 0, 6.0f, 1 },
        { "ghost on guard", OBJ_GHOST, 45, 0, 0, true, 1, 0.0f, 1 },
        { "ghost off guard", OBJ_GHOST, 1, 0, 0, false, 1, 0.0f, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Swing(GIRL_ACT_CHARGE_DOWN, PLUNGE);
        // With her feet at y 600 the plunge box covers 570 to 609 and reaches the upper part of a
        // victim standing on the floor, whose hurt box starts at 582.
        g->y = FLOOR_Y - 40.0f;
        g->onIce = c.ice;
        attackSerial[g->id] = 3;
        Entity *v = Actor(c.type, 310.0f, c.action);
        v->contacts[CONTACT_FLOOR_TOUCH] = c.floor;
        girl_DownAttackHits(g, v);
        EXPECT_EQ(v->pendingHits, c.stopped ? 0 : 100);
        EXPECT_EQ(v->hitDir, c.hitDir);
        EXPECT_FLOAT_EQ(v->vx, c.vx);
        EXPECT_EQ(CountFx(FX_DEBRIS_FAST), c.sparks);
        EXPECT_EQ(CountFx(FX_IMPACT), c.stopped ? 1 : 0);
        EXPECT_EQ(sfxRequest[SND_HIT_IMPACT], c.stopped ? 0 : 1);
        EXPECT_EQ(rumbleRequest[7], c.stopped ? 0 : 1);
        // The serial is logged for the victim even when the blow was turned aside. That entry is
        // what makes the repeat call below do nothing, so a guard cannot be struck again later in
        // the same swing; the 7 put in pendingHits would change if it were.
        EXPECT_EQ(hitLog[g->id][v->id], 3);
        EXPECT_TRUE(std::isfinite(v->hitSprayX) && std::isfinite(v->hitSprayY));
        if (c.sparks == 2) {
            // The two sparks of a diving stabby fly apart, the first to the right and the second
            // to the left.
            EXPECT_GT(fxSpawnLog[0].vx, 0.0f);
            EXPECT_LT(fxSpawnLog[1].vx, 0.0f);
        }
        // Once per swing: the second call does nothing.
        v->pendingHits = 7;
        girl_DownAttackHits(g, v);
        EXPECT_EQ(v->pendingHits, 7);
    }
}

TEST_F(GirlAttackTest, PlungeCountsStabbiesOfOneFallAndSpraysFromTheEntry)
{
    Swing(GIRL_ACT_CHARGE_DOWN, PLUNGE);
    g->y = FLOOR_Y - 40.0f;
    // Four knife imps, one per swing; the fourth earns the badge.
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        attackSerial[g->id] += 1;
        Entity *s = Actor(OBJ_STABBY, 305.0f + (float)i);
        girl_DownAttackHits(g, s);
        EXPECT_EQ(s->pendingHits, 100);
        // The count runs on although each stabby is struck under a new serial, so it belongs to
        // the whole fall and not to one swing.
        EXPECT_EQ(g->swingHits, i + 1);
        EXPECT_EQ(Badged(BADGE_FOUR_DROP_STABBIES), i == 3);
    }
    // The blade entering at the hurt box's centre: blood straight up.
    attackSerial[g->id] += 1;
    w.SetFrames(OBJ_SHAMBLER, 1, 1, BODY, {}, TestBox(-8, 8, -18, 4));   // centre at 16 below her box top
    // Added without Actor, which would put the THIRD box back over the frames just set.
    Entity *s = w.Add(OBJ_SHAMBLER, 300.0f, FLOOR_Y);
    // In numbers: the attack top is 600 - 30 = 570, so the wanted centre is 586. The hurt box runs
    // from -18 to 4, centre -7, which puts y at 593. Both x are 300, so no direction is left
    // between entry point and centre, and the spray has to fall back to straight up instead of
    // dividing by a zero length.
    s->y = FLOOR_Y - 40.0f - 30.0f + 16.0f + 7.0f;   // hurt box centre = attack top + 16
    girl_DownAttackHits(g, s);
    ASSERT_EQ(s->pendingHits, 100);
    EXPECT_FLOAT_EQ(s->hitSprayX, 0.0f);
    EXPECT_FLOAT_EQ(s->hitSprayY, -0.2f);
}

// ---- Driven by her whole step -------------------------------------------------------------

class GirlAttackStepTest : public GirlAttackTest {
protected:
    InputFrame pad = {};
    InputFrame *savedControls = nullptr;
    WorldHooks savedWorld = {};
    MotionHooks savedMotion = {};

    // Controls and hooks are saved before anything here replaces them, so TearDown can put them
    // back. motionHooks is emptied before girl_Register and swingIsFresh is set after it. The
    // frame calls go from general to special, because a later SetFrames replaces what the loop
    // over her actions gave.
    void SetUp() override
    {
        GirlAttackTest::SetUp();
        savedControls = activeControls;
        savedWorld = worldHooks;
        savedMotion = motionHooks;
        motionHooks = MotionHooks{};
        activeControls = &pad;
        memset(&menuKeys, 0, sizeof menuKeys);
        girl_Register();
        motionHooks.swingIsFresh = combat_SwingIsFresh;

        // Every action of hers: one frame of two ticks unless set below.
        for (int a = 1; a <= 71; a++) w.SetFrames(OBJ_GIRL, a, 1, BODY, {}, {}, 2);
        // The swings: a wind-up frame, two swing frames, a follow-through.
        for (int a : { GIRL_ACT_DASH_ATTACK, GIRL_ACT_DASH_ATTACK_2, GIRL_ACT_DASH_ATTACK_3 }) {
            w.SetFrames(OBJ_GIRL, a, 4, BODY, SWING, {}, 2);
            // SetFrames gives the swing box to each of the four frames; clearing frames 0 and 3
            // leaves only 1 and 2 able to hit.
            frameTable[OBJ_GIRL * AN_ACTION_MAX + a][0].attackBox = FrameBox{};
            frameTable[OBJ_GIRL * AN_ACTION_MAX + a][3].attackBox = FrameBox{};
        }
        w.SetFrames(OBJ_GIRL, GIRL_ACT_DASH_RECOVER, 2, BODY, {}, {}, 2);
        w.SetFrames(OBJ_GIRL, GIRL_ACT_DASH_RECOVER_2, 2, BODY, {}, {}, 2);
        // The kick wind-up: eight one-tick frames; the kicks: two-tick frames.
        w.SetFrames(OBJ_GIRL, GIRL_ACT_ATTACK, 8, BODY, {}, {}, 1);
        w.SetFrames(OBJ_GIRL, GIRL_ACT_DOWN_KICK, 8, BODY, SWING, {}, 2);
        w.SetFrames(OBJ_GIRL, GIRL_ACT_SIDE_KICK, 7, BODY, SWING, {}, 2);
        w.SetFrames(OBJ_GIRL, GIRL_ACT_IDLE, 4, BODY, {}, {}, 7);

        g->combo = 1;
        g->health = 100;
        // Senses the floor once the frames and their body boxes exist. The attack is chosen by
        // floor contact, so without this a press in the first step could be taken for one in the
        // air.
        collide_SenseContacts(g, g->x, g->y, nullptr);
        memset(&checkpointMarker, 0, sizeof checkpointMarker);
        checkpointMarker.x = g->x;
        checkpointMarker.y = FLOOR_Y - 80.0f;
        deathCountdown = 0;
        respawnPrompt = 0;
        // Kept equal to her health, so the first step does not start with a difference between the
        // two.
        girlPrevHealth = 100;
        memset(moveXHistory, 0, sizeof moveXHistory);
        moveXHistoryIndex = 0;
        comboHold = 0;
        savePlacing = 0;
        levelAction = LEVEL_ACTION_NONE;
        memset(&levelStats, 0, sizeof levelStats);
        currentLevel = 1;
        easyMode = 0;
        gameState = GAME_STATE_LEVEL;
    }

    void TearDown() override
    {
        activeControls = savedControls;
        worldHooks = savedWorld;
        motionHooks = savedMotion;
        gameState = GAME_STATE_FRONT_END;
        levelAction = LEVEL_ACTION_NONE;
        GirlAttackTest::TearDown();
    }

    // One logic step of hers with these controls (pad y +1 = down).
    void Step(int moveX, int moveY, int jump, int attack)
    {
        pad.moveX = moveX;
        pad.moveY = moveY;
        pad.jump = jump;
        pad.attack = attack;
        // Sounds are cleared before each step, so a check after Step sees that step alone. Rumble
        // requests are not cleared and add up over the steps of a test.
        memset(sfxRequest, 0, sizeof sfxRequest);
        // The controls have to be read before the update, or she would act on the pad of the step
        // before.
        girl_ReadControls();
        girl_Update();
    }

    // An enemy that is never updated: Step runs only the heroine. It stays where it was put, and
    // marks such as pendingHits and kickDir remain on it until the test clears them.
    Entity *Enemy(int type, float x)
    {
        w.SetFrames(type, 1, 1, BODY, {}, THIRD);
        Entity *e = w.Add(type, x, FLOOR_Y);
        collide_SenseContacts(e, e->x, e->y, nullptr);
        return e;
    }
};

TEST_F(GirlAttackStepTest, DashCoversEightStepsAtFullSpeed)
{
    Step(1, 0, 0, 1);   // the press: the dash swing starts
    ASSERT_EQ(g->action, GIRL_ACT_DASH_ATTACK);
    EXPECT_EQ(g->dashTimer, GIRL_DASH_TIMER_START);
    // The timer counts down before the speed is set: the press loads 68, the eight steps dash at
    // 67 down to 60 and cover 384 units, and the ninth finds 59, where the dash is over.
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        float x0 = g->x;
        Step(1, 0, 0, 1);
        EXPECT_NEAR(g->x - x0, 48.0f, 0.01f);
        EXPECT_EQ(girlDashing, 1);
        EXPECT_EQ(g->dashTimer, 67 - i);
    }
    float x0 = g->x;
    Step(1, 0, 0, 1);
    EXPECT_EQ(girlDashing, 0);
    EXPECT_LT(g->x - x0, 48.0f);
}

TEST_F(GirlAttackStepTest, DashHitsAVictimOncePerSwing)
{
    Entity *s = Enemy(OBJ_SHAMBLER, 520.0f);
    int hits = 0, serialsSeen = 0, lastSerial = attackSerial[g->id];
    int hitsInSwing[4] = {};
    // Press, then a second press during the first swing chains the next one.
    for (int step = 0; step < 30; step++) {
        // Attack is let go between steps 0 and 4, because a held button does not start another
        // swing.
        int attack = (step == 0 || step == 4) ? 1 : 0;
        // Cleared by hand in each step, so that a non-zero value afterwards means a hit in this
        // very step.
        s->pendingHits = 0;
        Step(1, 0, 0, attack);
        if (attackSerial[g->id] != lastSerial) {
            lastSerial = attackSerial[g->id];
            serialsSeen++;
        }
        if (s->pendingHits) {
            hits++;
            // The first press already raises serialsSeen to 1, so index 0 collects hits made
            // before any swing. The test on 4 keeps the index inside the array if more swings
            // start than expected.
            if (serialsSeen < 4) hitsInSwing[serialsSeen]++;
            EXPECT_EQ(sfxRequest[SND_HIT_IMPACT], 1);
        }
    }
    EXPECT_EQ(serialsSeen, 2);
    EXPECT_EQ(hitsInSwing[1], 1);
    EXPECT_EQ(hitsInSwing[2], 1);
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(g->comboTimer > 0, true);
}

TEST_F(GirlAttackStepTest, AttackAndJumpInOneStepJump)
{
    struct Case {
        const char *name;
        int moveX;
        int serials, dashTimer;
    };
    // The attack starts first and the jump then replaces its action, but traces of the attack
    // remain: attackPhase is 1 in both cases, and with a direction one serial is used up and the
    // timer of 68 is cut to 60.
    const Case cases[] = {
        { "standing still: the kick wind-up gives way", 0, 0, 0 },
        { "with a direction: the dash swing gives way, its timer capped", 1, 1, 60 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        int32_t serial = attackSerial[g->id];
        Step(c.moveX, 0, 1, 1);
        EXPECT_EQ(g->action, GIRL_ACT_JUMP);
        EXPECT_EQ(g->attackPhase, 1);
        EXPECT_EQ(attackSerial[g->id] - serial, c.serials);
        EXPECT_EQ(g->dashTimer, c.dashTimer);
        EXPECT_EQ(sfxRequest[SND_JUMP], 1);
    }
}

TEST_F(GirlAttackStepTest, KickChosenByWhenAttackIsLetGo)
{
    struct Case {
        const char *name;
        int heldSteps;        // steps attack stays held after the press (-1: through the wind-up)
        int kickAction, kickFrame;  // right after the release step
        int stepsToKick;      // further steps until the kick lands
        int kickDir;
    };
    // The wind-up moves one frame per step, so the release is read in frame heldSteps + 1: held
    // for 3 steps, it is let go in frame 4. Up to frame 4 the down kick skips its first frame and
    // lands sooner, 1 step against 3. Only a release in frame 6, or none at all, gives the side
    // kick.
    const Case cases[] = {
        { "let go in frame 1: down kick", 0, GIRL_ACT_DOWN_KICK, 1, 1, 2 },
        { "let go in frame 4: down kick", 3, GIRL_ACT_DOWN_KICK, 1, 1, 2 },
        { "let go in frame 5: down kick from its start", 4, GIRL_ACT_DOWN_KICK, 0, 3, 2 },
        { "let go in frame 6: side kick", 5, GIRL_ACT_SIDE_KICK, 0, 1, 3 },
        { "let go in frame 7: the wind-up runs out into the down kick from frame 1", 6, GIRL_ACT_ATTACK, 7, 2, 2 },
        { "held through: side kick", -1, GIRL_ACT_SIDE_KICK, 0, 1, 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Entity *s = Enemy(OBJ_SHAMBLER, 330.0f);
        Step(0, 0, 0, 1);
        ASSERT_EQ(g->action, GIRL_ACT_ATTACK);
        // Seven held steps after the press bring her to the wind-up's last frame, 7; the next
        // step, still holding, runs past it and picks the kick.
        int held = c.heldSteps < 0 ? 7 : c.heldSteps;
        for (int i = 0; i < held; i++) Step(0, 0, 0, 1);
        Step(0, 0, 0, c.heldSteps < 0 ? 1 : 0);
        EXPECT_EQ(g->action, c.kickAction);
        EXPECT_EQ(g->frame, c.kickFrame);
        int landed = -1;
        for (int i = 1; i <= 6 && landed < 0; i++) {
            Step(0, 0, 0, c.heldSteps < 0 ? 1 : 0);
            // The mark stays on the enemy once set, so the loop ends at the first step that shows
            // it and landed holds that step's number.
            if (s->kickDir != 0) {
                landed = i;
                EXPECT_EQ(sfxRequest[SND_KICKHIT], 1);
                EXPECT_EQ(rumbleRequest[9], 1);
            }
        }
        EXPECT_EQ(landed, c.stepsToKick);
        EXPECT_EQ(s->kickDir, c.kickDir);
    }
}

// Spike cells under her feet: each landing bounces her up and costs 35;
// the third kills her (100, 65, 30, -5).
TEST_F(GirlAttackStepTest, SpikeFloorBouncesAndKillsOnTheThirdLanding)
{
    int graphic = 0;
    // Takes the first graphic in the range with the wanted shape. If there is none, graphic stays
    // 0 and the assertion stops the test before cells are painted with it.
    for (int v = 101; v <= 156 && !graphic; v++)
        if (spikeShape[v] == 6) graphic = v;
    ASSERT_NE(graphic, 0);
    for (int x = 0; x < CombatWorld::MAP_W; x++) w.SetCell(x, CombatWorld::FLOOR_ROW - 1, TILE_SPIKES, graphic);
    g->y = FLOOR_Y - 100.0f;
    g->action = GIRL_ACT_FALL;
    // SetUp sensed her contacts on the floor; after moving her up to y 540 they have to be sensed
    // again, or she would start the fall with floor contact.
    collide_SenseContacts(g, g->x, g->y, nullptr);
    int healths[3] = {};
    int hits = 0;
    bool bounced = false;
    // Ends at the third loss of health, which also keeps hits inside healths; the 300 steps only
    // bound the wait if she stops being hurt.
    for (int step = 0; step < 300 && hits < 3; step++) {
        int before = g->health;
        Step(0, 0, 0, 0);
        if (g->health < before) {
            healths[hits++] = g->health;
            if (g->health > 0) {
                EXPECT_EQ(sfxRequest[SND_SPIKE_HIT], 1);
                EXPECT_EQ(g->action, GIRL_ACT_HURT);
            } else {
                EXPECT_EQ(sfxRequest[SND_SPIKE_DEATH], 1);
            }
        }
        // Upward speed counts only after the first landing, so it has to come from the spikes'
        // bounce.
        if (hits > 0 && g->vy < 0.0f) bounced = true;
    }
    EXPECT_TRUE(bounced);
    EXPECT_EQ(healths[0], 65);
    EXPECT_EQ(healths[1], 30);
    EXPECT_LE(healths[2], 0);
    EXPECT_EQ(hits, 3);
}

// Falling onto a spike object impales her; a fall beside it does not.
TEST_F(GirlAttackStepTest, FallOntoSpikeObjectImpales)
{
    w.SetFrames(OBJ_SPIKES, 1, 1, TestBox(-32, 31, -16, -1), TestBox(-32, 31, -16, -1));
    // Placed straight below her at the same x. Its box covers x 268 to 331 and the 16 units above
    // the floor, so her fall of 60 ends on it.
    Entity *sp = w.Add(OBJ_SPIKES, 300.0f, FLOOR_Y);
    g->y = FLOOR_Y - 60.0f;
    g->action = GIRL_ACT_FALL;
    collide_SenseContacts(g, g->x, g->y, nullptr);
    for (int step = 0; step < 40 && g->action != GIRL_ACT_IMPALED; step++) Step(0, 0, 0, 0);
    EXPECT_EQ(g->action, GIRL_ACT_IMPALED);
    EXPECT_EQ(g->refBody, sp);
    // The final health is checked as a range: from 100 she loses between 140 and 180.
    EXPECT_LE(g->health, -40);
    EXPECT_GE(g->health, -80);
}

} // namespace
