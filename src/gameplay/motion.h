// motion.h — the movement routines and the contact model every walking,
// jumping and flying actor shares: horizontal speed shaping, the jump arc,
// landings, contact sensing against tiles, spikes, doors, platforms and
// bodies, the walker step that settles an actor at a new position, body
// collisions, bowling and the wake tests.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"

// The velocity a caller hands to the walker and the jump arc; the routines
// change it in place.
struct MoveRecord {
    float vx, vy;
};

// A body box placed at a truncated position, world units, edges inclusive.
struct BodyBox {
    int32_t left, right, top, bottom;
};

// Services of later modules that motion calls. Each stays null until the
// module that owns it fills it in; a null hook does nothing (run state).
struct MotionHooks {
    // A one-shot sound requested from an emitter (sound index of the audio module).
    void (*soundRequest)(Entity *emitter, int32_t sound);
    // A body torn into gibs that inherit (vx, vy).
    void (*gibBurst)(Entity *body, float vx, float vy);
    // A scored hit; flags in the order timed, doubled, kill, bigKill.
    void (*scoreRegisterHit)(Entity *e, int32_t timed, int32_t doubled, int32_t kill, int32_t bigKill);
    // The blood meter (GIRL_POWER); null reads as an empty meter.
    int32_t (*girlPower)();
    // 1 while victim has not yet been resolved in attacker's current swing
    // (its hit-log entry differs from the attacker's serial). Null answers 0,
    // which is what cleared attack tables give.
    int32_t (*swingIsFresh)(const Entity *attacker, const Entity *victim);
};
extern MotionHooks motionHooks;

// Sound indexes motion requests.
enum {
    MOTION_SND_DOUBLEJUMP = 5,
    MOTION_SND_JUMP = 9,
    MOTION_SND_LAND = 10,
};

// The body box of e's current frame placed at (x, y), edges by facing.
// False when the frame has no body box.
bool collide_BodyBoxAt(const Entity *e, float x, float y, BodyBox *out);
bool collide_BoxesMeet(const BodyBox &a, const BodyBox &b);   // intersect, edges inclusive
// The body and attack boxes of e's current pose at its own position, as
// collide_BodyBoxAt(e, e->x, e->y) would give them (the attack box from the
// attack frame box the same way). Between collide_BeginPass and
// collide_EndPass each is worked out once per pose of an entity of
// entityArray and kept until its position, kind, action, frame or facing
// changes; the frame tables must not change in between.
struct PoseBoxes {
    BodyBox body, attack;
    bool hasBody, hasAttack;
};
const PoseBoxes *collide_PoseOf(const Entity *e);
// collide_BodyBoxAt(e, e->x, e->y, out) through collide_PoseOf.
inline bool collide_BodyBoxHere(const Entity *e, BodyBox *out)
{
    const PoseBoxes *p = collide_PoseOf(e);
    if (p->hasBody) *out = p->body;
    return p->hasBody;
}
void collide_BeginPass();   // a world pass starts: every kept pose is forgotten
void collide_EndPass();     // boxes are worked out afresh at every call again
// Within a pass: a box, placed at e's truncated position, that holds every
// edge of every body and attack box any frame of e's kind can give it, so
// that a walk can pass by an entity this box shows out of reach without
// reading its pose. False outside a pass, for kinds outside the object
// kinds, and when the kind has no box at all (*empty then says which).
bool collide_ReachOf(const Entity *e, BodyBox *out, bool *empty);
// The offsets of collide_ReachOf for a kind (a box of offsets from the
// truncated position); false as collide_ReachOf is, *empty likewise.
bool collide_KindReach(int32_t kind, BodyBox *offsets, bool *empty);
// A reach box that cannot meet b (collide_BoxesMeet of b and any box inside it is false).
inline bool collide_ReachMisses(const BodyBox &reach, const BodyBox &b)
{
    return reach.right < b.left || reach.left > b.right || reach.bottom < b.top || reach.top > b.bottom;
}

// Horizontal speed; v is the caller's working speed.
void move_Accelerate(float *v, Entity *e);   // toward the latched x intent, capped
void move_Decelerate(float *v, Entity *e);   // braking without intent; keeps a glide on ice
void move_IceCoast(float *v, Entity *e);     // sliding without input on ice; 0 elsewhere
void move_IceBoost(float *v, Entity *e);     // on ice: at least a quarter of maxSpeed, pushed by facing
void move_AirSteer(float *v, Entity *e);     // control in the air; nothing while stunned

// Vertical speed and pose changes.
void move_JumpArc(Entity *e, MoveRecord *rec);  // vertical speed of a jump or gravity
void girl_StartJump(Entity *e);              // jump start, or a drop through the platform underfoot
void girl_DoubleJump(Entity *e);             // the second jump while one is left
void girl_CheckCrouch(Entity *e);            // down held: crouch
void girl_CheckWallSlide(Entity *e);         // a grabbable wall: catch it
void move_StartFall(Entity *e);              // re-arm the double jump; fall without floor
void move_Land(Entity *e, MoveRecord *rec);  // landing on a floor touch

// Fills e's contact fields for its body box at (x, y); chain is a chainNext
// chain of bodies (may be null).
void collide_SenseContacts(Entity *e, float x, float y, Entity *chain);

// Moves e to (x, y) with full collision resolution. rec is scaled by
// timeScale and its blocked components cleared; saved holds the pose of the
// start of the update (entityPrev); (prevX, prevY, prevVx, prevVy) are e's
// position and velocity then, to fall back to. The caller unlinks e from its
// grid cell before and relinks it after.
void move_StepWalker(Entity *e, MoveRecord *rec, const Entity *saved, float x, float y,
                     float prevX, float prevY, float prevVx, float prevVy);
// Puts back the saved pose with the given position and velocity, takes the
// previous contacts again and sets *restored.
void actor_RestorePose(Entity *e, float x, float y, float vx, float vy, const Entity *saved,
                       int32_t *restored);

// 1 when e is stopped by a body of the chain or stands in a live attack box.
int32_t actor_CollideBodies(Entity *e, Entity *chain);
// A member of a body chain with its boxes worked out on first use, for a
// caller that tests one unchanging chain at several sub-steps.
struct BodyProbe {
    Entity *o;
    int32_t kind, baseX, baseY;   // o's kind and truncated position, for collide_ReachProbes
    BodyBox attack, body;
    BodyBox reach;                // see collide_ReachOf; used while hasReach
    uint8_t known, skip, hasAttack, hasBody, hasReach;
};
// Within a pass: each probe's reach box from its kind, baseX and baseY, as
// collide_ReachOf would give it for its member (hasReach 0 where that has
// none); outside a pass every hasReach is 0.
void collide_ReachProbes(BodyProbe *probes, int32_t count);
// collide_ReachProbes for one probe; false when its reach box misses window
// (true without a reach box).
bool collide_ProbeInReach(BodyProbe *p, const BodyBox &window);
// actor_CollideBodies over the chain's members laid out in chain order, while
// none of them moves, changes frame or facing between the calls. With a
// window, the probes may leave out the members whose reach box misses it;
// a body box of e outside the window is then tested against the whole chain.
int32_t actor_CollideProbes(Entity *e, BodyProbe *probes, int32_t count, const BodyBox *window, Entity *chain);
// A knocked-back e flying into enemies knocks them down; 1 when e itself died.
int32_t actor_BowlOver(Entity *e, const MoveRecord *rec);

// Wake tests against the heroine's position.
void    actor_WakeInRadius(Entity *e, int32_t radiusTiles);  // dormant-by-distance wake
int32_t actor_ActivateNear(Entity *e);                       // the ghost's wake; returns active
int32_t actor_CheckActive(Entity *e);                        // walkers: 1 when updated this step
// Each flag 1 when a non-empty cell lies 24 to 24 + maxSpeed units beyond
// that side of the body box, else 0.
void actor_ProbeTiles(Entity *e, int32_t *left, int32_t *right, int32_t *below, int32_t *above);
