// platform.cpp — the moving platforms.
#include "gameplay/platform.h"

#include <cmath>

#include "gameplay/motion.h"
#include "gameplay/world.h"
#include "graphics/frames.h"

namespace {

bool riderKind(int32_t type)
{
    return type == OBJ_GIRL || type == OBJ_SHAMBLER || type == OBJ_UPSTRIKER || type == OBJ_INERT ||
           type == OBJ_BOMBER || type == OBJ_STABBY;
}

// The living bodies of the rider kinds in the 2 x 2 block nearest p, as a
// chainNext chain in walk order.
Entity *gatherRiders(const Entity *p)
{
    Entity *head = nullptr;
    Entity **tail = &head;
    int cx0, cy0;
    grid_Near2x2(p->x, p->y, &cx0, &cy0);
    for (int cy = cy0; cy <= cy0 + 1; cy++) {
        for (int cx = cx0; cx <= cx0 + 1; cx++) {
            Entity **cell = grid_Cell(cx, cy);
            if (!cell) continue;
            for (Entity *o = *cell; o; o = o->gridNext) {
                if (o == p || !riderKind(o->type) || o->health <= 0) continue;
                *tail = o;
                tail = &o->chainNext;
            }
        }
    }
    *tail = nullptr;
    return head;
}

bool standsOn(const Entity *chain, const Entity *p)
{
    for (const Entity *o = chain; o; o = o->chainNext) {
        if (o->platform == p) return true;
    }
    return false;
}

// Bodies whose feet the surface passes within this step's move stand on it
// from now on: n + 1 positions along the way, one unit apart.
void pickUp(Entity *p, Entity *chain, float ux, float uy, int32_t n)
{
    const SpriteFrame *f = frames_Get(p->type, p->action, p->frame);
    if (!f || !f->platformBox.present) return;
    const FrameBox &pb = f->platformBox;
    for (int32_t i = 0; i <= n; i++) {
        float px = p->x + (float)i * ux;
        float py = p->y + (float)i * uy;
        int32_t surface = math_EdgeAt(math_TruncF(py), pb.y2);
        int32_t sl = math_EdgeAt(math_TruncF(px), p->facing ? pb.x1Mirrored : pb.x1);
        int32_t sr = math_EdgeAt(math_TruncF(px), p->facing ? pb.x2Mirrored : pb.x2);
        for (Entity *b = chain; b; b = b->chainNext) {
            BodyBox bb;
            if (b->health <= 0 || !collide_BodyBoxAt(b, b->x, b->y, &bb)) continue;
            if (bb.left > sr || bb.right < sl) continue;
            if ((int64_t)bb.bottom + PLATFORM_RIDER_GAP != surface) continue;
            const SpriteFrame *bf = frames_Get(b->type, b->action, b->frame);
            b->contacts[CONTACT_FLOOR_TOUCH] = 1;
            b->platform = p;
            // On the surface at the platform's position before this step's move.
            b->y = p->y + (float)pb.y2 - (float)bf->bodyBox.y2 - (float)PLATFORM_RIDER_GAP;
        }
    }
}

} // namespace

void platform_Update(Entity *p)
{
    bool rideDriven = (p->param & PLATFORM_RIDE_DRIVEN) != 0;
    bool stopAtStart = (p->param & PLATFORM_STOP_AT_START) != 0;
    // Fewer than two waypoints or no speed: it stays where it is and
    // carries nobody anywhere.
    if (p->pathCount < 2 || !(p->maxSpeed > 0.0f)) {
        p->vx = 0.0f;
        p->vy = 0.0f;
        return;
    }
    if (p->pathIndex < 0 || p->pathIndex >= p->pathCount) p->pathIndex = 0;

    Entity *riders = gatherRiders(p);
    if (p->moveY == 1 && (rideDriven || stopAtStart)) {
        // Stopped: a body standing on it starts it for the next step.
        if (standsOn(riders, p)) p->moveY = 0;
        p->vx = 0.0f;
        p->vy = 0.0f;
        return;
    }
    bool ridden = rideDriven && standsOn(riders, p);
    int32_t target = (rideDriven && !ridden && p->pathIndex > 0) ? p->pathIndex - 1 : p->pathIndex;
    float tx = (float)p->pathX[target];
    float ty = (float)p->pathY[target];

    grid_Unlink(p);
    p->vx = -p->x;
    p->vy = -p->y;
    float dx = tx - p->x, dy = ty - p->y;
    float d = sqrtf(dx * dx + dy * dy);
    float l = p->maxSpeed * timeScale;
    if (d >= 1.0f) pickUp(p, riders, dx / d, dy / d, math_TruncF(l));
    if (d < l) {
        p->x = tx;
        p->y = ty;
        if (rideDriven) {
            p->pathIndex += ridden ? 1 : -1;
            if (p->pathIndex < 1 || p->pathIndex >= p->pathCount) p->pathIndex = 0;
            // Halted at its start after running back, or at its end after a ride.
            if (p->pathIndex == 0) p->moveY = 1;
        } else {
            if (stopAtStart && p->pathIndex == 0) p->moveY = 1;
            p->pathIndex += 1;
            if (p->pathIndex >= p->pathCount) p->pathIndex = 0;
        }
    } else {
        p->x += dx * l / d;
        p->y += dy * l / d;
    }
    p->vx += p->x;
    p->vy += p->y;
    for (Entity *o = riders; o; o = o->chainNext) {
        if (o->platform != p) continue;
        o->x += p->vx;
        o->y += p->vy;
        // Inert bodies have no update of their own to follow their cell.
        if (o->type == OBJ_INERT) grid_Relink(o);
    }
    grid_Relink(p);
}

void platform_Register() { world_SetUpdate(OBJ_PLATFORM, platform_Update); }
