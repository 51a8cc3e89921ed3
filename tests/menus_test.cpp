// menus_test.cpp — the main menu, the options screen, the level select and
// the intro card as logic, without a window: the keys each screen reads, the
// sounds it asks for, the transitions it starts, the volumes and the
// window-mode lists, the checkpoint prompt with its slot file, and the
// intro card's timeline.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/levelselect.h"
#include "frontend/mainmenu.h"
#include "frontend/progress.h"
#include "frontend/screens.h"
#include "frontend/videooptions.h"
#include "gameplay/level.h"
#include "gameplay/tutorial.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/replay.h"
#include "runtime/save.h"
#include "services/audio.h"
#include "services/movie.h"
#include "services/steam.h"
#include "support/temp_dir.h"

namespace {

// Plays the front-end screens step by step: a test fills the global menuKeys, calls one screen's
// update function, and reads the result from globals such as cursors, volumes, sound requests,
// transition fields and the game state. Transitions are not played out; a test reads where one
// would lead and clears transitionActive itself when it needs a fresh start. Since this state
// outlives a test, the fixture resets it and sends the log, the settings and the save slots to a
// scratch directory. Tests that need level data change to the content directory first.
enum Key { NONE, CONFIRM, BACK, ALT, LEFT, RIGHT, UP, DOWN, LEFT_HELD, RIGHT_HELD };

class Menus : public ::testing::Test {
protected:
    TempDir dir;
    char oldCwd[4096] = {};
    // The global paths point into these strings, so they must stay unchanged during a test, and
    // TearDown repoints the globals before the fixture is destroyed.
    std::string logPath, configPath;
    const char *oldSaveDir = nullptr;

    void SetUp() override
    {
        ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
        logPath = dir.path + "/errorLog.txt";
        configPath = dir.path + "/config.txt";
        logFilePath = logPath.c_str();
        configFilePath = configPath.c_str();
        oldSaveDir = saveDir;
        saveDir = dir.path.c_str();
        config_Reset();
        screen_ResetAll();
        mainMenu_Register();
        levelSelect_Register();
        transitionActive = 0;
        movieOn = 0;   // screens switch without videos; the transitions are read from their state
        progress_Reset();
        // Comes after progress_Reset so that eleven levels are open whatever the reset leaves;
        // tests of the list's end set their own limit.
        levelSelectMax = 11;
        memset(&menuKeys, 0, sizeof menuKeys);
        memset(sfxRequest, 0, sizeof sfxRequest);
        memset(hasCheckpoint, 0, sizeof hasCheckpoint);
        memset(hasEasyCheckpoint, 0, sizeof hasEasyCheckpoint);
        mainMenuCursor = MAIN_PLAY;
        difficultyChoice = 0;
        optionsCursor = 0;
        resetProgressPrompt = 0;
        volumeStep = 0.0f;
        optionsArrowTimerLeft = optionsArrowTimerRight = 0.0f;
        // Cursor 1 is the first level; 0 is the strip of lessons.
        levelSelectCursor = 1;
        checkpointPromptOpen = 0;
        tutLesson = 0;
        tutArrowTimerLeft = tutArrowTimerRight = 0.0f;
        easyMode = 0;
        tutorialMode = 0;
        gameState = GAME_STATE_FRONT_END;
        musicCurrent = MUSIC_SILENCE;
    }

    void TearDown() override
    {
        screen_ResetAll();
        movieOn = 1;
        config_Reset();
        progress_Reset();
        easyMode = 0;
        tutorialMode = 0;
        gameState = GAME_STATE_FRONT_END;
        saveDir = oldSaveDir;
        logFilePath = "errorLog.txt";
        configFilePath = "config.txt";
        memset(&menuKeys, 0, sizeof menuKeys);
        EXPECT_EQ(chdir(oldCwd), 0);
    }

    // Sets the menu keys of one step as the input code leaves them.
    static void Press(Key k)
    {
        // LEFT and RIGHT are fresh presses: pressed and edge set, prev clear. The HELD forms set
        // pressed and prev without the edge, as on the second step of holding a key. Up and down
        // fill just their pressed flag, and BACK raises the pause pair as well.
        MenuKeys m = {};
        m.confirmEdge = m.confirmPressed = k == CONFIRM;
        m.backEdge = m.backPressed = m.pauseEdge = m.pausePressed = k == BACK;
        m.altEdge = m.altPressed = k == ALT;
        m.leftPressed = k == LEFT || k == LEFT_HELD;
        m.leftEdge = k == LEFT;
        m.leftPrev = k == LEFT_HELD;
        m.rightPressed = k == RIGHT || k == RIGHT_HELD;
        m.rightEdge = k == RIGHT;
        m.rightPrev = k == RIGHT_HELD;
        m.upPressed = k == UP;
        m.downPressed = k == DOWN;
        menuKeys = m;
        // Requests are cleared with the keys, so Sound and the direct checks of sfxRequest see
        // just what the next update asks for.
        memset(sfxRequest, 0, sizeof sfxRequest);
    }

    static int Sound()
    {
        // The first match in this order is returned, so two requests in one step show as the
        // earlier one. A result of -1 means none of these four, not that no sound at all was asked
        // for.
        static const int sounds[4] = { SND_MENU_SELECTED, SND_MENU_UPLEFT, SND_MENU_DOWNRIGHT, SND_MENU_BLOCKED };
        for (int s : sounds)
            if (sfxRequest[s]) return s;
        return -1;
    }

    void UseContent()
    {
        // Maps are opened by a path relative to the working directory, so the change has to come
        // before a level is loaded; TearDown goes back.
        ASSERT_EQ(chdir(QG_CONTENT_DIR), 0);
        objects_LoadAll();
    }
};

// ---------------------------------------------------------------------------
// Main menu

TEST_F(Menus, MainMenuRowPromptsAndSounds)
{
    struct Case { const char *name; int cursor; Key key; int cursorAfter; int sound; };
    const Case cases[] = {
        { "play opens the difficulty prompt", MAIN_PLAY, CONFIRM, MAIN_DIFFICULTY_PROMPT, SND_MENU_SELECTED },
        { "quit opens its prompt", MAIN_QUIT, CONFIRM, MAIN_QUIT_PROMPT, SND_MENU_SELECTED },
        { "right moves on", MAIN_PLAY, RIGHT, MAIN_EXTRAS, SND_MENU_DOWNRIGHT },
        { "left wraps to quit", MAIN_PLAY, LEFT, MAIN_QUIT, SND_MENU_UPLEFT },
        { "right wraps to play", MAIN_QUIT, RIGHT, MAIN_PLAY, SND_MENU_DOWNRIGHT },
        { "quit prompt right lands on options", MAIN_QUIT_PROMPT, RIGHT, MAIN_OPTIONS, SND_MENU_DOWNRIGHT },
        { "quit prompt left lands on play", MAIN_QUIT_PROMPT, LEFT, MAIN_PLAY, SND_MENU_UPLEFT },
        { "quit prompt back returns to quit", MAIN_QUIT_PROMPT, BACK, MAIN_QUIT, SND_MENU_SELECTED },
        { "difficulty back returns to play", MAIN_DIFFICULTY_PROMPT, BACK, MAIN_PLAY, SND_MENU_SELECTED },
        { "difficulty left stays in the prompt", MAIN_DIFFICULTY_PROMPT, LEFT, MAIN_DIFFICULTY_PROMPT, SND_MENU_UPLEFT },
        { "held keys without an edge do nothing", MAIN_EXTRAS, RIGHT_HELD, MAIN_EXTRAS, -1 },
    };
    // In the quit prompt the arrows leave the prompt, right to options and left to play, while in
    // the difficulty prompt the cursor stays. transitionActive is not cleared between rows, so a
    // transition started by one row would fail the later ones too.
    for (const Case &c : cases) {
        mainMenuCursor = c.cursor;
        Press(c.key);
        mainMenu_Update();
        EXPECT_EQ(mainMenuCursor, c.cursorAfter) << c.name;
        EXPECT_EQ(Sound(), c.sound) << c.name;
        EXPECT_EQ(transitionActive, 0) << c.name;
    }
}

TEST_F(Menus, MainMenuDifficultyChoiceIsKeptAndSetsTheModeOnlyOnConfirm)
{
    // The choice lives apart from the mode: right makes difficultyChoice 1 while easyMode stays 0,
    // back and confirm reopen the prompt with 1 still set, and the next confirm carries it over to
    // easyMode.
    mainMenuCursor = MAIN_DIFFICULTY_PROMPT;
    Press(RIGHT);
    mainMenu_Update();
    EXPECT_EQ(difficultyChoice, 1);
    EXPECT_EQ(Sound(), SND_MENU_DOWNRIGHT);
    EXPECT_EQ(easyMode, 0);
    Press(BACK);
    mainMenu_Update();
    // The prompt opens again on the last choice.
    Press(CONFIRM);
    mainMenu_Update();
    EXPECT_EQ(difficultyChoice, 1);
    levelQuitScreen = SCREEN_EXTRAS;
    Press(CONFIRM);
    mainMenu_Update();
    EXPECT_EQ(easyMode, 1);
    EXPECT_EQ(mainMenuCursor, MAIN_PLAY);
    EXPECT_EQ(levelQuitScreen, SCREEN_LEVEL_SELECT);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
}

TEST_F(Menus, MainMenuScreensOpenThroughPageFlips)
{
    struct Case { const char *name; int cursor; bool badge; int next; };
    const Case cases[] = {
        { "extras", MAIN_EXTRAS, false, SCREEN_EXTRAS },
        { "options", MAIN_OPTIONS, false, SCREEN_OPTIONS },
        // Without the badge the first lesson starts at once (tutorial_test).
        { "difficulty with the first badge", MAIN_DIFFICULTY_PROMPT, true, SCREEN_LEVEL_SELECT },
    };
    for (const Case &c : cases) {
        transitionActive = 0;
        optionsReturnScreen = SCREEN_PAUSE;
        badgeState[BADGE_ACOLYTE] = c.badge ? PROGRESS_SEEN : PROGRESS_LOCKED;
        mainMenuCursor = c.cursor;
        Press(CONFIRM);
        mainMenu_Update();
        EXPECT_EQ(transitionActive, 1) << c.name;
        EXPECT_EQ(transitionNext, c.next) << c.name;
        EXPECT_EQ(transitionFadeIn, TRANSITION_FADE) << c.name;
        EXPECT_EQ(transitionMusic, MUSIC_KEEP) << c.name;
        EXPECT_EQ(gameState, GAME_STATE_FRONT_END) << c.name;
    }
    EXPECT_EQ(levelQuitScreen, SCREEN_LEVEL_SELECT);
    // The loop left optionsReturnScreen at SCREEN_PAUSE on its last row, so finding
    // SCREEN_MAIN_MENU proves that opening the options writes it.
    mainMenuCursor = MAIN_OPTIONS;
    Press(CONFIRM);
    mainMenu_Update();
    EXPECT_EQ(optionsReturnScreen, SCREEN_MAIN_MENU);
}

TEST_F(Menus, QuitConfirmedEndsTheProgram)
{
    mainMenuCursor = MAIN_QUIT_PROMPT;
    Press(CONFIRM);
    mainMenu_Update();
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    // The frame times went to the log on the way out.
    EXPECT_NE(ReadFileText(logPath).find("WAIT_TIME_DELAY"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Options

TEST_F(Menus, HeldVolumeAcceleratesAndStopsAtItsBounds)
{
    optionsCursor = OPTIONS_ROW_MUSIC;
    SND_MUSIC_VOL = 0.5f;
    Press(LEFT);
    options_Update();
    Press(LEFT_HELD);
    options_Update();
    Press(LEFT_HELD);
    options_Update();
    // The change grows by 0.0001 with every step the key is down, so three steps take 1 + 2 + 3 =
    // 6 ten-thousandths, from 0.5 to 0.4994.
    EXPECT_NEAR(SND_MUSIC_VOL, 0.5f - 0.0001f - 0.0002f - 0.0003f, 1e-6f);
    EXPECT_EQ(volumeDirty, 1);
    EXPECT_FLOAT_EQ(optionsArrowTimerLeft, 9.0f - 3.0f);   // set on the press, lowered every step
    // A released key starts the acceleration again.
    Press(NONE);
    options_Update();
    Press(RIGHT);
    options_Update();
    // One step without a key puts the step size back, so this press adds 0.0001 and not 0.0004:
    // 0.4994 becomes 0.4995.
    EXPECT_NEAR(SND_MUSIC_VOL, 0.5f - 0.0006f + 0.0001f, 1e-6f);

    // At 0 a held key keeps it there; on the effects row the press plays a sample.
    optionsCursor = OPTIONS_ROW_EFFECTS;
    SND_SFX_VOL = 0.0f;
    Press(LEFT);
    options_Update();
    EXPECT_EQ(sfxRequest[SND_CLAWBLOCK], 1);
    for (int i = 0; i < 40; i++) {
        Press(LEFT_HELD);
        options_Update();
        EXPECT_EQ(sfxRequest[SND_CLAWBLOCK], 0);
    }
    EXPECT_FLOAT_EQ(SND_SFX_VOL, 0.0f);
    // The step never grows past 0.05, and the volume stops at 1.
    SND_SFX_VOL = 0.99f;
    // From 0.99 the growing step covers the last 0.01 by the 14th step (105 x 0.0001), so the rest
    // of the loop runs against the upper bound. 600 steps are also more than the 500 in which
    // growth of 0.0001 a step would reach 0.05.
    for (int i = 0; i < 600; i++) {
        Press(i == 0 ? RIGHT : RIGHT_HELD);
        options_Update();
        EXPECT_LE(volumeStep, 0.05f);
    }
    EXPECT_FLOAT_EQ(SND_SFX_VOL, 1.0f);
}

TEST_F(Menus, OptionsRowsWrapAndPreviewTheMusic)
{
    // Coming from the main menu, landing on the music row starts track 1 as a preview, and leaving
    // the row brings MUSIC_MENU back.
    optionsReturnScreen = SCREEN_MAIN_MENU;
    optionsCursor = OPTIONS_ROW_CONTROLS;
    Press(DOWN);
    options_Update();
    EXPECT_EQ(optionsCursor, OPTIONS_ROW_MUSIC);
    EXPECT_EQ(musicCurrent, 1);
    EXPECT_EQ(Sound(), SND_MENU_DOWNRIGHT);
    Press(DOWN);
    options_Update();
    EXPECT_EQ(musicCurrent, MUSIC_MENU);

    optionsCursor = 0;
    Press(UP);
    options_Update();
    EXPECT_EQ(optionsCursor, OPTIONS_ROWS - 1);
    EXPECT_EQ(Sound(), SND_MENU_UPLEFT);

    // Over a paused level the level's music keeps playing.
    optionsReturnScreen = SCREEN_PAUSE;
    // Track 7 stands for the level's own music; the same two moves go over the music row and must
    // not replace it.
    musicCurrent = 7;
    optionsCursor = OPTIONS_ROW_CONTROLS;
    Press(DOWN);
    options_Update();
    Press(DOWN);
    options_Update();
    EXPECT_EQ(musicCurrent, 7);
}

TEST_F(Menus, RestartWarningTogglesOnEitherSide)
{
    optionsCursor = OPTIONS_ROW_RESTART_WARNING;
    // Either arrow flips the flag rather than choosing a side: right takes it from 1 to 0, a held
    // right leaves it, and left takes it back to 1.
    RESTART_WARNING_FLAG = 1;
    Press(RIGHT);
    options_Update();
    EXPECT_EQ(RESTART_WARNING_FLAG, 0);
    EXPECT_EQ(Sound(), SND_MENU_DOWNRIGHT);
    Press(RIGHT_HELD);
    options_Update();
    EXPECT_EQ(RESTART_WARNING_FLAG, 0);
    Press(LEFT);
    options_Update();
    EXPECT_EQ(RESTART_WARNING_FLAG, 1);
    EXPECT_EQ(Sound(), SND_MENU_UPLEFT);
}

TEST_F(Menus, ResetPromptHoldsTheKeysAndResetsProgress)
{
    optionsCursor = OPTIONS_ROW_RESET;
    Press(CONFIRM);
    options_Update();
    ASSERT_EQ(resetProgressPrompt, 1);
    Press(UP);
    options_Update();
    EXPECT_EQ(optionsCursor, OPTIONS_ROW_RESET);
    EXPECT_EQ(resetProgressPrompt, 1);

    // One entry in each kind of progress is set first, so a table the reset misses shows up.
    levelState[3] = PROGRESS_SEEN;
    badgeState[40] = PROGRESS_NEW;
    levelRecords[2].highScore = 999;
    hasCheckpoint[4] = 1;
    levelSelectMax = 7;
    Press(CONFIRM);
    options_Update();
    EXPECT_EQ(resetProgressPrompt, 0);
    EXPECT_EQ(levelSelectMax, 1);   // the level list closes again at once
    EXPECT_EQ(levelState[3], PROGRESS_LOCKED);
    EXPECT_EQ(badgeState[40], PROGRESS_LOCKED);
    EXPECT_EQ(levelRecords[2].highScore, 0);
    EXPECT_EQ(hasCheckpoint[4], 0);
    EXPECT_EQ(transitionActive, 0);
}

TEST_F(Menus, BackWritesTheSettingsAndReturnsWhereTheOptionsCameFrom)
{
    optionsReturnScreen = SCREEN_PAUSE;
    SND_MUSIC_VOL = 0.25f;
    Press(BACK);
    options_Update();
    EXPECT_EQ(transitionActive, 1);
    EXPECT_EQ(transitionNext, SCREEN_PAUSE);
    EXPECT_EQ(transitionMusic, MUSIC_KEEP);
    // The scratch directory has no settings file before this, so finding the name shows that back
    // wrote one.
    EXPECT_NE(ReadFileText(configPath).find("SND_MUSIC_VOL"), std::string::npos);
}

// The size in use is looked up in the list of the current window mode; a
// size the list lacks is stored past its last entry, but never past the end
// of the list's storage.
TEST_F(Menus, CurrentWindowSizeNeverWritesPastAModeList)
{
    // In a window, FIT_TO_SCREEN 1 gives list 2, and 7, which has no list, falls back to 0 instead
    // of indexing past them. Fullscreen gives list 0 as well.
    FULLSCREEN = 0;
    FIT_TO_SCREEN = 1;
    ASSERT_EQ(options_ModeList(), 2);
    FIT_TO_SCREEN = 7;
    EXPECT_EQ(options_ModeList(), 0);
    FULLSCREEN = 1;
    EXPECT_EQ(options_ModeList(), 0);

    const int list = 1;
    SCREEN_X = 1000;
    SCREEN_Y = 600;
    modeCount[list] = 3;
    for (int i = 0; i < 3; i++) {
        modeWidth[list][i] = 640 + 320 * i;
        modeHeight[list][i] = 360 + 180 * i;
    }
    // The list holds 640x360, 960x540 and 1280x720, so 1000x600 is missing and goes to index 3.
    // modeCount stays 3, so the extra slot does not become part of the list.
    EXPECT_EQ(options_SelectCurrentMode(list), 3);
    EXPECT_EQ(modeWidth[list][3], 1000);
    EXPECT_EQ(modeCount[list], 3);
    EXPECT_EQ(modeIndex, 3);
    EXPECT_EQ(modeIndexApplied, 3);

    SCREEN_X = 960;
    SCREEN_Y = 540;
    EXPECT_EQ(options_SelectCurrentMode(list), 1);

    // A full list: the next list's first entry must stay as it is.
    modeCount[list] = MODE_LIST_MAX;
    for (int i = 0; i < MODE_LIST_MAX; i++) {
        modeWidth[list][i] = 100 + i;
        modeHeight[list][i] = 100;
    }
    // One entry past the end of a full list is the next list's first entry in memory, so these
    // marks catch a write that goes one too far. The size has to replace the last entry instead.
    modeWidth[list + 1][0] = 4242;
    modeHeight[list + 1][0] = 2424;
    SCREEN_X = 1234;
    SCREEN_Y = 777;
    EXPECT_EQ(options_SelectCurrentMode(list), MODE_LIST_MAX - 1);
    EXPECT_EQ(modeWidth[list][MODE_LIST_MAX - 1], 1234);
    EXPECT_EQ(modeWidth[list + 1][0], 4242);
    EXPECT_EQ(modeHeight[list + 1][0], 2424);
    // SetUp does not set the mode counts, so the test clears them itself and leaves no made-up
    // lists behind.
    memset(modeCount, 0, sizeof modeCount);
}

TEST_F(Menus, VideoOptionsRowPointsTheSizeRowAtTheCurrentSize)
{
    // Fullscreen selects list 0, where 1920x1080 is entry 1, so confirming the video row has to
    // set modeIndex to 1.
    FULLSCREEN = 1;
    modeCount[0] = 2;
    modeWidth[0][0] = 1280;
    modeHeight[0][0] = 720;
    modeWidth[0][1] = 1920;
    modeHeight[0][1] = 1080;
    SCREEN_X = 1920;
    SCREEN_Y = 1080;
    optionsCursor = OPTIONS_ROW_VIDEO;
    Press(CONFIRM);
    options_Update();
    EXPECT_EQ(modeIndex, 1);
    EXPECT_EQ(transitionNext, SCREEN_VIDEO_OPTIONS);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    memset(modeCount, 0, sizeof modeCount);
}

// ---------------------------------------------------------------------------
// Level select

TEST_F(Menus, LevelSelectCursorStaysWithinTheOpenLevels)
{
    levelSelectMax = 3;
    levelSelectCursor = 3;
    Press(DOWN);
    levelSelect_Update();
    EXPECT_EQ(levelSelectCursor, 3);
    EXPECT_EQ(Sound(), SND_MENU_DOWNRIGHT);
    levelSelectCursor = 0;
    Press(UP);
    levelSelect_Update();
    EXPECT_EQ(levelSelectCursor, 0);
    EXPECT_EQ(Sound(), SND_MENU_UPLEFT);

    // The strip moves between lessons 0 and 10 only while it is selected.
    Press(RIGHT);
    levelSelect_Update();
    EXPECT_EQ(tutLesson, 1);
    // Here the timer still reads 9 after the update that set it, while in the options the same
    // update already lowers it. Further down, the left timer is set even though lesson 0 keeps the
    // strip from moving.
    EXPECT_FLOAT_EQ(tutArrowTimerRight, 9.0f);
    tutLesson = 10;
    Press(RIGHT);
    levelSelect_Update();
    EXPECT_EQ(tutLesson, 10);
    EXPECT_EQ(Sound(), SND_MENU_DOWNRIGHT);
    tutLesson = 0;
    Press(LEFT);
    levelSelect_Update();
    EXPECT_EQ(tutLesson, 0);
    EXPECT_FLOAT_EQ(tutArrowTimerLeft, 9.0f);
    levelSelectCursor = 2;
    Press(RIGHT);
    levelSelect_Update();
    EXPECT_EQ(tutLesson, 0);
}

TEST_F(Menus, NoviceLevelListEndsAtTenWhateverTheProgressSays)
{
    easyMode = 1;
    levelSelectMax = 11;   // the tale's chain, all open
    levelSelectCursor = 10;
    Press(DOWN);
    levelSelect_Update();
    EXPECT_EQ(levelSelectCursor, 10);
    // A cursor left on the tale's level 11 is pulled back before anything
    // can launch it.
    levelSelectCursor = 11;
    // There is no new Press: menuKeys still holds DOWN, and the cursor must come back to 10 all
    // the same.
    levelSelect_Update();
    EXPECT_EQ(levelSelectCursor, 10);
    // The same press in the normal mode reaches 11, so the limit comes from easyMode and not from
    // levelSelectMax.
    easyMode = 0;
    levelSelectCursor = 10;
    Press(DOWN);
    levelSelect_Update();
    EXPECT_EQ(levelSelectCursor, 11);
}

TEST_F(Menus, LeaderboardsOpenOnlyInTheNormalTale)
{
    levelSelectCursor = 4;
    easyMode = 1;
    Press(ALT);
    levelSelect_Update();
    EXPECT_EQ(transitionActive, 0);
    EXPECT_EQ(Sound(), -1);

    easyMode = 0;
    Press(ALT);
    levelSelect_Update();
    EXPECT_EQ(transitionActive, 1);
    EXPECT_EQ(transitionNext, SCREEN_LEADERBOARDS);
    EXPECT_EQ(boardLevel, 4);
    EXPECT_EQ(leaderboardReturnScreen, SCREEN_LEVEL_SELECT);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);

    transitionActive = 0;
    Press(BACK);
    levelSelect_Update();
    EXPECT_EQ(transitionNext, SCREEN_MAIN_MENU);
}

TEST_F(Menus, ConfirmOnTheStripStartsTheLessonWhateverItsState)
{
    UseContent();
    levelSelectCursor = 0;
    tutLesson = 8;
    // The lesson is locked to begin with, yet confirm starts it at once and marks it seen.
    // currentLevel then holds the lesson number, and tutorialMode tells it from a level of the
    // tale.
    ASSERT_EQ(tutorialState[8], PROGRESS_LOCKED);
    Press(CONFIRM);
    levelSelect_Update();
    EXPECT_EQ(tutorialState[8], PROGRESS_SEEN);
    EXPECT_EQ(tutorialMode, 1);
    EXPECT_EQ(gameState, GAME_STATE_LEVEL);
    EXPECT_EQ(currentLevel, 8);
    EXPECT_EQ(musicCurrent, MUSIC_MENU);
}

TEST_F(Menus, CheckpointPromptContinuesOrStartsAfresh)
{
    UseContent();
    char path[1100];
    levelSelectCursor = 3;
    // The flag alone opens the prompt; no slot file exists in the scratch directory yet.
    hasCheckpoint[3] = 1;
    Press(CONFIRM);
    levelSelect_Update();
    ASSERT_EQ(checkpointPromptOpen, 1);
    EXPECT_EQ(currentLevel, 3);
    // Only the prompt's keys act while it is open.
    Press(DOWN);
    levelSelect_Update();
    EXPECT_EQ(levelSelectCursor, 3);
    Press(BACK);
    levelSelect_Update();
    EXPECT_EQ(checkpointPromptOpen, 0);
    EXPECT_EQ(hasCheckpoint[3], 1);

    // Continue: straight into play, without the intro.
    Press(CONFIRM);
    levelSelect_Update();
    // The first confirm opened the prompt and this one picks continue. Track 3 is current at once,
    // because there is no transition to bring it in.
    Press(CONFIRM);
    levelSelect_Update();
    EXPECT_EQ(checkpointPromptOpen, 0);
    EXPECT_EQ(gameState, GAME_STATE_LEVEL);
    EXPECT_EQ(transitionActive, 0);
    EXPECT_EQ(musicCurrent, 3);
    EXPECT_EQ(levelState[3], PROGRESS_SEEN);

    // Start afresh: the slot file goes, the intro plays.
    gameState = GAME_STATE_FRONT_END;
    levelSelect_SlotPath(3, path, sizeof path);
    ASSERT_TRUE(WriteFileText(path, "slot"));
    Press(CONFIRM);
    levelSelect_Update();
    Press(ALT);
    levelSelect_Update();
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(hasCheckpoint[3], 0);
    EXPECT_EQ(transitionActive, 1);
    EXPECT_EQ(transitionNext, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(transitionMusic, 3);
    // The continued level left track 3 current; the fresh start silences it and hands the track to
    // the transition that leads to the intro.
    EXPECT_EQ(musicCurrent, MUSIC_SILENCE);
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);

    // The novice slots are their own files.
    easyMode = 1;
    // The novice name differs from the normal one for the same level, so deleting a slot in one
    // mode leaves the other mode's file alone. The level number takes two digits.
    levelSelect_SlotPath(3, path, sizeof path);
    EXPECT_NE(std::string(path).find("checkpointeasy03.bin"), std::string::npos);
}

TEST_F(Menus, IntroCardHoldsSkipsAndSlidesIntoPlay)
{
    UseContent();
    levelSelectCursor = 1;
    level_Launch(1);
    ASSERT_EQ(transitionNext, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(transitionMusic, 1);
    EXPECT_EQ(currentLevel, 1);
    EXPECT_EQ(introTimer, 0);
    // These two lines stand in for the end of the transition that level_Launch started: the intro
    // is the current screen and nothing is still fading.
    menuScreen = SCREEN_LEVEL_INTRO;
    transitionActive = 0;

    // Confirm in the first 60 steps is ignored.
    for (int t = 1; t <= 60; t++) {
        Press(CONFIRM);
        levelIntro_Update();
    }
    EXPECT_EQ(introTimer, 60);
    EXPECT_FLOAT_EQ(cardOffset, 0.0f);
    // The 60 updates above counted but did not skip; this 61st confirm is the first that jumps
    // ahead to INTRO_HOLD_STEPS, where the slide begins.
    Press(CONFIRM);
    levelIntro_Update();
    EXPECT_EQ(introTimer, INTRO_HOLD_STEPS);
    Press(NONE);
    int steps = 0;
    while (gameState == GAME_STATE_FRONT_END && steps < 200) {
        levelIntro_Update();
        steps++;
        // Step 645 is 45 of the 90 slide steps, the middle of the half cosine: 720 x (1 - cos(pi /
        // 2)) / 2 = 360.
        if (introTimer == 645) {
            EXPECT_NEAR(cardOffset, 360.0f, 0.1f);
        }
        if (introTimer == 690) {
            EXPECT_FLOAT_EQ(cardOffset, 720.0f);
        }
    }
    // At 690 the card has gone the full way but the front end still runs; the level starts one
    // step later.
    EXPECT_EQ(introTimer, 691);
    EXPECT_EQ(gameState, GAME_STATE_LEVEL);
}

TEST_F(Menus, IntroCardWithoutSkipHoldsTenSeconds)
{
    introTimer = 0;
    cardOffset = 0.0f;
    // This makes 599 updates and the loop below 91 more, together 690, so the offset is checked
    // one step before the hold ends.
    for (int t = 1; t < INTRO_HOLD_STEPS; t++) levelIntro_Update();
    EXPECT_FLOAT_EQ(cardOffset, 0.0f);
    // Steps 600 to 690 slide the card away along a half cosine.
    for (int t = 0; t <= INTRO_SLIDE_STEPS; t++) levelIntro_Update();
    EXPECT_EQ(introTimer, 690);
    EXPECT_FLOAT_EQ(cardOffset, 720.0f);
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    levelIntro_Update();
    EXPECT_EQ(gameState, GAME_STATE_LEVEL);
}

TEST_F(Menus, ListAndStripEaseTowardTheSelection)
{
    levelSelectCursor = 11;
    levelListScroll = 0.0f;
    tutLesson = 4;
    tutStripScroll = 0.0f;
    for (int i = 0; i < 200; i++) levelSelect_Ease();
    EXPECT_FLOAT_EQ(levelListScroll, 720.0f);   // clamped: the last entry cannot reach the middle
    EXPECT_FLOAT_EQ(tutStripScroll, tutCardX[4] - 115.0f);
    levelSelectCursor = 2;
    for (int i = 0; i < 200; i++) levelSelect_Ease();
    // Entry 2 lies within the clamp, so the scroll settles at its own target, its y + 20 - 360.
    // The 0.01 allows for the remainder the easing leaves.
    EXPECT_NEAR(levelListScroll, levelEntryY[2] + 20.0f - 360.0f, 0.01f);
}

TEST_F(Menus, RankNamesOnlyForRanksInRange)
{
    struct Case { int32_t rank; const char *name; };
    const Case cases[] = { { RANK_S, "S" }, { RANK_C, "C" }, { RANK_D, "D" }, { 5, "D" }, { -1, "D" }, { 1 << 30, "D" } };
    // Ranks outside the range, such as 5, -1 and 2 to the 30th, come out as D, so a caller gets a
    // name for them too.
    for (const Case &c : cases) EXPECT_STREQ(rank_Name(c.rank), c.name) << c.rank;
}

} // namespace
