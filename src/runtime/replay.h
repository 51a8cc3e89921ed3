// replay.h — every logic step of a level as one byte of controls, packed at
// the level's end into (value, count) pairs, and the playback file
// "%s/playback.rpy". Packed streams and playback files come from outside
// (other players' replays), so decoding and loading trust no length in them.
#pragma once
#include <cstddef>
#include <cstdint>

struct InputFrame;

enum {
    REPLAY_RAW_SIZE    = 1 << 24,   // steps in replayRaw, more than 77 hours
    REPLAY_PACKED_SIZE = 1000000,   // bytes in replayPacked
    REPLAY_MARKER      = 0xFE,      // the step in which the dead heroine confirmed a respawn
    REPLAY_LEVEL_MIN   = 1,         // a playback file names a story or guest level
    REPLAY_LEVEL_MAX   = 16,
};

// Run state: the two buffers, allocated at start-up by replay_Alloc.
extern uint8_t *replayRaw;         // REPLAY_RAW_SIZE bytes, one per step
extern uint8_t *replayPacked;      // REPLAY_PACKED_SIZE bytes of (value, count) pairs
extern int32_t  replayFrames;      // bytes recorded in, or decoded into, replayRaw
extern int32_t  replayRawDirty;    // replayRaw is zero from here on (so replay_Decode clears only the rest)
extern int32_t  replayPos;         // playback position in replayRaw
extern int32_t  replayLevel;       // level of the current recording
extern int32_t  replayPackedLast;  // index of the packed stream's last byte, -1 when empty
extern const char *saveDir;        // the save directory, "savedata" until the Steam layer names it (save.h)

bool replay_Alloc();               // both buffers; false (with the fatal line) when one fails
void replay_Free();                // both buffers, at shutdown

// The step byte: h + 3v + 9a + 18j + 36cx + 108cy, the camera digits dropped
// when the sum passes 255; digit 1 is left/up, 2 right/down.
uint8_t replay_EncodeStep(const InputFrame *f);
// Writes the six controls of a step byte into f (pause and the axis values untouched).
void    replay_DecodeStep(uint8_t b, InputFrame *f);

void replay_Encode();   // packs replayRaw[0 .. replayFrames - 1]; nothing while a replay is watched
void replay_Decode();   // unpacks replayPacked into replayRaw, never past either buffer
void replay_Save();     // writes "%s/playback.rpy"; nothing when replayLevel is 0
// Reads "%s/playback.rpy". A bad file is logged and leaves the buffers alone;
// a missing one keeps the recording in memory. True when a replay of a
// valid level is ready to decode; then currentLevel := replayLevel.
bool replay_Load();
// Checks and copies a playback file image into the buffers (replay_Load's
// core, exposed for tests and the fuzz target). False, touching nothing, on
// a bad image; path only names the file in the log line.
bool replay_LoadImage(const uint8_t *data, size_t size, const char *path);
