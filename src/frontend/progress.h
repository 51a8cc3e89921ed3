// progress.h — the player's saved progress apart from the level records:
// which story levels, novice levels, lessons, gallery pictures and blood
// badges are locked, new or seen, and what the menus derive from them (guest
// keys, earned badges, artwork credits, the highest selectable level, the
// cut scenes that can be replayed, the "new" markers). The arrays are stored
// in scores.bin by the save module; the level end, the lessons and the menus
// change them and call the recounts below.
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
    BADGE_FIRST_REAL = 7,        // badges 0..6 do not exist; 7..156 are the 150 that do
    BADGE_ACOLYTE = 26,          // every basic tutorial lesson done
    BADGE_JOURNEYS_END = 105,    // every story level finished
    GALLERY_ARTWORKS = 19,       // galleryState 0..18 are artworks
    CHAPTER_MOVIES = 8,          // cut scenes the extras book can replay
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
// Derived run state (progress_CountUnlocks, progress_RefreshMenus).
extern int32_t guestKeysEarned;     // one for finishing level 1, one for level 4
extern int32_t guestKeys;           // keys still to spend on guest levels 12 and 13
extern int32_t badgesEarned;        // badges 7..156 earned
extern int32_t badgesToNextArtwork; // 3 - badgesEarned % 3
extern int32_t artworkCredits;      // artworks that may still be unlocked
extern int32_t newGuestFlag;        // a guest key is available
extern int32_t newBadgeFlag;        // some badge is PROGRESS_NEW
extern int32_t newArtworkFlag;      // an artwork credit is available
extern int32_t newExtrasFlag;       // any of the three: the extras book's "new" marker
extern int32_t newPlayFlag;         // a lesson is new: the play entry's marker
extern int32_t newTutorialFlag;     // some lesson is PROGRESS_NEW: the strip's marker
extern int32_t levelSelectMax;      // highest open story level of the current difficulty (11 at program start)
extern int32_t chaptersOpen;        // cut scenes the extras book can replay, 1..8

// The letter of a rank; a rank outside RANK_S..RANK_D (a damaged scores
// file) reads as no rank yet, RANK_D.
const char *rank_Name(int32_t rank);

void progress_CountUnlocks();   // recounts the derived counts and flags after a change
void progress_RefreshMenus();   // recounts, with levelSelectMax, chaptersOpen and the lesson markers
// Every progress array back to its first-start values and a recount; the
// records and the files are the save module's (save_ResetProgress).
void progress_Reset();
