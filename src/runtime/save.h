// save.h — the player's progress on disk: the save directory, scores.bin
// (the best record of every level and the progress arrays), one checkpoint
// slot file per story level and difficulty, and the one-time import of the
// two older file kinds (stats.bin, checkpoint.bin).
//
// Every file written here goes to a temporary file in the same directory,
// is checked, flushed to the disk with its directory and renamed into
// place, so a crash at any moment leaves either the old file or the new
// one. Every count and value read back is checked before it is used: a
// damaged file gets one line in errorLog.txt and never an index outside its
// table.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/replay.h"   // saveDir

enum {
    SAVE_SLOT_LEVELS = 12,          // story levels 1..11 (slot 0 is no level)
    SAVE_PATH_MAX = 1100,           // saveDir (1024) plus the longest file name
    SAVE_SCORES_BYTES = 1228,       // scores.bin as written
    SAVE_SLOT_EMPTY = -1,           // first int32 of an empty slot file
    SAVE_NO_TIME = 5183999,         // best time of a level never finished (24 h of steps, minus one)
};

// Run state.
extern int32_t hasCheckpoint[SAVE_SLOT_LEVELS];      // the normal slot file of that level holds a checkpoint
extern int32_t hasEasyCheckpoint[SAVE_SLOT_LEVELS];  // the novice one
extern int32_t checkpointLoaded;   // the running level resumed from a slot (no leaderboard upload); level state

// Points saveDir at a copy of dir (the Steam layer names it after the user).
void save_SetDir(const char *dir);

void save_Init();              // start-up: the directory, the legacy checkpoint.bin, the slot scan
void save_ReadScores();        // start-up: scores.bin into the records and progress arrays (or stats.bin, or defaults)
void save_WriteScores();       // writes scores.bin (fatal line when it cannot)
void save_ScanCheckpoints();   // refreshes both flag arrays; creates missing slots outside a replay
void save_WriteCheckpoint();   // the slot of currentLevel in the current difficulty (nothing in a replay)
// Reads that slot back into currentLevel, the level counters, levelTimer,
// checkpointScore and the checkpoint entity array; checkpointLoaded := 1.
// A slot that is missing, short, of another level or whose entity block is
// malformed counts as empty: one line in errorLog.txt, nothing changed,
// false. Nothing in a replay.
bool save_ReadCheckpoint();
void save_ClearCheckpoint(int32_t level, int32_t easy);   // writes the empty slot of that level (nothing in a replay)
void save_ResetProgress();     // forgets records and checkpoints (the files removed, not rewritten)

// The paths of the files, with saveDir; false when they do not fit.
bool save_ScoresPath(char *out, size_t size);
bool save_SlotPath(int32_t level, int32_t easy, char *out, size_t size);

// Decodes a scores.bin image into the records and progress arrays as the
// start-up read does (exposed for tests and the fuzz target); path only
// names the file in the log lines.
void save_ParseScores(const uint8_t *data, size_t size, const char *path);
// Decodes a slot file image of currentLevel as save_ReadCheckpoint does.
bool save_ParseCheckpoint(const uint8_t *data, size_t size, const char *path);
// Decodes a legacy stats.bin image the same way as scores.bin.
void save_ParseStats(const uint8_t *data, size_t size, const char *path);
// Writes bytes to path through a temporary file, fsync and rename; false
// (the old file untouched) when any step fails.
bool save_WriteFileSafely(const void *data, size_t size, const char *path);

// Test switches (run state): the Nth system call (1-based) of the next safe
// writes fails as a full disk would; 0 turns it off. Counted across writes
// until it fires, then it turns itself off.
extern int32_t saveFailAtCall;

// Step state for the tests: the level-end call that empties a slot.
extern int32_t saveClearCalls;       // save_ClearCheckpoint calls since the last reset
extern int32_t saveClearLastLevel;   // the arguments of the last one
extern int32_t saveClearLastEasy;
void save_ResetClearLog();
