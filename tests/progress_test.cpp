// Progress: the derived counts and markers and the level lists they open.
#include <gtest/gtest.h>

#include <functional>

#include "frontend/progress.h"
#include "gameplay/level.h"

namespace {

// Each table row starts from a reset, changes the global progress arrays, has
// progress_RefreshMenus derive the counts and markers, and compares them all. The derived values
// are globals too, so the order reset, set up, refresh matters, and the first test resets again
// when it ends. The second test spoils the arrays and checks what progress_Reset alone restores.
void EarnBadges(int32_t count, int32_t state)
{
    // Filling starts at the first badge that counts and stops at the array's end, even if count
    // asks for more.
    for (int32_t i = BADGE_FIRST_REAL; i < BADGE_COUNT && count > 0; i++, count--) badgeState[i] = state;
}

TEST(ProgressTest, DerivedValuesFollowTheArrays)
{
    struct Case {
        const char *name;
        int32_t easy;
        std::function<void()> setUp;
        int32_t selectMax, chapters, guestKeys, credits, toNext;
        int32_t guestFlag, badgeFlag, artworkFlag, extrasFlag, tutorialFlag;
    };
    const Case cases[] = {
        { "new game", 0, [] {}, 1, 1, 0, 0, 3, 0, 0, 0, 0, 1 },
        { "level 1 done, level 2 new", 0,
          [] {
              levelState[1] = PROGRESS_SEEN;
              levelState[2] = PROGRESS_NEW;
          },
          2, 2, 1, 0, 3, 1, 0, 0, 1, 1 },
        { "level 2 played", 0,
          [] {
              levelState[1] = levelState[2] = PROGRESS_SEEN;
          },
          2, 3, 1, 0, 3, 1, 0, 0, 1, 1 },
        { "31 badges, 5 artworks", 0,
          [] {
              // Three badges earn one artwork: 31 / 3 = 10, less the 5 already opened leaves 5
              // credits, and the remainder of 1 leaves 2 badges to the next.
              EarnBadges(31, PROGRESS_SEEN);
              for (int i = 0; i < 5; i++) galleryState[i] = PROGRESS_SEEN;
          },
          1, 1, 0, 5, 2, 0, 0, 1, 1, 1 },
        { "60 badges, every artwork", 0,
          [] {
              // 60 / 3 = 20 is one more than the 19 artworks, yet no credit may remain when there
              // is nothing left to open.
              EarnBadges(60, PROGRESS_SEEN);
              for (int i = 0; i < 19; i++) galleryState[i] = PROGRESS_SEEN;
          },
          1, 1, 0, 0, 3, 0, 0, 0, 0, 1 },
        { "a new badge", 0, [] { badgeState[40] = PROGRESS_NEW; }, 1, 1, 0, 0, 2, 0, 1, 0, 1, 1 },
        { "badges 0..6 do not count", 0, [] { for (int i = 0; i < 7; i++) badgeState[i] = PROGRESS_NEW; }, 1, 1, 0, 0, 3, 0, 0, 0, 0, 1 },
        { "keys spent on both guest levels", 0,
          [] {
              // Levels 1 and 4 give one key each, and each opened guest level uses one up.
              levelState[1] = levelState[4] = PROGRESS_SEEN;
              levelState[12] = levelState[13] = PROGRESS_SEEN;
          },
          4, 3, 0, 0, 3, 0, 0, 0, 0, 1 },
        { "one guest level still locked", 0,
          [] {
              levelState[1] = levelState[4] = PROGRESS_SEEN;
              // A guest level counts as paid for as soon as it is new, so one of the two keys is
              // left.
              levelState[12] = PROGRESS_NEW;
          },
          4, 3, 1, 0, 3, 1, 0, 0, 1, 1 },
        { "every lesson seen", 0, [] { for (int32_t &t : tutorialState) t = PROGRESS_SEEN; }, 1, 1, 0, 0, 3, 0, 0, 0, 0, 0 },
        { "story finished", 0,
          [] {
              for (int i = 1; i <= 11; i++) levelState[i] = PROGRESS_SEEN;
              // This badge raises the open chapters to 8; the same eleven levels without it give 6
              // in a later row.
              badgeState[BADGE_JOURNEYS_END] = PROGRESS_SEEN;
          },
          11, 8, 2, 0, 2, 1, 0, 0, 1, 1 },
        { "novice with the whole story done", 1,
          [] {
              easyLevelState[2] = easyLevelState[3] = PROGRESS_NEW;
              // The badge alone opens all 8 chapters with no level seen. It also counts as an
              // earned badge, hence 2 to the next artwork.
              badgeState[BADGE_JOURNEYS_END] = PROGRESS_SEEN;
          },
          3, 8, 0, 0, 2, 0, 0, 0, 0, 1 },
        { "novice chain stops at 10", 1,
          [] {
              for (int i = 1; i <= 10; i++) easyLevelState[i] = PROGRESS_SEEN;
              // The selectable maximum follows the novice list and stays at 10, while the guest
              // keys still come from the normal list.
              for (int i = 1; i <= 11; i++) levelState[i] = PROGRESS_SEEN;
          },
          10, 6, 2, 0, 3, 1, 0, 0, 1, 1 },
        { "the further chain gives the chapters", 0,
          [] {
              // Eight novice levels open 5 chapters where the two normal ones alone open 3; the
              // selectable maximum remains 2 because novice mode is off.
              for (int i = 1; i <= 8; i++) easyLevelState[i] = PROGRESS_SEEN;
              levelState[1] = levelState[2] = PROGRESS_SEEN;
          },
          2, 5, 1, 0, 3, 1, 0, 0, 1, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        progress_Reset();
        // The mode is set before the refresh, since it decides which level list gives the
        // selectable maximum.
        easyMode = c.easy;
        c.setUp();
        progress_RefreshMenus();
        EXPECT_EQ(levelSelectMax, c.selectMax);
        EXPECT_EQ(chaptersOpen, c.chapters);
        EXPECT_EQ(guestKeys, c.guestKeys);
        EXPECT_EQ(artworkCredits, c.credits);
        EXPECT_EQ(badgesToNextArtwork, c.toNext);
        EXPECT_EQ(newGuestFlag, c.guestFlag);
        EXPECT_EQ(newBadgeFlag, c.badgeFlag);
        EXPECT_EQ(newArtworkFlag, c.artworkFlag);
        // In every row this marker is expected exactly when the guest, badge or artwork marker is.
        EXPECT_EQ(newExtrasFlag, c.extrasFlag);
        EXPECT_EQ(newTutorialFlag, c.tutorialFlag);
        // The play marker has no column of its own, as it must equal the tutorial marker.
        EXPECT_EQ(newPlayFlag, c.tutorialFlag);
    }
    easyMode = 0;
    progress_Reset();
}

TEST(ProgressTest, ResetRestoresTheFirstStartValues)
{
    // Every array is overwritten first, so a reset that skipped one would leave entries that fail
    // the comparison.
    for (int32_t &b : badgeState) b = PROGRESS_SEEN;
    for (int32_t &l : levelState) l = PROGRESS_SEEN;
    for (int32_t &l : easyLevelState) l = PROGRESS_SEEN;
    for (int32_t &t : tutorialState) t = PROGRESS_SEEN;
    for (int32_t &g : galleryState) g = PROGRESS_SEEN;
    progress_Reset();
    const int32_t levels[PROGRESS_LEVELS] = { 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0 };
    const int32_t easy[PROGRESS_EASY_LEVELS] = { 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2 };
    const int32_t lessons[PROGRESS_TUTORIALS] = { 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2 };
    for (int i = 0; i < PROGRESS_LEVELS; i++) EXPECT_EQ(levelState[i], levels[i]) << i;
    for (int i = 0; i < PROGRESS_EASY_LEVELS; i++) EXPECT_EQ(easyLevelState[i], easy[i]) << i;
    for (int i = 0; i < PROGRESS_TUTORIALS; i++) EXPECT_EQ(tutorialState[i], lessons[i]) << i;
    for (int32_t g : galleryState) EXPECT_EQ(g, PROGRESS_LOCKED);
    for (int32_t b : badgeState) EXPECT_EQ(b, PROGRESS_LOCKED);
    // No refresh has run since the reset, so these derived values must be cleared by
    // progress_Reset itself.
    EXPECT_EQ(badgesEarned, 0);
    EXPECT_EQ(newExtrasFlag, 0);
}

} // namespace
