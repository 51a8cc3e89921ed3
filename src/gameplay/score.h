// score.h — placeholder until scoring, combos and badges land: the blood
// meter and the two calls gameplay makes when it scores a hit or earns a
// badge. Until then the calls are only recorded, for the tests.
#pragma once
#include <cstdint>

struct Entity;

enum {
    GIRL_POWER_FULL = 2400,           // a full blood meter
    BADGE_FOUR_DROP_STABBIES = 16,
    BADGE_SLIDE_STUN = 23,
    BADGE_DASH_SPIKES = 25,
    BADGE_PAGES_NOTICE = 157,         // not a badge: refreshes the pages-found notice
};

// One recorded score_RegisterHit.
struct ScoreHitCall {
    const Entity *entity;
    int32_t timed, doubled, kill, bigKill;
    int32_t pendingPoints;            // the entity's points at the call
};

enum { SCORE_LOG_SIZE = 64 };

extern int32_t GIRL_POWER;            // the blood meter (level state)

// Step state for the tests, cleared by score_ResetLog.
extern ScoreHitCall scoreHitLog[SCORE_LOG_SIZE];
extern int32_t      scoreHitCount;
extern int32_t      badgeLog[SCORE_LOG_SIZE];
extern int32_t      badgeCount;

// The entity's pending points become a popup; flags timed, doubled, kill, bigKill.
void score_RegisterHit(Entity *e, int32_t timed, int32_t doubled, int32_t kill, int32_t bigKill);
void badge_Award(int32_t id);         // earns a badge (or shows the pages notice)
void score_ResetLog();
