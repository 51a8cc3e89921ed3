// progress.cpp — the progress arrays with their first-start values, the
// recounts the menus read and the reset.
#include "frontend/progress.h"

#include <cstring>

#include "gameplay/level.h"
#include "platform/steamworks.h"
#include "services/steam.h"

// Run state.
// First-start values: story level 1 and the basic lessons new, guest levels
// 14..16 open, everything else locked, no records.
int32_t levelState[PROGRESS_LEVELS] = { 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0 };
// Entry 0 is filler in levelState and easyLevelState, so a level number indexes them directly.
// These first-start values must stay in step with progress_Reset, which writes the same ones by
// rule.
int32_t easyLevelState[PROGRESS_EASY_LEVELS] = { 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2 };
int32_t tutorialState[PROGRESS_TUTORIALS] = { 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2 };
int32_t galleryState[PROGRESS_GALLERY] = { 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 };
// All 157 entries are written out because an omitted one would start as 0, which reads as
// PROGRESS_SEEN, an earned badge.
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
// The empty time is one step short of 24 hours at 60 steps a second, so an ordinary first finish
// beats it without a special case.
#define QG_EMPTY_RECORD { RANK_D, 0, 5183999, 0, 0 }
LevelRecord levelRecords[PROGRESS_LEVELS] = {
    QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD,
    QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD,
    QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD, QG_EMPTY_RECORD,
};
#undef QG_EMPTY_RECORD
// Derived run state.
int32_t guestKeysEarned = 0, guestKeys = 0;
int32_t badgesEarned = 0, badgesToNextArtwork = 3, artworkCredits = 0;
int32_t newGuestFlag = 0, newBadgeFlag = 0, newArtworkFlag = 0, newExtrasFlag = 0;
int32_t newPlayFlag = 0, newTutorialFlag = 0;
int32_t levelSelectMax = 11;
int32_t chaptersOpen = 1;

static const char *const rankNames[RANKS] = { "S", "A", "B", "C", "D" };

const char *rank_Name(int32_t rank)
{
    return rankNames[rank >= RANK_S && rank <= RANK_D ? rank : RANK_D];
}

static void progress_LessonMarkers()
{
    int32_t any = 0;
    for (int32_t i = 0; i < PROGRESS_TUTORIALS; i++)
        if (tutorialState[i] == PROGRESS_NEW) any = 1;
    newPlayFlag = any;
    newTutorialFlag = any;
}

// Rebuilds the counts and flags from the state arrays alone, so it can be called again at any time
// without adding anything twice.
void progress_CountUnlocks()
{
    guestKeysEarned = (levelState[1] == PROGRESS_SEEN ? 1 : 0) + (levelState[4] == PROGRESS_SEEN ? 1 : 0);
    // A guest level that is no longer locked has used up a key. With levels 1 and 4 both seen and
    // level 12 opened, 2 - 1 - 0 leaves one key.
    guestKeys = guestKeysEarned - (levelState[12] < PROGRESS_LOCKED ? 1 : 0) - (levelState[13] < PROGRESS_LOCKED ? 1 : 0);
    newGuestFlag = guestKeys != 0 ? 1 : 0;

    badgesEarned = 0;
    newBadgeFlag = 0;
    for (int32_t i = BADGE_FIRST_REAL; i < BADGE_COUNT; i++) {
        if (badgeState[i] < PROGRESS_LOCKED) badgesEarned++;
        if (badgeState[i] == PROGRESS_NEW) newBadgeFlag = 1;
    }

    // Runs 3, 2, 1 and back to 3: four badges leave 2 to go, six leave 3, and the result is never
    // 0.
    badgesToNextArtwork = 3 - badgesEarned % 3;
    int32_t unlocked = 0;
    for (int32_t i = 0; i < GALLERY_ARTWORKS; i++)
        if (galleryState[i] < PROGRESS_LOCKED) unlocked++;
    // Each three badges pay for one artwork, capped at the 19 that exist. Seven badges with one
    // artwork unlocked give 2 - 1 = 1 credit.
    int32_t earned = badgesEarned / 3 < GALLERY_ARTWORKS ? badgesEarned / 3 : GALLERY_ARTWORKS;
    int32_t credits = earned - unlocked;
    // More artworks can be open than the badges pay for, for example after a change to the saved
    // arrays; the credit then reads 0 and not a negative number.
    if (credits < 0 || unlocked == GALLERY_ARTWORKS) {
        artworkCredits = 0;
        newArtworkFlag = 0;
    } else {
        artworkCredits = credits;
        newArtworkFlag = credits > 0 ? 1 : 0;
    }

    newExtrasFlag = newGuestFlag || newBadgeFlag || newArtworkFlag ? 1 : 0;
    progress_LessonMarkers();
}

// The highest open level of a chain (levels 2..last of states), else 1.
static int32_t progress_ChainTop(const int32_t *states, int32_t last)
{
    // Searches from the top down, so a locked level in the middle doesn't matter: with 4 open and
    // 3 locked the answer is 4.
    for (int32_t n = last; n >= 2; n--)
        if (states[n] < PROGRESS_LOCKED) return n;
    return 1;
}

static bool progress_IsChapterLevel(int32_t n)
{
    return n == 1 || n == 2 || n == 5 || n == 8 || n == 11;
}

// The cut scenes one chain has reached: the chapter intros before its top
// level, and that level's own once it has been played.
static int32_t progress_ChainChapters(const int32_t *states, int32_t top)
{
    // Starts at 1, so one cut scene is open even on a fresh save. With level 5 on top and already
    // seen, levels 1 and 2 add two and level 5 adds one, giving 4.
    int32_t open = 1;
    for (int32_t n = 1; n < top; n++)
        if (progress_IsChapterLevel(n)) open++;
    if (progress_IsChapterLevel(top) && states[top] == PROGRESS_SEEN) open++;
    return open;
}

void progress_RefreshMenus()
{
    progress_CountUnlocks();
    int32_t easyTop = progress_ChainTop(easyLevelState, PROGRESS_EASY_LEVELS - 1);
    // Stops at 11 because levelState goes on into the guest levels; 14 to 16 are open from the
    // start and would otherwise be taken for the top.
    int32_t normalTop = progress_ChainTop(levelState, 11);
    bool journeyDone = badgeState[BADGE_JOURNEYS_END] < PROGRESS_LOCKED;
    if (easyMode) levelSelectMax = easyTop;
    else levelSelectMax = journeyDone ? 11 : normalTop;
    if (journeyDone) {
        chaptersOpen = CHAPTER_MOVIES;
    } else {
        // Both difficulties share one set of cut scenes, so the chain that got further decides,
        // whichever difficulty is selected now.
        int32_t a = progress_ChainChapters(easyLevelState, easyTop);
        int32_t b = progress_ChainChapters(levelState, normalTop);
        chaptersOpen = a > b ? a : b;
    }
    progress_LessonMarkers();
}

// Leaves levelSelectMax and chaptersOpen as they were; those follow at the next
// progress_RefreshMenus.
void progress_Reset()
{
    for (int32_t i = 0; i < BADGE_COUNT; i++) badgeState[i] = PROGRESS_LOCKED;
    for (int32_t i = 0; i < PROGRESS_EASY_LEVELS; i++) easyLevelState[i] = i == 1 ? PROGRESS_NEW : PROGRESS_LOCKED;
    // Guest levels 14..16 are open from the start; 12 and 13 need keys.
    for (int32_t i = 0; i < PROGRESS_LEVELS; i++)
        levelState[i] = i == 1 ? PROGRESS_NEW : i >= 14 ? PROGRESS_SEEN : PROGRESS_LOCKED;
    for (int32_t i = 0; i < PROGRESS_GALLERY; i++) galleryState[i] = PROGRESS_LOCKED;
    for (int32_t i = 0; i < PROGRESS_TUTORIALS; i++) tutorialState[i] = i <= 6 ? PROGRESS_NEW : PROGRESS_LOCKED;
    progress_CountUnlocks();
    // The argument true clears the Steam achievements along with the stats.
    if (steamOn) steamStats_ResetAllStats(true);
}
