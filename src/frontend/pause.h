// pause.h — the pause menu over the frozen level (resume, options, help,
// quit with the checkpoint kept, restart) and the frozen-frame screen that
// only shows the captured picture.
#pragma once
#include <cstdint>

enum {
    PAUSE_RESUME = 0,
    PAUSE_OPTIONS = 1,
    PAUSE_HELP = 2,
    PAUSE_QUIT = 3,
    PAUSE_RESTART = 4,
    PAUSE_CHOICES = 5,
};

// Run state.
extern int32_t pauseReturnState;    // the GameState to resume, saved by the pause key
extern int32_t pauseCursor;         // PAUSE_*; level_Start clears it unless the pause screen is up
extern int32_t helpPage;            // 0..2 the help page shown, -1 none
extern int32_t pauseQuitPrompt;     // the quit confirmation is open
extern int32_t pauseRestartPrompt;  // the restart warning is open
extern int32_t helpArrowTimerLeft, helpArrowTimerRight;   // the help arrows' push-out, 9 down to 0
extern int32_t pauseFrameHeld;      // the capture target holds the level's last frame for the menu

void pause_Register();              // hands SCREEN_PAUSE and SCREEN_FROZEN_FRAME to the dispatcher
// Quitting keeps the level's checkpoint in its slot file: a story level
// played (not a lesson, not a watched run) with a checkpoint committed.
bool pause_QuitKeepsProgress();
// Called by the frame loop right after drawing a level frame in which the
// pause key opened the menu: that frame, still in the back buffer, is kept
// in the capture target and shown under the menu while it is up.
void pause_HoldFrame();
void pause_Update();
void pause_Draw();
void frozenFrame_Draw();            // the capture target over the whole view
void pause_Reset();                 // the state as at start-up (tests)
