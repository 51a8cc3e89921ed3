// score.cpp — placeholder until scoring, combos and badges land: calls are recorded only.
#include "gameplay/score.h"

#include "gameplay/entity.h"

int32_t GIRL_POWER = 0;   // level state

// Step state (see the header).
ScoreHitCall scoreHitLog[SCORE_LOG_SIZE];
int32_t      scoreHitCount = 0;
int32_t      badgeLog[SCORE_LOG_SIZE];
int32_t      badgeCount = 0;

void score_RegisterHit(Entity *e, int32_t timed, int32_t doubled, int32_t kill, int32_t bigKill)
{
    if (scoreHitCount < SCORE_LOG_SIZE) {
        ScoreHitCall &c = scoreHitLog[scoreHitCount];
        c.entity = e;
        c.timed = timed;
        c.doubled = doubled;
        c.kill = kill;
        c.bigKill = bigKill;
        c.pendingPoints = e ? e->pendingPoints : 0;
    }
    if (scoreHitCount < INT32_MAX) scoreHitCount++;
}

void badge_Award(int32_t id)
{
    if (badgeCount < SCORE_LOG_SIZE) badgeLog[badgeCount] = id;
    if (badgeCount < INT32_MAX) badgeCount++;
}

void score_ResetLog()
{
    scoreHitCount = 0;
    badgeCount = 0;
}
