// shambler.cpp — the shambler's think, its update and its action switch.
//
// The update is the model every walking enemy follows (enemy.h holds the
// shared steps): begin, spikes, latch, turn, gravity, the action step, hits
// and kicks, hazards, movement, scoring. A step that removes the shambler
// from the world ends the update at once.
#include "gameplay/shambler.h"

#include <cmath>

#include "gameplay/combat.h"
#include "gameplay/enemy.h"
#include "gameplay/girl.h"
#include "gameplay/motion.h"
#include "gameplay/score.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "graphics/postfx.h"
#include "services/audio.h"

namespace {

enum {
    // A cooldown set to 30 takes 28 thinks to fall to 2. The next think brings it to 1, the value
    // at which a normal shambler may strike, so one decision comes on every 29th think.
    THINK_RHYTHM = 30,        // steps between strike decisions
    STRIKE_HIT_COOLDOWN = 150,
    ALERT_STEPS = 180,        // running and lunging after a downward kick
    COMBO_STEPS = 90,
    CROUCH_HOLD = 15,
    DOWNED_STEPS = 180,
    // Each step on the floor in SHAMBLER_ACT_KNOCKED adds 1, so a blow at -60 needs 59 steps to
    // reach -1 and stand up. A value of 0 there means something else: the shambler goes down for
    // DOWNED_STEPS.
    HIT_RECOVERY = -60,       // counter after a hit; counts up toward -1
    REACH_FRAME = 13,
    LOW_REACH_FRAME = 14,
    DIE_LAST_FRAME = 8,
};

// Distances are world units between the two positions, with 32 units to a map cell: 256 is 8 cells
// and 160 is 5.
constexpr float BAND_DISTANCE = 256.0f;
constexpr float STRIKE_DISTANCE = 160.0f;
constexpr float LUNGE_DISTANCE = 102.0f;

// Kinds that block a patrol, and kinds that stand between a strike and her.
constexpr uint32_t PATROL_ANY_KINDS = enemy_KindBit(OBJ_UPSTRIKER) | enemy_KindBit(OBJ_BOMBER) |
                                      enemy_KindBit(OBJ_STABBY) | enemy_KindBit(OBJ_BREAKABLE_DOOR) |
                                      enemy_KindBit(OBJ_DOOR_V);
constexpr uint32_t REACH_BLOCK_KINDS = enemy_KindBit(OBJ_STABBY) | enemy_KindBit(OBJ_SHAMBLER) |
                                       enemy_KindBit(OBJ_BOMBER) | enemy_KindBit(OBJ_UPSTRIKER) |
                                       enemy_KindBit(OBJ_BREAKABLE_DOOR) | enemy_KindBit(OBJ_DOOR_V);
constexpr uint32_t MOVE_LIVE_KINDS = enemy_KindBit(OBJ_SHAMBLER) | enemy_KindBit(OBJ_UPSTRIKER) |
                                     enemy_KindBit(OBJ_INERT) | enemy_KindBit(OBJ_DASHER) |
                                     enemy_KindBit(OBJ_BOMBER) | enemy_KindBit(OBJ_STABBY);

bool onFloor(const Entity *e) { return e->contacts[CONTACT_FLOOR_TOUCH] != 0; }

void resetAnim(Entity *e)
{
    e->frame = 0;
    e->frameTicks = 0;
    e->frameTime = 0.0f;
}

// Only the pose and its animation clock change. The counter, aiTimer and attackPhase keep their
// old values, so a caller that needs them fresh must set them itself.
void setAction(Entity *e, int32_t action)
{
    e->action = action;
    resetAnim(e);
}

bool isStrike(int32_t a)
{
    return a == SHAMBLER_ACT_STRIKE || a == SHAMBLER_ACT_LUNGE || a == SHAMBLER_ACT_LOW_STRIKE;
}

bool isBlock(int32_t a) { return a == SHAMBLER_ACT_BLOCK || a == SHAMBLER_ACT_LOW_BLOCK; }

// -1 when s is right of her, +1 when left of her, 0 at her x.
int32_t towardGirl(const Entity *s)
{
    if (s->x > girl->x) return -1;
    if (s->x < girl->x) return 1;
    return 0;
}

// False while there is no heroine, so a true answer also proves that girl may be dereferenced.
bool girlIn(int32_t action) { return girl && girl->action == action; }

// The block exception: its guard stops every blow but her charged plunge.
bool blockException(const Entity *s) { return isBlock(s->action) && !girlIn(GIRL_ACT_CHARGE_DOWN); }

// A cell for the reach test and the ice braking: outside the map it holds nothing.
int32_t cellKind(int32_t cx, int32_t cy) { return map_CellInside(cx, cy) ? map_LogicAt(cx, cy) : TILE_EMPTY; }

// Spikes are not firm, and neither is anything outside the map, so iceBraking treats both like a
// gap in the floor.
bool firmCell(int32_t cx, int32_t cy)
{
    int32_t k = cellKind(cx, cy);
    return k == TILE_SOLID || k == TILE_ICE;
}

// A frame box placed at e's truncated position, edges by facing.
bool placeBox(const FrameBox &fb, const Entity *e, BodyBox *out)
{
    if (!fb.present) return false;
    // The position is cut toward zero before the offsets are added, so at x 100.9 the box is
    // placed from 100. On an absent box the output is left untouched.
    int32_t bx = (int32_t)e->x, by = (int32_t)e->y;
    out->left = bx + (e->facing ? fb.x1Mirrored : fb.x1);
    out->right = bx + (e->facing ? fb.x2Mirrored : fb.x2);
    out->top = by + fb.y1;
    out->bottom = by + fb.y2;
    return true;
}

// Both ends count as inside. With lo above hi nothing is within, so the caller must pass the ends
// in order.
bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// One span against another: an edge of the first inside the second, or the
// first strictly containing the second.
bool spansOverlap(int32_t a0, int32_t a1, int32_t b0, int32_t b1)
{
    // Spans that only touch overlap: 10..20 meets 20..30 at 20. The last test is for 0..40 against
    // 10..30, where neither edge of the first lies inside the second.
    return within(a0, b0, b1) || within(a1, b0, b1) || (a0 < b0 && b1 < a1);
}

// A box reaching past the map border is searched from the border cells instead of indexing outside
// the grid.
int32_t clampGrid(int32_t c)
{
    if (c < 0) return 0;
    if (c >= GRID_CELLS) return GRID_CELLS - 1;
    return c;
}

// ---- think --------------------------------------------------------------------------------

struct PatrolCtx {
    const Entity *self;
    BodyBox box;
    int32_t lo, hi, top, bottom;   // the box's x and y extents, whichever way its edges lie
    bool wantRight;                // the side whose block the patrol reads: right of it (else left)
    bool blocked;
    int32_t seen;                  // bodies met; past a few, the reach boxes pass the far ones by
    int32_t reachKind;             // the kind whose reach offsets are held (-1 none yet)
    bool reachHeld, reachEmpty;    // collide_KindReach's answer for it
    BodyBox reachOffsets;
};

// The first 8 bodies that pass the kind and side tests go straight to the exact box test. From the
// ninth on, the cheaper reach test comes first.
constexpr int32_t FEW_PATROL_BODIES = 8;

// A body of the blocking kinds overlapping the patrol box on the side that
// is read stops the walk: the answer cannot change after it.
bool patrolVisit(Entity *o, void *p)
{
    PatrolCtx *c = (PatrolCtx *)p;
    // The tests go from what lies beside the kind and the position in the
    // record to what lies farther; each only passes a body by.
    if (o == c->self) return false;
    // Shamblers are kept out of the mask because a dead one must not turn the patrol, which is
    // tested further down. The masked kinds block whatever their health.
    if (o->type != OBJ_SHAMBLER && !(PATROL_ANY_KINDS & enemy_KindBit(o->type))) return false;
    // A body at exactly the same x counts as being on the right, so it can turn a walk to the
    // right but not one to the left.
    if ((o->x >= c->self->x) != c->wantRight) return false;
    if (++c->seen > FEW_PATROL_BODIES) {
        // The reach belongs to the kind, not to the body, so it is fetched again only when the
        // kind differs from that of the last body tested here.
        if (o->type != c->reachKind) {
            c->reachKind = o->type;
            c->reachHeld = collide_KindReach(o->type, &c->reachOffsets, &c->reachEmpty);
        }
        // An empty reach passes the body by. When the reach is neither empty nor held, nothing is
        // known and the exact test below decides.
        if (c->reachEmpty) return false;
        if (c->reachHeld) {
            // Spans wholly outside the box's extents overlap nothing of it
            // (the same box collide_ReachOf places).
            const BodyBox &k = c->reachOffsets;
            int32_t bx = math_TruncF(o->x), by = math_TruncF(o->y);
            // Only a strict gap rejects. Edges that merely touch go on to the exact test, because
            // spansOverlap counts touching as overlap.
            if (math_EdgeAt(bx, k.right) < c->lo || math_EdgeAt(bx, k.left) > c->hi ||
                math_EdgeAt(by, k.bottom) < c->top || math_EdgeAt(by, k.top) > c->bottom)
                return false;
        }
    }
    if (o->type == OBJ_SHAMBLER && o->health <= 0) return false;
    BodyBox ob;
    if (!collide_BodyBoxHere(o, &ob)) return false;
    if (!spansOverlap(c->box.left, c->box.right, ob.left, ob.right)) return false;
    if (!spansOverlap(c->box.top, c->box.bottom, ob.top, ob.bottom)) return false;
    c->blocked = true;
    return true;
}

// Foot rule: no walking off a ledge.
void footRule(Entity *s)
{
    // There is no floor test here: with neither foot supported, moveX becomes 0 in either
    // direction. Unlike patrol, which turns round at a ledge, a shambler after the heroine stops
    // there.
    if (!s->footLeft && s->moveX < 0) s->moveX = 0;
    if (!s->footRight && s->moveX > 0) s->moveX = 0;
}

void patrol(Entity *s)
{
    // Only a block on the side it walks to is read, and only when no wall
    // touch there turns it already: the bodies are searched for that alone.
    const int32_t *t = s->contacts;
    // moveX holds one direction, so at most one of these two flags is true, and wantRight alone
    // can carry the side to search.
    bool readRight = s->moveX == 1 && !t[CONTACT_RIGHT_TOUCH];
    bool readLeft = s->moveX == -1 && !t[CONTACT_LEFT_TOUCH];
    PatrolCtx c = {};
    c.self = s;
    c.reachKind = -1;
    c.wantRight = readRight;
    // Without a body box the search is left out and blocked stays false from the zeroed context,
    // so only wall touches and ledges can turn the walk.
    if ((readRight || readLeft) && collide_BodyBoxHere(s, &c.box)) {
        c.lo = math_MinI(c.box.left, c.box.right);
        c.hi = math_MaxI(c.box.left, c.box.right);
        c.top = math_MinI(c.box.top, c.box.bottom);
        c.bottom = math_MaxI(c.box.top, c.box.bottom);
        enemy_EachBodyNeighbour(grid_CellOf(s->x), grid_CellOf(s->y), [&c](Entity *o) { return patrolVisit(o, &c); });
    }
    if (s->moveX == 1 && (t[CONTACT_RIGHT_TOUCH] || c.blocked)) s->moveX = -1;
    else if (s->moveX == -1 && (t[CONTACT_LEFT_TOUCH] || c.blocked)) s->moveX = 1;
    else if (s->moveX == 0) s->moveX = s->facing ? 1 : -1;
    // The ledge has the last word over a wall or a body. Walking right into a wall gives -1, but
    // with no footing on the left this turns it back to 1. The else keeps one think from turning
    // twice here when both feet are unsupported.
    if (onFloor(s)) {
        if (!s->footLeft && s->moveX < 0) s->moveX = 1;
        else if (!s->footRight && s->moveX > 0) s->moveX = -1;
    }
}

void iceBraking(Entity *s)
{
    const SpriteFrame *f = frames_Get(s->type, s->action, s->frame);
    if (!f || !f->bodyBox.present) return;
    int32_t tx = (int32_t)s->x, ty = (int32_t)s->y;
    const FrameBox &b = f->bodyBox;
    // The row just under the feet: with the bottom of the box at y 95, 96 >> 5 gives row 3.
    int32_t r = (ty + b.y2 + 1) >> 5;
    int32_t L = (tx + (s->facing ? b.x1Mirrored : b.x1)) >> 5;
    int32_t R = (tx + (s->facing ? b.x2Mirrored : b.x2)) >> 5;
    // Above half speed it brakes early by asking for the opposite direction, looking one and two
    // cells ahead: a left edge in column 5 tests columns 4 and 3. At any speed, once its leading
    // edge has no firm cell beneath, it only stops pushing outward.
    float half = s->maxSpeed / 2.0f;
    if (s->vx < 0.0f && !firmCell(L, r) && s->moveX < 0) s->moveX = 0;
    else if (s->vx < -half && (!firmCell(L - 1, r) || !firmCell(L - 2, r))) s->moveX = 1;
    else if (s->vx > 0.0f && !firmCell(R, r) && s->moveX > 0) s->moveX = 0;
    else if (s->vx > half && (!firmCell(R + 1, r) || !firmCell(R + 2, r))) s->moveX = -1;
}

void clearIntents(Entity *s)
{
    s->moveX = 0;
    s->moveY = 0;
    s->attack = 0;
    s->jump = 0;
}

// Mode 1: stands, faces her and strikes in reach. Returns false when it has
// turned into a normal shambler and the think goes on.
bool guardThink(Entity *s, bool inBand)
{
    // Intents are cleared on each think, so a guard does not walk and its attack request lasts for
    // a single think.
    clearIntents(s);
    // The first damage below 100, or being thrown, ends guarding. The mode is written back to
    // param, so later thinks start as a normal shambler.
    if (s->health < 100 || s->action == SHAMBLER_ACT_TUMBLE) {
        s->param = SHAMBLER_MODE_NORMAL;
        return false;
    }
    if (s->cooldown > 2) {
        s->cooldown -= 1;
        return true;
    }
    // The count goes on from 1 to 0, and the guard tries to strike at either value. Once rested it
    // therefore tests its reach on each think, where a normal shambler strikes on the rhythm.
    if (s->cooldown > 0) s->cooldown -= 1;
    if (inBand && shambler_CanHit(s)) {
        s->attack = 1;
        s->cooldown = THINK_RHYTHM;
    }
    // A strike keeps the side it started on. The cooling return above does not turn the guard
    // either, so it holds its facing while it rests.
    if (isStrike(s->action)) return true;
    if (s->x > girl->x) s->facing = 0;
    else if (s->x < girl->x) s->facing = 1;
    return true;
}

// ---- update pieces ------------------------------------------------------------------------

void removeBody(Entity *s)
{
    // Callers still score through s after this, so the record must stay readable. They must also
    // report the removal so that shambler_Update stops, because scoring would count health 0 as
    // another kill.
    entity_Remove(s);
    s->health = 0;
}

void gibAndRemove(Entity *s)
{
    enemy_Gib(s, 0.0f, 0.0f);
    removeBody(s);
}

// The pending hits are spent into blood, in pairs.
void bleedPairs(Entity *s, int32_t pairs, bool upAttack)
{
    for (int32_t i = 0; i < pairs; i++) {
        // The offset builds up from pair to pair: three pairs start 20, 40 and 60 units higher. It
        // is not put back here.
        if (upAttack) s->hitOffsetY -= 20.0f;
        enemy_BloodPair(s);
    }
}

// Returns true when the shambler left the world.
bool hitReaction(Entity *s, EnemyWork *w)
{
    Entity *g = girl;
    // Both rules read the pose the blow found it in.
    bool exception = blockException(s);
    bool blocking = isBlock(s->action);
    bool landed = s->pendingHits > 0;
    bool plunge = girlIn(GIRL_ACT_CHARGE_DOWN);
    bool girlFloor = g && onFloor(g);

    s->kickedByGirl = 1;
    // A low block leaves both combo timers alone even under a plunge, while a high block hit by a
    // plunge restarts them. This differs from blockException, which a plunge lifts for both
    // blocks.
    bool timers = !(s->action == SHAMBLER_ACT_LOW_BLOCK || (s->action == SHAMBLER_ACT_BLOCK && !plunge));
    if (timers) {
        if (g) g->comboTimer = COMBO_STEPS;
        s->comboTimer = COMBO_STEPS;
    }

    if (s->action == SHAMBLER_ACT_KNOCKED) {
        // already sliding: the pose stays
    } else if ((s->action == SHAMBLER_ACT_TUMBLE || s->action == SHAMBLER_ACT_FALL) && g && !girlFloor && !plunge) {
        // Only in deep slow motion does the blow set a new flight, along her last direction and
        // upward. At normal speed the body keeps the velocity it had.
        if (timeScale < 0.3f) {
            w->v.vx = 120.0f * (float)g->lastMoveX;
            w->v.vy = -10.0f * g->jumpImpulse;
        }
        s->facing = s->x > g->x ? 0 : 1;
    } else {
        s->frameTicks = 0;
        s->frameTime = 0.0f;
    }

    // girlIn is true only with a heroine present, which is why g is used in this branch without a
    // test of its own.
    if (landed && girlIn(GIRL_ACT_UP_ATTACK) && !onFloor(s)) {
        s->health -= 12;
        if (!exception) {
            enemy_Flash(s);
            g->comboTimer = COMBO_STEPS;
        }
        w->v.vy -= 96.0f;
        setAction(s, SHAMBLER_ACT_TUMBLE);
        // The common cost of 12 is still to come below, so 12 left already means death. A health
        // of 24 drops to 12 here and bursts at once; 36 drops to 24 and goes on.
        if (s->health <= 12) {
            enemy_AddPoints(s, 1);
            enemy_Gib(s, 0.0f, 0.0f);
            badge_Award(BADGE_JUGGLE_GIB);
            removeBody(s);
            enemy_Score(s, 1, 0, 1, 1);
            return true;
        }
    } else if (landed && onFloor(s)) {
        w->v.vx += 4.0f * (float)s->hitDir;
        s->action = SHAMBLER_ACT_KNOCKED;
        s->frame = 0;
    }

    s->frameTicks = 0;
    s->frameTime = 0.0f;
    // Set for airborne victims too, but SHAMBLER_ACT_TUMBLE raises it to -1, so the long recovery
    // is served only by a shambler struck on the floor.
    s->counter = HIT_RECOVERY;

    if (landed && g) {
        // Either condition kills outright, whatever the health or the pose. The points go in
        // before the scoring call, which is what turns pending points into a popup.
        if (g->chargeFrames > 21 || (rippleSize > 0.35f && rippleTimer == 0.0f)) {
            enemy_AddPoints(s, 1);
            g->comboTimer = COMBO_STEPS;
            enemy_Score(s, 1, 1, 1, 1);
            enemy_Gib(s, 0.0f, 0.0f);
            removeBody(s);
            badge_Award(BADGE_DROP_KILL);
            return true;
        }
        // More than 21 charge frames have already killed above, so this is for 18 to 21: 12 extra
        // damage and a throw away from the ripple's centre. A ripple size of 0.5 throws at 8 units
        // up and 8 sideways.
        if (plunge && g->chargeFrames > 17) {
            enemy_Flash(s);
            s->health -= 12;
            g->comboTimer = COMBO_STEPS;
            w->v.vy = -16.0f * rippleSize;
            w->v.vx = s->x >= ripplePos.x ? 16.0f * rippleSize : -16.0f * rippleSize;
        }
        if (plunge) s->combo = g->combo;
        // The base cost, changed by the branches below. A first juggle hit or a long dash attack
        // comes to 36 in all, a later juggle hit to 8.
        s->health -= 12;
        bool juggle = (s->action == SHAMBLER_ACT_TUMBLE || s->action == SHAMBLER_ACT_FALL) && !girlFloor &&
                      slowMoFrames > 0;
        if (juggle) {
            // stateFlag is set again whenever an update ends on the floor, so only the first
            // juggle hit after leaving it is heavy. From 60 health, juggle hits alone leave 24,
            // 16, 8 and then 0.
            if (s->stateFlag) {
                s->health -= 24;
                enemy_Flash(s);
                s->stateFlag = 0;
            } else {
                s->health += 4;
            }
            enemy_AddPoints(s, 1);
            g->comboTimer = COMBO_STEPS;
            s->comboTimer = COMBO_STEPS;
            s->combo = g->combo;
            if (s->health <= 0) {
                w->v.vx = 20.0f * g->knockSpeed * (g->facing ? 1.0f : -1.0f);
                g->hitTally += 1;
                // The fourth kill makes both calls. badge_Award ignores a badge already earned, so
                // the repeat does nothing.
                if (g->hitTally > 3) badge_Award(BADGE_FOUR_AIR_SHAMBLERS);
                if (g->hitTally > 1) badge_Award(BADGE_TWO_AIR_SHAMBLERS);
            }
        } else if (!exception) {
            if (girlDashFrames > 4 && g->action == GIRL_ACT_DASH_ATTACK) {
                s->health -= 24;
                enemy_Flash(s);
                s->combo = g->combo;
            }
            enemy_AddPoints(s, 1);
            s->comboTimer = COMBO_STEPS;
            if (s->health <= 12) g->attackArmed = 0;
        }
        // This uses the pose saved at the top, because by now the action may be
        // SHAMBLER_ACT_KNOCKED. Stun holds off the think, so pressing down against a block buys 30
        // steps instead of 5.
        s->stun = (g->lastMoveY == -1 && blocking) ? 30 : 5;
    }

    // Counts blows since the last recovery. At 2 the think raises a block, which is how a shambler
    // answers repeated hits.
    s->aiTimer += 1;

    // The count is cleared first and a fixed number of pairs replaces it, so a value of 100 or
    // more does not spawn that many effects.
    if (s->pendingHits >= 100) {
        s->pendingHits = 0;
        bleedPairs(s, s->health <= 0 ? 20 : 3, false);
    } else if (s->health <= 0) {
        sfx_Request(g, SND_HIT_COMBO_UP);
        s->pendingHits = 0;
        bleedPairs(s, 7, false);
    } else if (s->pendingHits > 0 && !exception) {
        // The count is not cleared here. shambler_Update clears it once the body is on the floor,
        // so in the air it stays for the next reaction.
        bleedPairs(s, s->pendingHits, girlIn(GIRL_ACT_UP_ATTACK));
    }

    s->hitDir = 0;
    if (s->health <= 0) {
        // Health also carries the stage of death: -1 is dying, -10 is held by spikes or a saw, and
        // 0 is finished and ready for removal. A body killed in the air waits at -1 and starts
        // SHAMBLER_ACT_DIE when it lands.
        s->health = -1;
        if (onFloor(s)) setAction(s, SHAMBLER_ACT_DIE);
    }
    s->comboFade = 1.0f;
    if (g) s->combo = g->combo;
    s->comboPulse = 1.0f;
    return false;
}

// The ground ripple of her charged plunge throws shamblers it reaches.
void shockwave(Entity *s, EnemyWork *w)
{
    Entity *g = girl;
    if (!g || !(rippleTimer < 1.0f) || !(rippleSize > 0.41f)) return;
    int32_t gid = g->id, sid = s->id;
    // Both ids index the hit log, so they must lie inside its bounds before it is read.
    if (gid < 0 || gid >= MAX_LEVEL_ENTITIES || sid < 0 || sid >= MAX_LEVEL_ENTITIES) return;
    // The log holds the serial of her last attack that hit this shambler, so one plunge throws it
    // only once although the ripple lasts many steps.
    if (hitLog[gid][sid] == attackSerial[gid]) return;
    float dy = s->y - ripplePos.y, dx = s->x - ripplePos.x;
    // The ring widens with the timer: size 0.5 at timer 0.5 gives a reach of 160. The test doubles
    // the square, so bodies up to about 226 units away are caught, but only within about 1.4 units
    // of the ripple's height.
    float reach = 640.0f * rippleSize * rippleTimer;
    if (!(dy * dy < 2.0f) || !(dx * dx < 2.0f * reach * reach)) return;
    hitLog[gid][sid] = attackSerial[gid];
    w->v.vy = -16.0f * rippleSize;
    w->v.vx = s->x < ripplePos.x ? -16.0f * rippleSize : 16.0f * rippleSize;
    // Health and counter are untouched. A walker thrown with counter 0 therefore lands into
    // SHAMBLER_ACT_DOWNED instead of getting up at once.
    setAction(s, SHAMBLER_ACT_TUMBLE);
}

void kickReaction(Entity *s, EnemyWork *w)
{
    s->kickedByGirl = 1;
    int32_t dir = enemy_TakeKick(s);
    if (dir == 2 || dir == -2) {
        // With dir 2 this is 18.08 units sideways. A kick of 3 or -3 sets only the upward speed
        // and does not start the alert.
        w->v.vx = 9.04f * (float)dir;
        w->v.vy = -13.56f;
        s->stateTimer = ALERT_STEPS;
        s->action = SHAMBLER_ACT_TUMBLE;
    } else if (dir == 3 || dir == -3) {
        w->v.vy = -32.0f;
        s->action = SHAMBLER_ACT_TUMBLE;
    }
    resetAnim(s);
    // A counter of -1 makes a kicked shambler stand up on its first step in SHAMBLER_ACT_KNOCKED
    // after landing, skipping the long time on the ground.
    s->counter = -1;
    s->aiTimer = 0;
}

// Spike cells: blood while alive, a body stuck on them while dead. Returns
// true when the body burst.
bool spikeCells(Entity *s)
{
    const int32_t *k = s->spikeContacts;   // left, right, above, below
    if (!k[0] && !k[1] && !k[2] && !k[3]) return false;
    float len = sqrtf(s->spikeVx * s->spikeVx + s->spikeVy * s->spikeVy);
    // The vertical share of the impact, from -1 to 1: a velocity of (3, 4) gives 0.8 and blood at
    // -8. A zero velocity gives 0 instead of a division by zero.
    float n = len > 0.0f ? s->spikeVy / len : 0.0f;
    // Equal flags mean neither or both sides touch, so they cancel out. A pit with spikes below
    // and on both sides thus counts as spikes below, not as a corner.
    bool leftIsRight = k[0] == k[1], aboveIsBelow = k[2] == k[3];
    if (s->health > 0) {
        if (k[3] && leftIsRight) {
            fx_Spawn(s, FX_SPIKE_VERTICAL, 0.0f, 0.0f, 0.0f, -10.0f * n);
        } else if (k[2] && leftIsRight) {
            const SpriteFrame *f = frames_Get(s->type, s->action, s->frame);
            float y1 = f && f->bodyBox.present ? (float)f->bodyBox.y1 : 0.0f;
            fx_Spawn(s, FX_SPIKE_VERTICAL, 0.0f, y1, 0.0f, -10.0f * n);
        } else if (k[0] || k[1]) {
            const SpriteFrame *f = frames_Get(s->type, s->action, s->frame);
            float y1 = f && f->bodyBox.present ? (float)f->bodyBox.y1 : 0.0f;
            fx_Spawn(s, FX_SPIKE_SIDE, 0.0f, y1 / 2.0f, 0.0f, -fabsf(10.0f * n));
        }
        return false;
    }
    if (k[1] && aboveIsBelow) {
        fx_Spawn(nullptr, FX_SPLATTER, s->x, s->y - 60.0f, -s->vx, -s->vy);
        fx_Spawn(nullptr, FX_DRIP_COLUMN, s->x, s->y - 50.0f, -1.0f, 0.0f);
        // The facing records which side holds the spikes, 0 for right and 1 for left. spikedStep
        // reads it to find the cell the body hangs on.
        s->facing = 0;
        s->action = SHAMBLER_ACT_SPIKED_SIDE;
    } else if (k[0] && aboveIsBelow) {
        fx_Spawn(nullptr, FX_SPLATTER, s->x, s->y - 60.0f, -s->vx, -s->vy);
        fx_Spawn(nullptr, FX_DRIP_COLUMN, s->x, s->y - 50.0f, 1.0f, 0.0f);
        s->facing = 1;
        s->action = SHAMBLER_ACT_SPIKED_SIDE;
    } else if (k[3] && leftIsRight) {
        fx_Spawn(s, FX_SPIKE_VERTICAL, 0.0f, 0.0f, 0.0f, -10.0f * n);
        s->action = SHAMBLER_ACT_SPIKED_BELOW;
    } else if (k[2] && leftIsRight) {
        fx_Spawn(nullptr, FX_SPLATTER, s->x, s->y - 54.0f, -s->vx, -s->vy);
        fx_Spawn(nullptr, FX_DRIP_ROW, s->x, s->y - 80.0f, 0.0f, 0.0f);
        s->action = SHAMBLER_ACT_SPIKED_ABOVE;
    } else {
        // A corner: spikes on two sides at once.
        gibAndRemove(s);
        sfx_Request(s, SND_SPIKE_HIT);
        enemy_Score(s, 1, 1, 1, 1);
        return true;
    }
    // It must not be -1: on the floor shambler_Update would turn that into SHAMBLER_ACT_DIE and
    // drop the pinned pose. The spiked actions end later updates before they get here, so the kill
    // is scored once.
    s->health = -10;
    resetAnim(s);
    sfx_Request(s, SND_SPIKE_HIT);
    enemy_AddPoints(s, 1);
    score_RegisterHit(s, 1, 1, 1, 1);
    return false;
}

// Held by a saw: pulled toward its centre until the blade cuts it apart.
// Returns true when it burst.
bool sawHold(Entity *s, EnemyWork *w)
{
    Entity *saw = s->impalingSaw;
    float ox = s->hitSprayX, oy = s->hitSprayY;
    float len = sqrtf(ox * ox + oy * oy);
    // At the centre already there is no direction to pull along: it stays.
    if (len > 0.0f) {
        // Shortens the offset by 2 units a step and keeps its direction: 40 becomes 38, and after
        // 13 steps 14 is under the bursting distance of 15. A length below 2 would flip the sign,
        // but such a body bursts in this same step.
        float k = (len - 2.0f) / len;
        ox = ox * k;
        oy = oy * k;
    }
    s->hitSprayX = ox;
    s->hitSprayY = oy;
    w->x = saw->x + ox;
    w->y = saw->y + oy;
    anim_Step(s);
    w->v.vx = 0.0f;
    w->v.vy = 0.0f;
    s->health = -10;
    if (ox * ox + oy * oy < 225.0f) {
        gibAndRemove(s);
        enemy_AddPoints(s, 1);
        s->health = 0;
        score_RegisterHit(s, 1, 1, 1, 1);
        return true;
    }
    return false;
}

// The stuck-on-spikes actions. Returns true when the body burst.
bool spikedStep(Entity *s)
{
    s->platform = nullptr;
    if (anim_StepHold(s)) {
        const SpriteFrame *f = frames_Get(s->type, s->action, s->frame);
        // Stays true when there is no box to measure, and for SHAMBLER_ACT_SPIKED_ABOVE, which has
        // no cell test here.
        bool held = true;
        if (f && f->bodyBox.present) {
            int32_t tx = (int32_t)s->x, ty = (int32_t)s->y;
            const FrameBox &b = f->bodyBox;
            if (s->action == SHAMBLER_ACT_SPIKED_SIDE) {
                // Probes one unit outside the box at half its height. An edge at 127 looks at 128,
                // which is column 4.
                int32_t cx = s->facing == 0 ? tx + b.x2 + 1 : tx + b.x1 - 1;
                int32_t cy = ty + (b.y1 + b.y2) / 2;
                held = map_LogicAt(cx >> 5, cy >> 5) == TILE_SPIKES;
            } else if (s->action == SHAMBLER_ACT_SPIKED_BELOW) {
                held = map_LogicAt(tx >> 5, (ty + b.y2) >> 5) == TILE_SPIKES;
            }
        }
        if (!held) {
            gibAndRemove(s);
            return true;
        }
    }
    // The general stun countdown in shambler_Update is not reached by a pinned body, so it is
    // counted here. Until it runs out, a second spiked side does not burst the body.
    if (s->stun > 0) {
        s->stun -= 1;
    } else {
        const int32_t *k = s->spikeContacts;
        if (k[2] != k[3] && k[0] != k[1]) {
            gibAndRemove(s);
            return true;
        }
    }
    return false;
}

// Strikes and the lunge after their animation step.
void strikeRest(Entity *s, EnemyWork *w)
{
    move_IceCoast(&w->v.vx, s);
    if (combat_ResolveAttack(s) == COMBAT_HIT) {
        // A hit on ice pushes the shambler backward, away from the side it faces.
        if (s->onIce) w->v.vx = s->facing == 0 ? 6.0f : -6.0f;
        s->cooldown = STRIKE_HIT_COOLDOWN;
        // Ends the alert, so the next attack has to wait for the long cooldown and cannot be
        // another immediate lunge.
        s->stateTimer = 0;
    }
    move_StartFall(s);
}

void endStrike(Entity *s)
{
    s->moveY = 0;
    // enemy_StartStretchAttack refuses to start while this is not 0, so without the reset this
    // strike would be its last.
    s->attackPhase = 0;
    s->attack = 0;
}

// The step of the current action. Returns true when the update ends here.
bool actionStep(Entity *s, EnemyWork *w)
{
    MoveRecord &v = w->v;
    switch (s->action) {
    case SHAMBLER_ACT_IDLE:
        anim_Step(s);
        // While the counter runs, the idle shambler only animates: it starts no walk, strike or
        // fall from here.
        if (s->counter > 0) {
            s->counter -= 1;
            break;
        }
        if (s->lastMoveY < 0) {
            s->counter = CROUCH_HOLD;
            s->action = SHAMBLER_ACT_CROUCH;
        }
        move_IceCoast(&v.vx, s);
        if (s->lastMoveX != 0) {
            move_Accelerate(&v.vx, s);
            setAction(s, SHAMBLER_ACT_WALK);
        }
        enemy_StartStretchAttack(s);
        move_StartFall(s);
        break;
    case SHAMBLER_ACT_CROUCH:
        anim_Step(s);
        // Comes before the hold test, so a low strike can start while the crouch is still being
        // held.
        enemy_StartStretchAttack(s);
        if (s->counter > 0) {
            s->counter -= 1;
            break;
        }
        if (s->lastMoveY < 0) s->counter = CROUCH_HOLD;
        move_IceCoast(&v.vx, s);
        if (s->lastMoveX != 0) {
            move_Accelerate(&v.vx, s);
            setAction(s, SHAMBLER_ACT_WALK);
        }
        move_StartFall(s);
        break;
    case SHAMBLER_ACT_WALK:
        anim_Step(s);
        if (s->stateTimer > 0) {
            // The frame is kept when changing between walk and run, so the stride goes on; only
            // the time spent on it restarts.
            s->action = SHAMBLER_ACT_RUN;
            s->frameTicks = 0;
            s->frameTime = 0.0f;
        }
        if (s->lastMoveX != 0) move_Accelerate(&v.vx, s);
        else setAction(s, SHAMBLER_ACT_IDLE);
        enemy_StartStretchAttack(s);
        move_StartFall(s);
        break;
    case SHAMBLER_ACT_RUN:
        anim_Step(s);
        if (s->stateTimer <= 0) {
            s->action = SHAMBLER_ACT_WALK;
            s->frameTicks = 0;
            s->frameTime = 0.0f;
        }
        if (s->lastMoveX != 0) shambler_Accelerate(&v.vx, s);
        else setAction(s, SHAMBLER_ACT_IDLE);
        enemy_StartStretchAttack(s);
        move_StartFall(s);
        break;
    case SHAMBLER_ACT_FALL: {
        anim_Step(s);
        if (s->counter > 0) {
            s->counter -= 1;
            break;
        }
        // The speed is set, not added to: in the air it is at most one step of acceleration, and 0
        // when no direction is held.
        float vx = (float)s->lastMoveX * s->accel;
        if (vx > s->maxSpeed) vx = s->maxSpeed;
        if (vx < -s->maxSpeed) vx = -s->maxSpeed;
        v.vx = vx;
        if (onFloor(s)) {
            setAction(s, SHAMBLER_ACT_IDLE);
            // On ice it lands sliding at full speed in the direction it faces.
            if (s->onIce) v.vx = s->facing ? s->maxSpeed : -s->maxSpeed;
        }
        hazard_CheckSpikes(s);
        break;
    }
    case SHAMBLER_ACT_STRIKE:
    case SHAMBLER_ACT_LOW_STRIKE:
        anim_StepThen(s, SHAMBLER_ACT_IDLE);
        if (s->action == SHAMBLER_ACT_IDLE) endStrike(s);
        strikeRest(s, w);
        break;
    case SHAMBLER_ACT_LUNGE:
        anim_StepThen(s, SHAMBLER_ACT_IDLE);
        if (s->action == SHAMBLER_ACT_IDLE) {
            // Set before strikeRest, so a hit landing on this same step can still replace it with
            // the longer cooldown.
            s->cooldown = THINK_RHYTHM;
            s->stateTimer = 0;
            endStrike(s);
        }
        strikeRest(s, w);
        break;
    case SHAMBLER_ACT_KNOCKED:
        anim_Step(s);
        if (!s->onIce) {
            // Friction stops at zero and does not reverse: a speed of 0.3 with a decel of 0.5
            // becomes 0, not -0.2.
            if (v.vx > 0.0f) v.vx = v.vx - s->decel < 0.0f ? 0.0f : v.vx - s->decel;
            else if (v.vx < 0.0f) v.vx = v.vx + s->decel > 0.0f ? 0.0f : v.vx + s->decel;
        } else if (s->counter > -45 && s->aiTimer != 0) {
            // Ice gives no friction, so the slide is cut short: a blow at -60 ends on the 17th
            // step instead of the 59th. It needs aiTimer, which hitReaction raises.
            s->aiTimer = 0;
            setAction(s, SHAMBLER_ACT_IDLE);
            s->counter = 0;
            break;
        }
        if (s->counter > 0) s->counter -= 1;
        else if (s->counter < -1) s->counter += 1;
        if (!onFloor(s)) {
            setAction(s, SHAMBLER_ACT_TUMBLE);
        } else if (s->counter == 0) {
            setAction(s, SHAMBLER_ACT_DOWNED);
            s->counter = DOWNED_STEPS;
            s->aiTimer = 0;
        } else if (s->counter == -1) {
            setAction(s, SHAMBLER_ACT_IDLE);
            s->counter = 0;
            s->aiTimer = 0;
        }
        // A body on a saw stays at -10. At -1 it would start dying on the floor while sawHold is
        // still pulling it in.
        if (s->health <= 0 && !s->impalingSaw) {
            s->health = -1;
            if (onFloor(s)) setAction(s, SHAMBLER_ACT_DIE);
        }
        break;
    case SHAMBLER_ACT_TUMBLE:
        comboHold = 1;
        anim_StepHold(s);
        // The sign tells how it was thrown. A blow or a kick leaves -1, and it stands up soon
        // after landing; 0 or more becomes 0 on the floor and leads to DOWNED_STEPS lying down.
        if (s->counter < 0) s->counter = -1;
        if (onFloor(s)) {
            if (s->counter >= 0) s->counter = 0;
            s->aiTimer = 0;
            setAction(s, s->health == -1 ? SHAMBLER_ACT_DIE : SHAMBLER_ACT_KNOCKED);
        }
        if (s->health <= 0 && !s->impalingSaw) {
            s->health = -1;
            v.vx = s->vx / timeScale;
            if (onFloor(s)) setAction(s, SHAMBLER_ACT_DIE);
        }
        hazard_CheckSpikes(s);
        break;
    case SHAMBLER_ACT_DOWNED:
        anim_Step(s);
        move_IceCoast(&v.vx, s);
        if (s->counter > 0) s->counter -= 1;
        if (s->counter == 0) {
            setAction(s, SHAMBLER_ACT_IDLE);
            // Hits gathered while lying down are dropped, so they do not count against it once it
            // stands.
            s->pendingHits = 0;
        }
        hazard_CheckSpikes(s);
        break;
    case SHAMBLER_ACT_DIE:
        anim_StepHold(s);
        v.vx = 0.0f;
        v.vy = 0.0f;
        // The next update removes a body at 0 that is on the floor or has spikes below. scoring
        // leaves this action out of its health test, since the kill was counted when the animation
        // began.
        if (s->frame == DIE_LAST_FRAME && s->frameTicks == 3) s->health = 0;
        break;
    case SHAMBLER_ACT_BLOCK:
    case SHAMBLER_ACT_LOW_BLOCK: {
        bool high = s->action == SHAMBLER_ACT_BLOCK;
        anim_StepHold(s);
        move_IceCoast(&v.vx, s);
        v.vy = 0.0f;
        // The counter runs toward 0 from either side, so a block raised at -20 after a blow lasts
        // 20 more steps and one set to 10 lasts 10. At 0 an alerted shambler goes for a strike if
        // it has asked for one; otherwise it lowers its guard.
        if (s->counter == 0) {
            s->aiTimer = 0;
            if (s->stateTimer > 0) enemy_StartStretchAttack(s);
            else setAction(s, high ? SHAMBLER_ACT_IDLE : SHAMBLER_ACT_CROUCH);
        }
        if (s->counter < 0) s->counter += 1;
        else if (s->counter > 0) s->counter -= 1;
        // Only a block still held turns low when she ducks.
        if (high && s->action == SHAMBLER_ACT_BLOCK && girl && girl->moveY < 0) s->action = SHAMBLER_ACT_LOW_BLOCK;
        break;
    }
    case SHAMBLER_ACT_SPEARED:
        if (anim_StepHold(s)) s->refBody = nullptr;
        v.vx = 0.0f;
        v.vy = 0.0f;
        // Health doubles as the length of the slide: from -10 the body sinks 1 unit a step for 9
        // steps. At -1 it stops, and on the floor the next update starts SHAMBLER_ACT_DIE.
        if (s->health < -1) {
            if (s->refBody) {
                if (s->x > s->refBody->x + 5.0f) w->x -= 0.2f;
                else if (s->x < s->refBody->x - 5.0f) w->x += 0.2f;
            }
            w->y += 1.0f;
            s->health += 1;
        }
        break;
    case SHAMBLER_ACT_SPIKED_ABOVE:
    case SHAMBLER_ACT_SPIKED_BELOW:
    case SHAMBLER_ACT_SPIKED_SIDE:
        // The answer does not matter here: burst or still pinned, the body takes no hits, movement
        // or scoring for the rest of this update.
        spikedStep(s);
        return true;
    default:
        break;
    }
    return false;
}

// Points and combo at the end of the step.
void scoring(Entity *s)
{
    // Picks out one moment of the dying animation, so a kill is registered once and not on each
    // step the body lies there.
    bool dieStart = s->action == SHAMBLER_ACT_DIE && s->frame == 0 && s->frameTicks == 1;
    if ((s->health == 0 && s->action != SHAMBLER_ACT_DIE) || dieStart) {
        score_RegisterHit(s, 1, 0, 1, 1);
        return;
    }
    if (s->comboTimer <= 0) return;
    if (girl && girl->combo > s->combo) s->combo = girl->combo;
    // Time counts only for a living shambler on the floor, so a juggle keeps its points pending.
    // They are handed over 90 grounded steps after the last blow, because each blow that restarts
    // the timer sets it to 90 again.
    if (s->health > 0 && onFloor(s)) s->comboTimer -= 1;
    if (s->comboTimer == 0) {
        // With every popup taken the call leaves the points on the shambler;
        // they stay pending for its next scoring call instead of being lost.
        score_RegisterHit(s, 0, 0, s->health <= 0 ? 1 : 0, 1);
    }
}

const EnemyMoveRules MOVE_RULES_UPRIGHT = { MOVE_LIVE_KINDS, 1, nullptr };
const EnemyMoveRules MOVE_RULES_TUMBLING = { MOVE_LIVE_KINDS, 0, nullptr };

}   // namespace

// ---- the five entry points ----------------------------------------------------------------

void shambler_Register()
{
    world_SetThink(OBJ_SHAMBLER, shambler_Think);
    world_SetUpdate(OBJ_SHAMBLER, shambler_Update);
}

void shambler_Accelerate(float *v, Entity *s)
{
    float cap = 4.0f * s->maxSpeed;
    float x = *v;
    if (!s->onIce) {
        x += (float)s->lastMoveX * s->accel;
        if (x > cap) x = cap;
        if (x < -cap) x = -cap;
    } else {
        x += (float)s->lastMoveX * s->iceAccel;
        // Above the cap but under 12, the push just added is taken back. With a cap of 8 and an
        // iceAccel of 0.5, a slide at 10 goes to 10.5 and returns to 10, so speed gained elsewhere
        // is kept but does not grow.
        if (x > 12.0f) x = 12.0f;
        else if (x > cap) x -= s->iceAccel;
        else if (x < -12.0f) x = -12.0f;
        else if (x < -cap) x += s->iceAccel;
    }
    *v = x;
}

void enemy_StartStretchAttack(Entity *e)
{
    // attackPhase stays at 1 until the strike ends, so a request held over several steps starts
    // only one attack.
    if (!e->attack || e->attackPhase != 0) return;
    if (e->type == OBJ_SHAMBLER) {
        // A new serial marks this as a new attack. The hit log compares serials, so a target
        // struck by the last attack can be struck again.
        if (e->id >= 0 && e->id < MAX_LEVEL_ENTITIES) attackSerial[e->id] += 1;
        // Low comes first, so an alerted shambler aiming low does not lunge.
        if (e->lastMoveY < 0) e->action = SHAMBLER_ACT_LOW_STRIKE;
        else if (e->stateTimer != 0) e->action = SHAMBLER_ACT_LUNGE;
        else e->action = SHAMBLER_ACT_STRIKE;
        sfx_Request(e, SND_STRETCHATTACK);
    } else if (e->type == OBJ_UPSTRIKER) {
        if (e->id >= 0 && e->id < MAX_LEVEL_ENTITIES) attackSerial[e->id] += 1;
        e->action = 38;
    }
    e->attackPhase = 1;
    resetAnim(e);
}

namespace {

struct ReachCtx {
    const Entity *self;
    BodyBox reach;
    float lo, hi;   // x strictly between the shambler and her
};

bool reachVisit(Entity *o, void *p)
{
    ReachCtx *c = (ReachCtx *)p;
    if (o == c->self || o->type == OBJ_GIRL || !(REACH_BLOCK_KINDS & enemy_KindBit(o->type)) || o->health <= 0)
        return false;
    // Strictly between the two positions: a body at the same x as either of them does not shield
    // her.
    if (!(o->x > c->lo && o->x < c->hi)) return false;
    BodyBox ob;
    if (!collide_BodyBoxHere(o, &ob)) return false;
    return within(c->reach.top, ob.top, ob.bottom) || within(c->reach.bottom, ob.top, ob.bottom);
}

}   // namespace

int32_t shambler_CanHit(Entity *s)
{
    Entity *g = girl;
    if (!g) return 0;
    // moveY left by the last call picks the strike to test, and this call may change it for the
    // next one. It is not a plain query: calling it twice can give two different answers.
    int32_t action = s->moveY != 0 ? SHAMBLER_ACT_LOW_STRIKE : SHAMBLER_ACT_STRIKE;
    int32_t frame = s->moveY != 0 ? LOW_REACH_FRAME : REACH_FRAME;
    const SpriteFrame *f = frames_Get(s->type, action, frame);
    BodyBox a, h;
    if (!f || !placeBox(f->attackBox, s, &a) || !collide_BodyBoxHere(g, &h)) return 0;

    bool overlapX = within(h.left, a.left, a.right) || within(h.right, a.left, a.right);
    bool overlapY = within(a.top, h.top, h.bottom) || within(a.bottom, h.top, h.bottom);
    if (!overlapX || !overlapY) {
        // When she is wholly below the strike, the next attempt is tried low; any other miss goes
        // back to the high strike.
        s->moveY = a.bottom < h.top ? -1 : 0;
        return 0;
    }

    // Walls between: no strike through a solid cell.
    int32_t c0 = s->x <= g->x ? a.left >> 5 : h.right >> 5;
    int32_t c1 = s->x <= g->x ? h.left >> 5 : a.right >> 5;
    // All rows the strike spans are searched, so one blocking cell at any height refuses it. Spike
    // cells do not block.
    for (int32_t r = a.top >> 5; r <= (a.bottom >> 5); r++) {
        for (int32_t c = c0; c <= c1; c++) {
            int32_t k = cellKind(c, r);
            if (k != TILE_EMPTY && k != TILE_SPIKES) return 0;
        }
    }

    // Bodies between.
    ReachCtx ctx = { s, a, s->x < g->x ? s->x : g->x, s->x < g->x ? g->x : s->x };
    // The search covers the grid cells of both boxes together, so bodies standing in the gap
    // between them are met as well.
    int32_t gy0 = clampGrid(math_MinI(a.top, h.top) >> GRID_CELL_SHIFT);
    int32_t gy1 = clampGrid(math_MaxI(a.bottom, h.bottom) >> GRID_CELL_SHIFT);
    int32_t gx0 = clampGrid(math_MinI(a.left, h.left) >> GRID_CELL_SHIFT);
    int32_t gx1 = clampGrid(math_MaxI(a.right, h.right) >> GRID_CELL_SHIFT);
    for (int32_t gy = gy0; gy <= gy1; gy++) {
        for (int32_t gx = gx0; gx <= gx1; gx++) {
            Entity **head = grid_BodyCell(gx, gy);
            if (!head) continue;
            for (Entity *o = *head; o; o = o->bodyNext)
                if (reachVisit(o, &ctx)) return 0;
        }
    }
    return 1;
}

void shambler_Think(Entity *s)
{
    if (!s->active) return;
    if (s->param == SHAMBLER_MODE_INERT) {
        clearIntents(s);
        return;
    }
    Entity *g = girl;
    if (s->param == SHAMBLER_MODE_BLOCKER) {
        s->moveX = 0;
        // The move is asked for only to turn round; once the blocker faces her it stands still.
        if (g && s->x < g->x && s->facing != 1) s->moveX = 1;
        else if (g && s->x > g->x && s->facing != 0) s->moveX = -1;
        s->aiTimer = 3;
        if (s->action == SHAMBLER_ACT_IDLE) {
            s->action = SHAMBLER_ACT_BLOCK;
            // Renewed on each think, so this block does not run out while the mode lasts. After
            // being knocked out of it, the shambler blocks again once it is back to idle.
            s->counter = 10;
        } else if (s->action == SHAMBLER_ACT_BLOCK) {
            s->counter = 10;
        }
        s->moveY = 0;
        s->attack = 0;
        s->jump = 0;
        return;
    }
    // Returns without clearing the intents, so a stunned shambler keeps the ones from its last
    // full think.
    if (s->stun > 0 || s->health < 1 || !g) return;

    float dx = s->x - g->x, dy = s->y - g->y;
    float d = sqrtf(dx * dx + dy * dy);
    // Besides the distance, her height must differ by less than 64 units, which is two cells.
    bool inBand = d < BAND_DISTANCE && g->y - 64.0f < s->y && s->y < g->y + 64.0f;

    if (s->param == SHAMBLER_MODE_GUARD && guardThink(s, inBand)) return;

    if (s->cooldown > 2) {
        // The early return also skips the block decision below, so a shambler cooling down does
        // not raise its guard, and its movement intent stays as it was.
        s->cooldown -= 1;
        return;
    }
    if (s->cooldown > 0) s->cooldown -= 1;
    s->attack = 0;

    bool alerted = s->stateTimer > 0;
    if (inBand) {
        if (d < STRIKE_DISTANCE && onFloor(s)) {
            bool strike = s->cooldown == 1;
            if (!strike && d > LUNGE_DISTANCE && alerted) {
                // An alerted shambler between 102 and 160 units away attacks without waiting for
                // the rhythm. Clearing the blow count keeps the block below from replacing the
                // attack in this same think.
                s->aiTimer = 0;
                strike = true;
            }
            if (strike) {
                s->attack = shambler_CanHit(s);
                // Set even when shambler_CanHit refused, so a failed attempt also costs a full
                // rhythm.
                s->cooldown = THINK_RHYTHM;
                s->moveX = towardGirl(s);
            } else {
                if (!s->onIce) s->moveX = 0;
                s->cooldown = THINK_RHYTHM;
            }
        } else {
            s->moveX = towardGirl(s);
        }
        footRule(s);
    } else if (alerted) {
        s->moveX = towardGirl(s);
        if (s->moveX == 1 && s->contacts[CONTACT_RIGHT_TOUCH]) s->moveX = 0;
        else if (s->moveX == -1 && s->contacts[CONTACT_LEFT_TOUCH]) s->moveX = 0;
        footRule(s);
    } else {
        patrol(s);
    }

    if (s->aiTimer >= 2) {
        if (onFloor(s)) {
            bool right = !(s->x > g->x);
            s->facing = right ? 1 : 0;
            // Facing and the latched direction are set together, so the turning code in
            // shambler_Update sees them agree and does not shift the body by 4 units.
            s->lastMoveX = right ? 1 : -1;
            s->moveX = right ? 1 : -1;
            resetAnim(s);
            s->action = g->moveY < 0 ? SHAMBLER_ACT_LOW_BLOCK : SHAMBLER_ACT_BLOCK;
        } else {
            s->aiTimer = 0;
        }
    }

    // Comes last so that it can overrule whatever direction was chosen above before the shambler
    // slides off.
    if (s->onIce) iceBraking(s);
}

void shambler_Update(Entity *s)
{
    if (!actor_CheckActive(s) && !s->active) return;
    if (s->health == 0 && (onFloor(s) || s->spikeContacts[3])) {
        entity_Remove(s);
        return;
    }

    EnemyWork w;
    enemy_Begin(s, &w);
    hazard_SpikeTileContact(s, &w.v);

    if (s->health > 0 && (s->spikeContacts[0] || s->spikeContacts[1])) {
        // A living body is pushed off side spikes by 1 unit a step, and raised when it stands. The
        // work record must get the same position, because the later steps move from it.
        s->x += s->spikeContacts[0] ? 1.0f : -1.0f;
        if (onFloor(s) || s->spikeContacts[3]) s->y -= 1.0f;
        w.x = s->x;
        w.y = s->y;
    }

    enemy_Latch(s);

    int32_t a = s->action;
    bool keepsFacing = isStrike(a) || a == SHAMBLER_ACT_DOWNED || a == SHAMBLER_ACT_KNOCKED || a == SHAMBLER_ACT_TUMBLE;
    if (!keepsFacing) {
        if (s->lastMoveX == 1 && s->facing == 0) {
            // Turning shifts the body 4 units toward its new side, in the entity and the work
            // record alike so that they do not drift apart.
            s->x += 4.0f;
            w.x += 4.0f;
            s->facing = 1;
        } else if (s->lastMoveX == -1 && s->facing == 1) {
            s->x -= 4.0f;
            w.x -= 4.0f;
            s->facing = 0;
        }
    }

    if (s->stateTimer > 0) s->stateTimer -= 1;
    // Gravity goes in before the action step, so that poses such as blocking and dying can cancel
    // it by zeroing the speed.
    w.v.vy += s->riseGravity;
    if (w.v.vy > s->maxFall) w.v.vy = s->maxFall;

    if (onFloor(s) && s->health == -1 && s->action != SHAMBLER_ACT_DIE) setAction(s, SHAMBLER_ACT_DIE);

    if (actionStep(s, &w)) return;

    // Counted before the blow is handled, so a stun given in this step starts at its full length.
    if (s->stun > 0) s->stun -= 1;
    if (s->hitDir != 0) {
        if (hitReaction(s, &w)) return;
    } else {
        // Only without a blow this step, since hitReaction deals with the ripple itself and this
        // would overwrite its throw.
        shockwave(s, &w);
    }
    if (s->kickDir != 0) kickReaction(s, &w);
    if (onFloor(s)) s->pendingHits = 0;
    // Comes after the blow, so a shambler killed in this step while touching spikes is pinned at
    // once instead of only bleeding.
    if (spikeCells(s)) return;

    if (s->action == SHAMBLER_ACT_TUMBLE && actor_BowlOver(s, &w.v)) return;

    hazard_SawContact(s, &w.x, &w.y, &w.v);
    if (s->impalingSaw && sawHold(s, &w)) return;

    if (s->platform) hazard_CheckSpikes(s);

    enemy_MoveWalker(s, &w, s->action == SHAMBLER_ACT_TUMBLE ? &MOVE_RULES_TUMBLING : &MOVE_RULES_UPRIGHT);
    enemy_CapSpeed(s);
    // Keeps it at least one cell below the top of the map.
    if (s->y < 32.0f) s->y = 32.0f;

    scoring(s);
    // Makes the next juggle hit a heavy one again.
    if (onFloor(s)) s->stateFlag = 1;
}
