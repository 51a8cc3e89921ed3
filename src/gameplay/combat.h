// combat.h — one resolver for every melee swing of the game (the heroine's
// against everything in reach, each enemy's against her) and the three
// hazards that hurt bodies: spike objects, spike cells and saw blades.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"
#include "gameplay/motion.h"

// What combat_ResolveAttack reports to the attacker's feedback.
enum CombatResult {
    COMBAT_NOTHING = 0,   // nothing new this step
    COMBAT_HIT     = 1,   // something was hit
    COMBAT_MISS    = 2,   // first resolution of a swing, nothing hit
    COMBAT_BLOCKED = 3,   // the swing was blocked
    COMBAT_BOUNCE  = 4,   // blocked with a push-back, or a hit on an airborne victim
};

// Level state, cleared by a checkpoint restore and the tutorial reset.
extern int32_t attackSerial[MAX_LEVEL_ENTITIES];   // per attacker id: its current swing
// [attacker id][victim id]: the attacker's serial when that victim was last
// resolved; [a][a] is the serial the resolver last saw for a (swing novelty).
extern int32_t hitLog[MAX_LEVEL_ENTITIES][MAX_LEVEL_ENTITIES];

// The boxes of e's current frame placed at its truncated position, x edges by
// facing; false when the frame has none (an attack box with x1 > x2 is none).
bool combat_AttackBox(const Entity *e, BodyBox *out);
bool combat_ThirdBox(const Entity *e, BodyBox *out);   // the hurt or guard area (platformBox)

void combat_ClearTables();                  // both tables zero
// 1 while victim has not been resolved in attacker's current swing (the
// shape of MotionHooks::swingIsFresh).
int32_t combat_SwingIsFresh(const Entity *attacker, const Entity *victim);

// Resolves attacker's current attack box against its victims; a CombatResult.
// Called every step of an attack's active frames by the attacker's update.
int32_t combat_ResolveAttack(Entity *attacker);

void hazard_CheckSpikes(Entity *e);                      // impalement on spike objects
void hazard_SpikeTileContact(Entity *e, MoveRecord *v);  // reaction to sensed spike cells; v the move record
// Contact with a saw blade; (*px, *py) the caller's working position, v its move record.
void hazard_SawContact(Entity *e, float *px, float *py, MoveRecord *v);
