// pause_test.cpp — the pause menu's choices on the generated story level 1:
// each row's effect, the cursor's wrap, the prompts, the help pages, and a
// quit that keeps the committed checkpoint in the slot file which the
// level's "continue" later resumes.
#include <gtest/gtest.h>

#include <string>

#include "frontend/pause.h"
#include "frontend/screens.h"
#include "gameplay/checkpoint.h"
#include "gameplay/entity.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/save.h"
#include "services/audio.h"
#include "support/level_world.h"

namespace {

enum Key { K_CONFIRM, K_BACK, K_PAUSE, K_UP, K_DOWN, K_LEFT, K_RIGHT };

// One logic step of the pause screen with one key pressed in it.
void Press(Key k)
{
    menuKeys = MenuKeys{};
    switch (k) {
    case K_CONFIRM: menuKeys.confirmPressed = menuKeys.confirmEdge = 1; break;
    case K_BACK: menuKeys.backPressed = menuKeys.backEdge = 1; break;
    case K_PAUSE: menuKeys.pausePressed = menuKeys.pauseEdge = 1; break;
    case K_UP: menuKeys.upPressed = 1; break;
    case K_DOWN: menuKeys.downPressed = 1; break;
    case K_LEFT: menuKeys.leftPressed = menuKeys.leftEdge = 1; break;
    case K_RIGHT: menuKeys.rightPressed = menuKeys.rightEdge = 1; break;
    }
    for (int &s : sfxRequest) s = 0;
    pause_Update();
    menuKeys = MenuKeys{};
}

class PauseTest : public GeneratedWorldTest {
protected:
    void SetUp() override
    {
        GeneratedWorldTest::SetUp();
        pause_Reset();
        screen_ResetAll();
        transitionActive = 0;
        easyMode = 0;
        tutorialMode = 0;
        RESTART_WARNING_FLAG = 0;
        gameState = GAME_STATE_LEVEL;
        level_Start(1, 1);
        Pause();
    }
    void TearDown() override
    {
        pause_Reset();
        screen_ResetAll();
        GeneratedWorldTest::TearDown();
    }
    // What the pause key does in play.
    void Pause()
    {
        pauseReturnState = gameState;
        gameState = GAME_STATE_FRONT_END;
        menuScreen = SCREEN_PAUSE;
    }
    void Commit()
    {
        levelAction = LEVEL_ACTION_SNAPSHOT;
        level_DoPendingAction();
        levelAction = LEVEL_ACTION_COMMIT;
        level_DoPendingAction();
    }
};

} // namespace

TEST_F(PauseTest, CursorWrapsBothWaysAndBackOrPauseResume)
{
    struct Case { int32_t from; Key key; int32_t to; int sound; } cases[] = {
        { PAUSE_RESUME, K_UP, PAUSE_RESTART, SND_MENU_UPLEFT },
        { PAUSE_RESTART, K_DOWN, PAUSE_RESUME, SND_MENU_DOWNRIGHT },
        { PAUSE_HELP, K_UP, PAUSE_OPTIONS, SND_MENU_UPLEFT },
        { PAUSE_HELP, K_DOWN, PAUSE_QUIT, SND_MENU_DOWNRIGHT },
    };
    for (const Case &c : cases) {
        pauseCursor = c.from;
        Press(c.key);
        EXPECT_EQ(pauseCursor, c.to) << c.from;
        EXPECT_EQ(sfxRequest[c.sound], 1) << c.from;
        EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    }
    for (Key k : { K_BACK, K_PAUSE }) {
        gameState = GAME_STATE_LEVEL;
        Pause();
        pauseCursor = PAUSE_QUIT;
        Press(k);
        EXPECT_EQ(gameState, GAME_STATE_LEVEL) << k;
        EXPECT_EQ(sfxRequest[SND_MENU_SELECTED], 1);
    }
}

TEST_F(PauseTest, EachRowDoesItsOwnThing)
{
    pauseCursor = PAUSE_RESUME;
    Press(K_CONFIRM);
    EXPECT_EQ(gameState, GAME_STATE_LEVEL);

    Pause();
    pauseCursor = PAUSE_OPTIONS;
    Press(K_CONFIRM);
    EXPECT_EQ(optionsReturnScreen, SCREEN_PAUSE);
    EXPECT_EQ(transitionActive, 1);
    EXPECT_EQ(transitionNext, SCREEN_OPTIONS);
    EXPECT_EQ(transitionMusic, MUSIC_KEEP);
    transitionActive = 0;

    // Help: left and right wrap through the three pages; back or pause closes.
    pauseCursor = PAUSE_HELP;
    Press(K_CONFIRM);
    EXPECT_EQ(helpPage, 0);
    Press(K_LEFT);
    EXPECT_EQ(helpPage, 2);
    EXPECT_EQ(helpArrowTimerLeft, 8);   // the step that sets it lowers it
    Press(K_RIGHT);
    EXPECT_EQ(helpPage, 0);
    EXPECT_EQ(helpArrowTimerLeft, 7);
    EXPECT_EQ(helpArrowTimerRight, 8);
    Press(K_RIGHT);
    EXPECT_EQ(helpPage, 1);
    Press(K_CONFIRM);                   // confirm does nothing on a page
    EXPECT_EQ(helpPage, 1);
    Press(K_PAUSE);
    EXPECT_EQ(helpPage, -1);
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);   // the pause key closed the page, not the menu

    // Quit: a prompt that back closes; confirm leaves for levelQuitScreen.
    pauseCursor = PAUSE_QUIT;
    Press(K_CONFIRM);
    EXPECT_EQ(pauseQuitPrompt, 1);
    Press(K_BACK);
    EXPECT_EQ(pauseQuitPrompt, 0);
    EXPECT_EQ(menuScreen, SCREEN_PAUSE);
    Press(K_CONFIRM);
    levelQuitScreen = SCREEN_EXTRAS;
    Press(K_CONFIRM);
    EXPECT_EQ(pauseQuitPrompt, 0);
    EXPECT_EQ(menuScreen, SCREEN_EXTRAS);
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    EXPECT_EQ(musicCurrent, MUSIC_MENU);
}

// With the warning off Restart acts at once; with it on only after the
// warning is confirmed, with the same result. The cursor stays on Restart.
TEST_F(PauseTest, RestartStartsTheLevelAfreshWithOrWithoutTheWarning)
{
    for (int32_t warning : { 0, 1 }) {
        RESTART_WARNING_FLAG = warning;
        gameState = GAME_STATE_LEVEL;
        levelTimer = 300;
        girl->x += 200.0f;
        const float spawnX = entityArrayCheckpoint[girl->id].x;
        Pause();
        pauseCursor = PAUSE_RESTART;
        Press(K_CONFIRM);
        if (warning) {
            EXPECT_EQ(pauseRestartPrompt, 1);
            EXPECT_GT(levelTimer, 0);
            Press(K_PAUSE);                     // closes the warning only
            EXPECT_EQ(pauseRestartPrompt, 0);
            EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
            Press(K_CONFIRM);
            Press(K_CONFIRM);
        }
        EXPECT_EQ(pauseRestartPrompt, 0) << warning;
        EXPECT_EQ(levelTimer, 0) << warning;
        EXPECT_EQ(girl->x, spawnX) << warning;
        EXPECT_EQ(gameState, GAME_STATE_LEVEL) << warning;
        EXPECT_EQ(pauseCursor, PAUSE_RESTART) << warning;
    }
    // A level started from anywhere else puts the cursor back on Resume.
    menuScreen = SCREEN_LEVEL_SELECT;
    level_Start(1, 1);
    EXPECT_EQ(pauseCursor, PAUSE_RESUME);
}

TEST_F(PauseTest, QuitKeepsACommittedCheckpointThatContinueResumes)
{
    char path[SAVE_PATH_MAX];
    ASSERT_TRUE(save_SlotPath(1, 0, path, sizeof path));
    save_ClearCheckpoint(1, 0);
    const std::string empty = ReadFileText(path);

    // Without a committed checkpoint the slot stays as it was.
    EXPECT_FALSE(pause_QuitKeepsProgress());
    pauseCursor = PAUSE_QUIT;
    Press(K_CONFIRM);
    Press(K_CONFIRM);
    EXPECT_EQ(menuScreen, SCREEN_LEVEL_SELECT);
    EXPECT_EQ(ReadFileText(path), empty);
    EXPECT_EQ(hasCheckpoint[1], 0);

    // A watched run's quit also keeps nothing and leads to the leaderboards.
    gameState = GAME_STATE_LEVEL;
    Commit();
    ASSERT_EQ(levelStats.checkpointsUsed, 1);
    pauseReturnState = GAME_STATE_REPLAY;
    gameState = GAME_STATE_FRONT_END;
    menuScreen = SCREEN_PAUSE;
    EXPECT_FALSE(pause_QuitKeepsProgress());
    Press(K_CONFIRM);
    Press(K_CONFIRM);
    EXPECT_EQ(menuScreen, SCREEN_LEADERBOARDS);
    EXPECT_EQ(ReadFileText(path), empty);

    // In play, with the checkpoint committed: the slot file receives it.
    gameState = GAME_STATE_LEVEL;
    Pause();
    EXPECT_TRUE(pause_QuitKeepsProgress());
    const float savedX = entityArrayCheckpoint[0].x;
    Press(K_CONFIRM);
    Press(K_CONFIRM);
    EXPECT_EQ(menuScreen, SCREEN_LEVEL_SELECT);
    EXPECT_NE(ReadFileText(path), empty);
    EXPECT_EQ(hasCheckpoint[1], 1);   // the quit rescans the slots

    // "Continue": the level starts from the slot.
    levelStats = LevelStats{};
    gameState = GAME_STATE_LEVEL;
    level_Start(1, 0);
    EXPECT_EQ(checkpointLoaded, 1);
    EXPECT_EQ(levelStats.checkpointsUsed, 1);
    EXPECT_EQ(entityArrayCheckpoint[0].x, savedX);
    EXPECT_EQ(Log(), "");
}
