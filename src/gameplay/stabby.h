// stabby.h — the knife imp: a fast, agile walker that runs at the heroine,
// jumps up to ledges and hops down toward her, slashes when she is close and
// drops blade-first onto her from above. Facing her it deflects her floor
// attacks; the first blow that gets through kills it.
#pragma once
#include "gameplay/entity.h"
#include "gameplay/motion.h"

enum StabbyAction {
    STABBY_ACT_IDLE = 1,
    STABBY_ACT_RUN = 3,
    STABBY_ACT_JUMP = 5,           // take-off; gains upward speed while on its first frame
    STABBY_ACT_RISE = 6,
    STABBY_ACT_APEX = 7,           // top of a jump, and the start of a hop down
    STABBY_ACT_FALL = 8,
    STABBY_ACT_LAND = 9,
    STABBY_ACT_SIDE_ATTACK = 38,
    STABBY_ACT_DROP_FALL = 39,     // blade down: it hurts, and her floor attacks do not
    STABBY_ACT_KNOCKED = 41,
    STABBY_ACT_TUMBLE = 42,
    STABBY_ACT_DEFLECT = 45,
    STABBY_ACT_DIE = 46,           // a saw caught it
    STABBY_ACT_DROP_ATTACK = 49,
    STABBY_ACT_DROP_RECOVER = 52,
};

void stabby_Register();                       // its think and update into the world passes (start-up)
void stabby_Think(Entity *s);                 // think pass: run and jump intents
void stabby_Update(Entity *s);                // act pass; decides its attacks itself
void stabby_SideAttack(Entity *s);            // the slash when she is within 64 units
void stabby_DropAttack(Entity *s);            // the drop when she is straight below with a clear gap
void stabby_Jump(Entity *s, MoveRecord *v);   // a jump up or a hop down toward her
void stabby_Land(Entity *s, MoveRecord *v);   // landing on a floor touch
void stabby_Deflect(Entity *s, MoveRecord *v);// the stance against her floor attacks
