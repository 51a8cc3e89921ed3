// score.h — points into score, the heroine's combo multiplier, the blood orbs
// that fill the blood meter, and the blood badges earned during play.
//
// A scoring hit: the enemy, hazard or pickup puts points into its own
// Entity.pendingPoints, copies the heroine's combo into its own and calls
// score_RegisterHit, which turns them into a popup. The heads-up display
// steps each popup once per drawn frame (score_StepPopup); after a short
// display it banks points x multiplier into score. Kills launch orbs that
// hud_UpdateOrbs flies to the meter each logic step.
#pragma once
#include <cstdint>

#include "frontend/progress.h"

struct Entity;

enum {
    GIRL_POWER_FULL = 2400,           // a full blood meter (it doubles points)
    SCORE_POPUPS = 16,
    BLOOD_ORBS = 64,
    BADGE_NOTICE_SLOTS = 16,
    ORB_VALUE_MAX = 800,
    // The badges earned in play (numbering of the whole set: progress.h).
    BADGE_COMBO_10 = 7,
    BADGE_COMBO_20 = 8,
    BADGE_COMBO_30 = 9,
    BADGE_COMBO_40 = 10,
    BADGE_COMBO_50 = 11,
    BADGE_COMBO_60 = 12,
    BADGE_DROP_KILL = 13,
    BADGE_TWO_AIR_SHAMBLERS = 14,
    BADGE_FOUR_AIR_SHAMBLERS = 15,
    BADGE_FOUR_DROP_STABBIES = 16,
    BADGE_DEFLECT_STABBY = 17,
    BADGE_AIR_STABBY_KILL = 18,
    BADGE_CHAIN_3_BOMBS = 19,
    BADGE_CHAIN_5_BOMBS = 20,
    BADGE_AIR_BOMBER_KILL = 21,
    BADGE_JUGGLE_GIB = 22,
    BADGE_SLIDE_STUN = 23,
    BADGE_BLOODLESS = 24,             // level end
    BADGE_DASH_SPIKES = 25,
    BADGE_SCHOLAR = 27,               // every later tutorial lesson done
    BADGE_PAGES_NOTICE = 157,         // not a badge: refreshes the pages-found notice
};

// One pending or displayed score. Free while points is 0 and shown is 0.0.
struct ScorePopup {
    int32_t points;
    int32_t combo;       // the multiplier, at least 1
    int32_t timer;       // frames left in the current phase
    float   shown;       // 0.0 while waiting to bank; then the amount on display
    int32_t kill;
    int32_t doubled;     // the multiplier was doubled
    float   x, y;        // world anchor
    int32_t bigKill;     // the kill raised the heroine's combo
};

// One orb in flight to the meter. timer 0 = free; negative = bursting out
// (counts up to -1); positive = homing (counts down to 0).
struct BloodOrb {
    float   x, y;        // world position
    float   vx, vy;      // world units per logic step
    int32_t value;       // meter points it carries
    int32_t timer;
};

struct ScreenPoint {
    float x, y;          // virtual-screen units (1280 x 720), or world units where said
};

// What score_StepPopup did with a popup in one drawn frame.
enum PopupPhase {
    POPUP_FREE = 0,      // nothing there
    POPUP_WAITING = 1,   // still waiting to bank: drawn as multiplier and points
    POPUP_BANKED = 2,    // banked this frame
    POPUP_SHOWING = 3,   // showing its banked amount
};

// Level state (zeroed by score_Clear at the level start).
extern int32_t    score;                       // banked points of the running level
extern int32_t    GIRL_POWER;                  // the blood meter; only arriving orbs raise it
extern ScorePopup scorePopups[SCORE_POPUPS];
extern BloodOrb   bloodOrbs[BLOOD_ORBS];
extern int32_t    girlPowerShown;              // the meter value the HUD draws
extern int32_t    girlPowerPending;            // value of the orbs still in flight, recounted every step
extern int32_t    meterFlashTimer;             // frames of meter glow left (3 after each arrival)
// Run state: the in-level badge notices (never cleared by a level start).
extern int32_t    badgeNoticeQueue[BADGE_NOTICE_SLOTS];  // ids waiting for their notice; 0 empty
extern int32_t    badgeNoticeWrite;            // next slot written
extern char       pagesText[16];               // "found/total" of the pages notice
extern float      pagesTextX;                  // its left edge on screen
void score_BuildPagesText();                    // pagesText and pagesTextX from the pages still in the level

// The entity's pending points become a popup; timed 1 shows them 60 frames
// before banking, doubled doubles the multiplier, kill launches orbs, kill
// with bigKill raises the heroine's combo. With every popup taken the points
// stay pending on the entity, except for a kill or a taken page, which leave
// the world this step: those bank at once so no point is lost.
void score_RegisterHit(Entity *e, int32_t timed, int32_t doubled, int32_t kill, int32_t bigKill);
void score_BankPopups();                       // level end: banks every popup still waiting
// One drawn frame of a popup's phases (the HUD calls it per slot, in order).
// *drawn receives the popup as this frame shows it: a waiting popup before
// its timer drops, a showing one after (and before a finished slot clears).
int32_t score_StepPopup(ScorePopup *p, ScorePopup *drawn);
void score_Clear();                            // level start: score, meter, popups and orbs to 0

// count orbs worth total in all burst from a world point toward the meter
// (none while the meter is full).
void hud_LaunchOrbs(int32_t count, ScreenPoint point, int32_t total);
void hud_UpdateOrbs();                         // once per logic step, after the effects
void hud_ClampToScreen(ScreenPoint *p);        // slides a screen point toward the centre into x 100..1180, y 125..650
int32_t score_OrbValue(int32_t combo);         // meter points of a kill at this multiplier, before the cap of 800

// Earns a badge in play and queues its notice, or (BADGE_PAGES_NOTICE)
// refreshes and queues the pages notice. Ignored in replays, in tutorials
// but for their two badges, on guest levels for ids up to 27, and when
// already earned or the heroine is dead.
void badge_Award(int32_t id);

// Test seam: the calls since score_ResetLog.
struct ScoreHitCall {
    const Entity *entity;
    int32_t timed, doubled, kill, bigKill;
    int32_t pendingPoints;            // the entity's points at the call
};
enum { SCORE_LOG_SIZE = 64 };
extern ScoreHitCall scoreHitLog[SCORE_LOG_SIZE];
extern int32_t      scoreHitCount;
extern int32_t      badgeLog[SCORE_LOG_SIZE];
extern int32_t      badgeCount;
void score_ResetLog();
