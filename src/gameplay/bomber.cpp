// bomber.cpp — the bomber's think, its update, the fuse and the blast.
//
// Two machines run side by side: the body action and the fuse (stun counts
// the blink phases left, stateTimer the steps of the current phase, dark
// counting down, lit counting up). The blast writes the entities around it
// directly, during the bomber's own update.
#include "gameplay/bomber.h"

#include <cmath>

#include "gameplay/combat.h"
#include "gameplay/enemy.h"
#include "gameplay/gib.h"
#include "gameplay/girl.h"
#include "gameplay/motion.h"
#include "gameplay/score.h"
#include "gameplay/shambler.h"
#include "gameplay/world.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/postfx.h"
#include "runtime/rand.h"
#include "runtime/rumble.h"
#include "services/audio.h"

namespace {

// A first hit takes an untouched bomber from 100 to 45, and a chain kill sets it to 10. Either
// value fails the untouched() test, so the points are not given again.
enum {
    COMBO_STEPS = 90,
    FIRST_HIT_DAMAGE = 55,
    BLAST_HEROINE_DAMAGE = 36,
    BLAST_HEROINE_STUN = 23,
    KNOCK_COUNTER = 240,
    CHAIN_HEALTH = 10,
};

// NEAR_X and NEAR_Y span a box around the bomber in which it turns from patrolling to approaching
// the heroine. BOMB_DISTANCE below is a true radius, inside which it stands still and sets its
// bomb.
constexpr float NEAR_X = 448.0f, NEAR_Y = 256.0f;
constexpr float BOMB_DISTANCE = 256.0f;
// Within BLAST_REACH a body is thrown; within BLAST_KILL it is also hurt or killed.
constexpr float BLAST_REACH = 512.0f, BLAST_KILL = 256.0f;
constexpr float PI_F = 3.14159265f;

// Kinds whose bodies close off a side in findSides; other neighbours are ignored there.
const uint32_t SIDE_BODY_KINDS = enemy_KindBit(OBJ_DASHER) | enemy_KindBit(OBJ_SHAMBLER) |
                                 enemy_KindBit(OBJ_BOMBER) | enemy_KindBit(OBJ_STABBY);
const uint32_t MOVE_LIVE_KINDS = enemy_KindBit(OBJ_SHAMBLER) | enemy_KindBit(OBJ_UPSTRIKER) |
                                 enemy_KindBit(OBJ_INERT) | enemy_KindBit(OBJ_DASHER) |
                                 enemy_KindBit(OBJ_BOMBER) | enemy_KindBit(OBJ_STABBY);

bool onFloor(const Entity *e) { return e->contacts[CONTACT_FLOOR_TOUCH] != 0; }
bool isDowned(int32_t a) { return a == BOMBER_ACT_DOWNED || a == BOMBER_ACT_DOWNED_LIT; }
bool isTumble(int32_t a) { return a == BOMBER_ACT_TUMBLE || a == BOMBER_ACT_TUMBLE_LIT; }
// Health 100 doubles as "not yet scored". The scoring paths test it first, and a hit, spikes or a
// chain kill then lower the health. A fuse that burns out by itself leaves it at 100, which
// blast() uses to pick the death sound.
bool untouched(const Entity *b) { return b->health == 100; }

// The twins of the fuse blink; actions without a twin stay.
int32_t litTwin(int32_t a)
{
    switch (a) {
    case BOMBER_ACT_IDLE: case BOMBER_ACT_WALK: case BOMBER_ACT_FALL:
    case BOMBER_ACT_TUMBLE: case BOMBER_ACT_SKID: case BOMBER_ACT_DOWNED:
        return a + 1;
    default:
        return a;
    }
}

int32_t darkTwin(int32_t a)
{
    switch (a) {
    case BOMBER_ACT_IDLE_LIT: case BOMBER_ACT_WALK_LIT: case BOMBER_ACT_FALL_LIT:
    case BOMBER_ACT_TUMBLE_LIT: case BOMBER_ACT_SKID_LIT: case BOMBER_ACT_DOWNED_LIT:
        return a - 1;
    default:
        return a;
    }
}

// The lit twin of `normal` when the bomber shows a lit action now.
int32_t twinOf(const Entity *b, int32_t normal, int32_t litSource)
{
    return b->action == litSource ? normal + 1 : normal;
}

// stun and stateTimer start equal: the first phase is dark and 15 steps long. The action is left
// as it is, so a caller that wants a new pose sets it separately.
void startFuse(Entity *b)
{
    b->stun = BOMBER_FUSE_PHASES;
    b->stateTimer = BOMBER_FUSE_PHASES;
}

// Blood at the bomb: FX_WOUND and FX_BURST pairs.
void bombBlood(Entity *b, int32_t pairs)
{
    for (int32_t i = 0; i < pairs; i++) {
        float vx, vy;
        enemy_SprayVelocity(b, &vx, &vy);
        fx_Spawn(b, FX_WOUND, b->hitOffsetX, b->hitOffsetY - 24.0f, vx, vy);
        fx_Spawn(b, FX_BURST, b->hitOffsetX, b->hitOffsetY - 24.0f, vx, vy);
    }
}

// Counted and scored once: 3 points (6 with a full meter).
void scoreBomber(Entity *b)
{
    enemy_AddPoints(b, 3);
    if (girl) girl->comboTimer = COMBO_STEPS;
    enemy_Score(b, 1, 1, 1, 1);
}

// ---- think ------------------------------------------------------------------

struct Sides {
    bool freeL = true, freeR = true;
    int32_t L = 0, R = 0, r = 0;   // floor-ahead cells of the body box
    bool box = false;
};

// Decides which ways the bomber may walk. A side starts free and is closed by a neighbour's body,
// a wall tile or missing floor. Without a body box both sides stay free and box stays false, which
// tells callers that L, R and r hold no real cells.
Sides findSides(Entity *b)
{
    Sides s;
    BodyBox bb;
    if (!collide_BodyBoxAt(b, b->x, b->y, &bb)) return s;
    s.box = true;
    enemy_EachNeighbour(grid_CellOf(b->x), grid_CellOf(b->y), [&](Entity *o) {
        if (o == b || !(SIDE_BODY_KINDS & enemy_KindBit(o->type))) return false;
        BodyBox ob;
        if (!collide_BodyBoxAt(o, o->x, o->y, &ob)) return false;
        if (!enemy_SpansOverlap(bb.top, bb.bottom, ob.top, ob.bottom)) return false;
        // A neighbour blocks a side when it straddles that edge of the box. With a box of 100 to
        // 130, a body at 120 to 150 closes the right side only.
        if (ob.left <= bb.right && bb.right < ob.right) s.freeR = false;
        if (ob.left < bb.left && bb.left <= ob.right) s.freeL = false;
        return false;
    });
    int32_t pl, pr, pb, pa;
    actor_ProbeTiles(b, &pl, &pr, &pb, &pa);
    if (pl) s.freeL = false;
    if (pr) s.freeR = false;
    // Cells are 32 units, and the row is the one just under the feet: a bottom of 319 gives 320 >>
    // 5 = row 10.
    s.r = (bb.bottom + 1) >> 5;
    s.L = bb.left >> 5;
    s.R = bb.right >> 5;
    // The floor must hold under the left edge, one cell further when moving left, and two cells
    // further when faster than 2, so that there is room to brake.
    bool leftFloor = enemy_FirmCell(s.L, s.r) && !(b->vx < 0.0f && !enemy_FirmCell(s.L - 1, s.r)) &&
                     !(b->vx < -2.0f && !enemy_FirmCell(s.L - 2, s.r));
    // The right side's floor is looked at only when the left side's floor holds; otherwise freeR
    // keeps what bodies and walls decided.
    if (!leftFloor) {
        s.freeL = false;
    } else {
        bool rightFloor = enemy_FirmCell(s.R, s.r) && !(b->vx > 0.0f && !enemy_FirmCell(s.R + 1, s.r)) &&
                          !(b->vx > 3.0f && !enemy_FirmCell(s.R + 2, s.r));
        if (!rightFloor) s.freeR = false;
    }
    return s;
}

// With both sides free it keeps going right only if it already moves right, so a standing bomber
// sets off to the left. With one side free it never reverses at speed: walking left into a wall
// gives moveX 0 first, and 1 only once vx is exactly 0.
void patrol(Entity *b, const Sides &s)
{
    bool right = b->facing == 1, moving = b->vx != 0.0f;
    if (s.freeL && s.freeR) b->moveX = right && moving ? 1 : -1;
    else if (s.freeR) b->moveX = (right || !moving) ? 1 : 0;
    else if (s.freeL) b->moveX = (!right || !moving) ? -1 : 0;
    else b->moveX = 0;
}

// Overrides the intent chosen before it, since braking on ice is weak: it steers back when any of
// the three cells ahead lacks floor. The first match wins, so the left edge goes before the right.
// It needs valid cells, hence the s.box test in the caller.
void iceRules(Entity *b, const Sides &s)
{
    auto firm = [&](int32_t c) { return enemy_FirmCell(c, s.r); };
    if (!firm(s.L)) b->moveX = 1;
    else if (b->vx < 0.0f && (!firm(s.L - 1) || !firm(s.L - 2) || !firm(s.L - 3))) b->moveX = 1;
    else if (!firm(s.R)) b->moveX = -1;
    else if (b->vx > 0.0f && (!firm(s.R + 1) || !firm(s.R + 2) || !firm(s.R + 3))) b->moveX = -1;
}

// ---- the blast --------------------------------------------------------------

// A push away from the blast that always throws upward: a y part above -5
// becomes (17 in the push's x direction, -5).
void upwardPush(float scale, float ux, float uy, float *vx, float *vy)
{
    // y grows downward, so above -5 means too little lift. Scale 40 with (0.8, -0.6) gives (32,
    // -24) and stays; scale 20 with (1, 0.1) gives y = 2 and becomes (17, -5). An x of exactly 0
    // is thrown to the left.
    float x = scale * ux, y = scale * uy;
    if (y > -5.0f) {
        x = x > 0.0f ? 17.0f : -17.0f;
        y = -5.0f;
    }
    *vx = x;
    *vy = y;
}

// Loose gibs within 512 units are thrown again and shed blood afresh; one
// that ends up inside a wall is gone.
void blastGibs(Entity *b)
{
    for (int32_t i = 0; i < GIB_POOL_SIZE; i++) {
        Entity *g = &gibPool[i];
        // Health 0 marks a slot that is not in use.
        if (g->health == 0) continue;
        float dx = g->x - b->x, dy = g->y - b->y;
        // Compares squares to spare the root: 262144 is 512 * 512.
        if (!(dx * dx + dy * dy < 262144.0f)) continue;
        // Drawn one by one into locals, because C++ does not fix the order in which calls inside
        // one argument list run.
        int32_t r1 = rand_Next();
        int32_t r2 = rand_Next();
        int32_t r3 = rand_Next();
        int32_t r4 = rand_Next();
        int32_t r5 = rand_Next();
        // For draws of 0 to 32767 this renews the health to between 100 and 128.
        g->health = 100 + (28 * r1) / 32767;
        float ux, uy;
        enemy_Direction(dx, dy, &ux, &uy);
        g->vx = 40.0f * ux;
        g->vy = 40.0f * uy;
        if (g->spikeContacts[0] || g->spikeContacts[1] || g->spikeContacts[2] || g->spikeContacts[3])
            gib_Move(g, g->vx, g->vy, g->x, g->y);
        g->angle = 0.0f;
        // The factor runs from -0.1 to -0.05, so the thrown gibs all spin the same way.
        g->spin = (0.05f * (float)r2 / 32767.0f - 0.1f) * PI_F;
        float s = 3.0f + (float)r5 / 32767.0f;
        const float c45 = 0.70710677f;
        fx_Spawn(g, FX_GIB_TRAIL, g->vx, g->vy, 4.0f * s * c45 * (float)r4 / 32767.0f,
                 -4.0f * s * c45 * (float)r3 / 32767.0f);
        for (int k = 0; k < 4; k++) g->spikeContacts[k] = 0;
        // Contacts are sensed afresh at the place the gib has now, after the possible move above;
        // an overlap on any side ends the gib.
        collide_SenseContacts(g, g->x, g->y, nullptr);
        const int32_t *c = g->contacts;
        if (c[CONTACT_CEIL_OVERLAP] || c[CONTACT_FLOOR_OVERLAP] || c[CONTACT_LEFT_OVERLAP] || c[CONTACT_RIGHT_OVERLAP])
            g->health = 0;
        else if (i % 2 == 0)
            fx_Spawn(g, FX_GIB_BURST, 0.0f, 0.0f, g->vx, g->vy);
    }
}

// The throw applies anywhere within reach, even while she is stunned or dead; the damage has its
// own, stricter test below.
void blastHeroine(Entity *b, Entity *g, float d, float ux, float uy)
{
    if (!(d < BLAST_REACH)) return;
    rumbleRequest[3] = 1;
    upwardPush(20.0f, ux, uy, &g->vx, &g->vy);
    // Floor contact and both feet are cleared and she is lifted 8 units, so that she counts as
    // airborne.
    g->contacts[CONTACT_FLOOR_TOUCH] = 0;
    g->footLeft = 0;
    g->footRight = 0;
    enemy_SetAction(g, GIRL_ACT_HURT_AIR);
    g->y -= 8.0f;
    g->moveX = 0;
    g->moveY = 0;
    // A stun still running shields her from damage, so a second bomb going off right after the
    // first throws her without hurting her again.
    if (d < BLAST_KILL && g->health > 0 && g->stun == 0) {
        rumbleRequest[11] = 1;
        g->health -= BLAST_HEROINE_DAMAGE;
        g->stun = BLAST_HEROINE_STUN;
        sfx_Request(b, g->health <= 0 ? SND_GIRLDEATH : SND_GIRLHIT);
    }
}

// A victim killed outright: points, the combo hand-off and out of the world.
void blastKill(Entity *b, Entity *o, int32_t points)
{
    // Points and score are taken from the victim before it is removed. The sound is requested on
    // the blasting bomber, which stays in the world until its animation ends.
    enemy_AddPoints(o, points);
    if (girl) girl->comboTimer = COMBO_STEPS;
    enemy_Score(o, 1, 1, 1, 1);
    sfx_Request(b, SND_HIT_IMPACT);
    entity_Remove(o);
}

// Most kinds are first thrown, then killed if also within the kill radius. The upstriker reacts to
// the kill radius only, and switches flip inside that same 256 units.
void blastBody(Entity *b, Entity *o, float d, float dx, float dy, float ux, float uy)
{
    bool reach = d < BLAST_REACH, kill = d < BLAST_KILL;
    switch (o->type) {
    case OBJ_SHAMBLER:
        if (!reach) return;
        o->active = 1;
        if (o->health > 0) {
            upwardPush(40.0f, ux, uy, &o->vx, &o->vy);
            enemy_SetAction(o, SHAMBLER_ACT_KNOCKED);
            o->counter = KNOCK_COUNTER;
        }
        if (kill) {
            enemy_AddPoints(o, 1);
            if (girl) girl->comboTimer = COMBO_STEPS;
            enemy_Score(o, 1, 1, 1, 1);
            // The divisor is at least 160, which avoids dividing by zero and softens the throw
            // close by: dx = 80, dy = 0 gives a speed of 20 instead of 40.
            float m = d > 160.0f ? d : 160.0f;
            enemy_Gib(o, 40.0f * dx / m, 40.0f * dy / m);
            o->health = 0;
            sfx_Request(b, SND_HIT_IMPACT);
            entity_Remove(o);
        }
        return;
    case OBJ_GHOST:
        if (!reach) return;
        o->active = 1;
        enemy_SetAction(o, 42);
        o->counter = 60;
        o->vx = 40.0f * ux;
        o->vy = 40.0f * uy;
        if (kill) {
            o->health = 0;
            blastKill(b, o, 1);
        }
        return;
    case OBJ_DASHER:
    case OBJ_STABBY:
        if (!reach) return;
        o->active = 1;
        upwardPush(40.0f, ux, uy, &o->vx, &o->vy);
        enemy_SetAction(o, 42);
        o->counter = KNOCK_COUNTER;
        if (kill) {
            if (o->type == OBJ_STABBY) sfx_Request(b, SND_BOMBER_DEATH);
            o->health = -10;
            enemy_SetAction(o, 42);
            o->stun = 15;
            enemy_Splatters(b, 5, o->x, o->y);
            blastKill(b, o, 3);
        } else {
            sfx_Request(o, SND_BOMBER_KICKED);
        }
        return;
    case OBJ_BOMBER:
        // A bomber already exploding is left alone, so two neighbours cannot restart each other's
        // blast.
        if (!reach || o->action == BOMBER_ACT_EXPLODE) return;
        // The tally is the depth in the chain: one more than that of the bomber that set this one
        // off.
        o->hitTally = b->hitTally + 1;
        o->active = 1;
        // A running fuse is not rewound by the throw; only a bomber without one gets a fresh fuse.
        if (o->stun == 0) startFuse(o);
        upwardPush(40.0f, ux, uy, &o->vx, &o->vy);
        // Lifted off the floor with present and previous contact cleared, because the tumble ends
        // as soon as floor contact is seen.
        o->y -= 1.0f;
        o->contacts[CONTACT_FLOOR_TOUCH] = 0;
        o->prevContacts[CONTACT_FLOOR_TOUCH] = 0;
        if (untouched(b)) enemy_SetAction(o, o->stateTimer < 0 ? BOMBER_ACT_TUMBLE_LIT : BOMBER_ACT_TUMBLE);
        if (kill) {
            // Must come before the health drops to CHAIN_HEALTH, or the kill would go unscored.
            if (untouched(o)) {
                sfx_Request(o, SND_BOMBER_DEATH);
                scoreBomber(o);
            }
            o->health = CHAIN_HEALTH;
            enemy_SetAction(o, BOMBER_ACT_EXPLODE);
            startFuse(o);
            enemy_Splatters(b, 5, o->x, o->y);
        } else {
            sfx_Request(o, SND_BOMBER_KICKED);
        }
        return;
    case OBJ_UPSTRIKER:
        if (!kill || o->action == 46) return;
        o->health = -10;
        enemy_SetAction(o, 41);
        enemy_Splatters(b, 5, o->x, o->y);
        blastKill(b, o, 1);
        return;
    case OBJ_FLOOR_SWITCH:
    case OBJ_WALL_SWITCH:
        // 65536 is 256 * 256, the kill radius squared; moveY holds the switch's state and toggles
        // between 0 and 1.
        if (dx * dx + dy * dy < 65536.0f) o->moveY = o->moveY == 0 ? 1 : 0;
        return;
    default:
        return;
    }
}

void blast(Entity *b, const EnemyWork *w)
{
    sfx_Request(b, SND_EXPLOSION);
    // Still untouched means no hit or chain has played the death sound for this bomber yet.
    if (untouched(b)) sfx_Request(b, SND_BOMBER_DEATH);
    explosionTimer = 0.0f;
    explosionPos = FxPoint{ b->x, b->y - 27.0f };
    blastGibs(b);
    // The walk takes each cell's next link before the visit, so a victim
    // removed in its visit does not end the walk.
    enemy_EachNeighbour(grid_CellOf(w->x), grid_CellOf(w->y), [&](Entity *o) {
        if (o == b) return false;
        float dx = o->x - b->x, dy = o->y - b->y;
        float d = sqrtf(dx * dx + dy * dy);
        float ux, uy;
        enemy_Direction(dx, dy, &ux, &uy);
        if (o->type == OBJ_GIRL) blastHeroine(b, o, d, ux, uy);
        else blastBody(b, o, d, dx, dy, ux, uy);
        return false;
    });
}

// The explosion, every step of its animation. Returns true when the bomber
// has left the world.
bool explosionStep(Entity *b, EnemyWork *w)
{
    // The working speed is cleared every step, so the explosion hangs where it began;
    // bomber_Update also leaves out gravity for it.
    w->v.vx = 0.0f;
    w->v.vy = 0.0f;
    // From a tally of 0 for the first bomb, the third in a chain has 2 and the fifth has 4.
    if (b->hitTally > 1) badge_Award(BADGE_CHAIN_3_BOMBS);
    if (b->hitTally > 3) badge_Award(BADGE_CHAIN_5_BOMBS);
    // In slow motion frame 3 shows tick 0 for several steps; aiTimer marks
    // the blast as done so it fires once.
    if (b->frame == BOMBER_BLAST_FRAME && b->frameTicks == 0 && b->aiTimer == 0) {
        b->aiTimer = 1;
        blast(b, w);
    }
    if (anim_StepHold(b)) {
        score_RegisterHit(b, 1, 0, 1, 1);
        entity_Remove(b);
        b->health = 0;
        // Tells bomber_Update to stop at once, so that a removed bomber is not moved or linked
        // again.
        return true;
    }
    return false;
}

// ---- update pieces ------------------------------------------------------------

void fuseStep(Entity *b)
{
    if (b->stun <= 0 || b->action == BOMBER_ACT_EXPLODE) return;
    // angle holds stateTimer with its fraction, so slow motion can count in parts of a step. When
    // the two disagree a new phase or fuse was set, and angle is loaded from it.
    if (math_TruncF(b->angle) != b->stateTimer) b->angle = (float)b->stateTimer;
    bool changed = false;
    if (b->stateTimer > 0) {
        b->angle -= timeScale;
        b->stateTimer = math_TruncF(b->angle);
        // A phase ends here and the next is one step shorter, with its sign telling dark from lit.
        // At full speed: 15 dark, 14 lit, 13 dark, down to 1 dark, 120 steps in all.
        if (b->stateTimer == 0) {
            b->action = litTwin(b->action);
            b->stun -= 1;
            b->stateTimer = -b->stun;
            changed = true;
        }
    } else if (b->stateTimer < 0) {
        b->angle += timeScale;
        b->stateTimer = math_TruncF(b->angle);
        if (b->stateTimer == 0) {
            sfx_Request(b, SND_BOMBCOUNTDOWN);
            b->action = darkTwin(b->action);
            b->stun -= 1;
            b->stateTimer = b->stun;
            changed = true;
        }
    }
    // Only the flip that uses up the last phase sets off the bomb.
    if (!changed || b->stun != 0) return;
    if (!isDowned(b->action)) bombBlood(b, 5);
    if (untouched(b)) scoreBomber(b);
    enemy_SetAction(b, BOMBER_ACT_EXPLODE);
}

// Returns true when the update ends here.
bool actionStep(Entity *b, EnemyWork *w)
{
    MoveRecord &v = w->v;
    int32_t a = b->action;
    switch (a) {
    case BOMBER_ACT_IDLE:
    case BOMBER_ACT_IDLE_LIT:
        anim_Step(b);
        move_IceCoast(&v.vx, b);
        if (b->lastMoveX != 0) {
            move_Accelerate(&v.vx, b);
            enemy_SetAction(b, twinOf(b, BOMBER_ACT_WALK, BOMBER_ACT_IDLE_LIT));
        }
        move_StartFall(b);
        break;
    case BOMBER_ACT_WALK:
    case BOMBER_ACT_WALK_LIT:
        anim_Step(b);
        if (b->lastMoveX != 0) move_Accelerate(&v.vx, b);
        else enemy_SetAction(b, twinOf(b, BOMBER_ACT_SKID, BOMBER_ACT_WALK_LIT));
        move_StartFall(b);
        break;
    case BOMBER_ACT_SKID:
    case BOMBER_ACT_SKID_LIT:
        anim_StepThen(b, a == BOMBER_ACT_SKID ? BOMBER_ACT_IDLE : BOMBER_ACT_IDLE_LIT);
        move_Decelerate(&v.vx, b);
        move_StartFall(b);
        break;
    case BOMBER_ACT_KNOCKED:
        // Written directly, so the frame is kept; the tumble's own code runs from the next step.
        b->action = BOMBER_ACT_TUMBLE;
        break;
    case BOMBER_ACT_TUMBLE:
    case BOMBER_ACT_TUMBLE_LIT:
        // Being thrown into the air lights the bomb if no phase is running. Landing goes back to
        // idle, but the fuse burns on.
        if (!onFloor(b) && b->stateTimer == 0) startFuse(b);
        anim_StepHold(b);
        if (onFloor(b)) enemy_SetAction(b, a == BOMBER_ACT_TUMBLE ? BOMBER_ACT_IDLE : BOMBER_ACT_IDLE_LIT);
        else hazard_CheckSpikes(b);
        break;
    case BOMBER_ACT_FALL:
    case BOMBER_ACT_FALL_LIT:
        anim_StepHold(b);
        if (onFloor(b)) enemy_SetAction(b, a == BOMBER_ACT_FALL ? BOMBER_ACT_IDLE : BOMBER_ACT_IDLE_LIT);
        else hazard_CheckSpikes(b);
        break;
    case BOMBER_ACT_DOWNED:
    case BOMBER_ACT_DOWNED_LIT:
        anim_Step(b);
        // On ice a downed body is not braked and keeps sliding.
        if (onFloor(b) && !b->onIce) move_Decelerate(&v.vx, b);
        break;
    case BOMBER_ACT_EXPLODE:
        return explosionStep(b, w);
    default:
        break;
    }
    return false;
}

void kickReaction(Entity *b, EnemyWork *w)
{
    // The kick is taken even while exploding, but then has no other effect.
    enemy_TakeKick(b);
    if (b->action == BOMBER_ACT_EXPLODE) return;
    Entity *g = girl;
    if (untouched(b)) sfx_Request(b, SND_BOMBER_KICKED);
    // A negative stateTimer means a lit phase, so the tumble starts in the matching twin and the
    // blink stays in step.
    if (!isDowned(b->action)) enemy_SetAction(b, b->stateTimer < 0 ? BOMBER_ACT_TUMBLE_LIT : BOMBER_ACT_TUMBLE);
    // A side kick sends it straight up at 30; any other kick sends it 20 sideways, the way she
    // faces, and 20 up.
    bool side = g && g->action == GIRL_ACT_SIDE_KICK;
    float vx = side ? 0.0f : 20.0f;
    float vy = side ? -30.0f : -20.0f;
    if (g && g->facing == 0) vx = -vx;
    w->v.vx = vx;
    w->v.vy = vy;
}

void debris(Entity *b)
{
    // Without a body box in the current frame, the offsets stay 0 and the debris starts from the
    // bomber's own position.
    const SpriteFrame *f = frames_Get(b->type, b->action, b->frame);
    float x1 = 0.0f, y1 = 0.0f;
    if (f && f->bodyBox.present) {
        x1 = (float)f->bodyBox.x1;
        y1 = (float)f->bodyBox.y1;
    }
    for (int i = 0; i < 2; i++) {
        int32_t a = rand_Next();
        int32_t bb = rand_Next();
        int32_t c = rand_Next();
        float lift = (float)((21 * c) / 32767);
        float y = b->y + y1 + (i == 0 ? -8.0f : 32.0f) - lift;
        fx_Spawn(b, FX_DEBRIS, b->x + x1, y, 3.0f + 3.0f * (float)bb / 32767.0f, -(3.0f + 3.0f * (float)a / 32767.0f));
    }
}

// The first hit scores, knocks down and lights the fuse, so the body still blows up later. Further
// hits only throw off debris and take no health.
void hitReaction(Entity *b, EnemyWork *w, bool wasOnFloor)
{
    Entity *g = girl;
    if (untouched(b)) {
        sfx_Request(g, SND_HIT_COMBO_UP);
        sfx_Request(g, SND_BOMBER_DEATH);
        // Must be tested before the action changes to downed below, which would hide the tumble.
        if (isTumble(b->action) && g && !onFloor(g)) badge_Award(BADGE_AIR_BOMBER_KILL);
        scoreBomber(b);
        enemy_SetAction(b, BOMBER_ACT_DOWNED);
        // Straight up when there is no heroine to push away from.
        float ux = 0.0f, uy = -1.0f;
        if (g) enemy_Direction(b->x - g->x, b->y - g->y, &ux, &uy);
        w->v.vx = 4.0f * ux;
        w->v.vy = 0.05f * uy;
        if (b->stun == 0) startFuse(b);
        b->health -= FIRST_HIT_DAMAGE;
        b->pendingHits = 0;
        bombBlood(b, 3);
    } else {
        debris(b);
    }
    // In slow motion below half speed, with both in the air, this replaces the sideways speed set
    // above with one along her facing.
    if (timeScale < 0.5f && !wasOnFloor && g && !onFloor(g))
        w->v.vx = 20.0f * g->knockSpeed * (g->facing ? 1.0f : -1.0f);
    b->hitDir = 0;
}

// After a saw or spike cells: knocked down for good at health 1.
void knockDown(Entity *b)
{
    enemy_SetAction(b, BOMBER_ACT_DOWNED);
    // Health 1 is no longer untouched, yet stays above 0, where bomber_Update would unlink the
    // body, and below 0, where it would explode at once.
    b->health = 1;
}

bool subStepSpikes(Entity *b)
{
    hazard_CheckSpikes(b);
    return false;
}

// The two sets differ only in their second field; bomber_Update takes the tumbling one for the
// dark tumble alone.
const EnemyMoveRules MOVE_RULES_UPRIGHT = { MOVE_LIVE_KINDS, 1, subStepSpikes };
const EnemyMoveRules MOVE_RULES_TUMBLING = { MOVE_LIVE_KINDS, 0, subStepSpikes };

}   // namespace

void bomber_Register()
{
    world_SetThink(OBJ_BOMBER, bomber_Think);
    world_SetUpdate(OBJ_BOMBER, bomber_Update);
}

void bomber_Think(Entity *b)
{
    if (!b->active || isDowned(b->action) || b->action == BOMBER_ACT_EXPLODE) return;
    Entity *g = girl;
    // With param 1 it makes no walk or bomb intents of its own.
    if (b->param == 1) {
        actor_WakeInRadius(b, 8);
        return;
    }
    if (!g) return;
    Sides s = findSides(b);
    float dx = g->x - b->x, dy = g->y - b->y;
    // Once attack is set it stays in this branch even if the heroine runs away.
    if ((fabsf(dx) < NEAR_X && fabsf(dy) < NEAR_Y) || b->attack) {
        b->moveY = 0;
        BodyBox bb, hb;
        bool boxes = s.box && collide_BodyBoxAt(b, b->x, b->y, &bb) && collide_BodyBoxAt(g, g->x, g->y, &hb);
        // Closes in until the two boxes overlap sideways, and stops short where findSides closed
        // that side.
        if (boxes && bb.right < hb.left) b->moveX = s.freeR ? 1 : 0;
        else if (boxes && hb.right < bb.left) b->moveX = s.freeL ? -1 : 0;
        else b->moveX = 0;
        if (sqrtf(dx * dx + dy * dy) < BOMB_DISTANCE) {
            b->moveX = 0;
            b->moveY = 0;
            b->jump = 0;
            // Asked for only while no fuse burns; bomber_Update turns the request into a fuse.
            if (b->stun == 0) b->attack = 1;
        }
        // latchFlag makes the sound play once per approach; it is cleared when the bomber goes
        // back to patrolling.
        if (!b->attack && !b->latchFlag) {
            sfx_Request(b, SND_BOMBER_ACTIVATED);
            b->latchFlag = 1;
        }
    } else {
        b->latchFlag = 0;
        patrol(b, s);
    }
    if (b->onIce && s.box) iceRules(b, s);
}

// Runs in a fixed order: fuse, gravity, the action, then kicks and hits, which override the speed
// the action chose, then saws and spikes, and the movement last. An early return means the bomber
// left the world or the rest of the step is not wanted.
void bomber_Update(Entity *b)
{
    if (!enemy_WakeOrRemove(b, SND_BOMBER_ACTIVATED)) return;

    EnemyWork w;
    enemy_Begin(b, &w);
    bool wasOnFloor = onFloor(b);
    // A hurt bomber's stored speed is the time-scaled one; the working speed is not.
    if (b->health < 100 && timeScale > 0.0f) w.v.vx = b->vx / timeScale;
    enemy_Latch(b);
    // Checked before startFuse below sets stun, so the sound comes only in the step that lights
    // the bomb.
    if (b->attack && untouched(b) && b->stun == 0) sfx_Request(b, SND_BOMBER_SETBOMB);

    bool skid = b->action == BOMBER_ACT_SKID || b->action == BOMBER_ACT_SKID_LIT;
    // A skidding bomber keeps its facing until it has stopped.
    if (!skid) {
        if (b->lastMoveX == 1) b->facing = 1;
        else if (b->lastMoveX == -1) b->facing = 0;
    }
    if (b->counter > 0) b->counter -= 1;

    fuseStep(b);

    if (b->action != BOMBER_ACT_EXPLODE) {
        w.v.vy += b->riseGravity;
        if (w.v.vy > b->maxFall) w.v.vy = b->maxFall;
    }
    // Comes after fuseStep, so a fuse lit here starts counting in the next step.
    if (b->attack && b->stun == 0) startFuse(b);

    if (actionStep(b, &w)) return;

    if (b->kickDir != 0) kickReaction(b, &w);
    if (b->hitDir != 0) hitReaction(b, &w, wasOnFloor);

    // Remembered before the saw test: an explode action found afterwards must come from the saw,
    // and is turned into a knock-down with a burning fuse.
    bool exploding = b->action == BOMBER_ACT_EXPLODE;
    if (!exploding && !isDowned(b->action)) {
        hazard_SawContact(b, &w.x, &w.y, &w.v);
        if (b->action == BOMBER_ACT_EXPLODE) {
            enemy_Splatters(b, 5, b->x, b->y);
            knockDown(b);
            if (b->stateTimer == 0) startFuse(b);
        }
    }

    if (b->action == BOMBER_ACT_TUMBLE && actor_BowlOver(b, &w.v)) return;

    const int32_t *k = b->spikeContacts;
    if ((k[0] || k[1] || k[2] || k[3]) && b->action != BOMBER_ACT_EXPLODE) {
        // A body already down is neither scored nor splattered again; it only gets a fuse if none
        // is running.
        if (!isDowned(b->action)) {
            enemy_Splatters(b, 5, b->x, b->y);
            if (untouched(b)) scoreBomber(b);
            knockDown(b);
        }
        if (b->stateTimer == 0) startFuse(b);
    }

    if (b->platform) hazard_CheckSpikes(b);

    b->prevVx = b->vx;
    b->prevVy = b->vy;
    // The fuse blink alone does not count as a change of pose for the
    // fall-back of the movement.
    if (isDowned(entityPrev.action) && isDowned(b->action) && entityPrev.action != b->action && w.v.vx == 0.0f)
        entityPrev.action = b->action;
    enemy_MoveWalker(b, &w, b->action == BOMBER_ACT_TUMBLE ? &MOVE_RULES_TUMBLING : &MOVE_RULES_UPRIGHT);

    if (!onFloor(b)) comboHold = 1;
    // Health below 0 skips the rest of the fuse and explodes at once.
    if (b->health < 0) {
        b->stun = 0;
        b->stateTimer = 0;
        enemy_SetAction(b, BOMBER_ACT_EXPLODE);
    } else if (b->health == 0) {
        grid_Unlink(b);
    }
    // Keeps it from rising into the topmost 32 units, one cell high.
    if (b->y < 32.0f) b->y = 32.0f;
}
