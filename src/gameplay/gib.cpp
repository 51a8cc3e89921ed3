// gib.cpp — the gib pool: making parts and heads, and moving them.
#include "gameplay/gib.h"

#include <cmath>
#include <cstring>

#include "gameplay/girl.h"
#include "gameplay/motion.h"
#include "gameplay/world.h"
#include "graphics/fx.h"
#include "runtime/rand.h"
#include "services/audio.h"

static const float GIB_PI = 3.14159265f;
static const float GIB_TWO_PI = 6.2831855f;
// Gibs further than this from the heroine (squared, about 3,162 units) are
// reused first.
static const float GIB_FAR_SQ = 10000000.0f;

// Level state.
Entity  gibPool[GIB_POOL_SIZE];
// The slot handed out last. The next search begins after it and leaves it out, so two gibs made in
// a row never share a slot.
int32_t gibCursor = 0;

// Where the parts of a body start, relative to its position (x mirrored
// for a body facing right).
static const float partOffsets[GIB_PARTS][2] = {
    { 12.0f, -72.0f }, { 8.0f, -44.0f }, { -16.0f, -60.0f }, { 4.0f, -44.0f }, { -16.0f, -24.0f }, { 16.0f, -12.0f },
};

void gib_Reset()
{
    // Zero health marks a slot free, so clearing the memory empties the pool and drops old
    // platform pointers too.
    memset(gibPool, 0, sizeof gibPool);
    gibCursor = 0;
}

// A free slot, else one far from the heroine, else the youngest, searched
// from the slot after the cursor round to the one before it.
static int32_t gib_ChooseSlot()
{
    int32_t best = -1, bestAge = 1000;
    int32_t chosen = -1;
    for (int32_t k = 1; k < GIB_POOL_SIZE; k++) {
        int32_t s = (gibCursor + k) % GIB_POOL_SIZE;
        const Entity *g = &gibPool[s];
        // The first slot that is free or far away ends the search, whichever comes first in the
        // ring.
        if (g->health == 0) {
            chosen = s;
            break;
        }
        if (girl) {
            float dx = g->x - girl->x, dy = g->y - girl->y;
            if (dx * dx + dy * dy > GIB_FAR_SQ) {
                chosen = s;
                break;
            }
        }
        // Health counts down from 100 or more, so the lowest value belongs to the gib furthest
        // through its countdown.
        if (g->health < bestAge) {
            bestAge = g->health;
            best = s;
        }
    }
    if (chosen < 0) chosen = best >= 0 ? best : (gibCursor + 1) % GIB_POOL_SIZE;
    gibCursor = chosen;
    return chosen;
}

static bool gib_Overlaps(const Entity *g)
{
    return g->contacts[CONTACT_CEIL_OVERLAP] || g->contacts[CONTACT_FLOOR_OVERLAP] ||
           g->contacts[CONTACT_LEFT_OVERLAP] || g->contacts[CONTACT_RIGHT_OVERLAP];
}

static bool gib_OnSpikes(const Entity *g)
{
    return g->spikeContacts[0] || g->spikeContacts[1] || g->spikeContacts[2] || g->spikeContacts[3];
}

static void gib_Make(const Entity *body, int32_t part, int32_t head, float ivx, float ivy)
{
    int32_t slot = gib_ChooseSlot();
    Entity *g = &gibPool[slot];
    // The slot is rebuilt whole: nothing of the gib it held (its platform,
    // its contacts) carries over to the new one.
    memset(g, 0, sizeof *g);
    int32_t r = rand_Next();
    // Integer arithmetic: draws from 0 to 32767 give a health of 100 to 128.
    g->health = 100 + 28 * r / 32767;
    g->type = OBJ_GIB;
    g->action = head ? GIB_ACT_HEAD : GIB_ACT_PART;
    g->frame = head ? 0 : part;
    g->facing = body->facing;
    if (head) {
        g->x = body->x;
        // A caller that wants the head at the body's own position must add 376 to y first, as the
        // ghost's death by charged attack does.
        g->y = body->y - 376.0f;
    } else {
        float ox = partOffsets[part][0];
        g->x = body->x + (body->facing == 1 ? -ox : ox);
        g->y = body->y + partOffsets[part][1];
    }

    // Each draw has its own statement, which fixes the order in which the random stream is used;
    // calls inside one expression could run in either order.
    r = rand_Next();
    float a = (float)r * 6.2831854820251465f / 32767.0f;
    r = rand_Next();
    float speed = (float)r / 32767.0f + 4.5f;
    r = rand_Next();
    g->vx = sinf(a) * speed + ivx;
    // A random direction at a speed of 4.5 to 5.5, then 2 to 4 units of lift, as negative y is up,
    // and last the velocity given by the caller.
    g->vy = cosf(a) * speed - (2.0f * (float)r / 32767.0f + 2.0f) + ivy;

    g->angle = 0.0f;
    r = rand_Next();
    // Lies between -0.1 and -0.05 of pi, so every gib starts out turning the same way.
    g->spin = (0.05f * (float)r / 32767.0f - 0.1f) * GIB_PI;

    int32_t rx = rand_Next();
    int32_t ry = rand_Next();
    int32_t rm = rand_Next();
    float m = (float)rm / 32767.0f + 3.0f;
    float c45 = cosf(GIB_PI / 4.0f), s45 = sinf(GIB_PI / 4.0f);
    fx_Spawn(g, FX_GIB_TRAIL, g->vx, g->vy, c45 * 4.0f * (float)rx / 32767.0f * m,
             -(s45 * 4.0f * (float)ry / 32767.0f * m));

    for (int i = 0; i < 4; i++) g->spikeContacts[i] = 0;
    collide_SenseContacts(g, g->x, g->y, nullptr);
    if (gib_Overlaps(g)) {
        // Zero health gives the slot back at once, and gib_UpdateAll passes it by.
        g->health = 0;   // born inside a wall
        return;
    }
    // Only even slots get the burst, which limits the effects when a whole body comes apart.
    if ((slot & 1) == 0) fx_Spawn(g, FX_GIB_BURST, 0.0f, 0.0f, g->vx, g->vy);
}

// One sound serves the whole body. The part number picks both the start offset and the picture
// frame.
void gib_Burst(Entity *body, float vx, float vy)
{
    if (!body) return;
    sfx_Request(body, SND_GIBBING);
    for (int32_t part = 0; part < GIB_PARTS; part++) gib_Make(body, part, 0, vx, vy);
}

void gib_SpawnHead(Entity *body)
{
    if (!body) return;
    gib_Make(body, 0, 1, 0.0f, 0.0f);
}

// Moves the gib from x, y in steps, stopping at the first obstacle. On return its velocity is the
// time-scaled step with the blocked axes set to zero, so a caller that wants to bounce must keep
// the incoming speed itself.
void gib_Move(Entity *g, float vx, float vy, float x, float y)
{
    g->counter += 1;
    float dx = vx * timeScale, dy = vy * timeScale;
    // A NaN or infinite step would spoil the position for good, so the gib stays put instead.
    if (!std::isfinite(dx) || !std::isfinite(dy)) dx = dy = 0.0f;
    // Points into the gib itself, so every later sensing changes what c reads.
    const int32_t *c = g->contacts;
    // The flags of the last move are what the overlap fallback returns to.
    for (int i = 0; i < CONTACT_COUNT; i++) g->prevContacts[i] = c[i];

    // Judged by the contacts of the last move, so it has to come before the sensing below.
    if ((g->footLeft && !c[CONTACT_FLOOR_TOUCH] && !c[CONTACT_LEFT_TOUCH]) ||
        (g->footRight && !c[CONTACT_FLOOR_TOUCH] && !c[CONTACT_RIGHT_TOUCH]))
        dx = 0.0f;

    collide_SenseContacts(g, x, y, nullptr);
    // Only a contact on one side blocks. Touched on both sides, the gib may still move either way.
    if (c[CONTACT_LEFT_TOUCH] && !c[CONTACT_RIGHT_TOUCH] && dx < 0.0f) dx = 0.0f;
    if (c[CONTACT_RIGHT_TOUCH] && !c[CONTACT_LEFT_TOUCH] && dx > 0.0f) dx = 0.0f;
    if (c[CONTACT_CEIL_TOUCH] && !c[CONTACT_FLOOR_TOUCH] && dy < 0.0f) dy = 0.0f;
    if (c[CONTACT_FLOOR_TOUCH] && !c[CONTACT_CEIL_TOUCH] && dy > 0.0f) dy = 0.0f;

    g->x = x;
    g->y = y;
    g->vx = dx;
    g->vy = dy;
    if (dx * dx + dy * dy < 0.001f) {
        g->spin = 0.0f;
    } else {
        float big = fabsf(dx) > fabsf(dy) ? fabsf(dx) : fabsf(dy);
        // Each step stays under one unit per axis below the cap: 5.5 by 3 makes 6 steps of about
        // 0.92 and 0.5.
        int32_t n = math_TruncF(big) + 1;
        if (n > 4096) n = 4096;
        float sx = dx / (float)n, sy = dy / (float)n;
        float px = x, py = y;
        for (int32_t k = 0; k < n; k++) {
            px += sx;
            py += sy;
            // The next place is sensed before it is taken. On an overlap the loop ends with the
            // gib still at the last accepted place, and the rest of the step is dropped on both
            // axes.
            collide_SenseContacts(g, px, py, nullptr);
            bool stop = false;
            if (c[CONTACT_LEFT_OVERLAP] && !c[CONTACT_RIGHT_OVERLAP] && g->vx < 0.0f) {
                g->vx = 0.0f;
                stop = true;
            }
            if (c[CONTACT_RIGHT_OVERLAP] && !c[CONTACT_LEFT_OVERLAP] && g->vx > 0.0f) {
                g->vx = 0.0f;
                stop = true;
            }
            if (c[CONTACT_CEIL_OVERLAP] && !c[CONTACT_FLOOR_OVERLAP] && g->vy < 0.0f) {
                g->vy = 0.0f;
                stop = true;
            }
            if (c[CONTACT_FLOOR_OVERLAP] && !c[CONTACT_CEIL_OVERLAP] && g->vy > 0.0f) {
                g->vy = 0.0f;
                stop = true;
            }
            if (stop) break;
            g->x = px;
            g->y = py;
            if (g->vy > 0.0f && c[CONTACT_FLOOR_TOUCH]) {
                g->vy = 0.0f;
                break;
            }
        }
    }
    // The flags may describe a place that was refused, so they are sensed again where the gib
    // really ended.
    collide_SenseContacts(g, g->x, g->y, nullptr);
    if (gib_Overlaps(g))
        for (int i = 0; i < CONTACT_COUNT; i++) g->contacts[i] = g->prevContacts[i];
}

// A bounce rule's blood and knock: a splash where the gib lands on a
// stained floor, and the head's thud.
static void gib_Knock(Entity *g)
{
    if (g->vy * g->vy > 1.0f) {
        blood_FloorSplash(g, g->vx, -3.0f);
        if (g->action == GIB_ACT_HEAD) sfx_Request(g, SND_GHOST_HEADBOUNCE);
    }
}

static float gib_SpinFactor()
{
    int32_t r = rand_Next();
    // At most about 0.049, so an incoming speed of 4 gives a spin of up to 0.2 radians.
    return GIB_PI * GIB_PI * 0.005f * (float)r / 32767.0f;
}

static void gib_Update(Entity *g)
{
    // Stops at 1 and never reaches 0, so a gib stays in the level until its slot is taken for
    // another.
    if (g->health > 1) g->health -= 1;
    if (gib_OnSpikes(g)) return;   // stuck fast until the slot is reused

    // Gibs fall with the heroine's own gravity and top speed, and the fixed numbers stand in when
    // there is none.
    float riseGravity = girl ? girl->riseGravity : 0.85f;
    float maxFall = girl ? girl->maxFall : 18.0f;
    float vx = g->vx, vy = g->vy + riseGravity * timeScale;
    if (vy > maxFall) vy = maxFall;
    gib_Move(g, vx, vy, g->x, g->y);

    const int32_t *c = g->contacts;
    // A gib at rest has had its gravity step cancelled by the floor. Without this test it would
    // bounce on that gravity again and again.
    if (sqrtf(g->vx * g->vx + g->vy * g->vy) > 0.01f) {
        bool floor = c[CONTACT_FLOOR_TOUCH] != 0, ceil = c[CONTACT_CEIL_TOUCH] != 0;
        bool left = c[CONTACT_LEFT_TOUCH] != 0, right = c[CONTACT_RIGHT_TOUCH] != 0;
        if (floor) {
            gib_Knock(g);
            g->spin = gib_SpinFactor() * vx;
            // Uses the speed from before the move, as gib_Move has already cleared the blocked
            // axis: landing at 10 rebounds at -5.
            g->vy = -0.5f * vy;
        }
        if (ceil) {
            gib_Knock(g);
            g->spin = -gib_SpinFactor() * vx;
            g->vy = -0.5f * vy;
        }
        if (left) {
            gib_Knock(g);
            g->spin = gib_SpinFactor() * vy;
            g->vx = -0.5f * vx;
        }
        if (right) {
            gib_Knock(g);
            g->spin = -gib_SpinFactor() * vy;
            g->vx = -0.5f * vx;
        }
        if ((floor || ceil) && !(left || right)) g->vx = 0.95f * vx;   // rolling
        if ((left || right) && !(floor || ceil)) g->vx = 0.95f * vx;
    }

    float angle = g->angle + g->spin * timeScale;
    if (!std::isfinite(angle)) angle = 0.0f;
    // One turn is enough for ordinary spins: 7.0 becomes about 0.72. The fmodf below handles
    // larger angles, adding a turn for negative ones because its result keeps their sign.
    if (angle >= GIB_TWO_PI) angle -= GIB_TWO_PI;
    else if (angle < 0.0f) angle += GIB_TWO_PI;
    if (!(angle >= 0.0f && angle < GIB_TWO_PI)) angle = fmodf(angle, GIB_TWO_PI) + (angle < 0.0f ? GIB_TWO_PI : 0.0f);
    g->angle = angle;

    // Reached only in the update that first meets the spikes, since later ones return early, so
    // the burst appears once and is given the reversed incoming speed.
    if (gib_OnSpikes(g)) {
        fx_Spawn(g, FX_GIB_BURST, 0.0f, 0.0f, -vx, -vy);
        if (g->action == GIB_ACT_HEAD) sfx_Request(g, SND_GHOST_HEADBOUNCE);
    }
}

void gib_UpdateAll()
{
    for (int32_t s = 0; s < GIB_POOL_SIZE; s++)
        if (gibPool[s].health > 0) gib_Update(&gibPool[s]);
}

void gib_Register()
{
    worldHooks.gibUpdateAll = gib_UpdateAll;
    motionHooks.gibBurst = gib_Burst;
}
