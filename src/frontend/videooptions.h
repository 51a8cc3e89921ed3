// videooptions.h — the video options screen: window size, fit rule,
// fullscreen, effects level, parallax, paper overlay and vertical sync, each
// applied at once, and the restore-defaults row. A change of the window
// (size, fit rule or fullscreen) opens a keep-or-revert countdown. The
// settings reach config.txt when the options screen is left.
#pragma once
#include <cstdint>

enum {
    VIDEO_ROWS = 8,
    VIDEO_ROW_SIZE = 0, VIDEO_ROW_FIT = 1, VIDEO_ROW_FULLSCREEN = 2, VIDEO_ROW_SHADER = 3,
    VIDEO_ROW_PARALLAX = 4, VIDEO_ROW_PAPER = 5, VIDEO_ROW_VSYNC = 6, VIDEO_ROW_DEFAULTS = 7,
    VIDEO_KEEP_STEPS = 600,   // the countdown: 10 seconds at 60 steps a second
};

// Run state.
extern int32_t videoOptionsCursor;    // VIDEO_ROW_*
extern int32_t modeIndex;             // the entry of the list in use the size row shows; outside it: the size in use
extern int32_t modeIndexApplied;      // the entry of the size in use, to which modeIndex returns
extern int32_t videoKeepCountdown;    // 0 browsing, else the steps left to confirm the window change
extern int32_t videoRevertWidth, videoRevertHeight;   // SCREEN_X, SCREEN_Y before the change awaiting confirmation
extern int32_t videoRevertFit;        // FIT_TO_SCREEN before it
extern int32_t videoRevertFullscreen; // FULLSCREEN before it: a revert switches it back too

// The window re-creation the screen calls (video_RecreateWindow); tests put
// a stand-in here to run the screen without a display (run state).
extern void (*videoOptionsRecreateWindow)();

void videoOptions_Register();     // hands SCREEN_VIDEO_OPTIONS to the dispatcher
void videoOptions_Update();       // once per logic step while the screen is shown
void videoOptions_Draw();         // once per drawn frame
// After a change of the fit rule or of fullscreen: the new list's entry of
// the old size becomes the window size, the window is re-created and the
// countdown starts.
void videoOptions_ReopenWindow();
void videoOptions_Reset();        // the state as at start-up (tests)

// Entry i of list, or false (nothing written) when i lies outside the list.
bool videoOptions_ModeAt(int32_t list, int32_t i, int32_t *w, int32_t *h);
// The size the size row shows: its entry, or the size in use when modeIndex
// lies outside the list in use.
void videoOptions_ShownSize(int32_t *w, int32_t *h);
