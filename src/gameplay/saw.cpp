// saw.cpp — the saw blades.
#include "gameplay/saw.h"

#include <cmath>

#include "gameplay/world.h"
#include "graphics/fx.h"
#include "services/audio.h"

namespace {

// Runs a step's length along the path, through as many waypoints as it
// reaches. Waypoints on top of each other cover no distance; once a whole
// round of them has been passed without any, the step ends.
void followPath(Entity *s)
{
    float step = s->maxSpeed * timeScale;
    int32_t emptyLegs = 0;
    while (step > 0.0f && s->pathCount > 1) {
        if (s->pathIndex < 0 || s->pathIndex >= s->pathCount) s->pathIndex = 0;
        float tx = (float)s->pathX[s->pathIndex];
        float ty = (float)s->pathY[s->pathIndex];
        float dx = tx - s->x, dy = ty - s->y;
        float d = sqrtf(dx * dx + dy * dy);
        if (step <= d) {
            s->x += dx * step / d;
            s->y += dy * step / d;
            return;
        }
        s->x = tx;
        s->y = ty;
        step -= d;
        int32_t reached = s->pathIndex;
        s->pathIndex += 1;
        if (s->pathIndex >= s->pathCount) s->pathIndex = 0;
        if ((s->param & SAW_STOP_AT_START) && reached == 0) {
            s->moveY = 1;
            return;
        }
        emptyLegs = d > 0.0f ? 0 : emptyLegs + 1;
        if (emptyLegs >= s->pathCount) return;
    }
}

} // namespace

void saw_Update(Entity *s)
{
    anim_StepThen(s, SAW_ACT_SPIN);
    s->prevX = s->x;
    s->prevY = s->y;
    if (s->moveY != 1) {
        grid_Unlink(s);
        followPath(s);
        grid_Relink(s);
    }
    if (s->frame == SAW_WOUND_FRAME && s->frameTicks == 0) {
        int32_t kind = s->kickDir > 0 ? FX_GIRL_WOUND : FX_WOUND;
        fx_Spawn(s, kind, s->hitOffsetX, s->hitOffsetY, s->hitSprayX, s->hitSprayY);
    }
    if (s->action == SAW_ACT_CUT_ENEMY && s->frame < SAW_BLEED_FRAMES) fx_Spawn(s, FX_SAW_BLOOD, 0.0f, 0.0f, 0.0f, 0.0f);
    if (s->action == SAW_ACT_CUT_GIRL && s->frame < SAW_BLEED_FRAMES)
        fx_Spawn(s, FX_GIRL_SAW_BLOOD, 0.0f, 0.0f, 0.0f, 0.0f);
    if (s->x != s->prevX || s->y != s->prevY) sfx_TrackNearestSaw(s);
}

void saw_Register() { world_SetUpdate(OBJ_SAW, saw_Update); }
