// combat.cpp — melee resolution (each victim once per swing) and the hazards:
// spike objects, spike cells and saw blades.
#include "gameplay/combat.h"

#include <cmath>

#include "gameplay/girl.h"
#include "gameplay/girl_attack.h"
#include "gameplay/score.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "graphics/postfx.h"
#include "runtime/rand.h"
#include "runtime/rumble.h"
#include "services/audio.h"

// Level state: cleared by a checkpoint restore and the tutorial reset.
int32_t attackSerial[MAX_LEVEL_ENTITIES];
int32_t hitLog[MAX_LEVEL_ENTITIES][MAX_LEVEL_ENTITIES];

namespace {

// Actions combat tests or sets by number (the heroine's come from girl.h).
enum {
    ACT_HEART = 3,          // a goal in this action is the heart of the last story level
    ACT_ENEMY_DIVE = 39,    // enemies: a diving strike (blocks like a guard)
    ACT_KNOCKED_BACK = 41,
    ACT_THROWN = 42,
    ACT_BOMBER_STUNNED = 44,
    ACT_GUARD = 45,
    ACT_DYING = 46,
    ACT_SHAMBLER_IMPALED = 48,
    ACT_SHAMBLER_GUARD_2 = 72,
};

constexpr float SIN45 = 0.70710677f;   // sin(pi/4) = cos(pi/4) in single precision
constexpr float COS45 = 0.70710677f;
constexpr int32_t NEAR_LIMIT2 = 100000; // a blocker counts only nearer than this, squared units
constexpr int32_t SAW_REACH = 47;       // a blade's radius
constexpr int32_t SAW_REACH2 = 2209;

bool placeBox(const FrameBox &fb, const Entity *e, BodyBox *out)
{
    if (!fb.present) return false;
    int32_t bx = math_TruncF(e->x);
    int32_t by = math_TruncF(e->y);
    out->left = math_EdgeAt(bx, e->facing ? fb.x1Mirrored : fb.x1);
    out->right = math_EdgeAt(bx, e->facing ? fb.x2Mirrored : fb.x2);
    out->top = math_EdgeAt(by, fb.y1);
    out->bottom = math_EdgeAt(by, fb.y2);
    return true;
}

bool validId(const Entity *e) { return e && e->id >= 0 && e->id < MAX_LEVEL_ENTITIES; }

bool resolvedInSwing(const Entity *a, const Entity *v)
{
    return hitLog[a->id][v->id] == attackSerial[a->id];
}

float midF(int32_t a, int32_t b) { return (float)((int64_t)a + b) * 0.5f; }

float quarterF(int32_t a, int32_t b, int32_t c, int32_t d)
{
    return (float)((int64_t)a + b + c + d) * 0.25f;
}

// The 3 x 3 cells around a position, row by row; fn returns true to stop.
template <typename Fn>
void forCells3x3(const Entity *e, Fn fn)
{
    int cx = grid_CellOf(e->x);
    int cy = grid_CellOf(e->y);
    for (int y = cy - 1; y <= cy + 1; y++) {
        for (int x = cx - 1; x <= cx + 1; x++) {
            Entity **head = grid_Cell(x, y);
            if (!head) continue;
            for (Entity *o = *head; o;) {
                Entity *next = o->gridNext;
                if (fn(o)) return;
                o = next;
            }
        }
    }
}

void resetAnim(Entity *e)
{
    e->frame = 0;
    e->frameTicks = 0;
    e->frameTime = 0.0f;
}

void rumble(int preset)
{
    if (preset >= 0 && preset < RUMBLE_PRESET_COUNT) rumbleRequest[preset] = 1;
}

bool onFloor(const Entity *e) { return e->contacts[CONTACT_FLOOR_TOUCH] != 0; }

int32_t heroineCombo() { return girl ? girl->combo : 1; }

// Points for an enemy a hazard hurt: one, and one more with a full meter.
void addHazardPoints(Entity *e)
{
    e->pendingPoints += 1;
    if (GIRL_POWER >= GIRL_POWER_FULL) e->pendingPoints += 1;
}

// The blood direction by side of victim v against attacker a: three draws,
// s once for the pair, then u of the x and u of the y component.
void bloodBySide(const Entity *v, const Entity *a, float *sx, float *sy)
{
    int32_t r = rand_Next();
    float s = -3.0f * (float)r / 32767.0f;
    r = rand_Next();
    float ux = (float)r * 40000.0f / 327670016.0f;
    r = rand_Next();
    float uy = (float)r * 40000.0f / 327670016.0f;
    float x = SIN45 * ux * s;
    *sx = v->x >= a->x ? x : -x;
    *sy = COS45 * uy * s;
}

// A spray of length 0.2 along (dx, dy), its y flipped. A hit point at the
// very centre of the hurt box has no direction: the blood then flies
// straight up rather than dividing by zero.
void sprayAlong(float dx, float dy, float *sx, float *sy)
{
    float d = sqrtf(dx * dx + dy * dy);
    if (!(d > 0.0f)) {
        *sx = 0.0f;
        *sy = -0.2f;
        return;
    }
    *sx = 0.2f * dx / d;
    *sy = -0.2f * dy / d;
}

// Sparks of a blocked swing at (x, y), thrown back toward her: one spark, or
// two of both signs (positive first) against a victim in its dive. Each
// spark draws jitterUp, then jitterSide.
void blockSparks(Entity *a, float x, float y, bool twoSigns)
{
    int n = twoSigns ? 2 : 1;
    for (int i = 0; i < n; i++) {
        int32_t r = rand_Next();
        float up = (float)(6000 * r - 3000) / 32767000.0f;
        r = rand_Next();
        float side = (float)(3000 * r + 3000) / 32767000.0f;
        bool positive = twoSigns ? i == 0 : a->facing == 0;
        fx_Spawn(a, FX_DEBRIS_FAST, x, y, positive ? side : -side, up);
    }
}

// The impact splat of a blocked swing, placed by her swing's direction.
void blockImpact(const Entity *a, const BodyBox &ab)
{
    float y = midF(ab.top, ab.bottom);
    float x = a->facing ? (float)ab.right : (float)ab.left;
    if (a->action == GIRL_ACT_UP_ATTACK) {
        x = midF(ab.left, ab.right);
        y = (float)ab.top;
    } else if (a->action == GIRL_ACT_CHARGE_DOWN) {
        x = midF(ab.left, ab.right);
        y = (float)ab.bottom;
    }
    fx_Spawn(nullptr, FX_IMPACT, x, y, 0.0f, 0.0f);
}

// Kinds her swing never considers, whichever step looks.
bool skippedBySwing(const Entity *v)
{
    switch (v->type) {
    case OBJ_BUBBLE:
    case OBJ_PAGE:
    case OBJ_SAVESPOT:
    case OBJ_PLATFORM:
    case OBJ_TIMER:
    case OBJ_SENSOR:
    case OBJ_RELAY:
    case OBJ_SPIKES:
    case OBJ_SAW:
        return true;
    case OBJ_GOAL:
        return v->action != ACT_HEART;
    default:
        return false;
    }
}

bool isSwitchOrSlidingDoor(int32_t type)
{
    return type == OBJ_FLOOR_SWITCH || type == OBJ_WALL_SWITCH || type == OBJ_DOOR_V || type == OBJ_DOOR_H ||
           type == OBJ_DOOR_H_BACK;
}

bool isBlockerKind(int32_t type) { return type == OBJ_BREAKABLE_DOOR || isSwitchOrSlidingDoor(type); }

// A blocker stops her swing only when it lies in front of her; her up and
// charged down swings reach every side.
bool inFront(const Entity *a, const Entity *v)
{
    if (a->action == GIRL_ACT_UP_ATTACK || a->action == GIRL_ACT_CHARGE_DOWN) return true;
    return a->facing ? v->x >= a->x : v->x <= a->x;
}

// Result of a swing stopped by a switch or a sliding door, from her
// animation: a miss is reported once, at the swing's start.
int32_t blockerResult(const Entity *a)
{
    switch (a->action) {
    case GIRL_ACT_UP_ATTACK:
        return (a->frame > 2 || a->frameTicks != 0) ? COMBAT_NOTHING : COMBAT_MISS;
    case GIRL_ACT_DASH_ATTACK:
    case GIRL_ACT_DASH_ATTACK_2:
    case GIRL_ACT_DASH_ATTACK_3:
    case GIRL_ACT_DOWN_ATTACK:
    case GIRL_ACT_DOWN_ATTACK_2:
    case GIRL_ACT_DOWN_ATTACK_3:
    case GIRL_ACT_AIR_ATTACK:
    case GIRL_ACT_AIR_ATTACK_2:
    case GIRL_ACT_AIR_ATTACK_3:
        return (a->frame == 1 && a->frameTicks == 0) ? COMBAT_MISS : COMBAT_NOTHING;
    default:
        return COMBAT_MISS;
    }
}

// The centre of v's hurt box (its body box when the frame has none) and that box.
BodyBox hurtBox(const Entity *v)
{
    BodyBox b;
    if (combat_ThirdBox(v, &b)) return b;
    if (collide_BodyBoxAt(v, v->x, v->y, &b)) return b;
    int32_t x = math_TruncF(v->x), y = math_TruncF(v->y);
    return BodyBox{ x, x, y, y };
}

// Steps 5 and 6: the nearest blocker decides the whole swing.
int32_t resolveBlocker(Entity *a, Entity *b, const BodyBox &ab, int32_t result)
{
    int32_t serial = attackSerial[a->id];
    BodyBox bb;
    bool touches = collide_BodyBoxAt(b, b->x, b->y, &bb) && collide_BoxesMeet(ab, bb);
    if (b->type != OBJ_BREAKABLE_DOOR) {
        result = blockerResult(a);
        if (touches && (b->type == OBJ_FLOOR_SWITCH || (b->type == OBJ_DOOR_V && b->moveY == 0))) {
            b->pendingHits = 0;
            float x = midF(bb.left, ab.right);
            float y = midF(ab.top, ab.bottom);
            blockSparks(a, x, y, b->action == ACT_ENEMY_DIVE);
            blockImpact(a, ab);
            result = COMBAT_BLOCKED;
        }
        // A wall switch, a horizontal door or an open vertical door absorbs the swing.
        hitLog[a->id][b->id] = serial;
        return result;
    }
    if (!touches) return result;
    b->hitDir = b->x >= a->x ? 1 : -1;
    BodyBox tb = hurtBox(b);
    b->hitOffsetX = midF(tb.left, tb.right) - b->x;
    b->hitOffsetY = quarterF(tb.top, tb.bottom, ab.top, ab.bottom) - b->y;
    bloodBySide(b, a, &b->hitSprayX, &b->hitSprayY);
    hitLog[a->id][b->id] = serial;
    return COMBAT_HIT;
}

// Whether v turns her swing aside: outright, or as a guard whose guard box
// the attack box meets.
bool swingBlocked(const Entity *a, const Entity *v, const BodyBox &ab)
{
    switch (v->type) {
    case OBJ_DOOR_V:
    case OBJ_FLOOR_SWITCH:
        return true;
    case OBJ_GHOST:
        return v->action == ACT_GUARD;
    case OBJ_STABBY:
        return v->action == ACT_ENEMY_DIVE || v->action == ACT_GUARD;
    default:
        break;
    }
    bool guarding = false;
    if (v->type == OBJ_SHAMBLER)
        guarding = (v->action == ACT_GUARD || v->action == ACT_SHAMBLER_GUARD_2) &&
                   a->action != GIRL_ACT_CHARGE_DOWN;
    else if (v->type == OBJ_BOMBER)
        guarding = onFloor(v) || v->action == ACT_BOMBER_STUNNED || v->action == ACT_GUARD;
    if (!guarding) return false;
    BodyBox gb;
    return combat_ThirdBox(v, &gb) && collide_BoxesMeet(ab, gb);
}

// A blocking victim pushed back from her: every guard on ice, only a guarding
// stabby off it. True when it was pushed.
bool pushBack(const Entity *a, Entity *v)
{
    bool stabbyGuard = v->type == OBJ_STABBY && v->action == ACT_GUARD;
    float k;
    if (a->onIce && (v->type == OBJ_SHAMBLER || v->type == OBJ_BOMBER || stabbyGuard))
        k = a->maxSpeed * 0.5f;
    else if (!a->onIce && stabbyGuard)
        k = a->maxSpeed * 0.25f;
    else
        return false;
    v->vx = a->facing ? k : -k;
    return true;
}

// Step 7 for one victim whose body the attack box meets.
int32_t resolveVictim(Entity *a, Entity *v, const BodyBox &ab)
{
    int32_t result = COMBAT_HIT;
    v->hitDir = v->x >= a->x ? 1 : -1;
    if (swingBlocked(a, v, ab)) {
        v->pendingHits = 0;
        BodyBox tb = hurtBox(v);
        blockSparks(a, midF(tb.left, ab.right), midF(ab.top, ab.bottom), v->action == ACT_ENEMY_DIVE);
        blockImpact(a, ab);
        if (v->type == OBJ_BOMBER) v->hitDir = 0;
        result = pushBack(a, v) ? COMBAT_BOUNCE : COMBAT_BLOCKED;
    } else {
        BodyBox tb = hurtBox(v);
        float cx = midF(tb.left, tb.right);
        float cy = midF(tb.top, tb.bottom);
        if (a->action == GIRL_ACT_UP_ATTACK) {
            v->pendingHits += 1;
            v->hitOffsetX = cx - v->x;
            v->hitOffsetY = quarterF(tb.top, tb.bottom, ab.top, ab.bottom) - v->y;
            sprayAlong(v->hitOffsetX, v->hitOffsetY - (cy - v->y), &v->hitSprayX, &v->hitSprayY);
        } else if (a->action == GIRL_ACT_CHARGE_DOWN) {
            v->pendingHits = 100;   // a finishing blow
            v->hitOffsetX = cx - v->x;
            v->hitOffsetY = (float)ab.top + 16.0f - v->y;
            sprayAlong(v->hitOffsetX, v->hitOffsetY - (cy - v->y), &v->hitSprayX, &v->hitSprayY);
            if (v->type == OBJ_STABBY) {
                a->swingHits += 1;
                if (a->swingHits > 3) badge_Award(BADGE_FOUR_DROP_STABBIES);
            }
        } else {
            if (v->type != OBJ_GHOST) v->pendingHits = 1;
            v->hitOffsetX = cx - v->x;
            v->hitOffsetY = quarterF(ab.top, ab.bottom, tb.top, tb.bottom) - v->y;
            bloodBySide(v, a, &v->hitSprayX, &v->hitSprayY);
            bool airborne = !onFloor(a) && !onFloor(v);
            if (airborne && (v->type == OBJ_SHAMBLER ||
                             (v->type == OBJ_BOMBER && v->action != ACT_BOMBER_STUNNED && v->action != ACT_GUARD)))
                result = COMBAT_BOUNCE;
        }
    }
    hitLog[a->id][v->id] = attackSerial[a->id];
    return result;
}

int32_t resolveHeroineSwing(Entity *a, const BodyBox &ab, int32_t result)
{
    // The nearest candidate decides whether a door or switch stops the swing.
    Entity *nearest = nullptr;
    float best = (float)NEAR_LIMIT2;
    forCells3x3(a, [&](Entity *v) {
        if (v->health <= 0 || !validId(v) || skippedBySwing(v) || resolvedInSwing(a, v)) return false;
        float dx = v->x - a->x;
        float dy = v->y - a->y;
        float d2 = dx * dx + dy * dy;
        if (d2 < best) {
            best = d2;
            nearest = v;
        }
        return false;
    });
    if (nearest && isBlockerKind(nearest->type) && inFront(a, nearest)) {
        if (nearest->type == OBJ_BREAKABLE_DOOR || !girlDashing) return resolveBlocker(a, nearest, ab, result);
    }
    forCells3x3(a, [&](Entity *v) {
        if (v->health <= 0 || !validId(v) || skippedBySwing(v) || resolvedInSwing(a, v)) return false;
        if (v->type == OBJ_DOOR_H || v->type == OBJ_DOOR_H_BACK) return false;
        BodyBox vb;
        if (!collide_BodyBoxAt(v, v->x, v->y, &vb) || !collide_BoxesMeet(ab, vb)) return false;
        result = resolveVictim(a, v, ab);
        return false;
    });
    return result;
}

// An enemy's swing can only hurt the heroine.
int32_t resolveEnemySwing(Entity *a, const BodyBox &ab, int32_t result)
{
    Entity *g = girl;
    if (!g || !validId(g) || g->health <= 0 || girlInvulnTimer != 0 || resolvedInSwing(a, g)) return result;
    BodyBox gb;
    if (!collide_BodyBoxAt(g, g->x, g->y, &gb) || !collide_BoxesMeet(ab, gb)) return result;
    g->hitOffsetX = midF(gb.left, ab.right) - g->x;
    g->hitOffsetY = midF(ab.top, ab.bottom) - g->y;
    bloodBySide(g, a, &g->hitSprayX, &g->hitSprayY);
    g->hitDir = g->x >= a->x ? 1 : -1;
    hitLog[a->id][g->id] = attackSerial[a->id];
    return COMBAT_HIT;
}

// Ten wounds of a spike impalement: three draws each, blood of kind (wound,
// splatter) unless wound is -1.
void spikeBlood(Entity *e, int32_t wound, int32_t splatter)
{
    for (int i = 0; i < 10; i++) {
        int32_t r1 = rand_Next();
        int32_t r2 = rand_Next();
        int32_t r3 = rand_Next();
        float m = 3.0f + (float)r3 / 32767.0f;
        float vx = (float)r1 * SIN45 * 4.0f / 32767.0f * m;
        if (e->hitDir <= 0) vx = -vx;
        float vy = (float)r2 * COS45 * 4.0f / 32767.0f * m;
        if (wound < 0) continue;
        fx_Spawn(e, wound, 0.0f, 0.0f, vx, vy);
        fx_Spawn(e, splatter, 0.0f, 0.0f, vx, vy);
    }
}

void scoreHazardKill(Entity *e)
{
    addHazardPoints(e);
    e->combo = heroineCombo();
    score_RegisterHit(e, 1, 1, 1, 1);
}

} // namespace

bool combat_AttackBox(const Entity *e, BodyBox *out)
{
    const SpriteFrame *f = frames_Get(e->type, e->action, e->frame);
    if (!f || !placeBox(f->attackBox, e, out)) return false;
    return out->left <= out->right;
}

bool combat_ThirdBox(const Entity *e, BodyBox *out)
{
    const SpriteFrame *f = frames_Get(e->type, e->action, e->frame);
    return f && placeBox(f->platformBox, e, out);
}

void combat_ClearTables()
{
    for (int a = 0; a < MAX_LEVEL_ENTITIES; a++) {
        attackSerial[a] = 0;
        for (int v = 0; v < MAX_LEVEL_ENTITIES; v++) hitLog[a][v] = 0;
    }
}

int32_t combat_SwingIsFresh(const Entity *attacker, const Entity *victim)
{
    if (!validId(attacker) || !validId(victim)) return 0;
    return resolvedInSwing(attacker, victim) ? 0 : 1;
}

int32_t combat_ResolveAttack(Entity *a)
{
    BodyBox ab;
    if (!validId(a) || !combat_AttackBox(a, &ab)) return COMBAT_NOTHING;
    int32_t result = COMBAT_NOTHING;
    if (hitLog[a->id][a->id] != attackSerial[a->id]) {
        hitLog[a->id][a->id] = attackSerial[a->id];
        result = COMBAT_MISS;
    }
    if (a->type == OBJ_GIRL) return resolveHeroineSwing(a, ab, result);
    return resolveEnemySwing(a, ab, result);
}

void hazard_CheckSpikes(Entity *e)
{
    if (e->type == OBJ_GIRL && girlInvulnTimer > 0) return;
    BodyBox eb;
    if (!collide_BodyBoxAt(e, e->x, e->y, &eb)) return;
    const SpriteFrame *f = frames_Get(e->type, e->action, e->frame);
    int32_t prevBottom = math_EdgeAt(math_TruncF(e->prevY), f->bodyBox.y2);
    bool descending = e->vy >= 0.0f || (e->platform && e->platform->vy > 0.0f);
    if (!descending) return;
    Entity *spikes = nullptr;
    forCells3x3(e, [&](Entity *s) {
        if (s->type != OBJ_SPIKES) return false;
        BodyBox tips;
        if (!combat_AttackBox(s, &tips) || !collide_BoxesMeet(tips, eb)) return false;
        if (prevBottom > tips.top) return false;   // came from the side or below
        spikes = s;
        return true;
    });
    if (!spikes) return;

    if (e->type == OBJ_BOMBER) {
        if (e->health != 100) return;   // only the first impalement hurts it
        spikeBlood(e, FX_WOUND, FX_SPLATTER);
        e->health = 1;
        if (e->stun == 0 && e->stateTimer == 0) {
            e->stun = 15;
            e->stateTimer = 15;
            e->action = ACT_BOMBER_STUNNED;
            resetAnim(e);
        }
        scoreHazardKill(e);
        return;
    }

    if (e->type == OBJ_GIRL)
        spikeBlood(e, FX_GIRL_WOUND, FX_GIRL_SPLATTER);
    else if (e->type == OBJ_STABBY)
        spikeBlood(e, -1, -1);
    else
        spikeBlood(e, FX_WOUND, FX_SPLATTER);
    e->refBody = spikes;
    int32_t wasAction = e->action;
    resetAnim(e);
    if (e->type == OBJ_GIRL) {
        if (e->health > 0) {
            sfx_Request(e, SND_GIRLDEATH);
            sfx_Request(e, SND_SPEARED);
            rumble(0);
        }
        if (wasAction == GIRL_ACT_DEATH_AIR) {
            e->frame = 4;
            e->facing = e->facing ? 0 : 1;
        }
        e->action = GIRL_ACT_IMPALED;
    } else if (e->type == OBJ_SHAMBLER) {
        if (e->health > 0) sfx_Request(e, SND_SPEARED);
        e->action = ACT_SHAMBLER_IMPALED;
    } else {
        e->action = ACT_KNOCKED_BACK;
    }
    int32_t r = rand_Next();
    e->health = -40 - (40 * r) / 32767;
    if (e->type != OBJ_GIRL) scoreHazardKill(e);
}

void hazard_SpikeTileContact(Entity *e, MoveRecord *v)
{
    const int32_t *sp = e->spikeContacts;
    int32_t left = sp[0] != 0, right = sp[1] != 0, above = sp[2] != 0, below = sp[3] != 0;
    if (!(left || right || above || below) || e->stun != 0 || e->health <= 0) return;
    bool heroine = e->type == OBJ_GIRL;
    if (heroine) e->spin = 0.0f;
    e->stun = 12;

    if (above && !below) {
        v->vy = 0.0f;
        e->moveX = 0;
    } else if (below && !above) {
        e->moveX = 0;
        v->vy = -2.0f * e->jumpImpulse;
    }
    if (left && !right) {
        e->moveX = 1;
        e->stun = 7;
        v->vx = e->knockSpeed;
        if (onFloor(e)) v->vy = math_MinF(v->vy, -e->jumpImpulse);
    } else if (right && !left) {
        e->moveX = -1;
        e->stun = 7;
        v->vx = -e->knockSpeed;
        if (onFloor(e)) v->vy = math_MinF(v->vy, -e->jumpImpulse);
    } else {
        v->vx = 0.0f;
    }
    if (above == below) v->vy = math_MinF(v->vy, -e->jumpImpulse);

    e->action = (e->type == OBJ_SHAMBLER && !onFloor(e)) ? ACT_THROWN : ACT_KNOCKED_BACK;
    resetAnim(e);
    e->pendingHits = 0;
    e->stateTimer = 0;
    e->health -= 35;
    if (heroine) hurtFlashTimer = 30;
    e->canDoubleJump = 1;
    e->counter = 20;

    if (!heroine && e->health > 0) {
        addHazardPoints(e);
        e->comboTimer = 90;
        if (girl) girl->comboTimer = 90;
        if (e->kickedByGirl) {
            if (girl) girl->combo += 1;
            BodyBox b;
            float h = collide_BodyBoxAt(e, e->x, e->y, &b) ? (float)(b.bottom - b.top) : 0.0f;
            fx_Spawn(nullptr, FX_HIT_FLASH, e->x, e->y - h, 0.0f, 0.0f);
        }
        e->kickedByGirl = 0;
        e->combo = heroineCombo();
    }

    if (e->health > 0) {
        sfx_Request(e, SND_SPIKE_HIT);
    } else {
        v->vx = 0.0f;
        v->vy = 0.0f;
        sfx_Request(e, SND_SPIKE_DEATH);
    }
}

void hazard_SawContact(Entity *e, float *px, float *py, MoveRecord *v)
{
    // Every saw in a cell is also in the saw list (saws never move or leave
    // the grid alone), so with none listed the walk below can find nothing.
    if (!entityLists[OBJ_SAW]) return;
    BodyBox b;
    if (!collide_BodyBoxAt(e, e->x, e->y, &b)) return;
    int cx0, cy0;
    grid_Near2x2(e->x, e->y, &cx0, &cy0);
    for (int cy = cy0; cy <= cy0 + 1; cy++) {
        for (int cx = cx0; cx <= cx0 + 1; cx++) {
            Entity **head = grid_Cell(cx, cy);
            if (!head) continue;
            for (Entity *s = *head; s; s = s->gridNext) {
                if (s->type != OBJ_SAW || s == e) continue;
                // The first contact point, in the fixed order, that lies in open air.
                float sxf = s->x, syf = s->y;
                float cand[8][2];
                int n = 0;
                const int32_t cornerX[4] = { b.left, b.right, b.left, b.right };
                const int32_t cornerY[4] = { b.top, b.top, b.bottom, b.bottom };
                for (int i = 0; i < 4; i++) {
                    float dx = (float)cornerX[i] - sxf, dy = (float)cornerY[i] - syf;
                    if (dx * dx + dy * dy <= (float)SAW_REACH2) {
                        cand[n][0] = (float)cornerX[i];
                        cand[n][1] = (float)cornerY[i];
                        n++;
                    }
                }
                if (sxf > (float)b.left && sxf < (float)b.right) {
                    if (fabsf((float)b.top - syf) <= (float)SAW_REACH) {
                        cand[n][0] = sxf;
                        cand[n][1] = (float)b.top;
                        n++;
                    }
                    if (fabsf((float)b.bottom - syf) <= (float)SAW_REACH) {
                        cand[n][0] = sxf;
                        cand[n][1] = (float)b.bottom;
                        n++;
                    }
                }
                if (syf > (float)b.top && syf < (float)b.bottom) {
                    if (fabsf((float)b.left - sxf) <= (float)SAW_REACH) {
                        cand[n][0] = (float)b.left;
                        cand[n][1] = syf;
                        n++;
                    }
                    if (fabsf((float)b.right - sxf) <= (float)SAW_REACH) {
                        cand[n][0] = (float)b.right;
                        cand[n][1] = syf;
                        n++;
                    }
                }
                int hit = -1;
                for (int i = 0; i < n && hit < 0; i++) {
                    int32_t col = math_TruncF(cand[i][0]) >> 5, row = math_TruncF(cand[i][1]) >> 5;
                    if (map_LogicAt(col, row) == TILE_EMPTY) hit = i;
                }
                if (hit < 0) continue;

                // Unit direction from the blade's centre to the contact; a
                // contact at the very centre has none, and counts as straight up.
                float dx = cand[hit][0] - sxf, dy = cand[hit][1] - syf;
                float d = sqrtf(dx * dx + dy * dy);
                if (d > 0.0f) {
                    dx /= d;
                    dy /= d;
                } else {
                    dx = 0.0f;
                    dy = -1.0f;
                }
                s->hitOffsetX = (float)SAW_REACH * dx;
                s->hitOffsetY = (float)SAW_REACH * dy;
                s->hitSprayX = -10.0f * dy;
                s->hitSprayY = 10.0f * dx;
                s->action = ACT_KNOCKED_BACK;
                s->frame &= 3;
                s->frameTicks = 0;
                s->frameTime = 0.0f;
                s->kickDir = e->type == OBJ_GIRL ? 1 : 0;

                if (e->type == OBJ_GIRL) {
                    s->action = ACT_THROWN;
                    v->vx += 5.0f * e->jumpImpulse * dx;
                    v->vy += 5.0f * e->jumpImpulse * dy;
                    e->action = GIRL_ACT_HURT_AIR;
                    resetAnim(e);
                    e->pendingHits = 0;
                    if (e->stun == 0) {
                        e->health -= 35;
                        hurtFlashTimer = 30;
                        sfx_Request(e, e->health > 0 ? SND_GIRLHIT : SND_GIRLDEATH);
                        e->stun = 15;
                    }
                } else if (e->type == OBJ_SHAMBLER) {
                    if (e->stun == 0) {
                        addHazardPoints(e);
                        e->stun = 15;
                    }
                    if (e->impalingSaw) continue;
                    sfx_Request(e, SND_SAW_CUT);
                    e->action = onFloor(e) ? ACT_KNOCKED_BACK : ACT_THROWN;
                    resetAnim(e);
                    e->pendingHits = 0;
                    e->impalingSaw = s;
                    // It hangs on the blade: pulled 2 units toward it, or kept
                    // within 90. A body centred on the blade stays there.
                    // Each component is scaled as o x (l - 2) / l, in that
                    // order: a shared factor (l - 2) / l rounds differently.
                    float ox = midF(b.left, b.right) - s->x;
                    float oy = midF(b.top, b.bottom) - s->y;
                    float l = sqrtf(ox * ox + oy * oy);
                    float reach = l < 90.0f ? l - 2.0f : 90.0f;
                    e->hitSprayX = l > 0.0f ? ox * reach / l : 0.0f;
                    e->hitSprayY = l > 0.0f ? oy * reach / l : 0.0f;
                    *px = s->x + e->hitSprayX;
                    *py = s->y + e->hitSprayY;
                    e->health = -10;
                    v->vx = 0.0f;
                    v->vy = 0.0f;
                    if (e->pendingPoints < 1) e->pendingPoints = 1;
                    e->comboTimer = 90;
                    e->comboPulse = 1.0f;
                    e->comboFade = 1.0f;
                    e->combo = heroineCombo();
                } else {
                    if (e->type == OBJ_STABBY || (e->type == OBJ_BOMBER && e->health == 100))
                        sfx_Request(e, SND_BOMBER_DEATH);
                    e->active = 1;
                    e->health = -10;
                    e->action = ACT_DYING;
                    resetAnim(e);
                    e->pendingHits = 0;
                }
            }
        }
    }
}
