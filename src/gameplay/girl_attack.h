// girl_attack.h — the heroine's attacks: choosing the attack from her
// intents, the dash, the feedback of each swing kind, the slide knock-down,
// the kicks and the plunge's first blow. Each swing that can hit is one
// attack serial (combat.h).
#pragma once
#include <cstdint>

#include "gameplay/entity.h"
#include "gameplay/motion.h"

enum {
    GIRL_DASH_TIMER_START = 68,   // dashTimer at a dash start
    GIRL_DASH_TIMER_FAST  = 60,   // full dash speed while dashTimer is at least this
};

// girlDashing (1 while she dashes this step) lives with the camera, which
// leads her by it (graphics/camera.h).

void girl_StartAttack(Entity *g);                          // picks and starts an attack on a fresh press
void girl_DashSpeed(Entity *g, MoveRecord *v);             // the dash swings' speed; v the working velocity
void girl_SwingFeedback(Entity *g, MoveRecord *v);         // dash swings: sounds, rumble, recoil
void girl_SwingFeedbackNoRecoil(Entity *g, MoveRecord *v); // low swings: no recoil
void girl_SwingFeedbackBounce(Entity *g, MoveRecord *v);   // air swings: bounce off airborne enemies
void girl_SlideKnockdown(Entity *g);                       // the floor slide knocks enemies over
// Marks what the kicker's kick box touches: 1 something kicked, 2 nothing, 0 no kick box.
int32_t girl_KickHitTest(Entity *kicker);
// The plunge against the bodies of chain (linked by chainNext), once per swing.
void girl_DownAttackHits(Entity *g, Entity *chain);
