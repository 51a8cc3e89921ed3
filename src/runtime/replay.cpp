// replay.cpp — the step byte, the (value, count) packing and the playback
// file. A packed stream may come from another player, so every length in it
// is checked against the two buffers before a byte is written.
#include "runtime/replay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gameplay/level.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"

// Run state.
uint8_t *replayRaw = nullptr;
uint8_t *replayPacked = nullptr;
int32_t  replayFrames = 0;
int32_t  replayPos = 0;
int32_t  replayLevel = 0;
int32_t  replayPackedLast = -1;
int32_t  replayRawDirty = 0;
const char *saveDir = "savedata";

enum {
    REPLAY_HEADER_SIZE = 8,              // int32 level, int32 index of the last stream byte
    REPLAY_PATH_MAX    = 1024,
};

bool replay_Alloc()
{
    if (!replayPacked) replayPacked = (uint8_t *)calloc(REPLAY_PACKED_SIZE, 1);
    if (!replayPacked) log_Fatal("ERROR", "Can't Create PlayBack buffer");
    if (!replayRaw) replayRaw = (uint8_t *)calloc(REPLAY_RAW_SIZE, 1);
    if (!replayRaw) log_Fatal("ERROR", "Can't Create RawInput buffer");
    replayFrames = 0;
    replayRawDirty = 0;
    replayPos = 0;
    replayPackedLast = -1;
    return replayPacked && replayRaw;
}

void replay_Free()
{
    free(replayPacked);
    free(replayRaw);
    replayPacked = nullptr;
    replayRaw = nullptr;
    replayFrames = 0;
    replayRawDirty = 0;
    replayPos = 0;
    replayPackedLast = -1;
}

// A direction as a digit of the step byte, and back.
static int32_t replay_Digit(int32_t dir) { return dir < 0 ? 1 : (dir > 0 ? 2 : 0); }
static int32_t replay_Dir(int32_t digit) { return digit == 1 ? -1 : (digit == 2 ? 1 : 0); }

uint8_t replay_EncodeStep(const InputFrame *f)
{
    int32_t base = replay_Digit(f->moveX) + 3 * replay_Digit(f->moveY) + 9 * (f->attack != 0) +
                   18 * (f->jump != 0);
    int32_t full = base + 36 * replay_Digit(f->camX) + 108 * replay_Digit(f->camY);
    return (uint8_t)(full > 255 ? base : full);
}

void replay_DecodeStep(uint8_t b, InputFrame *f)
{
    f->moveX = replay_Dir(b % 3);
    f->moveY = replay_Dir((b / 3) % 3);
    f->attack = (b / 9) % 2;
    f->jump = (b / 18) % 2;
    f->camX = replay_Dir((b / 36) % 3);
    f->camY = replay_Dir((b / 108) % 3);
}

void replay_Encode()
{
    if (gameState == GAME_STATE_REPLAY) return;
    if (!replayRaw || !replayPacked) return;
    int32_t frames = replayFrames;
    if (frames < 0) frames = 0;
    if (frames > REPLAY_RAW_SIZE) frames = REPLAY_RAW_SIZE;
    int32_t last = -1;
    for (int32_t i = 0; i < frames; i++) {
        uint8_t b = replayRaw[i];
        // A pair whose count wrapped to 0 holds 256 steps and is full, so
        // the next byte opens a new pair even with the same value.
        if (last < 0 || replayPacked[last - 1] != b || replayPacked[last] == 0) {
            if (last + 2 >= REPLAY_PACKED_SIZE) {
                log_Write("Replay cut to fit the packed buffer", "");
                break;
            }
            replayPacked[last + 1] = b;
            replayPacked[last + 2] = 0;
            last += 2;
        }
        replayPacked[last] = (uint8_t)(replayPacked[last] + 1);
    }
    replayPackedLast = last;
}

void replay_Decode()
{
    if (replayFrames > replayRawDirty) replayRawDirty = replayFrames;
    replayFrames = 0;
    if (!replayRaw) return;
    // Only the steps ever written can be other than zero: clearing the whole
    // 16 MiB buffer would cost more than the decoding itself.
    if (replayRawDirty > REPLAY_RAW_SIZE) replayRawDirty = REPLAY_RAW_SIZE;
    if (replayRawDirty > 0) memset(replayRaw, 0, (size_t)replayRawDirty);
    replayRawDirty = 0;
    if (!replayPacked || replayPackedLast < 0) return;
    int32_t last = replayPackedLast;
    if (last > REPLAY_PACKED_SIZE - 1) last = REPLAY_PACKED_SIZE - 1;
    for (int32_t i = 0; i <= last; i += 2) {
        // A stream of odd length lacks its last count byte (a cut upload):
        // that value plays for one step.
        int32_t count = 1;
        if (i + 1 <= last) count = replayPacked[i + 1] ? replayPacked[i + 1] : 256;
        int32_t room = REPLAY_RAW_SIZE - replayFrames;
        if (count >= room) {
            memset(replayRaw + replayFrames, replayPacked[i], (size_t)room);
            replayFrames = REPLAY_RAW_SIZE;
            replayRawDirty = REPLAY_RAW_SIZE;
            if (i + 2 <= last || count > room) log_Write("Replay cut at the end of the step buffer", "");
            return;
        }
        memset(replayRaw + replayFrames, replayPacked[i], (size_t)count);
        replayFrames += count;
        replayRawDirty = replayFrames;
    }
}

// "%s/playback.rpy" in the save directory; false when it does not fit.
static bool replay_Path(char *path, size_t size)
{
    int n = snprintf(path, size, "%s/playback.rpy", saveDir ? saveDir : ".");
    return n > 0 && (size_t)n < size;
}

void replay_Save()
{
    if (replayLevel == 0 || !replayPacked) return;
    char path[REPLAY_PATH_MAX];
    if (!replay_Path(path, sizeof path)) {
        log_Fatal("IO ERROR: Can't create:", saveDir);
        return;
    }
    int32_t last = replayPackedLast;
    if (last < -1) last = -1;
    if (last > REPLAY_PACKED_SIZE - 1) last = REPLAY_PACKED_SIZE - 1;
    ByteWriter w;
    bytes_WriterInit(&w);
    bytes_WriteI32(&w, replayLevel);
    bytes_WriteI32(&w, last);
    bytes_WriteBytes(&w, replayPacked, (size_t)(last + 1));
    if (w.failed || !bytes_SaveFile(&w, path)) log_Fatal("IO ERROR: Can't create:", path);
    bytes_WriterFree(&w);
}

bool replay_LoadImage(const uint8_t *data, size_t size, const char *path)
{
    if (!replayPacked) return false;
    ByteReader r = bytes_Reader(data, size);
    int32_t level = 0, last = 0;
    bytes_ReadI32(&r, &level);
    bytes_ReadI32(&r, &last);
    if (r.failed) {
        log_Write("Replay file too short:", path);
        return false;
    }
    if (level < REPLAY_LEVEL_MIN || level > REPLAY_LEVEL_MAX) {
        log_Write("Replay file names no playable level:", path);
        return false;
    }
    if (last < -1 || last > REPLAY_PACKED_SIZE - 1) {
        log_Write("Replay file length out of range:", path);
        return false;
    }
    if (bytes_Remaining(&r) < (size_t)(last + 1)) {
        log_Write("Replay file shorter than its stream:", path);
        return false;
    }
    bytes_ReadBytes(&r, replayPacked, (size_t)(last + 1));
    replayLevel = level;
    replayPackedLast = last;
    return true;
}

bool replay_Load()
{
    char path[REPLAY_PATH_MAX];
    if (!replay_Path(path, sizeof path)) {
        log_Write("Replay file path too long:", saveDir);
        return false;
    }
    bool ready;
    FILE *f = fopen(path, "rb");
    if (!f) {
        // No file: the recording in memory stays, and plays if it has a level.
        log_Debug("IO ERROR: Can't open to read:", path);
        ready = replayLevel >= REPLAY_LEVEL_MIN && replayLevel <= REPLAY_LEVEL_MAX;
    } else {
        fclose(f);
        uint8_t *data = nullptr;
        size_t size = 0;
        if (!bytes_LoadFile(path, &data, &size, (size_t)REPLAY_HEADER_SIZE + (size_t)REPLAY_PACKED_SIZE)) {
            log_Write("Replay file unreadable or too large:", path);
            return false;
        }
        ready = replay_LoadImage(data, size, path);
        bytes_FreeFile(data);
    }
    if (ready) currentLevel = replayLevel;
    return ready;
}
