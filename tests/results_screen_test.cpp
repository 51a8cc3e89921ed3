// results_screen_test.cpp — the results card's timeline (the slide, the
// counted items) and where each results screen leads once it is done.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frontend/levelselect.h"
#include "frontend/progress.h"
#include "frontend/results.h"
#include "frontend/results_screen.h"
#include "frontend/screens.h"
#include "gameplay/level.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "services/audio.h"
#include "services/movie.h"
#include "support/level_world.h"

namespace {

enum Key { K_NONE, K_CONFIRM, K_BACK, K_ALT };

void Step(Key k = K_NONE)
{
    menuKeys = MenuKeys{};
    if (k == K_CONFIRM) menuKeys.confirmPressed = menuKeys.confirmEdge = 1;
    if (k == K_BACK) menuKeys.backPressed = menuKeys.backEdge = 1;
    if (k == K_ALT) menuKeys.altPressed = menuKeys.altEdge = 1;
    for (int &s : sfxRequest) s = 0;
    results_Update();
    menuKeys = MenuKeys{};
}

class ResultsScreenTest : public GeneratedWorldTest {
protected:
    void SetUp() override
    {
        GeneratedWorldTest::SetUp();
        screen_ResetAll();
        progress_Reset();
        transitionActive = 0;
        easyMode = 0;
        memset(&resultTexts, 0, sizeof resultTexts);
        bannerTutorial = bannerArtwork = bannerGuest = 0;
        Open(1);
    }
    void TearDown() override
    {
        if (movieOn) movie_Close();
        screen_ResetAll();
        progress_Reset();
        easyMode = 0;
        GeneratedWorldTest::TearDown();
    }
    // What the level end leaves for the screen.
    void Open(int32_t level)
    {
        currentLevel = level;
        resultsTimer = 0;
        cardOffset = 720.0f;
        endPictureTimer = -1;
        menuScreen = SCREEN_RESULTS;
        gameState = GAME_STATE_FRONT_END;
    }
    // The card as its draw leaves it once the count, badges and banners are done.
    void AtFinalPrompt(int32_t level)
    {
        Open(level);
        resultsTimer = RESULTS_SKIP_TIMER;
        cardOffset = 0.0f;
        bannerTimer = -1;
    }
};

} // namespace

// Bonuses 0 and 3 won: ten items (six lines, two stamps, the total, the rank).
TEST_F(ResultsScreenTest, CardTimelineSlidesThenCountsAnItemEveryThirtySteps)
{
    strcpy(resultTexts.bonus[0], "BONUS +500!");
    strcpy(resultTexts.bonus[3], "BONUS +500!");
    ResultItem items[RESULT_ITEMS_MAX];
    ASSERT_EQ(results_Items(items), 10);
    EXPECT_EQ(items[1].kind, RESULT_ITEM_STAMP);
    EXPECT_EQ(items[1].line, 0);
    EXPECT_EQ(items[5].kind, RESULT_ITEM_STAMP);
    EXPECT_EQ(items[5].line, 3);
    EXPECT_EQ(items[8].kind, RESULT_ITEM_TOTAL);
    EXPECT_EQ(items[9].kind, RESULT_ITEM_RANK);

    struct Row { int32_t step; float offset; int32_t shown; } rows[] = {
        { 1, 719.78f, 0 }, { 30, 540.0f, 0 }, { 45, 360.0f, 0 }, { 60, 180.0f, 0 }, { 89, 0.22f, 0 },
        { 90, 0.0f, 1 }, { 119, 0.0f, 1 }, { 120, 0.0f, 2 }, { 150, 0.0f, 3 }, { 359, 0.0f, 9 },
        { 360, 0.0f, 10 }, { 600, 0.0f, 10 },
    };
    int32_t step = 0;
    for (const Row &r : rows) {
        while (step < r.step) {
            Step();
            step++;
        }
        EXPECT_EQ(resultsTimer, r.step);
        EXPECT_NEAR(cardOffset, r.offset, 0.05f) << r.step;
        EXPECT_EQ(results_ItemsShown(resultsTimer), r.shown) << r.step;
    }
    EXPECT_EQ(transitionActive, 0);

    // No bonus won: eight items, the total only from its own slot.
    memset(&resultTexts, 0, sizeof resultTexts);
    EXPECT_EQ(results_Items(items), 8);
    EXPECT_EQ(results_ItemsShown(90 + 30 * 7), 8);
}

// Confirm does nothing while the card slides; back skips the count at any
// time and leaves the card in place, so confirm works from the next step on.
// A banner timer left at -1 by an earlier card does not let that first back
// leave the screen.
TEST_F(ResultsScreenTest, KeysDuringTheSlideAndAStaleBannerTimer)
{
    bannerTimer = -1;
    Step();
    EXPECT_EQ(bannerTimer, 0);
    for (int i = 0; i < 9; i++) Step();
    Step(K_CONFIRM);
    EXPECT_EQ(resultsTimer, 11);
    EXPECT_EQ(sfxRequest[SND_MENU_SELECTED], 0);

    Open(1);
    bannerTimer = -1;
    Step(K_BACK);
    EXPECT_EQ(resultsTimer, RESULTS_SKIP_TIMER);
    EXPECT_EQ(transitionActive, 0);
    EXPECT_EQ(endPictureTimer, -1);
    Step();
    EXPECT_EQ(cardOffset, 0.0f);
    Step(K_CONFIRM);
    EXPECT_EQ(sfxRequest[SND_MENU_SELECTED], 1);

    // Banners: one press each, the guest key last, then the final prompt.
    AtFinalPrompt(3);
    bannerTutorial = bannerGuest = 1;
    bannerTimer = 40;
    Step(K_CONFIRM);
    EXPECT_EQ(bannerTutorial, 0);
    EXPECT_EQ(bannerTimer, 0);
    bannerTimer = 40;
    Step(K_CONFIRM);
    EXPECT_EQ(bannerGuest, 0);
    EXPECT_EQ(bannerTimer, -1);
    EXPECT_EQ(transitionActive, 0);

    // Alt at the final prompt opens the leaderboards; during the second picture it does not.
    AtFinalPrompt(1);
    endPictureTimer = 50;
    Step(K_ALT);
    EXPECT_EQ(transitionActive, 0);
    Step(K_CONFIRM);
    EXPECT_EQ(endPictureTimer, 50);
    EXPECT_EQ(transitionActive, 0);
    endPictureTimer = -1;
    Step(K_ALT);
    EXPECT_EQ(transitionActive, 1);
    EXPECT_EQ(transitionNext, SCREEN_LEADERBOARDS);
    EXPECT_EQ(leaderboardReturnScreen, SCREEN_RESULTS);
}

TEST_F(ResultsScreenTest, EachCardLeadsWhereItsLevelGoesNext)
{
    struct Row {
        const char *name;
        int32_t easy, level, nextSeen;
        int32_t screen;     // the transition's screen, or -1: the replay's own leaderboards switch
        int32_t launched;   // the level started, 0 none
        int32_t music;      // the music asked for when leaving
    } rows[] = {
        { "story level 3, next new", 0, 3, 0, SCREEN_LEVEL_INTRO, 4, MUSIC_SILENCE },
        { "story level 3, next seen", 0, 3, 1, SCREEN_LEVEL_SELECT, 0, -100 },
        { "story level 1, second picture", 0, 1, 0, SCREEN_LEVEL_INTRO, 2, MUSIC_SILENCE },
        { "last story level", 0, 11, 0, SCREEN_CREDITS, 0, MUSIC_SILENCE },
        { "novice level 5, next new", 1, 5, 0, SCREEN_LEVEL_INTRO, 6, MUSIC_SILENCE },
        { "novice level 5, next seen", 1, 5, 1, SCREEN_LEVEL_SELECT, 0, -100 },
        { "novice level 10", 1, 10, 0, SCREEN_EASY_END, 0, MUSIC_SILENCE },
        { "guest level", 0, 13, 0, SCREEN_EXTRAS, 0, -100 },
        { "replay", 0, 3, 0, -1, 0, MUSIC_MENU },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        if (movieOn) movie_Close();
        transitionActive = 0;
        progress_Reset();
        easyMode = r.easy;
        int32_t *states = r.easy ? easyLevelState : levelState;
        if (r.level + 1 < (r.easy ? PROGRESS_EASY_LEVELS : PROGRESS_LEVELS))
            states[r.level + 1] = r.nextSeen ? PROGRESS_SEEN : PROGRESS_NEW;
        AtFinalPrompt(r.level);
        musicCurrent = -100;
        if (r.screen < 0) {
            menuScreen = SCREEN_REPLAY_RESULTS;
            menuKeys = MenuKeys{};
            menuKeys.confirmPressed = menuKeys.confirmEdge = 1;
            frontend_Update();
            menuKeys = MenuKeys{};
            EXPECT_EQ(menuScreen, SCREEN_LEADERBOARDS);
            EXPECT_EQ(musicCurrent, r.music);
            continue;
        }
        Step(K_CONFIRM);
        if (r.level == 1 || r.level == 10 || r.level == 11) {
            // The second picture first: nothing else in this step, and keys do nothing while it shows.
            EXPECT_EQ(endPictureTimer, RESULTS_SECOND_PICTURE);
            EXPECT_EQ(transitionActive, 0);
            endPictureTimer = 0;   // its frames have run out
        }
        Step();
        EXPECT_EQ(transitionActive, 1);
        EXPECT_EQ(transitionNext, r.screen);
        if (r.launched) {
            EXPECT_EQ(currentLevel, r.launched);
            EXPECT_EQ(levelSelectCursor, r.launched);
        }
        if (r.music != -100) {
            EXPECT_EQ(musicCurrent, r.music);
        }
    }
}
