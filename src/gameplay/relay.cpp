// relay.cpp — the signal rules and the relay walk.
#include "gameplay/relay.h"

namespace {

// Step state: the relay walks left to the outermost signal being passed on,
// and how deep the walks are nested in it.
int32_t walksLeft = 0;
int32_t walkDepth = 0;

void flip(Entity *t) { t->moveY = t->moveY == 1 ? 0 : 1; }

// A running saw, platform or timer cannot be stopped by a start.
void start(Entity *t)
{
    if (t->moveY == 1) t->moveY = 0;
}

} // namespace

void signal_Send(int32_t id, int32_t sender)
{
    Entity *t = &entityArray[id];
    switch (t->type) {
    case OBJ_FLOOR_SWITCH:
    case OBJ_WALL_SWITCH:
    case OBJ_SENSOR:
    case OBJ_DOOR_V:
    case OBJ_DOOR_H:
    case OBJ_DOOR_H_BACK:
        flip(t);
        break;
    case OBJ_RELAY:
        flip(t);
        link_Toggle(t);
        break;
    case OBJ_TIMER:
        if (sender == SIGNAL_FROM_SWITCH) start(t);
        else flip(t);
        break;
    case OBJ_SAW:
    case OBJ_PLATFORM:
        start(t);
        break;
    default:
        // Enemies placed asleep (modes 2 and 3) wake into modes 0 and 1.
        if (sender == SIGNAL_FROM_RELAY && (t->param == 2 || t->param == 3)) {
            t->param -= 2;
            t->active = 1;
        }
        break;
    }
}

void signal_FirstTwo(Entity *e, int32_t sender)
{
    int32_t present = e->pathCount < 2 ? e->pathCount : 2;
    for (int32_t k = 0; k < present; k++) {
        int32_t id = e->pathX[k];
        if (signal_ValidId(id)) signal_Send(id, sender);
    }
}

void link_Toggle(Entity *relay)
{
    if (relay->param == RELAY_MODE_SPENT) return;
    if (relay->stateSeen == relay->moveY) return;   // no change since the last pass-on
    if (walkDepth == 0) walksLeft = RELAY_WALKS_PER_SIGNAL;
    // Past the budget the change is not passed on; the relay keeps it
    // unseen, so a later signal may still carry it.
    if (walksLeft <= 0) return;
    walksLeft--;
    walkDepth++;
    for (int32_t k = 0; k < relay->pathCount; k++) {
        int32_t id = relay->pathX[k];
        if (!signal_ValidId(id)) break;
        signal_Send(id, SIGNAL_FROM_RELAY);
    }
    walkDepth--;
    if (relay->param == RELAY_MODE_ONE_SHOT) relay->param = RELAY_MODE_SPENT;
    // Only now: a chain of relays leading back here finds this relay flipped
    // back to the state it last passed on, and stops.
    relay->stateSeen = relay->moveY;
}
