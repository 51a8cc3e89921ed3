// progress.h — placeholder until the progress, records and badges modules
// land: the shared state the menus read (what is locked, new or seen, the
// best record of each level, the blood badges) with its first-start values,
// and the calls the menus make, which do not recount anything yet.
#pragma once
#include <cstdint>

enum ProgressState {
    PROGRESS_SEEN   = 0,   // seen, started or done
    PROGRESS_NEW    = 1,   // open or earned, not yet seen: the menus show a "new" marker
    PROGRESS_LOCKED = 2,   // locked, or not earned
};

enum {
    PROGRESS_LEVELS = 17,        // levelState: 1..11 story, 12..16 guest
    PROGRESS_EASY_LEVELS = 11,   // easyLevelState: novice 1..10
    PROGRESS_TUTORIALS = 11,
    PROGRESS_GALLERY = 20,
    BADGE_COUNT = 157,
    BADGE_ACOLYTE = 26,          // every basic tutorial lesson done
    BADGE_JOURNEYS_END = 105,
};

enum Rank { RANK_S = 0, RANK_A = 1, RANK_B = 2, RANK_C = 3, RANK_D = 4, RANKS = 5 };

// The best results of one level (index 0 of levelRecords is no level).
struct LevelRecord {
    int32_t bestRank;     // RANK_*; RANK_D also stands for no rank yet
    int32_t highScore;
    int32_t bestTime;     // logic steps; 5183999 when none
    int32_t bestPages;
    int32_t pagesTotal;
};

// Run state (read from and saved to the scores file).
extern int32_t levelState[PROGRESS_LEVELS];
extern int32_t easyLevelState[PROGRESS_EASY_LEVELS];
extern int32_t tutorialState[PROGRESS_TUTORIALS];
extern int32_t galleryState[PROGRESS_GALLERY];
extern int32_t badgeState[BADGE_COUNT];
extern LevelRecord levelRecords[PROGRESS_LEVELS];
// Derived run state.
extern int32_t levelSelectMax;    // highest open story level of the current difficulty (11 at start)
extern int32_t newPlayFlag;       // a lesson is new
extern int32_t newExtrasFlag;     // something in the extras book is new
extern int32_t newTutorialFlag;   // some lesson is PROGRESS_NEW

// The letter of a rank; a rank outside RANK_S..RANK_D (a damaged scores
// file) reads as no rank yet, RANK_D.
const char *rank_Name(int32_t rank);

void progress_CountUnlocks();   // recounts the derived values (nothing yet)
void progress_RefreshMenus();   // recounts, with levelSelectMax and the markers (nothing yet)
void progress_Reset();          // every array back to its first-start values
