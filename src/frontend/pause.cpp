// pause.cpp — the pause menu. While it is up gameState is the front end's,
// so the world stands still; the scene is drawn again every frame from that
// still world, under the panel. Leaving through Quit keeps a committed
// checkpoint in the level's slot file, which "continue" on the level select
// later resumes.
#include "frontend/pause.h"

#include <GL/glew.h>

#include "frontend/assets.h"
#include "frontend/progress.h"
#include "frontend/screens.h"
#include "gameplay/checkpoint.h"
#include "gameplay/hud.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/tutorial.h"
#include "gameplay/world.h"
#include "graphics/font.h"
#include "graphics/postfx.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/save.h"
#include "services/audio.h"
#include "services/movie.h"

// Run state.
int32_t pauseReturnState = GAME_STATE_LEVEL;
int32_t pauseCursor = PAUSE_RESUME;
int32_t helpPage = -1;
int32_t pauseQuitPrompt = 0;
int32_t pauseRestartPrompt = 0;
int32_t helpArrowTimerLeft = 0, helpArrowTimerRight = 0;
int32_t pauseFrameHeld = 0;

void pause_Register()
{
    screen_Register(SCREEN_PAUSE, pause_Update, pause_Draw);
    screen_Register(SCREEN_FROZEN_FRAME, nullptr, frozenFrame_Draw);
}

void pause_Reset()
{
    pauseReturnState = GAME_STATE_LEVEL;
    pauseCursor = PAUSE_RESUME;
    helpPage = -1;
    pauseQuitPrompt = pauseRestartPrompt = 0;
    helpArrowTimerLeft = helpArrowTimerRight = 0;
    pauseFrameHeld = 0;
}

bool pause_QuitKeepsProgress()
{
    // Guest levels (12 on) keep no slot file.
    return !tutorialMode && currentLevel <= 11 && levelStats.checkpointsUsed > 0 &&
           pauseReturnState != GAME_STATE_REPLAY;
}

// A restart starts the run afresh (a saved slot is not resumed); a watched
// run plays again from its first recorded step.
static void pause_Restart()
{
    if (tutorialMode) {
        // A lesson begins again from its set-up, in the world it started in.
        tut_Reset();
        level_RestoreCheckpoint();
        gameState = GAME_STATE_LEVEL;
    } else if (pauseReturnState == GAME_STATE_REPLAY) {
        level_StartReplay(currentLevel);
    } else {
        level_Start(currentLevel, 1);
        gameState = GAME_STATE_LEVEL;
    }
}

static void pause_Quit()
{
    menu_SoundSelected();
    if (pause_QuitKeepsProgress()) save_WriteCheckpoint();
    save_ScanCheckpoints();
    music_Play(MUSIC_MENU);
    menuScreen = pauseReturnState == GAME_STATE_REPLAY ? SCREEN_LEADERBOARDS : levelQuitScreen;
    pauseQuitPrompt = 0;
    if (!tutorialMode) progress_CountUnlocks();
}

static void pause_UpdateHelp()
{
    if (menu_Left()) {
        helpPage = (helpPage + 2) % HELP_PAGES;
        menu_SoundUpLeft();
        helpArrowTimerLeft = 9;
    } else if (menu_Right()) {
        helpPage = (helpPage + 1) % HELP_PAGES;
        menu_SoundDownRight();
        helpArrowTimerRight = 9;
    } else if (menu_Back() || menu_Pause()) {
        helpPage = -1;
        menu_SoundSelected();
    }
}

static void pause_UpdateRows()
{
    if (menu_Confirm()) {
        menu_SoundSelected();
        switch (pauseCursor) {
        case PAUSE_RESUME:
            gameState = pauseReturnState;
            break;
        case PAUSE_OPTIONS:
            optionsReturnScreen = SCREEN_PAUSE;
            screen_Transition(SCREEN_OPTIONS, MOVIE_PAGEFLIP, TRANSITION_FADE, MUSIC_KEEP);
            break;
        case PAUSE_HELP:
            helpPage = 0;
            break;
        case PAUSE_QUIT:
            pauseQuitPrompt = 1;
            break;
        default:
            if (RESTART_WARNING_FLAG) pauseRestartPrompt = 1;
            else pause_Restart();
            break;
        }
    } else if (menu_UpStep()) {
        pauseCursor = (pauseCursor + PAUSE_CHOICES - 1) % PAUSE_CHOICES;
        menu_SoundUpLeft();
    } else if (menu_DownStep()) {
        pauseCursor = (pauseCursor + 1) % PAUSE_CHOICES;
        menu_SoundDownRight();
    } else if (menu_Back() || menu_Pause()) {
        gameState = pauseReturnState;
        menu_SoundSelected();
    }
}

void pause_HoldFrame()
{
    pauseFrameHeld = 0;
    if (!fboReady || !captureTexture || SCREEN_X < 1 || SCREEN_Y < 1) return;
    glBindTexture(GL_TEXTURE_2D, captureTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, SCREEN_X, SCREEN_Y);
    pauseFrameHeld = 1;
}

void pause_Update()
{
    // A cursor that arrived out of range (a test, a stale value) points at Resume.
    if (pauseCursor < 0 || pauseCursor >= PAUSE_CHOICES) pauseCursor = PAUSE_RESUME;
    if (helpPage >= 0) {
        if (helpPage >= HELP_PAGES) helpPage = 0;
        pause_UpdateHelp();
    } else if (pauseQuitPrompt) {
        if (menu_Confirm()) pause_Quit();
        else if (menu_Back() || menu_Pause()) {
            pauseQuitPrompt = 0;
            menu_SoundSelected();
        }
    } else if (pauseRestartPrompt) {
        if (menu_Confirm()) {
            menu_SoundSelected();
            pauseRestartPrompt = 0;
            pause_Restart();
        } else if (menu_Back() || menu_Pause()) {
            pauseRestartPrompt = 0;
            menu_SoundSelected();
        }
    } else {
        pause_UpdateRows();
    }
    if (gameState != GAME_STATE_FRONT_END || menuScreen != SCREEN_PAUSE) pauseFrameHeld = 0;
    if (helpArrowTimerLeft > 0) helpArrowTimerLeft -= 1;
    if (helpArrowTimerRight > 0) helpArrowTimerRight -= 1;
}

static void pause_Glyph(int32_t role, float x, float y)
{
    if (padKind >= 0 && padKind < PAD_KINDS) ui_DrawListAt(x, y, buttonLists[padKind][role]);
}

static void pause_CallList(GLuint list)
{
    if (list) glCallList(list);
}

// The capture target over the view, its rows bottom-up.
static void pause_DrawHeld()
{
    glBindTexture(GL_TEXTURE_2D, captureTexture);
    // The picture is opaque: the alpha the HUD left in it must not let the
    // last frame show through.
    glDisable(GL_BLEND);
    glBegin(GL_QUADS);
    glTexCoord2f(viewRect[0], viewRect[3]); glVertex2f(0.0f, 0.0f);
    glTexCoord2f(viewRect[2], viewRect[3]); glVertex2f(1280.0f, 0.0f);
    glTexCoord2f(viewRect[2], viewRect[1]); glVertex2f(1280.0f, 720.0f);
    glTexCoord2f(viewRect[0], viewRect[1]); glVertex2f(0.0f, 720.0f);
    glEnd();
    glEnable(GL_BLEND);
}

void pause_Draw()
{
    if (helpPage >= 0 && helpPage < HELP_PAGES) {
        pause_CallList(helpPageLists[helpPage]);
        if (helpArrowLists[0]) ui_DrawListAt(-(float)helpArrowTimerLeft, 0.0f, helpArrowLists[0]);
        if (helpArrowLists[1]) ui_DrawListAt((float)helpArrowTimerRight, 0.0f, helpArrowLists[1]);
        if (padKind >= 0 && padKind < PAD_KINDS && backGlyphLists[padKind])
            ui_DrawListAt(1150.0f, 50.0f, backGlyphLists[padKind]);
        return;
    }
    // The level under the menu: the frame held when the menu opened, or,
    // when the menu came up without one (a step that drew nothing), the
    // scene drawn once into the capture target and held from then on.
    if (!pauseFrameHeld && fboReady && captureTexture && fboBindCapture && renderScene) {
        fboBindCapture();
        glClear(GL_COLOR_BUFFER_BIT);
        renderScene();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        fboUnbind();
        pauseFrameHeld = 1;
    }
    if (pauseFrameHeld) pause_DrawHeld();
    else if (renderScene) renderScene();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (tutorialMode) tut_DrawOverlay();
    int32_t v = pause_QuitKeepsProgress() ? 1 : 0;
    pause_CallList(pausePanelLists[v]);
    if (pauseCursor >= 0 && pauseCursor < PAUSE_CHOICES) pause_CallList(pauseHighlightLists[v][pauseCursor]);
    if (pauseQuitPrompt || pauseRestartPrompt) {
        pause_CallList(pauseQuitPrompt ? pauseQuitPromptLists[v] : restartWarningList);
        pause_Glyph(GLYPH_CONFIRM, 409.0f, 368.0f);
        pause_Glyph(GLYPH_BACK, 693.0f, 368.0f);
    }
}

void frozenFrame_Draw()
{
    if (!captureTexture) return;
    glBindTexture(GL_TEXTURE_2D, captureTexture);
    // The picture is opaque: the alpha the HUD left in it must not let the
    // last frame show through.
    glDisable(GL_BLEND);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f); glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f); glVertex2f(1280.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f); glVertex2f(1280.0f, 720.0f);
    glTexCoord2f(0.0f, 0.0f); glVertex2f(0.0f, 720.0f);
    glEnd();
    glEnable(GL_BLEND);
}
