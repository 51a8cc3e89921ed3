// world.h — the think and act passes over the kind lists, the animation
// steps every kind uses, and the game-speed factor.
#pragma once
#include "gameplay/entity.h"

typedef void (*EntityStepFn)(Entity *e);   // one kind's think or update of one entity
typedef void (*WorldStepFn)();             // a pass step that takes no entity

// Steps of the passes that are not a walk of one kind's list. Each stays
// null, and is skipped, until the module that owns it fills it in (run state).
struct WorldHooks {
    WorldStepFn girlReadControls;  // first of the think pass: controls into the heroine's intents
    WorldStepFn girlUpdate;        // the heroine's whole step, after the platforms
    WorldStepFn gibUpdateAll;      // moves every live gib; last of the act pass
    WorldStepFn lessonStep;        // tutorial: the current lesson's step, right after girlUpdate
    const int32_t *tutHold;        // tutorial: girlReadControls is skipped while *tutHold is set
};
extern WorldHooks worldHooks;

extern float   timeScale;     // 1.0 normal speed, lower in slow motion (level state)

// trunc(k / timeScale) in double: the step counts that slow motion stretches
// (a jump's held impulse, a rise up a wall) are counted so, and in float
// some reachable scales give one more (10 / 0.71428573: 14 against 13).
int32_t world_TruncByTimeScale(double k);

// The kinds' functions in the fixed pass order. A kind the pass does not walk
// (or whose step the pass does inline, pages and bubbles) is ignored. Both
// return the function that was there before.
EntityStepFn world_SetThink(int kind, EntityStepFn fn);
EntityStepFn world_SetUpdate(int kind, EntityStepFn fn);

void entities_Think();            // intents from controls and AI, in the fixed kind order
void entities_Update();           // the act pass, in the fixed kind order, gibs last
void entities_ThinkTutorial();    // as entities_Think, the heroine's controls skipped while a lesson holds her
void entities_UpdateTutorial();   // as entities_Update, the lesson's step right after the heroine's

void anim_Step(Entity *e);                      // advance one step; loop at the end
void anim_StepThen(Entity *e, int nextAction);  // advance; at the end frame 0 of nextAction
int  anim_StepHold(Entity *e);                  // advance; hold the last frame, 1 at and after the end
