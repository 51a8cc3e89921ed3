// extras_test.cpp — the extras book and the gallery viewer as logic, without
// a window: the keys of the tab bar and of each page, the sounds they ask
// for, where each leads, spending guest keys and artwork credits, the badge
// grid's empty cells, the viewer's pan, and every scroll kept within its
// page. The badge texts are checked here too: the book shows them all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "frontend/badges.h"
#include "frontend/extras.h"
#include "frontend/progress.h"
#include "frontend/screens.h"
#include "gameplay/level.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "services/audio.h"
#include "services/movie.h"
#include "services/steam.h"
#include "support/temp_dir.h"

namespace {

// One key per step is enough for these tests. NONE matches none of the comparisons in Press, so
// Press(NONE) is a step with nothing pressed.
enum Key { NONE, CONFIRM, BACK, ALT, LEFT, RIGHT, UP, DOWN };

// The book, the viewer and the progress tables are plain globals, so the fixture sets them to a
// known state before a test and puts the shared ones back after it. A test then writes the globals
// it needs, runs a step and reads the result from the same globals.
class Extras : public ::testing::Test {
protected:
    TempDir dir;
    // Kept because UseContent changes the working directory of the whole process; TearDown goes
    // back here.
    char oldCwd[4096] = {};
    // logFilePath points into this string, so it must stay unchanged while a test runs. TearDown
    // points logFilePath at a literal again before the string is destroyed.
    std::string logPath;

    void SetUp() override
    {
        ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
        logPath = dir.path + "/errorLog.txt";
        logFilePath = logPath.c_str();
        config_Reset();
        screen_ResetAll();
        extras_Register();
        transitionActive = 0;
        movieOn = 0;   // screens switch without videos; the transitions are read from their state
        progress_Reset();
        progress_RefreshMenus();
        extras_Reset();
        menuKeys = MenuKeys{};
        memset(sfxRequest, 0, sizeof sfxRequest);
        gameState = GAME_STATE_FRONT_END;
        menuScreen = SCREEN_EXTRAS;
        musicCurrent = MUSIC_MENU;
        easyMode = 0;
        tutorialMode = 0;
    }

    void TearDown() override
    {
        screen_ResetAll();
        movieOn = 1;
        config_Reset();
        progress_Reset();
        extras_Reset();
        gameState = GAME_STATE_FRONT_END;
        logFilePath = "errorLog.txt";
        menuKeys = MenuKeys{};
        EXPECT_EQ(chdir(oldCwd), 0);
    }

    // The menu keys of one step as the input code leaves them on a fresh press.
    static void Press(Key k)
    {
        // Starting from all zeros makes the step hold only the chosen key, with nothing left over
        // from the step before.
        MenuKeys m = {};
        m.confirmEdge = m.confirmPressed = k == CONFIRM;
        // The back key also raises the pause fields, so code that reads either pair sees the
        // press.
        m.backEdge = m.backPressed = m.pauseEdge = m.pausePressed = k == BACK;
        m.altEdge = m.altPressed = k == ALT;
        m.leftPressed = m.leftEdge = k == LEFT;
        m.rightPressed = m.rightEdge = k == RIGHT;
        m.upPressed = k == UP;
        m.downPressed = k == DOWN;
        menuKeys = m;
        // Requests stay set until cleared, so they are wiped here; Sound() then reports only what
        // the coming step asked for.
        memset(sfxRequest, 0, sizeof sfxRequest);
    }

    // Gives the first requested sound in the order of the list, or -1 if none of these four was
    // requested. A step that asked for two of them would show only the earlier one.
    static int Sound()
    {
        static const int sounds[4] = { SND_MENU_SELECTED, SND_MENU_UPLEFT, SND_MENU_DOWNRIGHT, SND_MENU_BLOCKED };
        for (int s : sounds)
            if (sfxRequest[s]) return s;
        return -1;
    }

    // Covers the pages of the book only. The viewer tests call Press and gallery_Update
    // themselves, and a test that needs a second key in the same step also calls Press directly.
    static void Step(Key k)
    {
        Press(k);
        extras_Update();
    }

    // For tests that start a level or open an artwork, which need the real content. TearDown
    // leaves the directory again.
    void UseContent()
    {
        ASSERT_EQ(chdir(QG_CONTENT_DIR), 0);
        objects_LoadAll();
    }
};

// Checks the tab bar alone. The slide has the sign of the key, not of the change in tab number:
// left from the guests jumps to the last tab but still slides -1280, like a plain step left.
TEST_F(Extras, TabBarMovesWrapsEntersAndLeaves)
{
    // A focusAfter of 1 means the tab bar has the keys and 0 means the page has them. A sound of
    // -1 means silence, and a next of -1 means no screen change.
    struct Case { const char *name; int tab; Key key; int tabAfter; int focusAfter; float slide; int sound; int next; };
    const Case cases[] = {
        { "left from the first tab wraps to the credits", EXTRAS_TAB_GUESTS, LEFT, EXTRAS_TAB_CREDITS, 1, -1280, SND_MENU_UPLEFT, -1 },
        { "right from the credits wraps to the guests", EXTRAS_TAB_CREDITS, RIGHT, EXTRAS_TAB_GUESTS, 1, 1280, SND_MENU_DOWNRIGHT, -1 },
        { "right moves on", EXTRAS_TAB_BADGES, RIGHT, EXTRAS_TAB_GALLERY, 1, 1280, SND_MENU_DOWNRIGHT, -1 },
        { "confirm enters the page", EXTRAS_TAB_GALLERY, CONFIRM, EXTRAS_TAB_GALLERY, 0, 0, SND_MENU_DOWNRIGHT, -1 },
        { "down enters the page", EXTRAS_TAB_CHAPTERS, DOWN, EXTRAS_TAB_CHAPTERS, 0, 0, SND_MENU_DOWNRIGHT, -1 },
        { "up does nothing", EXTRAS_TAB_BADGES, UP, EXTRAS_TAB_BADGES, 1, 0, -1, -1 },
        { "back leaves the book", EXTRAS_TAB_BADGES, BACK, EXTRAS_TAB_BADGES, 1, 0, SND_MENU_SELECTED, SCREEN_MAIN_MENU },
    };
    for (const Case &c : cases) {
        // The reset leaves the focus on the tab bar, which these cases rely on: none of them sets
        // extrasTabFocus.
        extras_Reset();
        transitionActive = 0;
        // Both tabs start equal, so the later check on extrasPrevTab shows that a move keeps the
        // tab it came from.
        extrasTab = extrasPrevTab = c.tab;
        Step(c.key);
        EXPECT_EQ(extrasTab, c.tabAfter) << c.name;
        EXPECT_EQ(extrasTabFocus, c.focusAfter) << c.name;
        EXPECT_EQ(extrasSlide, c.slide) << c.name;
        if (c.slide != 0) {
            EXPECT_EQ(extrasPrevTab, c.tab) << c.name;
        }
        EXPECT_EQ(Sound(), c.sound) << c.name;
        EXPECT_EQ(transitionActive, c.next >= 0 ? 1 : 0) << c.name;
        if (c.next >= 0) {
            EXPECT_EQ(transitionNext, c.next) << c.name;
            // MUSIC_KEEP lets the menu music play on across the change of screen.
            EXPECT_EQ(transitionMusic, MUSIC_KEEP) << c.name;
        }
    }
}

TEST_F(Extras, PageCursorsMoveWithinTheirGrids)
{
    // Opens cut scenes 0 to 2, so the cursor at 2 is on the last open one. It is set once before
    // the loop and has to survive the extras_Reset of each case.
    chaptersOpen = 3;
    struct Case { const char *name; int tab; int cursor; Key key; int cursorAfter; int focusAfter; int sound; };
    // Guests stand two to a row, cells 0 to 4: down from 3 would be 5 and stops at 4. Badges stand
    // seven to a row with cells 21, 27, 28 and 34 empty: down from 14 meets 21 and moves on to 22,
    // down from 20 meets 27 and moves back to 26, up from 35 meets 28 and lands on 29. Artworks
    // stand four to a row, 0 to 18: down from 15 would be 19 and stops at 18.
    const Case cases[] = {
        { "guests: up from the first row goes to the tab bar", EXTRAS_TAB_GUESTS, 1, UP, 1, 1, SND_MENU_UPLEFT },
        { "guests: up a row", EXTRAS_TAB_GUESTS, 3, UP, 1, 0, SND_MENU_UPLEFT },
        { "guests: left from the left column stays", EXTRAS_TAB_GUESTS, 2, LEFT, 2, 0, SND_MENU_UPLEFT },
        { "guests: left", EXTRAS_TAB_GUESTS, 3, LEFT, 2, 0, SND_MENU_UPLEFT },
        { "guests: right", EXTRAS_TAB_GUESTS, 0, RIGHT, 1, 0, SND_MENU_DOWNRIGHT },
        { "guests: right from the last level, alone on its row, stays", EXTRAS_TAB_GUESTS, 4, RIGHT, 4, 0, SND_MENU_DOWNRIGHT },
        { "guests: down from the right column stops at the last", EXTRAS_TAB_GUESTS, 3, DOWN, 4, 0, SND_MENU_DOWNRIGHT },
        { "guests: down at the bottom stays", EXTRAS_TAB_GUESTS, 4, DOWN, 4, 0, SND_MENU_DOWNRIGHT },
        { "badges: left from the first column does nothing", EXTRAS_TAB_BADGES, 35, LEFT, 35, 0, SND_MENU_UPLEFT },
        { "badges: right from the last column does nothing", EXTRAS_TAB_BADGES, 41, RIGHT, 41, 0, SND_MENU_DOWNRIGHT },
        { "badges: up from the top row goes to the tab bar", EXTRAS_TAB_BADGES, 3, UP, 3, 1, SND_MENU_UPLEFT },
        { "badges: down onto an empty first cell skips on", EXTRAS_TAB_BADGES, 14, DOWN, 22, 0, SND_MENU_DOWNRIGHT },
        { "badges: down onto an empty last cell skips back", EXTRAS_TAB_BADGES, 20, DOWN, 26, 0, SND_MENU_DOWNRIGHT },
        { "badges: left onto an empty cell stays", EXTRAS_TAB_BADGES, 22, LEFT, 22, 0, SND_MENU_UPLEFT },
        { "badges: right onto an empty cell stays", EXTRAS_TAB_BADGES, 33, RIGHT, 33, 0, SND_MENU_DOWNRIGHT },
        { "badges: up onto an empty cell skips on", EXTRAS_TAB_BADGES, 35, UP, 29, 0, SND_MENU_UPLEFT },
        { "badges: down to the last row", EXTRAS_TAB_BADGES, 146, DOWN, 153, 0, SND_MENU_DOWNRIGHT },
        { "badges: down on the last row stays", EXTRAS_TAB_BADGES, 150, DOWN, 150, 0, SND_MENU_DOWNRIGHT },
        { "gallery: left from the first column stays", EXTRAS_TAB_GALLERY, 4, LEFT, 4, 0, SND_MENU_UPLEFT },
        { "gallery: right from the last column stays", EXTRAS_TAB_GALLERY, 3, RIGHT, 3, 0, SND_MENU_DOWNRIGHT },
        { "gallery: right stops at the last artwork", EXTRAS_TAB_GALLERY, 18, RIGHT, 18, 0, SND_MENU_DOWNRIGHT },
        { "gallery: down into the short last row stops at the last artwork", EXTRAS_TAB_GALLERY, 15, DOWN, 18, 0, SND_MENU_DOWNRIGHT },
        { "gallery: down on the last row stays", EXTRAS_TAB_GALLERY, 16, DOWN, 16, 0, SND_MENU_DOWNRIGHT },
        { "gallery: up from the top row goes to the tab bar", EXTRAS_TAB_GALLERY, 2, UP, 2, 1, SND_MENU_UPLEFT },
        { "gallery: up a row", EXTRAS_TAB_GALLERY, 9, UP, 5, 0, SND_MENU_UPLEFT },
        { "cut scenes: up from the first goes to the tab bar", EXTRAS_TAB_CHAPTERS, 0, UP, 0, 1, SND_MENU_UPLEFT },
        { "cut scenes: down", EXTRAS_TAB_CHAPTERS, 1, DOWN, 2, 0, SND_MENU_DOWNRIGHT },
        { "cut scenes: down on the last open one is refused", EXTRAS_TAB_CHAPTERS, 2, DOWN, 2, 0, SND_MENU_BLOCKED },
    };
    for (const Case &c : cases) {
        extras_Reset();
        extrasTab = c.tab;
        extrasTabFocus = 0;
        // Picks the cursor that belongs to the page under test. The credits page is absent from
        // the table because it scrolls instead of moving a cursor.
        int *cursor = c.tab == EXTRAS_TAB_GUESTS ? &guestCursor : c.tab == EXTRAS_TAB_BADGES ? &badgeCursor
                    : c.tab == EXTRAS_TAB_GALLERY ? &galleryCursor : &chapterCursor;
        *cursor = c.cursor;
        Step(c.key);
        EXPECT_EQ(*cursor, c.cursorAfter) << c.name;
        // Going up to the tab bar leaves the page's cursor where it was, so the page is entered
        // again at the same place.
        EXPECT_EQ(extrasTabFocus, c.focusAfter) << c.name;
        EXPECT_EQ(Sound(), c.sound) << c.name;
        EXPECT_EQ(transitionActive, 0) << c.name;
    }
}

// Leaving takes two presses: the first is used up by the page and only moves the focus, the second
// is read by the tab bar and starts the transition.
TEST_F(Extras, BackInAnyPageReturnsToTheTabBar)
{
    for (int tab = 0; tab < EXTRAS_TAB_COUNT; tab++) {
        extras_Reset();
        // The pass before ended with a transition running, which would spoil the check after the
        // first press.
        transitionActive = 0;
        extrasTab = tab;
        extrasTabFocus = 0;
        Step(BACK);
        EXPECT_EQ(extrasTabFocus, 1) << tab;
        EXPECT_EQ(Sound(), SND_MENU_SELECTED) << tab;
        EXPECT_EQ(transitionActive, 0) << tab;
        Step(BACK);
        EXPECT_EQ(transitionActive, 1) << tab;
        EXPECT_EQ(transitionNext, SCREEN_MAIN_MENU) << tab;
    }
}

TEST_F(Extras, CreditsPageScrollsWhileHeldAndStopsAtItsEnd)
{
    struct Case { const char *name; float scroll; Key key; float after; int focusAfter; int sound; };
    // A step is 11: 100 becomes 89, 5 - 11 = -6 is held at 0, and 8010 + 11 = 8021 is held at the
    // end. Up leaves the page only when the scroll is already 0, so the case starting at 5 keeps
    // the focus.
    const Case cases[] = {
        { "down scrolls", 0, DOWN, 11, 0, -1 },
        { "up scrolls back", 100, UP, 89, 0, -1 },
        { "up never goes below the top", 5, UP, 0, 0, -1 },
        { "up at the top goes to the tab bar", 0, UP, 0, 1, SND_MENU_UPLEFT },
        { "down stops at the end", 8010, DOWN, (float)EXTRAS_CREDITS_END, 0, -1 },
        { "down at the end stays", (float)EXTRAS_CREDITS_END, DOWN, (float)EXTRAS_CREDITS_END, 0, -1 },
    };
    for (const Case &c : cases) {
        extras_Reset();
        extrasTab = EXTRAS_TAB_CREDITS;
        extrasTabFocus = 0;
        creditsScroll = c.scroll;
        Step(c.key);
        EXPECT_EQ(creditsScroll, c.after) << c.name;
        EXPECT_EQ(extrasTabFocus, c.focusAfter) << c.name;
        EXPECT_EQ(Sound(), c.sound) << c.name;
    }
}

// Envelope n stands for level 12 + n, so cursor 0 is level 12 and cursor 1 is level 13.
TEST_F(Extras, GuestKeyOpensASealedLevelAndIsSpent)
{
    extrasTab = EXTRAS_TAB_GUESTS;
    extrasTabFocus = 0;
    guestCursor = 0;
    // No key yet: the envelope stays sealed.
    Step(CONFIRM);
    EXPECT_EQ(Sound(), SND_MENU_BLOCKED);
    EXPECT_EQ(levelState[12], PROGRESS_LOCKED);

    // Level 1 finished: one key.
    levelState[1] = PROGRESS_SEEN;
    // levelState was written directly, so the number of keys has to be counted again before the
    // page can see the new one.
    progress_CountUnlocks();
    ASSERT_EQ(guestKeys, 1);
    Step(CONFIRM);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    EXPECT_EQ(levelState[12], PROGRESS_SEEN);
    EXPECT_EQ(guestKeys, 0);
    // The opened level goes straight from locked to seen, so it never raises the flag for new
    // guest levels.
    EXPECT_EQ(newGuestFlag, 0);
    EXPECT_EQ(transitionActive, 0) << "opening the envelope does not start the level";

    // The key is spent: the second envelope stays sealed.
    guestCursor = 1;
    Step(CONFIRM);
    EXPECT_EQ(Sound(), SND_MENU_BLOCKED);
    EXPECT_EQ(levelState[13], PROGRESS_LOCKED);
    EXPECT_EQ(guestKeys, 0);
}

TEST_F(Extras, ConfirmOnAnOpenGuestLevelStartsItBehindItsCard)
{
    UseContent();
    extrasTab = EXTRAS_TAB_GUESTS;
    extrasTabFocus = 0;
    // Cell 2 is level 14. It starts here without a key being earned first, unlike levels 12 and 13
    // in the test above.
    guestCursor = 2;
    // Set on purpose, to show that starting a guest level clears it.
    easyMode = 1;
    Step(CONFIRM);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    EXPECT_EQ(currentLevel, 14);
    EXPECT_EQ(easyMode, 0);
    EXPECT_EQ(tutorialMode, 0);
    EXPECT_EQ(levelState[14], PROGRESS_SEEN);
    EXPECT_EQ(musicCurrent, MUSIC_SILENCE);
    EXPECT_EQ(transitionActive, 1);
    EXPECT_EQ(transitionNext, SCREEN_LEVEL_INTRO);
    // The transition carries the level number as its music, while the menu music has already been
    // silenced.
    EXPECT_EQ(transitionMusic, 14);
    EXPECT_EQ(extrasTabFocus, 0) << "back is not seen in the step that started the level";
    // The level itself has not begun: the game stays in the front end while the intro card is due.
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
}

TEST_F(Extras, AltOpensTheGuestLevelsBoardsAndComesBack)
{
    extrasTab = EXTRAS_TAB_GUESTS;
    extrasTabFocus = 0;
    guestCursor = 3;
    Step(ALT);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    EXPECT_EQ(boardLevel, 15);
    // The boards are told where to return to, so leaving them leads to the book.
    EXPECT_EQ(leaderboardReturnScreen, SCREEN_EXTRAS);
    EXPECT_EQ(transitionNext, SCREEN_LEADERBOARDS);
    EXPECT_EQ(transitionMusic, MUSIC_KEEP);
}

TEST_F(Extras, ArtworkCreditUnlocksALockedArtworkThenItOpens)
{
    UseContent();
    extrasTab = EXTRAS_TAB_GALLERY;
    extrasTabFocus = 0;
    galleryCursor = 5;
    // No credit: refused.
    Step(CONFIRM);
    EXPECT_EQ(Sound(), SND_MENU_BLOCKED);
    EXPECT_EQ(galleryState[5], PROGRESS_LOCKED);

    // Three badges: one credit, spent on artwork 5.
    for (int b = 7; b < 10; b++) badgeState[b] = PROGRESS_SEEN;
    progress_CountUnlocks();
    ASSERT_EQ(artworkCredits, 1);
    Step(CONFIRM);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    EXPECT_EQ(galleryState[5], PROGRESS_SEEN);
    EXPECT_EQ(artworkCredits, 0);
    EXPECT_EQ(newArtworkFlag, 0);
    // Unlocking and opening are separate presses, as with the guest envelopes.
    EXPECT_EQ(transitionActive, 0);

    // No credit left for another.
    galleryCursor = 6;
    Step(CONFIRM);
    EXPECT_EQ(Sound(), SND_MENU_BLOCKED);
    EXPECT_EQ(galleryState[6], PROGRESS_LOCKED);

    // The unlocked one opens in the viewer, at its file's size.
    galleryCursor = 5;
    // Zoom and caption are set to the opposite of what the viewer should start with, so the checks
    // below prove that opening resets both.
    galleryZoom = 1;
    galleryCaption = 0;
    Step(CONFIRM);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    EXPECT_EQ(transitionNext, SCREEN_GALLERY_VIEW);
    EXPECT_EQ(transitionMusic, MUSIC_KEEP);
    EXPECT_EQ(galleryZoom, 0);
    EXPECT_EQ(galleryCaption, 1);
    EXPECT_EQ(galleryWidth, 1080);
    EXPECT_EQ(galleryHeight, 1440);
    // The focus stays in the page, so coming back from the viewer lands on the same artwork.
    EXPECT_EQ(extrasTabFocus, 0);
}

TEST_F(Extras, MovingOntoANewBadgeMarksItSeen)
{
    extrasTab = EXTRAS_TAB_BADGES;
    extrasTabFocus = 0;
    badgeCursor = 0;
    badgeState[8] = PROGRESS_NEW;   // the second cell
    badgeState[147] = PROGRESS_NEW;
    // Counting raises newBadgeFlag, which stays 1 as long as one badge is still new.
    progress_CountUnlocks();
    ASSERT_EQ(newBadgeFlag, 1);
    Step(RIGHT);
    EXPECT_EQ(badgeState[8], PROGRESS_SEEN);
    EXPECT_EQ(newBadgeFlag, 1) << "another badge is still new";
    // Down from cell 15 is 15 + 7 = 22, the cell that holds badge 147.
    badgeCursor = 15;
    Step(DOWN);
    EXPECT_EQ(badgeCursor, 22);
    EXPECT_EQ(badgeState[147], PROGRESS_SEEN);
    EXPECT_EQ(newBadgeFlag, 0);
    // Having been seen does not take a badge out of the earned count.
    EXPECT_EQ(badgesEarned, 2);
}

TEST_F(Extras, CutSceneReplaysOverTheBookWithTheMenuMusicAfter)
{
    chaptersOpen = 4;
    extrasTab = EXTRAS_TAB_CHAPTERS;
    extrasTabFocus = 0;
    chapterCursor = 3;
    // Press is used without Step so that a second key can be added before the update runs.
    Press(CONFIRM);
    menuKeys.backEdge = 1;   // back in the same step is not seen: the replay started
    extras_Update();
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    EXPECT_EQ(musicCurrent, MUSIC_SILENCE);
    EXPECT_EQ(transitionNext, SCREEN_EXTRAS);
    EXPECT_EQ(transitionMusic, MUSIC_MENU);
    // Had the back key been read too, the focus would have moved to the tab bar and be 1.
    EXPECT_EQ(extrasTabFocus, 0);
    EXPECT_EQ(chapterCursor, 3);
}

TEST_F(Extras, ViewerZoomsPansToTheArtworksEdgesAndReturns)
{
    InputFrame frame = {};
    InputFrame *old = activeControls;
    // Points the game at a local frame, so the old pointer must be put back before the test
    // returns.
    activeControls = &frame;
    menuScreen = SCREEN_GALLERY_VIEW;
    struct Case { const char *name; int w, h; int moveX, moveY; int steps; float panX, panY; };
    // The view is 1280 by 720, and the far limit is the view size less the artwork size: 1280 -
    // 1920 = -640 and 720 - 1080 = -360. Forty steps of 25 are 1000, enough to reach either limit.
    // A side shorter than the view has one fixed position: 1280 - 1080 = 200 for the upright
    // artwork, and 80 and 20 for the small one.
    const Case cases[] = {
        // Right and down show more of the right and the bottom.
        { "a large artwork pans to its far corner", 1920, 1080, 1, 1, 40, -640, -360 },
        { "and back to its near corner", 1920, 1080, -1, -1, 40, 0, 0 },
        { "a few steps move 25 each", 1920, 1080, 1, 0, 3, -75, 0 },
        { "an upright artwork pans only down", 1080, 1440, 1, 1, 40, 200, -720 },
        { "a small artwork sits at the right and bottom edges", 1200, 700, 0, 0, 1, 80, 20 },
    };
    for (const Case &c : cases) {
        galleryWidth = c.w;
        galleryHeight = c.h;
        // Confirm toggles the zoom, so each case has to start zoomed out for the press to zoom in.
        galleryZoom = 0;
        Press(CONFIRM);
        gallery_Update();
        ASSERT_EQ(galleryZoom, 1) << c.name;
        // This case starts in the far corner instead of walking there. It is picked by the first
        // eight letters of its name, so renaming it in the table would skip the set-up.
        if (strncmp(c.name, "and back", 8) == 0) {
            galleryPanX = -640;
            galleryPanY = -360;
        }
        frame.moveX = c.moveX;
        frame.moveY = c.moveY;
        // Without this the confirm edge would still be set, and the steps of the loop would toggle
        // the zoom again.
        Press(NONE);
        for (int i = 0; i < c.steps; i++) gallery_Update();
        EXPECT_EQ(galleryPanX, c.panX) << c.name;
        EXPECT_EQ(galleryPanY, c.panY) << c.name;
    }
    frame = InputFrame{};
    Press(CONFIRM);
    gallery_Update();
    EXPECT_EQ(galleryZoom, 0);
    Press(ALT);
    gallery_Update();
    EXPECT_EQ(galleryCaption, 0);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    Press(BACK);
    gallery_Update();
    EXPECT_EQ(transitionNext, SCREEN_EXTRAS);
    EXPECT_EQ(transitionMusic, MUSIC_KEEP);
    activeControls = old;
}

TEST_F(Extras, EveryScrollStaysWithinItsPage)
{
    // Guest levels: back up to the first row, the third row's scroll goes
    // home even when the cursor passes through the middle row quickly.
    guestCursor = 4;
    // Easing closes in on its target over many calls, so the loop gives it time and the check
    // allows half a unit.
    for (int i = 0; i < 60; i++) extras_Ease();
    EXPECT_NEAR(guestScroll, 267.0f, 0.5f);
    guestCursor = 0;
    for (int i = 0; i < 60; i++) extras_Ease();
    EXPECT_NEAR(guestScroll, 0.0f, 0.5f);

    // Badges: the last row never scrolls the grid past its last full view.
    badgeCursor = 153;
    for (int i = 0; i < 200; i++) extras_Ease();
    EXPECT_LE(badgeScroll, (BADGE_GRID_ROWS - BADGE_GRID_ROWS_SHOWN) * 114.0f);
    // Together with the check above, this pins the scroll to the last unit before its limit: it
    // must get there but not pass it.
    EXPECT_GT(badgeScroll, (BADGE_GRID_ROWS - BADGE_GRID_ROWS_SHOWN) * 114.0f - 1.0f);

    // Gallery: exactly 0..117, never beyond by rounding.
    galleryCursor = 18;
    for (int i = 0; i < 30; i++) extras_Ease();
    // Compared exactly, unlike the guest scroll: the gallery must land on its target within 30
    // calls.
    EXPECT_EQ(galleryScroll, 117.0f);
    galleryCursor = 0;
    for (int i = 0; i < 30; i++) extras_Ease();
    EXPECT_EQ(galleryScroll, 0.0f);

    // Cut scenes: a cursor left beyond the open ones (progress reset since) comes back.
    chaptersOpen = 8;
    chapterCursor = 7;
    for (int i = 0; i < 60; i++) extras_Ease();
    chaptersOpen = 2;
    // A single call is enough to pull the cursor from 7 to 1, the last of the two open cut scenes.
    extras_Ease();
    EXPECT_EQ(chapterCursor, 1);
    EXPECT_LE(chapterScroll, 258.0f);

    creditsScroll = 9000.0f;
    extras_Ease();
    EXPECT_EQ(creditsScroll, (float)EXTRAS_CREDITS_END);
}

TEST_F(Extras, BadgeGridHoldsEveryBadgeOnceAndEveryBadgeHasItsTexts)
{
    int seen[BADGE_COUNT] = {};
    for (int cell = 0; cell < BADGE_GRID_CELLS; cell++) {
        int b = badgeOrder[cell];
        // The same four cells the cursor test steps around. A 0 in badgeOrder marks a cell as
        // empty.
        bool empty = cell == 21 || cell == 27 || cell == 28 || cell == 34;
        EXPECT_EQ(b == 0, empty) << cell;
        // The range check keeps a bad number from writing outside the array; the badge missing in
        // its place then shows up below with a count of 0, and a duplicate with 2.
        if (b > 0 && b < BADGE_COUNT) seen[b]++;
    }
    for (int b = BADGE_FIRST_REAL; b < BADGE_COUNT; b++) {
        EXPECT_EQ(seen[b], 1) << b;
        EXPECT_GT(strlen(badgeTitle[b][0]), 0u) << b;
        EXPECT_GT(strlen(badgeDesc[b][0]), 0u) << b;
    }
    for (int k = 0; k < GALLERY_PICTURES; k++) {
        EXPECT_GT(strlen(galleryArtistLines[k][0]), 0u) << k;
        EXPECT_NE(strstr(galleryWebLine[k], ".example"), nullptr) << k;
        EXPECT_NE(strstr(galleryCaptionWeb[k], ".example"), nullptr) << k;
    }
}

}   // namespace
