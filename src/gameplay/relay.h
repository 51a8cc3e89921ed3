// relay.h — signals between devices and the relays that pass them on. A
// signal is a write to the target's moveY (its on/off or open/closed state);
// what a write does depends on who sends it and what the target is. Relays
// have no update of their own: they act only when a signal reaches them.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"

// Who sends a signal: each sender kind treats timers and sleeping enemies
// its own way.
enum SignalSender {
    SIGNAL_FROM_RELAY = 0,    // flips timers; wakes enemies asleep in mode 2 or 3
    SIGNAL_FROM_TIMER = 1,    // flips timers
    SIGNAL_FROM_SWITCH = 2,   // switches and sensors: only start timers
};

enum {
    RELAY_MODE_ONE_SHOT = 4,  // passes one change on, then becomes spent
    RELAY_MODE_SPENT = 5,     // ignores every signal
    // Relay walks one outermost signal may start, so a relay list that leads
    // back into itself (even many times over) always ends.
    RELAY_WALKS_PER_SIGNAL = 512,
};

// 1 when id names an entry of entityArray.
inline bool signal_ValidId(int32_t id) { return id >= 0 && id < entityCount; }
// One signal to the entity with the given id (which must be valid).
void signal_Send(int32_t id, int32_t sender);
// Entries 0 and 1 of e's target list, those present, an invalid id skipped.
void signal_FirstTwo(Entity *e, int32_t sender);

// Passes a relay's changed state on to all its targets in list order; the
// walk ends at the first invalid id. Called right after its moveY flipped.
void link_Toggle(Entity *relay);
