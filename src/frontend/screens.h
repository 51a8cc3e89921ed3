// screens.h — the front end's screen number, the two dispatchers the frame
// loop calls, the one way screens change with a video in between (the
// transition), the return-screen globals, and the key and sound habits that
// every screen shares.
//
// Every screen is an update (once per logic step) and a draw (once per drawn
// frame). A screen module hands its pair to screen_Register when the front
// end loads; a screen with nothing registered (tests) draws and does nothing.
#pragma once
#include <cstdint>

#include "services/audio.h"

enum MenuScreen {
    SCREEN_MAIN_MENU      = 0,
    SCREEN_LEVEL_SELECT   = 1,
    SCREEN_UNUSED         = 2,    // draws and updates nothing
    SCREEN_EXTRAS         = 3,
    SCREEN_GALLERY_VIEW   = 4,
    SCREEN_OPTIONS        = 5,
    SCREEN_VIDEO_OPTIONS  = 6,
    SCREEN_CONTROLS       = 7,
    SCREEN_LEVEL_INTRO    = 8,
    SCREEN_RESULTS        = 9,
    SCREEN_PAUSE          = 10,
    SCREEN_FROZEN_FRAME   = 11,   // draw only; left through the tutorial's transition
    SCREEN_LEADERBOARDS   = 12,
    SCREEN_CREDITS        = 13,
    SCREEN_EASY_END       = 14,
    SCREEN_REPLAY_RESULTS = 15,   // its update is the dispatcher's own (confirm only)
    SCREEN_COUNT          = 16,
};

enum {
    MUSIC_KEEP          = -5,    // a transition's music: start nothing, keep what plays
    TRANSITION_FADE     = 6,     // fade-in of every transition but the opening one; every fade-out
    LEVEL_INTRO_VIDEOS  = 12,
};

typedef void (*ScreenFn)();

// Run state.
extern int32_t menuScreen;               // the screen shown; 0 at start; outside 0..15 nothing
extern int32_t menuFrame;                // calls of frontend_Draw (the extras' pulsing counters)
extern int32_t optionsReturnScreen;      // SCREEN_MAIN_MENU or SCREEN_PAUSE
extern int32_t leaderboardReturnScreen;  // SCREEN_LEVEL_SELECT, SCREEN_EXTRAS or SCREEN_RESULTS
extern int32_t levelQuitScreen;          // where quitting a level from the pause menu leads
extern const int32_t levelIntroVideo[LEVEL_INTRO_VIDEOS];   // movie number each level opens with

// Transition state: one transition at a time (run state).
extern int32_t transitionActive;     // 1 at start: start-up begins with the opening transition
extern int32_t transitionFrame;      // drawn frames since it started
extern int32_t transitionNext;       // the screen it leads to
extern int32_t transitionFadeIn;     // frames of the video's fade-in over the old screen
extern int32_t transitionFadeOut;    // frames of the fade-out at its end (always 6)
extern int32_t transitionMusic;      // music started at its end, or MUSIC_KEEP
extern float   transitionAlpha;      // frame scratch: alpha the overlay drew the video with, -1 none

// What the transition's end needs from modules that may not be in yet; each
// stays null, and is skipped, until its owner fills it in (run state).
struct FrontendHooks {
    void (*scanCheckpoints)();   // the save module's slot scan, run when the level select comes up
    int32_t *tutHold;            // the tutorial's hold on the heroine, released once a video covers the view
};
extern FrontendHooks frontendHooks;

// A screen module's update and draw for one screen (either may be null).
// Screen 2 and values outside 0..15 are refused; 15's update is never called.
void screen_Register(int screen, ScreenFn update, ScreenFn draw);
void screen_ResetAll();          // every screen back to unregistered, the state to its start (tests)

void frontend_Update();          // once per logic step in GAME_STATE_FRONT_END; blocked while a transition plays
void frontend_Draw();            // once per drawn frame, after frontend_Update: the screen, then the overlay
void screen_Transition(int next, int movie, int fadeIn, int music);   // to screen next over video movie
void screen_DrawTransition();    // the video overlay: fades, the switch while covered, the end
void screen_EndTransition();     // close the video, show transitionNext, start its music

// Menu keys as every screen reads them (from menuKeys of the input module).
bool menu_Confirm();     // confirm pressed this step
bool menu_Back();
bool menu_Alt();
bool menu_Pause();
bool menu_Left();        // edge only, no repeat
bool menu_Right();
bool menu_UpStep();      // fires on the press and repeats while held
bool menu_DownStep();
bool menu_LeftStep();
bool menu_RightStep();
bool menu_UpHeld();      // every step while held
bool menu_DownHeld();

// Menu sounds (requests to the audio step). A move sound is asked for even
// when the cursor sits at its bound and does not move.
void menu_SoundSelected();    // every confirm, back and accepted choice
void menu_SoundUpLeft();      // a move up or left
void menu_SoundDownRight();   // a move down or right
void menu_SoundBlocked();     // a refused choice
