// progress.cpp — placeholder until the progress, records and badges modules
// land: the state with its first-start values.
#include "frontend/progress.h"

#include <cstring>

// Run state.
// First-start values: story level 1 and the basic lessons new, guest levels
// 14..16 open, everything else locked, no records.
int32_t levelState[PROGRESS_LEVELS] = { 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0 };
int32_t easyLevelState[PROGRESS_EASY_LEVELS] = { 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2 };
int32_t tutorialState[PROGRESS_TUTORIALS] = { 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2 };
int32_t galleryState[PROGRESS_GALLERY] = { 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 };
int32_t badgeState[BADGE_COUNT] = {
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
};
#define QG_EMPTY_RECORD { RANK_D, 0, 5183999, 0, 0 }
LevelRecord levelRecords[PROGRESS_LEVELS] = {
    QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD,
    QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD,
    QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD,
};
#undef QG_EMPTY_RECORD
int32_t levelSelectMax = 11;
int32_t newPlayFlag = 0, newExtrasFlag = 0, newTutorialFlag = 0;

static const char *const rankNames[RANKS] = { "S", "A", "B", "C", "D" };

const char *rank_Name(int32_t rank)
{
    return rankNames[rank >= RANK_S && rank <= RANK_D ? rank : RANK_D];
}

void progress_CountUnlocks() {}
void progress_RefreshMenus() { progress_CountUnlocks(); }

void progress_Reset()
{
    for (int32_t i = 0; i < BADGE_COUNT; i++) badgeState[i] = PROGRESS_LOCKED;
    for (int32_t i = 0; i < PROGRESS_EASY_LEVELS; i++) easyLevelState[i] = i == 1 ? PROGRESS_NEW : PROGRESS_LOCKED;
    // Guest levels 14..16 are open from the start; 12 and 13 need keys.
    for (int32_t i = 0; i < PROGRESS_LEVELS; i++)
        levelState[i] = i == 1 ? PROGRESS_NEW : i >= 14 ? PROGRESS_SEEN : PROGRESS_LOCKED;
    for (int32_t i = 0; i < PROGRESS_GALLERY; i++) galleryState[i] = PROGRESS_LOCKED;
    for (int32_t i = 0; i < PROGRESS_TUTORIALS; i++) tutorialState[i] = i <= 6 ? PROGRESS_NEW : PROGRESS_LOCKED;
    for (int32_t i = 0; i < PROGRESS_LEVELS; i++) levelRecords[i] = { RANK_D, 0, 5183999, 0, 0 };
    progress_CountUnlocks();
}
