// sensor.cpp — the sensors.
#include "gameplay/sensor.h"

#include "gameplay/enemy.h"
#include "gameplay/motion.h"
#include "gameplay/relay.h"
#include "gameplay/world.h"

int32_t sensor_KindBit(int32_t type)
{
    switch (type) {
    case OBJ_GIRL: return 0x100;
    case OBJ_SHAMBLER: return 0x200;
    case OBJ_UPSTRIKER: return 0x400;
    case OBJ_DASHER: return 0x800;
    case OBJ_BOMBER: return 0x1000;
    case OBJ_STABBY: return 0x2000;
    case OBJ_GHOST: return 0x4000;
    default: return 0;
    }
}

namespace {

// Whether a body box reaches into the circle of squared radius r2 around
// (sx, cy): a corner within reach, an edge crossing the column above or
// below the centre, or an edge beside it within the height of the box.
// The row test uses the sensor's own y, not the lowered centre.
bool caught(const BodyBox &b, float sx, float sy, float cy, float r2)
{
    float l = (float)b.left, r = (float)b.right, t = (float)b.top, bt = (float)b.bottom;
    float dl = (l - sx) * (l - sx), dr = (r - sx) * (r - sx);
    float dt = (t - cy) * (t - cy), db = (bt - cy) * (bt - cy);
    if (dl + dt <= r2 || dr + dt <= r2 || dl + db <= r2 || dr + db <= r2) return true;
    if (l < sx && sx < r && (dt <= r2 || db <= r2)) return true;
    return t < sy && sy < bt && (dl <= r2 || dr <= r2);
}

} // namespace

void sensor_Update(Entity *s)
{
    if (s->moveY == 1) return;   // off: what it had caught is kept
    int32_t radius = s->param & SENSOR_RADIUS_MASK;
    // Just under the square of the radius in world units; radius 0 catches nothing.
    float r2 = (float)(radius * radius * 1024 - 4);
    float sx = s->x, sy = s->y;
    float cy = sy + 5.0f;
    bool found = enemy_EachNeighbour(grid_CellOf(s->x), grid_CellOf(s->y), [&](Entity *o) {
        int32_t bit = sensor_KindBit(o->type);
        if (bit == 0 || (s->param & bit) == 0) return false;
        BodyBox b;
        if (!collide_BodyBoxAt(o, o->x, o->y, &b)) return false;
        return caught(b, sx, sy, cy, r2);
    });
    if (!found) {
        s->moveX = 0;
        return;
    }
    if (s->moveX == 0) signal_FirstTwo(s, SIGNAL_FROM_SWITCH);
    s->moveX = 1;
}

void sensor_Register() { world_SetUpdate(OBJ_SENSOR, sensor_Update); }
