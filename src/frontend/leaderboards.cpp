// leaderboards.cpp — the leaderboards screen: loading both boards of a
// level, browsing them, and starting the replay attached to an entry.
#include "frontend/leaderboards.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

#include "frontend/assets.h"
#include "frontend/results.h"
#include "frontend/screens.h"
#include "frontend/sheets.h"
#include "gameplay/hud.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/tutorial.h"
#include "gameplay/world.h"
#include "graphics/font.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/replay.h"
#include "services/audio.h"
#include "services/movie.h"
#include "services/steam.h"

// Run state.
int32_t boardLoading = 0;
int32_t boardFetchStarted = 0;
int32_t boardColumn = 0;
int32_t boardRow = 1;
int32_t boardScoresOffset = 0;
int32_t boardTimesOffset = 0;
int32_t boardArrowTimerUp = 0, boardArrowTimerDown = 0;
int32_t boardLoadingTicks = 0;
int32_t boardWaitSteps = 0;
int32_t boardSavedEasy = -1;
char    replayCaption[REPLAY_CAPTION_SIZE] = "";

void leaderboard_Register()
{
    screen_Register(SCREEN_LEADERBOARDS, leaderboard_Update, leaderboard_Draw);
}

// ---------------------------------------------------------------------------
// The cache as the screen reads it

// The column's board: the left one holds the high scores.
static int32_t board_KindOf(int32_t column)
{
    return column == 0 ? BOARD_HIGH_SCORE : BOARD_BEST_TIME;
}

static int32_t *board_OffsetOf(int32_t kind)
{
    return kind == BOARD_HIGH_SCORE ? &boardScoresOffset : &boardTimesOffset;
}

static int32_t board_Slot(int32_t kind)
{
    int32_t slot = boardLevel * 3 + kind;
    return slot >= 0 && slot < STEAM_BOARD_SLOTS ? slot : -1;
}

// An entry of the cache that holds a ranked row.
static bool board_Exists(int32_t kind, int32_t entry)
{
    int32_t slot = board_Slot(kind);
    return slot >= 0 && entry >= 0 && entry < STEAM_ROWS && boardRank[slot][entry] != 0;
}

// The cursor's entry in the selected column (0-based; may not exist).
static int32_t board_CursorEntry()
{
    return boardRow + *board_OffsetOf(board_KindOf(boardColumn)) - 1;
}

bool leaderboard_Offline()
{
    return !steam_Connected() || boardWaitSteps >= BOARD_WAIT_STEPS;
}

// ---------------------------------------------------------------------------
// Texts

void leaderboard_FormatScore(int32_t score, char *out, int32_t size)
{
    if (!out || size <= 0) return;
    if (score < 1000) snprintf(out, (size_t)size, "%d", score);
    else if (score <= 999999) snprintf(out, (size_t)size, "%d,%03d", score / 1000, score % 1000);
    else snprintf(out, (size_t)size, "%d,%03d", 999, 999);
}

void leaderboard_BuildCaption(int32_t kind, int32_t entry, char *out, int32_t size)
{
    if (!out || size <= 0) return;
    out[0] = 0;
    int32_t slot = board_Slot(kind);
    if (slot < 0 || entry < 0 || entry >= STEAM_ROWS) return;
    char value[32];
    // The name came from the network: it is bounded by its cache row, and
    // the caption truncates whatever does not fit.
    char name[STEAM_NAME_SIZE];
    snprintf(name, sizeof name, "%s", boardName[slot][entry]);
    if (kind == BOARD_BEST_TIME) {
        results_FormatTime(boardScore[slot][entry], value, sizeof value);
        snprintf(out, (size_t)size, "%s - Rank %d - Time %s", name, boardRank[slot][entry], value);
    } else {
        leaderboard_FormatScore(boardScore[slot][entry], value, sizeof value);
        snprintf(out, (size_t)size, "%s - Rank %d - Score %s", name, boardRank[slot][entry], value);
    }
}

// ---------------------------------------------------------------------------
// Opening, loading and leaving

// Both boards of boardLevel again from the first: the look-up of the first
// kind starts at once.
static void board_StartLoading()
{
    boardLoading = 1;
    boardFetchStarted = 0;
    boardWaitSteps = 0;
    steam_FindBoard(boardKind);
    steam_Pump();
}

void leaderboard_Open(int32_t level, int32_t returnScreen)
{
    boardLevel = level;
    leaderboardReturnScreen = returnScreen;
    boardScoresOffset = boardTimesOffset = 0;
    board_StartLoading();
    screen_Transition(SCREEN_LEADERBOARDS, MOVIE_PAGEFLIP, TRANSITION_FADE, MUSIC_KEEP);
}

// With the around-user filter each column opens with the player's own
// entry ten rows down.
static void board_FindPlayer(int32_t kind)
{
    int32_t slot = board_Slot(kind);
    if (slot < 0) return;
    for (int32_t i = 0; i < STEAM_ROWS && boardRank[slot][i] != 0; i++) {
        if (strcmp(boardName[slot][i], playerName) != 0) continue;
        *board_OffsetOf(kind) = i - 10 < 0 ? 0 : i - 10;
        return;
    }
}

// One step of loading: best times first, then high scores.
static void board_Load()
{
    // Without a connection nothing answers; flags left from an earlier
    // connection must not pass for answers.
    if (!steam_Connected()) return;
    if (!boardFetchStarted && boardFound) {
        steam_FetchRows(*board_OffsetOf(boardKind));
        steam_Pump();
        boardFetchStarted = 1;
        boardWaitSteps = 0;
    } else if (rowsFetched) {
        boardFetchStarted = 0;
        boardWaitSteps = 0;
        steam_CopyRows();
        steam_Pump();
        if (boardKind == BOARD_BEST_TIME) {
            boardKind = BOARD_HIGH_SCORE;
            steam_FindBoard(boardKind);
            steam_Pump();
        } else {
            boardLoading = 0;
            boardKind = BOARD_BEST_TIME;
            if (boardFilter == BOARD_FILTER_AROUND_USER) {
                board_FindPlayer(BOARD_HIGH_SCORE);
                board_FindPlayer(BOARD_BEST_TIME);
            }
        }
    } else {
        steam_Pump();
        // A client that stops answering leaves the screen waiting; after a
        // while it says so (an answer that comes late still loads).
        if (boardWaitSteps < BOARD_WAIT_STEPS) boardWaitSteps++;
    }
}

static void board_Back()
{
    boardFetchStarted = 0;
    boardLoading = 0;
    boardFilter = BOARD_FILTER_GLOBAL;
    boardScoresOffset = boardTimesOffset = 0;
    boardLoadingTicks = 0;
    boardWaitSteps = 0;
    boardKind = BOARD_BEST_TIME;
    screen_Transition(leaderboardReturnScreen, MOVIE_PAGEBACK, TRANSITION_FADE, MUSIC_KEEP);
}

// ---------------------------------------------------------------------------
// Watching an entry's run

// A run on the boards was played in the normal tale: the novice flag is off
// while it plays and comes back when the player is on this screen again.
static void board_RestoreEasy()
{
    if (boardSavedEasy < 0 || gameState != GAME_STATE_FRONT_END) return;
    easyMode = boardSavedEasy;
    boardSavedEasy = -1;
}

static void board_Watch(int32_t kind, int32_t entry)
{
    if (replayPacked) memset(replayPacked, 0, REPLAY_PACKED_SIZE);
    leaderboard_BuildCaption(kind, entry, replayCaption, sizeof replayCaption);
    // The download is checked there as a playback file is; a failed, empty
    // or unusable one leaves the player here.
    if (!steam_FetchReplay(kind, entry) || replayPackedLast < 0) return;
    int32_t level = boardLevel;
    currentLevel = level;
    replay_Decode();
    tutorialMode = 0;
    if (boardSavedEasy < 0) boardSavedEasy = easyMode;
    easyMode = 0;
    level_StartReplay(level);
}

// ---------------------------------------------------------------------------
// Browsing

static void board_Up()
{
    boardArrowTimerUp = BOARD_ARROW_PUSH;
    if (boardRow > 1) {
        boardRow--;
        return;
    }
    int32_t *offset = board_OffsetOf(board_KindOf(boardColumn));
    if (*offset > 0) (*offset)--;
}

// Down moves only onto an entry that exists; at the last cursor row the
// column scrolls instead, so the board's last entry can be reached.
static void board_Down()
{
    boardArrowTimerDown = BOARD_ARROW_PUSH;
    int32_t kind = board_KindOf(boardColumn);
    int32_t *offset = board_OffsetOf(kind);
    if (!board_Exists(kind, boardRow + *offset)) return;
    if (boardRow < BOARD_CURSOR_ROWS) boardRow++;
    else (*offset)++;
}

void leaderboard_Update()
{
    board_RestoreEasy();
    if (boardRow < 1) boardRow = 1;
    if (boardRow > BOARD_CURSOR_ROWS) boardRow = BOARD_CURSOR_ROWS;
    if (boardLoading) {
        board_Load();
    } else if (menu_Alt()) {
        boardFilter = (boardFilter + 1) % 3;
        boardScoresOffset = boardTimesOffset = 0;
        board_StartLoading();
    } else if (menu_Confirm()) {
        int32_t kind = board_KindOf(boardColumn);
        int32_t entry = board_CursorEntry();
        if (entry >= 0 && entry < STEAM_ROWS && steam_RowHasReplay(kind, entry)) {
            board_Watch(kind, entry);
            if (gameState == GAME_STATE_REPLAY) return;
        }
    } else if (menu_UpStep()) {
        board_Up();
    } else if (menu_DownStep()) {
        board_Down();
    } else if (menu_LeftStep()) {
        boardColumn = 0;
    } else if (menu_RightStep()) {
        boardColumn = 1;
    }
    if (menu_Back()) board_Back();
}

// ---------------------------------------------------------------------------
// Drawing

static const float BOARD_TEXT_SCALE = 0.66f;
static const float BOARD_NAME_WIDTH = 230.0f;

struct BoardColumnLayout {
    float band, rank, value, name, mark;
};
static const BoardColumnLayout boardColumns[2] = {
    { 57.0f, 144.0f, 264.0f, 284.0f, 89.0f },     // high scores
    { 697.0f, 784.0f, 905.0f, 924.0f, 729.0f },   // best times
};

static void board_Text(char *text, float x, float y)
{
    font_DrawText(text, FONT_BOLD, x, y, levelSelectTexture, 0.0f, 0.0f, 0.0f, 1.0f, BOARD_TEXT_SCALE);
}

static float board_Width(char *text)
{
    font_MeasureText(text, BOARD_TEXT_SCALE);
    return textWidth;
}

static void board_DrawColumn(int32_t column)
{
    const BoardColumnLayout &l = boardColumns[column];
    int32_t kind = board_KindOf(column);
    int32_t slot = board_Slot(kind);
    if (slot < 0) return;
    int32_t offset = *board_OffsetOf(kind);
    for (int32_t r = 0; r < BOARD_SHOWN_ROWS; r++) {
        if (r == 0 && offset <= 0) continue;
        int32_t e = offset + r - 1;
        if (!board_Exists(kind, e)) continue;
        float y = 183.0f + 24.0f * (float)r;
        bool own = strcmp(boardName[slot][e], playerName) == 0;
        ui_DrawListAt(l.band, y, boardBandLists[own ? 0 : 1 + (r & 1)]);
        if (boardUgc[slot][e]) ui_DrawListAt(l.mark, y + 4.0f, boardReplayMarkList);
        char text[STEAM_NAME_SIZE];
        snprintf(text, sizeof text, "%d", boardRank[slot][e]);
        board_Text(text, l.rank - board_Width(text) / 2.0f, y);
        if (kind == BOARD_BEST_TIME) results_FormatTime(boardScore[slot][e], text, sizeof text);
        else leaderboard_FormatScore(boardScore[slot][e], text, sizeof text);
        board_Text(text, l.value - board_Width(text), y);
        snprintf(text, sizeof text, "%s", boardName[slot][e]);
        font_DrawTextClipped(text, l.name, y, 0.0f, 0.0f, 0.0f, 1.0f, BOARD_TEXT_SCALE, BOARD_NAME_WIDTH);
    }
}

// The bar sits on the cursor's entry; a column without one there sends the
// cursor to the top of the high scores.
static void board_DrawCursor()
{
    if (!board_Exists(board_KindOf(boardColumn), board_CursorEntry())) {
        if (!board_Exists(BOARD_HIGH_SCORE, boardScoresOffset)) return;
        boardColumn = 0;
        boardRow = 1;
    }
    ui_DrawListAt(57.0f + 640.0f * (float)boardColumn, 181.0f + 24.0f * (float)boardRow, boardCursorList);
}

static void board_DrawArrows()
{
    bool above = board_Exists(BOARD_HIGH_SCORE, boardScoresOffset - 1) || board_Exists(BOARD_BEST_TIME, boardTimesOffset - 1);
    bool below = board_Exists(BOARD_HIGH_SCORE, boardScoresOffset + BOARD_CURSOR_ROWS) ||
                 board_Exists(BOARD_BEST_TIME, boardTimesOffset + BOARD_CURSOR_ROWS);
    if (above) ui_DrawListAt(BOARD_ARROW_X, 184.0f - (float)boardArrowTimerUp, boardArrowLists[0]);
    if (below) ui_DrawListAt(BOARD_ARROW_X, 641.0f + (float)boardArrowTimerDown, boardArrowLists[1]);
}

static void board_Glyph(int32_t role, float x, float y)
{
    if (padKind >= 0 && padKind < PAD_KINDS) ui_DrawListAt(x, y, buttonLists[padKind][role]);
}

void leaderboard_Draw()
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glCallList(boardPageList);

    // The hint lies under the columns' inner ends; while loading the panel
    // stands where it is.
    if (!boardLoading) {
        bool replay = steam_RowHasReplay(board_KindOf(boardColumn), board_CursorEntry()) != 0;
        glColor4f(1.0f, 1.0f, 1.0f, replay ? 1.0f : 0.5f);
        glCallList(boardHintList);
        board_Glyph(GLYPH_CONFIRM, 579.0f, 401.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    if (boardLoading) {
        boardLoadingTicks += 1;
        if (leaderboard_Offline()) {
            glCallList(boardOfflineList);
        } else {
            glCallList(boardLoadingList);
            int32_t k = (boardLoadingTicks / 32) % 4;
            for (int32_t i = 0; i < k; i++) ui_DrawListAt(728.0f + 10.0f * (float)i, 362.0f, boardDotList);
        }
    } else {
        board_DrawColumn(0);
        board_DrawColumn(1);
        board_DrawCursor();
    }

    // The strips go over the rows so that nothing shows beyond the list;
    // the arrows and captions go over the strips.
    glCallList(boardStripLists[0]);
    glCallList(boardStripLists[1]);
    if (!boardLoading) board_DrawArrows();
    int32_t filter = boardFilter >= 0 && boardFilter < 3 ? boardFilter : 0;
    glCallList(boardFilterLists[filter]);
    board_Glyph(GLYPH_ALT, 465.0f, 121.0f);
    glCallList(boardHeadingsList);
    if (boardLevel >= 1 && boardLevel <= BOARD_LEVELS) glCallList(boardTitleLists[boardLevel]);
    if (padKind >= 0 && padKind < PAD_KINDS) ui_DrawListAt(35.0f, 650.0f, backGlyphLists[padKind]);

    if (boardArrowTimerUp > 0) boardArrowTimerUp -= 1;
    if (boardArrowTimerDown > 0) boardArrowTimerDown -= 1;
}
