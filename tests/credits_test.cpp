// credits_test.cpp — the credits roll and the novice end as logic, without a
// window: the held keys, the end of the roll and where it leads, the novice
// end's wait, the way into both from the results card, and the credit text's
// shape and width in the game's bold font.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frontend/credits.h"
#include "frontend/levelselect.h"
#include "frontend/progress.h"
#include "frontend/results.h"
#include "frontend/results_screen.h"
#include "frontend/screens.h"
#include "gameplay/level.h"
#include "graphics/font.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "services/audio.h"
#include "services/movie.h"
#include "support/level_world.h"

namespace {

enum Key { NONE, UP, DOWN, BACK, DOWN_BACK, CONFIRM };

void SetKeys(Key k)
{
    MenuKeys m = {};
    m.upPressed = k == UP;
    m.downPressed = k == DOWN || k == DOWN_BACK;
    m.backPressed = m.backEdge = k == BACK || k == DOWN_BACK;
    m.confirmPressed = m.confirmEdge = k == CONFIRM;
    menuKeys = m;
    memset(sfxRequest, 0, sizeof sfxRequest);
}

class Endings : public ::testing::Test {
protected:
    void SetUp() override
    {
        config_Reset();
        screen_ResetAll();
        credits_Register();
        transitionActive = 0;
        movieOn = 0;   // screens switch without videos; the transitions are read from their state
        creditsScroll = 0.0f;
        easyEndTimer = 0;
        extrasArrowTimerUp = extrasArrowTimerDown = 0;
        musicCurrent = -100;
        gameState = GAME_STATE_FRONT_END;
    }
    void TearDown() override
    {
        screen_ResetAll();
        movieOn = 1;
        config_Reset();
        memset(&menuKeys, 0, sizeof menuKeys);
    }
    // One logic step of the front end on screen with key k held.
    static void Step(int screen, Key k)
    {
        menuScreen = screen;
        SetKeys(k);
        frontend_Update();
    }
};

} // namespace

TEST_F(Endings, RollKeysMoveItAndBackOrItsEndCloseIt)
{
    const float end = (float)CREDITS_ROLL_END;
    struct Row {
        const char *name;
        float scroll;
        Key key;
        float after;
        int32_t arrowUp, arrowDown, upSound, ends;
    } rows[] = {
        { "by itself one unit a step", 100, NONE, 101, 0, 0, 0, 0 },
        { "down held adds eleven", 100, DOWN, 112, 0, 9, 0, 0 },
        { "up held takes eleven", 100, UP, 90, 9, 0, 0, 0 },
        { "up near the top stops at 0", 5, UP, 0, 9, 0, 0, 0 },
        { "up at the very top stays and sounds", 0, UP, 0, 0, 0, 1, 0 },
        { "back ends it where it is", 300, BACK, 301, 0, 0, 0, 1 },
        { "past the end by itself", end, NONE, end, 0, 0, 0, 1 },
        { "down near the end stops at the end", end - 6, DOWN, end, 0, 9, 0, 1 },
        { "down at the end adds nothing", end, DOWN, end, 0, 0, 0, 1 },
        { "back and the end in one step", end - 6, DOWN_BACK, end, 0, 9, 0, 1 },
        // The scroll is shared and set elsewhere: it is taken back into the roll's bounds.
        { "a scroll beyond the end", 99999, NONE, end, 0, 0, 0, 1 },
        { "a negative scroll", -50, NONE, 1, 0, 0, 0, 0 },
        { "a scroll that is not a number", NAN, UP, 0, 0, 0, 1, 0 },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        transitionActive = 0;
        musicCurrent = -100;
        creditsScroll = r.scroll;
        extrasArrowTimerUp = extrasArrowTimerDown = 0;
        Step(SCREEN_CREDITS, r.key);
        EXPECT_FLOAT_EQ(creditsScroll, r.after);
        EXPECT_EQ(extrasArrowTimerUp, r.arrowUp);
        EXPECT_EQ(extrasArrowTimerDown, r.arrowDown);
        EXPECT_EQ(sfxRequest[SND_MENU_UPLEFT], r.upSound);
        EXPECT_EQ(sfxRequest[SND_MENU_SELECTED], 0);
        EXPECT_EQ(transitionActive, r.ends);
        if (r.ends) {
            EXPECT_EQ(transitionNext, SCREEN_LEVEL_SELECT);
            EXPECT_EQ(transitionMusic, MUSIC_MENU);
            EXPECT_EQ(musicCurrent, MUSIC_SILENCE);
            EXPECT_EQ(transitionFadeIn, TRANSITION_FADE);
        } else {
            EXPECT_EQ(musicCurrent, -100);
        }
    }
}

// Held down, the roll gains 12 a step and ends on the step that passes the
// end; by itself it takes one step per unit; at the top held up it never moves.
TEST_F(Endings, RollLastsItsLengthAtEachSpeed)
{
    struct Row { const char *name; Key key; int32_t steps; } rows[] = {
        { "down held", DOWN, 719 },    // 718 x 12 = 8616, and one more step passes it
        { "by itself", NONE, CREDITS_ROLL_END + 1 },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        transitionActive = 0;
        creditsScroll = 0.0f;
        int32_t steps = 0;
        float last = 0.0f;
        while (!transitionActive && steps < 20000) {
            Step(SCREEN_CREDITS, r.key);
            steps++;
            if (!transitionActive) {
                EXPECT_FLOAT_EQ(creditsScroll - last, r.key == DOWN ? 12.0f : 1.0f) << steps;
                last = creditsScroll;
            }
        }
        EXPECT_EQ(steps, r.steps);
        EXPECT_FLOAT_EQ(creditsScroll, (float)CREDITS_ROLL_END);
        // The transition holds the roll: the next step only ends it, on the level select.
        musicCurrent = -100;
        Step(SCREEN_CREDITS, r.key);
        EXPECT_EQ(transitionActive, 0);
        EXPECT_EQ(menuScreen, SCREEN_LEVEL_SELECT);
        EXPECT_EQ(musicCurrent, MUSIC_MENU);
    }
    transitionActive = 0;
    creditsScroll = 0.0f;
    for (int i = 0; i < 30; i++) Step(SCREEN_CREDITS, UP);
    EXPECT_EQ(creditsScroll, 0.0f);
    EXPECT_EQ(sfxRequest[SND_MENU_UPLEFT], 1);
    EXPECT_EQ(transitionActive, 0);
}

TEST_F(Endings, NoviceEndTakesConfirmOnlyAfterItsWait)
{
    struct Row { const char *name; int32_t timer; Key key; int32_t after, leaves; } rows[] = {
        { "confirm at once", EASY_END_WAIT, CONFIRM, EASY_END_WAIT - 1, 0 },
        { "confirm two steps early", 2, CONFIRM, 1, 0 },
        { "confirm on the step it runs out", 1, CONFIRM, 0, 1 },
        { "confirm after the wait", 0, CONFIRM, 0, 1 },
        { "back does nothing", 0, BACK, 0, 0 },
        { "no key", 0, NONE, 0, 0 },
        // A timer below 0 must not keep the player on the picture for ever.
        { "a negative timer", -7, CONFIRM, 0, 1 },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        transitionActive = 0;
        easyEndTimer = r.timer;
        musicCurrent = -100;
        Step(SCREEN_EASY_END, r.key);
        EXPECT_EQ(easyEndTimer, r.after);
        EXPECT_EQ(transitionActive, r.leaves);
        for (int s = 0; s < SND_COUNT; s++) EXPECT_EQ(sfxRequest[s], 0) << s;
        if (r.leaves) {
            EXPECT_EQ(transitionNext, SCREEN_MAIN_MENU);
            EXPECT_EQ(transitionMusic, MUSIC_KEEP);
        }
        EXPECT_EQ(musicCurrent, -100);
    }

    // Confirm held through the whole wait: the screen leaves on step 180.
    transitionActive = 0;
    easyEndTimer = EASY_END_WAIT;
    int32_t steps = 0;
    while (!transitionActive && steps < 1000) {
        Step(SCREEN_EASY_END, CONFIRM);
        steps++;
    }
    EXPECT_EQ(steps, EASY_END_WAIT);
}

// The credits as the roll and the extras page show them: 241 lines of the
// stated kinds, none longer than 64 characters, and each fitting the text
// column in the bold font at the roll's scale.
TEST(CreditLines, ShapeAndWidthInTheBoldFont)
{
    int32_t headings = 0, other = 0, entries = 0, empty = 0;
    size_t longest = 0;
    for (int32_t i = 0; i < CREDIT_LINES; i++) {
        const char *l = creditLines[i];
        ASSERT_NE(l, nullptr) << i;
        size_t n = strlen(l);
        if (n > longest) longest = n;
        if (n == 0) {
            empty++;
        } else if (l[0] == ' ') {
            entries++;
        } else {
            bool capitals = true;
            for (size_t k = 0; k < n; k++)
                if (l[k] >= 'a' && l[k] <= 'z') capitals = false;
            if (capitals) headings++;
            else other++;
        }
    }
    EXPECT_EQ(headings, 22);
    EXPECT_EQ(other, 5);
    EXPECT_EQ(entries, 181);
    EXPECT_EQ(empty, 33);
    EXPECT_LE(longest, (size_t)CREDIT_LINE_MAX);
    EXPECT_EQ(creditLines[0][0], 'Q');

    ASSERT_TRUE(font_ReadMetrics(FONT_BOLD, QG_CONTENT_DIR "/Content/Fonts/Rediziroz24B.data"));
    // The lines start at x 56 on screen; the background's picture begins at 860.
    for (int32_t i = 0; i < CREDIT_LINES; i++) {
        char buf[CREDIT_LINE_MAX + 1];
        snprintf(buf, sizeof buf, "%s", creditLines[i]);
        font_MeasureText(buf, 0.75f);
        EXPECT_LT(56.0f + textWidth, 850.0f) << creditLines[i];
    }
    font_FreeTables(FONT_BOLD);
}

// The results card of the last story level leads into the roll from its
// start, and that of novice level 10 into the novice end with its full wait,
// whatever an earlier visit left in the two.
class EndingsFromResults : public GeneratedWorldTest {
protected:
    void SetUp() override
    {
        GeneratedWorldTest::SetUp();
        config_Reset();
        screen_ResetAll();
        results_Register();
        credits_Register();
        progress_Reset();
        movieOn = 0;
        transitionActive = 0;
        memset(&resultTexts, 0, sizeof resultTexts);
        bannerTutorial = bannerArtwork = bannerGuest = 0;
        gameState = GAME_STATE_FRONT_END;
    }
    void TearDown() override
    {
        screen_ResetAll();
        progress_Reset();
        movieOn = 1;
        easyMode = 0;
        config_Reset();
        memset(&menuKeys, 0, sizeof menuKeys);
        GeneratedWorldTest::TearDown();
    }
};

TEST_F(EndingsFromResults, LastLevelsLeadToTheirEndings)
{
    struct Row { const char *name; int32_t easy, level, screen, music; } rows[] = {
        { "story level 11", 0, 11, SCREEN_CREDITS, MUSIC_CREDITS },
        { "novice level 10", 1, 10, SCREEN_EASY_END, MUSIC_MENU },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        easyMode = r.easy;
        currentLevel = r.level;
        creditsScroll = 4321.0f;
        easyEndTimer = 3;
        menuScreen = SCREEN_RESULTS;
        resultsTimer = RESULTS_SKIP_TIMER;
        cardOffset = 0.0f;
        bannerTimer = -1;
        endPictureTimer = -1;
        transitionActive = 0;
        SetKeys(CONFIRM);
        frontend_Update();   // the second end picture starts
        ASSERT_EQ(endPictureTimer, RESULTS_SECOND_PICTURE);
        endPictureTimer = 0;   // its frames have run out
        SetKeys(NONE);
        frontend_Update();
        ASSERT_EQ(transitionActive, 1);
        EXPECT_EQ(transitionNext, r.screen);
        EXPECT_EQ(transitionMusic, r.music);
        EXPECT_EQ(creditsScroll, 0.0f);
        if (r.easy) {
            EXPECT_EQ(easyEndTimer, EASY_END_WAIT);
        }

        // Without videos the next step ends the transition; the screen then runs.
        frontend_Update();
        ASSERT_EQ(menuScreen, r.screen);
        EXPECT_EQ(musicCurrent, r.music);
        frontend_Update();
        if (r.easy) {
            EXPECT_EQ(easyEndTimer, EASY_END_WAIT - 1);
        } else {
            EXPECT_FLOAT_EQ(creditsScroll, 1.0f);
        }
    }
}
