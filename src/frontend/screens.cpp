// screens.cpp — screen dispatch and the transitions between screens.
//
// A transition plays a video over the screens: it fades in over the old
// screen, switches menuScreen once the video covers the whole view, fades out
// over the new screen and, at its end, starts the new screen's music. While a
// transition plays no screen update runs; the pause key cuts it short.
#include "frontend/screens.h"

#include <SDL.h>
#include <GL/glew.h>

#include "frontend/assets.h"
#include "graphics/font.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "services/audio.h"
#include "services/movie.h"

// Run state.
int32_t menuScreen = SCREEN_MAIN_MENU;
int32_t menuFrame = 0;
int32_t optionsReturnScreen = SCREEN_MAIN_MENU;
int32_t leaderboardReturnScreen = SCREEN_LEVEL_SELECT;
int32_t levelQuitScreen = SCREEN_LEVEL_SELECT;
FrontendHooks frontendHooks = {};

// Levels 1, 2, 5, 8 and 11 open with cut scenes 2 to 6, the rest with the page flip.
const int32_t levelIntroVideo[LEVEL_INTRO_VIDEOS] = { 9, 2, 3, 9, 9, 4, 9, 9, 5, 9, 9, 6 };

// Transition state (run state).
int32_t transitionActive = 1;
int32_t transitionFrame = 0;
int32_t transitionNext = SCREEN_MAIN_MENU;
int32_t transitionFadeIn = 0;
int32_t transitionFadeOut = TRANSITION_FADE;
int32_t transitionMusic = MUSIC_KEEP;
float   transitionAlpha = -1.0f;

// The registered update and draw of each screen (run state); null does
// nothing (a test that registered no screen).
static ScreenFn screenUpdate[SCREEN_COUNT];
static ScreenFn screenDraw[SCREEN_COUNT];

void screen_Register(int screen, ScreenFn update, ScreenFn draw)
{
    if (screen < 0 || screen >= SCREEN_COUNT || screen == SCREEN_UNUSED) return;
    screenUpdate[screen] = screen == SCREEN_REPLAY_RESULTS ? nullptr : update;
    screenDraw[screen] = draw;
}

void screen_ResetAll()
{
    for (int i = 0; i < SCREEN_COUNT; i++) {
        screenUpdate[i] = nullptr;
        screenDraw[i] = nullptr;
    }
    menuScreen = SCREEN_MAIN_MENU;
    menuFrame = 0;
    optionsReturnScreen = SCREEN_MAIN_MENU;
    leaderboardReturnScreen = SCREEN_LEVEL_SELECT;
    levelQuitScreen = SCREEN_LEVEL_SELECT;
    transitionActive = 1;
    transitionFrame = 0;
    transitionNext = SCREEN_MAIN_MENU;
    transitionFadeIn = 0;
    transitionFadeOut = TRANSITION_FADE;
    transitionMusic = MUSIC_KEEP;
    transitionAlpha = -1.0f;
}

void screen_Transition(int next, int movie, int fadeIn, int music)
{
    transitionFrame = 0;
    transitionNext = next;
    transitionFadeIn = fadeIn;
    transitionFadeOut = TRANSITION_FADE;
    movie_Open(movie);
    transitionActive = 1;
    transitionMusic = music;
}

void screen_EndTransition()
{
    transitionActive = 0;
    if (movieOn) movie_Close();
    menuScreen = transitionNext;
    if (transitionMusic != MUSIC_KEEP) music_Play(transitionMusic);
    // The level select shows the checkpoint slots as they are on disk.
    if (menuScreen == SCREEN_LEVEL_SELECT && frontendHooks.scanCheckpoints) frontendHooks.scanCheckpoints();
}

void frontend_Update()
{
    if (FULLSCREEN && SDL_GL_GetCurrentContext()) glClear(GL_COLOR_BUFFER_BIT);
    if (transitionActive) {
        // The key that cut the video short is not seen by the new screen in this step.
        if (menu_Pause() || movieOn == 0) screen_EndTransition();
        return;
    }
    if (menuScreen == SCREEN_REPLAY_RESULTS) {
        if (menu_Confirm()) {
            music_Play(MUSIC_MENU);
            menuScreen = SCREEN_LEADERBOARDS;
        }
        return;
    }
    if (menuScreen >= 0 && menuScreen < SCREEN_COUNT && screenUpdate[menuScreen]) screenUpdate[menuScreen]();
}

void frontend_Draw()
{
    assets_FinishDeferred(menuScreen != SCREEN_MAIN_MENU);
    menuFrame += 1;
    transitionAlpha = -1.0f;
    if (menuScreen >= 0 && menuScreen < SCREEN_COUNT && screenDraw[menuScreen]) screenDraw[menuScreen]();
    if (transitionActive) screen_DrawTransition();
}

static void screen_DrawMovie(float alpha)
{
    transitionAlpha = alpha;
    glColor4f(1.0f, 1.0f, 1.0f, alpha);   // a negative alpha is clamped to 0: nothing shows
    movie_Draw();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void screen_DrawTransition()
{
    int32_t left = movie_NextFrame();
    transitionFrame += 1;
    if (left < 0 && transitionFrame >= transitionFadeIn) {
        screen_EndTransition();
        return;
    }
    if (left < transitionFadeOut) {
        screen_DrawMovie((float)left / 6.0f);
    } else if (transitionFrame < transitionFadeIn) {
        screen_DrawMovie((float)transitionFrame / (float)transitionFadeIn);
    } else {
        // The video covers the view: the new screen goes in beneath it.
        menuScreen = transitionNext;
        if (frontendHooks.tutHold) *frontendHooks.tutHold = 0;
        screen_DrawMovie(1.0f);
    }
}

bool menu_Confirm()   { return menuKeys.confirmEdge != 0; }
bool menu_Back()      { return menuKeys.backEdge != 0; }
bool menu_Alt()       { return menuKeys.altEdge != 0; }
bool menu_Pause()     { return menuKeys.pauseEdge != 0; }
bool menu_Left()      { return menuKeys.leftEdge != 0; }
bool menu_Right()     { return menuKeys.rightEdge != 0; }
bool menu_UpStep()    { return menuKeys.upPressed && !menuKeys.upPrev; }
bool menu_DownStep()  { return menuKeys.downPressed && !menuKeys.downPrev; }
bool menu_LeftStep()  { return menuKeys.leftPressed && !menuKeys.leftPrev; }
bool menu_RightStep() { return menuKeys.rightPressed && !menuKeys.rightPrev; }
bool menu_UpHeld()    { return menuKeys.upPressed != 0; }
bool menu_DownHeld()  { return menuKeys.downPressed != 0; }

void menu_SoundSelected()  { sfxRequest[SND_MENU_SELECTED] = 1; }
void menu_SoundUpLeft()    { sfxRequest[SND_MENU_UPLEFT] = 1; }
void menu_SoundDownRight() { sfxRequest[SND_MENU_DOWNRIGHT] = 1; }
void menu_SoundBlocked()   { sfxRequest[SND_MENU_BLOCKED] = 1; }
