// girl_attack.cpp — the heroine's attacks: which attack a press starts, the
// dash, what each kind of swing does with its result, the slide knock-down,
// the kicks and the first blow of the plunge.
#include "gameplay/girl_attack.h"

#include <cmath>

#include "gameplay/combat.h"
#include "gameplay/girl.h"
#include "gameplay/score.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "runtime/rand.h"
#include "runtime/rumble.h"
#include "services/audio.h"

namespace {

// Enemy actions these attacks test or set (shared meanings across kinds).
enum {
    ACT_ENEMY_DIVE = 39,
    ACT_THROWN = 42,          // knocked down by her slide
    ACT_BOMBER_STUNNED = 44,
    ACT_GUARD = 45,
};

enum {
    RUMBLE_BLOCK = 6,
    RUMBLE_HIT = 7,
};

constexpr float DASH_SPEED_FACTOR = 4.0f;   // dash speed: maxSpeed x 4 (48 for her)
constexpr float DASH_LUNGE = 6.0f;          // the lunge at frame 1 once the dash is over
constexpr int32_t COMBO_WINDOW = 90;
constexpr int32_t JUMP_PHASE_SPENT = 100000; // the held jump impulse is over

bool onFloor(const Entity *e) { return e->contacts[CONTACT_FLOOR_TOUCH] != 0; }

void resetAnim(Entity *e)
{
    e->frame = 0;
    e->frameTicks = 0;
    e->frameTime = 0.0f;
}

void rumble(int preset) { rumbleRequest[preset] = 1; }

bool validId(const Entity *e) { return e && e->id >= 0 && e->id < MAX_LEVEL_ENTITIES; }

void newSwing(Entity *g)
{
    if (validId(g)) attackSerial[g->id] += 1;
}

float midF(int32_t a, int32_t b) { return (float)((int64_t)a + b) * 0.5f; }

void hitFeedback(Entity *g)
{
    sfx_Request(g, SND_HIT_IMPACT);
    rumble(RUMBLE_HIT);
}

void blockFeedback(Entity *g)
{
    sfx_Request(g, SND_CLAWBLOCK);
    rumble(RUMBLE_BLOCK);
}

// The 3 x 3 cells around a position, row by row.
template <typename Fn>
void forCells(int cx0, int cy0, int cx1, int cy1, Fn fn)
{
    for (int y = cy0; y <= cy1; y++) {
        for (int x = cx0; x <= cx1; x++) {
            Entity **head = grid_Cell(x, y);
            if (!head) continue;
            for (Entity *o = *head; o;) {
                Entity *next = o->gridNext;
                fn(o);
                o = next;
            }
        }
    }
}

// A guard's stand against the plunge: a ghost or a knife imp on guard (or
// the imp diving), a bomb imp on the floor or braced.
bool guardsPlunge(const Entity *e)
{
    switch (e->type) {
    case OBJ_GHOST:
        return e->action == ACT_GUARD;
    case OBJ_STABBY:
        return e->action == ACT_ENEMY_DIVE || e->action == ACT_GUARD;
    case OBJ_BOMBER:
        return onFloor(e) || e->action == ACT_BOMBER_STUNNED || e->action == ACT_GUARD;
    default:
        return false;
    }
}

// The plunge stopped by a guard: sparks, the impact splat, the push.
void plungeStopped(Entity *g, Entity *e, const BodyBox &ab, const BodyBox &guard)
{
    e->pendingHits = 0;
    float sx = midF(guard.left, ab.right);
    float sy = midF(ab.top, ab.bottom);
    int n = e->action == ACT_ENEMY_DIVE ? 2 : 1;
    for (int i = 0; i < n; i++) {
        int32_t r = rand_Next();
        float vy = 6.0f * (float)r / 32767.0f - 3.0f;
        r = rand_Next();
        float side = 3.0f + 3.0f * (float)r / 32767.0f;
        bool positive = n == 2 ? i == 0 : g->facing == 0;
        fx_Spawn(g, FX_DEBRIS_FAST, sx, sy, positive ? side : -side, vy);
    }
    fx_Spawn(nullptr, FX_IMPACT, midF(ab.left, ab.right), (float)ab.bottom, 0.0f, 0.0f);
    if (e->type == OBJ_BOMBER) e->hitDir = 0;
    bool stabbyGuard = e->type == OBJ_STABBY && e->action == ACT_GUARD;
    float k = 0.0f;
    if (g->onIce && (e->type == OBJ_SHAMBLER || e->type == OBJ_BOMBER || stabbyGuard))
        k = 0.5f * g->maxSpeed;
    else if (!g->onIce && stabbyGuard)
        k = 0.25f * g->maxSpeed;
    if (k != 0.0f) e->vx = g->facing ? k : -k;
    e->hitOffsetX = sx - e->x;
    e->hitOffsetY = sy - e->y;
    e->hitSprayX = 0.0f;
    e->hitSprayY = 0.0f;
}

// The plunge landing on a body: a finishing blow, blood flung from where
// the blade enters.
void plungeHit(Entity *g, Entity *e, const BodyBox &ab)
{
    hitFeedback(g);
    e->pendingHits = 100;
    BodyBox tb;
    if (!combat_ThirdBox(e, &tb) && !collide_BodyBoxAt(e, e->x, e->y, &tb)) {
        int32_t x = math_TruncF(e->x), y = math_TruncF(e->y);
        tb = BodyBox{ x, x, y, y };
    }
    float cx = midF(tb.left, tb.right);
    float cy = midF(tb.top, tb.bottom);
    float entry = (float)ab.top + 16.0f;
    e->hitOffsetX = cx - e->x;
    e->hitOffsetY = entry - e->y;
    float dx = e->hitOffsetX;
    float dy = entry - cy;
    float d = sqrtf(dx * dx + dy * dy);
    // A blade entering at the very centre has no direction: straight up.
    if (d > 0.0f) {
        e->hitSprayX = 0.2f * dx / d;
        e->hitSprayY = -0.2f * dy / d;
    } else {
        e->hitSprayX = 0.0f;
        e->hitSprayY = -0.2f;
    }
    if (e->type == OBJ_STABBY) {
        g->swingHits += 1;
        if (g->swingHits > 3) badge_Award(BADGE_FOUR_DROP_STABBIES);
    }
}

} // namespace

void girl_StartAttack(Entity *g)
{
    if (!g->attack || g->attackPhase != 0) return;
    bool floor = onFloor(g);
    if (!floor && g->lastMoveY >= 0) {
        newSwing(g);
        g->attackPhase = 1;
        g->action = GIRL_ACT_AIR_ATTACK;
        // The press that started this swing must not chain the next one.
        g->attackArmed = 0;
    } else if (g->moveX == 0 && g->moveY == 0) {
        // The kicks' wind-up: no swing, and a buffered press stays buffered.
        g->attackPhase = 1;
        g->action = GIRL_ACT_ATTACK;
    } else {
        g->attackPhase = 1;
        if (g->lastMoveY < 0) {
            newSwing(g);
            if (floor) {
                g->action = GIRL_ACT_DOWN_ATTACK;
            } else {
                sfx_Request(g, SND_CHARGEDOWNATTACKSTART);
                g->action = GIRL_ACT_CHARGE_DOWN;
                g->chargeFrames = 0;
                g->cooldown = 5;   // a short hover before the plunge
            }
        } else if (g->lastMoveY > 0) {
            newSwing(g);
            g->action = GIRL_ACT_UP_ATTACK;
        } else {
            newSwing(g);
            g->action = GIRL_ACT_DASH_ATTACK;
            if (g->dashTimer == 0) g->dashTimer = GIRL_DASH_TIMER_START;
        }
        g->attackArmed = 0;
    }
    resetAnim(g);
}

void girl_DashSpeed(Entity *g, MoveRecord *v)
{
    if (!g->onIce) {
        if (g->dashTimer >= GIRL_DASH_TIMER_FAST) {
            girlDashing = 1;
            v->vx = (float)g->lastMoveX * g->maxSpeed * DASH_SPEED_FACTOR;
            if (g->frame == 1) {
                // The dash pose is held while the dash lasts.
                g->frameTicks = 0;
                g->frameTime = 0.0f;
            }
            int32_t col = math_TruncF(g->x) >> 5;
            int32_t row = math_TruncF(g->y) >> 5;
            if (map_LogicAt(col, row + 1) == TILE_SPIKES || map_LogicAt(col, row + 2) == TILE_SPIKES)
                badge_Award(BADGE_DASH_SPIKES);
        } else {
            v->vx = 0.0f;
            if (g->frame == 1 && g->frameTicks == 0) v->vx = g->facing ? DASH_LUNGE : -DASH_LUNGE;
        }
    }
    if (!onFloor(g) && girlDashing && v->vy < 0.0f) v->vy = 0.0f;   // no rising while dashing
}

void girl_SwingFeedback(Entity *g, MoveRecord *v)
{
    switch (combat_ResolveAttack(g)) {
    case COMBAT_HIT:
        hitFeedback(g);
        g->dashTimer = 0;
        g->comboTimer = COMBO_WINDOW;
        break;
    case COMBAT_MISS:
        sfx_Request(g, SND_MISS);
        break;
    case COMBAT_BLOCKED:
        blockFeedback(g);
        v->vx = g->facing ? -g->maxSpeed : g->maxSpeed;   // thrown back
        break;
    case COMBAT_BOUNCE:
        blockFeedback(g);
        v->vx = (g->facing ? -g->maxSpeed : g->maxSpeed) * 0.5f;
        break;
    default:
        break;
    }
}

void girl_SwingFeedbackNoRecoil(Entity *g, MoveRecord *v)
{
    (void)v;
    switch (combat_ResolveAttack(g)) {
    case COMBAT_HIT:
        hitFeedback(g);
        g->dashTimer = 0;
        g->comboTimer = COMBO_WINDOW;
        break;
    case COMBAT_MISS:
        sfx_Request(g, SND_MISS);
        break;
    case COMBAT_BLOCKED:
        g->dashTimer = GIRL_DASH_TIMER_FAST;   // a blocked low swing ends the dash
        blockFeedback(g);
        break;
    case COMBAT_BOUNCE:
        blockFeedback(g);
        break;
    default:
        break;
    }
}

void girl_SwingFeedbackBounce(Entity *g, MoveRecord *v)
{
    if (g->frameTicks != 0) return;   // once per animation frame
    switch (combat_ResolveAttack(g)) {
    case COMBAT_HIT:
        hitFeedback(g);
        g->comboTimer = COMBO_WINDOW;
        g->jumpPhase = JUMP_PHASE_SPENT;
        g->jumpHold = 0;
        break;
    case COMBAT_MISS:
        sfx_Request(g, SND_MISS);
        slowMoFrames = -1;   // no more slow motion until she lands
        break;
    case COMBAT_BLOCKED:
        blockFeedback(g);
        break;
    case COMBAT_BOUNCE:
        hitFeedback(g);
        v->vy = -g->jumpImpulse * 10.0f;
        v->vx = (float)g->lastMoveX * 120.0f;
        slowMoFrames = 15;
        g->jumpPhase = JUMP_PHASE_SPENT;
        g->jumpHold = 0;
        break;
    default:
        break;
    }
}

void girl_SlideKnockdown(Entity *g)
{
    BodyBox gb;
    if (!collide_BodyBoxAt(g, g->x, g->y, &gb)) return;
    int cx = grid_CellOf(g->x);
    int cy = grid_CellOf(g->y);
    forCells(cx - 1, cy, cx + 1, cy, [&](Entity *e) {
        bool kind = (e->type == OBJ_SHAMBLER && onFloor(e)) || e->type == OBJ_BOMBER || e->type == OBJ_STABBY;
        if (!kind || e->health <= 0) return;
        BodyBox eb;
        if (!collide_BodyBoxAt(e, e->x, e->y, &eb) || !collide_BoxesMeet(gb, eb)) return;
        e->vx = g->facing ? 4.0f : -4.0f;
        e->vy = -12.0f;
        e->counter = 240;
        e->action = ACT_THROWN;
        resetAnim(e);
        badge_Award(BADGE_SLIDE_STUN);
    });
}

int32_t girl_KickHitTest(Entity *k)
{
    BodyBox kb;
    if (!combat_AttackBox(k, &kb)) return 0;
    int32_t result = 2;
    int32_t mark = 0;
    if (k->action == GIRL_ACT_DOWN_KICK) mark = 2;
    else if (k->action == GIRL_ACT_SIDE_KICK) mark = 3;
    if (k->facing == 0) mark = -mark;
    int cx = grid_CellOf(k->x);
    int cy = grid_CellOf(k->y);
    forCells(cx - 1, cy - 1, cx + 1, cy + 1, [&](Entity *e) {
        if (e == k || e->health <= 0) return;
        if (e->type == OBJ_TIMER || e->type == OBJ_SENSOR || e->type == OBJ_RELAY) return;
        if (k->type != OBJ_GIRL && e->type != OBJ_GIRL) return;
        BodyBox eb;
        if (!collide_BodyBoxAt(e, e->x, e->y, &eb) || !collide_BoxesMeet(kb, eb)) return;
        // Each kick fires only its own switch: the down kick floor switches,
        // the side kick wall switches.
        if (k->action == GIRL_ACT_DOWN_KICK && e->type == OBJ_WALL_SWITCH) return;
        if (k->action == GIRL_ACT_SIDE_KICK && e->type == OBJ_FLOOR_SWITCH) return;
        if (mark != 0) e->kickDir = mark;
        result = 1;
    });
    return result;
}

void girl_DownAttackHits(Entity *g, Entity *chain)
{
    BodyBox ab;
    if (!validId(g) || !combat_AttackBox(g, &ab)) return;
    int32_t serial = attackSerial[g->id];
    if (hitLog[g->id][g->id] == serial) return;
    hitLog[g->id][g->id] = serial;
    for (Entity *e = chain; e; e = e->chainNext) {
        if (e == g || e->health <= 0 || !validId(e) || hitLog[g->id][e->id] == serial) continue;
        BodyBox eb;
        if (!collide_BodyBoxAt(e, e->x, e->y, &eb) || !collide_BoxesMeet(ab, eb)) continue;
        e->hitDir = e->x < g->x ? -1 : 1;
        BodyBox guard;
        if (guardsPlunge(e) && combat_ThirdBox(e, &guard) && collide_BoxesMeet(ab, guard))
            plungeStopped(g, e, ab, guard);
        else
            plungeHit(g, e, ab);
        hitLog[g->id][e->id] = serial;
    }
}
