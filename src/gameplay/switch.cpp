// switch.cpp — the floor and wall switches.
#include "gameplay/switch.h"

#include "gameplay/girl.h"
#include "gameplay/motion.h"
#include "gameplay/relay.h"
#include "gameplay/world.h"
#include "services/audio.h"

namespace {

bool isRunningTimer(int32_t id)
{
    return signal_ValidId(id) && entityArray[id].type == OBJ_TIMER && entityArray[id].moveY == 0;
}

// A switch wired to a running timer must not restart its count: it moves
// and sounds, and its targets are left alone.
bool blockedByTimer(const Entity *w)
{
    if (w->pathCount > 0 && isRunningTimer(w->pathX[0])) return true;
    return w->pathCount > 1 && isRunningTimer(w->pathX[1]);
}

// The common part of a firing, after the lever or knob has been reset.
void fire(Entity *w, int32_t sound)
{
    w->frame = 0;
    w->frameTicks = 0;
    w->frameTime = 0.0f;
    // A switch buried in a floor or a wall stays silent.
    collide_SenseContacts(w, w->x, w->y, nullptr);
    if (w->contacts[CONTACT_FLOOR_OVERLAP] == 0) sfx_Request(w, sound);
    w->moveY = 0;
    if (!blockedByTimer(w) && w->param != SWITCH_MODE_SPENT) switch_ToggleTargets(w);
    if (w->param == SWITCH_MODE_ONE_SHOT) w->param = SWITCH_MODE_SPENT;
}

} // namespace

void switch_ToggleTargets(Entity *w) { signal_FirstTwo(w, SIGNAL_FROM_SWITCH); }

void floorSwitch_Update(Entity *w)
{
    // The kick must push the lever the way it can go: on its first side
    // with her facing, on the other side against it.
    bool kicked = false;
    if (w->kickDir != 0 && girl && girl->action == GIRL_ACT_DOWN_KICK && w->frame == FLOOR_SWITCH_REST_FRAME) {
        kicked = (w->action == SWITCH_ACT_LEVER_A && w->facing == girl->facing) ||
                 (w->action == SWITCH_ACT_LEVER_B && w->facing != girl->facing);
    }
    if (kicked || w->moveY > 0) {
        w->action = w->action == SWITCH_ACT_LEVER_B ? SWITCH_ACT_LEVER_A : SWITCH_ACT_LEVER_B;
        fire(w, SND_FSWITCH);
    }
    w->kickDir = 0;
    anim_StepHold(w);
}

void wallSwitch_Update(Entity *w)
{
    bool kicked = w->kickDir != 0 && girl && girl->action == GIRL_ACT_SIDE_KICK && w->frame == WALL_SWITCH_REST_FRAME;
    if (kicked || w->moveY == 1) fire(w, SND_WSWITCH);
    w->kickDir = 0;
    anim_StepHold(w);
}

void switch_Register()
{
    world_SetUpdate(OBJ_FLOOR_SWITCH, floorSwitch_Update);
    world_SetUpdate(OBJ_WALL_SWITCH, wallSwitch_Update);
}
