// girl.h — the heroine: her controls, her whole step (damage, spikes, death,
// pickups, the goal, slow motion, movement) and her action state machine,
// whose action number is also the animation drawn for her.
#pragma once
#include <cstdint>

#include "gameplay/entity.h"
#include "gameplay/motion.h"
#include "graphics/postfx.h"

// Her actions (state and animation at once). Numbers without a name run no
// handler: only the rest of her step runs in them.
enum GirlAction {
    GIRL_ACT_IDLE = 1,
    GIRL_ACT_RUN = 3,
    GIRL_ACT_JUMP = 4,                 // take-off
    GIRL_ACT_DOUBLE_JUMP = 5,          // rising: the double jump, and the end of the take-off
    GIRL_ACT_RISE = 6,
    GIRL_ACT_APEX = 7,
    GIRL_ACT_FALL = 8,
    GIRL_ACT_LAND = 9,
    GIRL_ACT_SKID = 10,
    GIRL_ACT_WALL_SLIDE = 11,
    GIRL_ACT_WALL_SLIDE_DOWN = 12,     // down held on the wall
    GIRL_ACT_WALL_LEAP = 13,           // flying off the wall
    GIRL_ACT_WALL_JUMP = 14,           // pushing off the wall
    GIRL_ACT_WALL_GRAB = 15,
    GIRL_ACT_CROUCH = 16,
    GIRL_ACT_CROUCHED = 17,
    GIRL_ACT_STAND_UP = 18,
    GIRL_ACT_SLIDE = 19,               // start of a floor slide
    GIRL_ACT_SLIDING = 20,
    GIRL_ACT_SLIDE_TO_CROUCH = 21,
    GIRL_ACT_DASH_ATTACK = 22,
    GIRL_ACT_DASH_ATTACK_2 = 23,
    GIRL_ACT_DASH_ATTACK_3 = 24,
    GIRL_ACT_DASH_RECOVER = 25,        // after the first and third dash swings
    GIRL_ACT_DASH_RECOVER_2 = 26,
    GIRL_ACT_SLIDE_TO_STAND = 27,      // behaves as 26; nothing leads to it
    GIRL_ACT_ATTACK = 28,              // the kicks' wind-up
    GIRL_ACT_DOWN_KICK = 30,
    GIRL_ACT_SIDE_KICK = 31,
    GIRL_ACT_DOWN_ATTACK = 32,         // low swings
    GIRL_ACT_DOWN_ATTACK_2 = 33,
    GIRL_ACT_DOWN_ATTACK_3 = 34,
    GIRL_ACT_DOWN_RECOVER = 35,
    GIRL_ACT_DOWN_RECOVER_2 = 36,
    GIRL_ACT_LOOK_UP = 37,
    GIRL_ACT_UP_ATTACK = 38,
    GIRL_ACT_CHARGE_DOWN = 39,         // the charged plunge from the air
    GIRL_ACT_STAND_UP_SLIPPING = 40,
    GIRL_ACT_HURT = 41,
    GIRL_ACT_HURT_AIR = 42,
    GIRL_ACT_IMPALED = 48,             // on a spike object
    GIRL_ACT_AIR_ATTACK = 49,
    GIRL_ACT_AIR_ATTACK_2 = 50,
    GIRL_ACT_AIR_ATTACK_3 = 51,
    GIRL_ACT_AIR_RECOVER = 52,
    GIRL_ACT_AIR_RECOVER_2 = 53,
    GIRL_ACT_IDLE_SLIPPING = 54,       // standing on ice, or with no floor
    GIRL_ACT_SAVE_KNEEL = 60,
    GIRL_ACT_SAVE_PLACE = 61,
    GIRL_ACT_SAVE_DONE = 62,
    GIRL_ACT_DEATH_SPIKES_ABOVE = 63,
    GIRL_ACT_DEATH = 64,               // dead on the floor
    GIRL_ACT_DEATH_SPIKES_BEHIND = 65,
    GIRL_ACT_DEATH_SPIKES_FRONT = 66,
    GIRL_ACT_APPEAR = 67,              // level start and respawn
    GIRL_ACT_APPEAR_END = 68,
    GIRL_ACT_DEATH_HIT = 69,
    GIRL_ACT_DEATH_AIR = 70,
    GIRL_ACT_DEATH_LANDED = 71,
    GIRL_ACT_COUNT = 71,               // handlers are looked up for 1..71
};

enum {
    GIRL_POWER_CAP = 2880,             // the blood meter never stays above this
    GIRL_HIT_DAMAGE = 35,
    GIRL_DEATH_COUNTDOWN = 31,         // steps from the body's rest to the respawn prompt
    GIRL_INVULN_AFTER_HIT = 30,
    GIRL_STUN_AFTER_HIT = 15,
    GIRL_HIT_COOLDOWN = 10,
};

// The working position and velocity of one step: her stages and action
// handlers change these, and the movement at the end carries them out.
struct GirlWork {
    float x, y;
    MoveRecord v;
};

// Level state.
extern int32_t deathCountdown;     // steps to the respawn prompt; 1 while it shows; 0 alive
extern int32_t respawnPrompt;      // 1 while the dead heroine waits for confirm
extern int32_t girlInvulnTimer;    // steps of invulnerability left
extern int32_t girlPrevHealth;     // her health when her previous step began
extern int32_t moveXHistory[4];    // the last four horizontal intents read, a ring
extern int32_t moveXHistoryIndex;
extern int32_t slowMoFrames;       // near-enemy slow motion left; -1 none until she lands
extern int32_t comboHold;          // set by enemies to stop her combo timer this step
extern int32_t savePlacing;        // 1 while a save spot is being placed
extern FxPoint saveBlockerPos;     // where the last blocker of a save spot stood

void girl_Register();              // fills the world's and motion's hooks with hers (start-up)
void girl_ReadControls();          // first of the think pass: pause, death prompt, intents
void girl_Update();                // her whole step, second of the act pass
// The level end of the goal (and of the heart's death): the replay, the
// music, the slot, the results and the screen. Runs once per step however
// many goals she touches in it.
void girl_FinishLevel();

// Used by the action handlers (girl_actions.cpp).
int32_t girl_RunAction(Entity *g, GirlWork *w);   // the current action's handler; 1 ends her step
void girl_Shatter(Entity *g);                     // the dying body bursts; the countdown starts
void girl_DeathAnimEnded();                       // a held death pose ended: the prompt is next
void girl_ResetRing();                            // the save ring back on the marker

// Blood kicked up from a stained floor under e (one splash, or three).
void blood_FloorSplash(Entity *e, float vx, float vy);
void blood_FloorSplash3(Entity *e, float vx, float vy);
