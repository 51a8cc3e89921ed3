// results.h — the level end: the run's counters become the texts of the
// results screens, six bonuses of 500 points, the rank S to D, the level's
// best records, the blood badges earned at the end with their achievements,
// the leaderboard entries, the next level and novice level opened, and the
// lessons a first finish unlocks. Gameplay calls results_FinishEasy in
// novice mode, else results_FinishLevel (which hands a watched replay to
// results_FinishReplay), then opens the results screen.
#pragma once
#include <cstdint>

#include "frontend/progress.h"

enum {
    RESULT_CRITERIA = 6,          // time, deaths, kills, checkpoints, pages, best combo
    RESULT_TEXT = 32,
    EARNED_BADGES_SHOWN = 10,     // the results screen presents at most ten
    BADGE_NOVICE_BASE = 146,      // novice completion of level n is 146 + n (BADGE_BLOODLESS: score.h)
    BADGE_WHOLE_GAME_BASE = 105,  // item k on every story level gives 105 + k
    // Items of a level's badge group.
    BADGE_K_COMPLETED = 0,
    BADGE_K_FULL_HARVEST = 1,
    BADGE_K_ALL_PAGES = 2,
    BADGE_K_IMMORTALITY = 3,
    BADGE_K_A_RANK = 4,
    BADGE_K_S_RANK = 5,
    BADGE_K_SWIFTNESS = 6,
};

// The texts the results screens show.
struct ResultTexts {
    char score[RESULT_TEXT];         // before bonuses
    char time[RESULT_TEXT];          // the level time
    char runTime[RESULT_TEXT];       // runTimer
    char deaths[RESULT_TEXT];
    char kills[RESULT_TEXT];         // "kills/enemies"
    char checkpoints[RESULT_TEXT];
    char pages[RESULT_TEXT];         // "found/total"
    char combo[RESULT_TEXT];
    char bonus[RESULT_CRITERIA][RESULT_TEXT];        // "BONUS +500!", empty when not met
    char bonusTotal[RESULT_CRITERIA][RESULT_TEXT];   // the running score after that bonus (met ones only)
    char total[RESULT_TEXT];         // the final score
};

// The counters of a watched replay (its level's figures stay apart from the
// player's own).
struct ReplayStats {
    int32_t unused;          // only zeroed
    int32_t kills;
    int32_t enemiesTotal;    // set by the level start
    int32_t pagesFound;
    int32_t pagesTotal;      // set by the level start
    int32_t bonusCount;
    int32_t time;
    int32_t rank;
    int32_t tutorialBanner;
};

// Level tables, row = level (row 0 no level), column = criterion.
extern int32_t levelTarget[PROGRESS_LEVELS][RESULT_CRITERIA];         // kills and pages rewritten at each end
extern const int32_t levelBonus[PROGRESS_LEVELS][RESULT_CRITERIA];
extern const int32_t rankThreshold[PROGRESS_LEVELS][RESULT_CRITERIA]; // S, A, B, C, D (0), unused

// Results state, from one level end to the next.
extern ResultTexts resultTexts;         // normal and novice levels
extern ResultTexts replayResultTexts;   // a watched replay
extern ReplayStats replayStats;
extern int32_t bonusCount;              // criteria met this run
extern int32_t resultRank;              // RANK_S..RANK_D of this run
extern int32_t earnedBadges[EARNED_BADGES_SHOWN];   // awarded at this end, in order; the rest 0
extern int32_t earnedBadgeCount;        // every award, also those past the tenth
extern int32_t bannerTutorial, bannerArtwork, bannerGuest;
extern int32_t resultsTimer;            // steps on the results screen
extern int32_t endPictureTimer;         // -1 until the second picture starts

void results_FinishLevel();
void results_FinishEasy();
void results_FinishReplay();
void results_LoadEndPictures();         // the end pictures of currentLevel (skipped without GL textures)
int32_t badge_AwardAtLevelEnd(int32_t badge);   // 1 awarded, 0 refused
void results_SubmitScores(int32_t finalScore);
// "%d:%02d.%02d" below one hour, "%d:%02d:%02d.%02d" from one hour, of steps.
void results_FormatTime(int32_t steps, char *out, int32_t size);

// Run state for the tests: level ends finished since the last reset.
extern int32_t resultsFinishLevelCalls;
extern int32_t resultsFinishEasyCalls;
void results_ResetLog();
