// leaderboards.h — the online boards of one level side by side: high scores
// on the left, best times on the right, filtered to everyone, the player's
// friends or the entries around the player's own. Both columns scroll under
// one cursor row, and an entry's attached run can be downloaded and watched.
// The boards load one after the other (best times first) through the Steam
// layer's non-waiting requests, pumped once per logic step. Without a Steam
// connection (no client, nobody logged on, or a client that stops answering)
// the screen shows that it has none, and back still leads out.
#pragma once
#include <cstdint>

enum {
    REPLAY_CAPTION_SIZE = 256,
    BOARD_CURSOR_ROWS = 18,      // cursor rows 1..18; row 0 and row 19 show the entries either side
    BOARD_SHOWN_ROWS = 20,
    BOARD_ARROW_PUSH = 9,        // the scroll arrows' push-out on a step
    BOARD_WAIT_STEPS = 600,      // ten seconds without an answer count as no connection
    BOARD_LEVELS = 16,           // story and guest levels have boards
};

// Run state (the cursor survives between visits; back resets the rest).
extern int32_t boardLoading;         // the boards are being loaded (only back acts)
extern int32_t boardFetchStarted;    // the current board's rows have been requested
extern int32_t boardColumn;          // 0 high scores (left), 1 best times (right)
extern int32_t boardRow;             // cursor row 1..18, shared by both columns
extern int32_t boardScoresOffset;    // first cached entry shown in each column; also the centre rank asked for
extern int32_t boardTimesOffset;
extern int32_t boardArrowTimerUp, boardArrowTimerDown;   // 9 on a step, lowered once per drawn frame
extern int32_t boardLoadingTicks;    // drawn frames while loading (the dots)
extern int32_t boardWaitSteps;       // logic steps the current request has gone unanswered
extern int32_t boardSavedEasy;       // easyMode of the player while a leaderboard run plays; -1 none
extern char    replayCaption[REPLAY_CAPTION_SIZE];   // shown by the HUD while the run plays

void leaderboard_Register();         // hands the screen to the dispatcher
// The caller's part of opening the screen: the level, where back leads, the
// offsets, the first board's request, and the page-flip transition.
void leaderboard_Open(int32_t level, int32_t returnScreen);
void leaderboard_Update();
void leaderboard_Draw();
// True while the screen cannot reach the boards (drawn as "no connection").
bool leaderboard_Offline();

// The texts of a row and of the caption, into sized buffers.
void leaderboard_FormatScore(int32_t score, char *out, int32_t size);   // "999", "1,234"; 999,999 at most
void leaderboard_BuildCaption(int32_t kind, int32_t entry, char *out, int32_t size);
