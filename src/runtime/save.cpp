// save.cpp — the save directory, scores.bin, the checkpoint slots and the
// legacy imports.
#include "runtime/save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/progress.h"
#include "gameplay/checkpoint.h"
#include "gameplay/level.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"

// Run state.
int32_t hasCheckpoint[SAVE_SLOT_LEVELS];
int32_t hasEasyCheckpoint[SAVE_SLOT_LEVELS];
int32_t checkpointLoaded = 0;
// Countdown for save_CallFails: 0 is off, 1 fails the next call, 3 lets two calls through and
// fails the third. It ends at 0, so the calls after the failed one run normally.
int32_t saveFailAtCall = 0;

// Holds the copy that saveDir points at, so the string given to save_SetDir need not outlive the
// call.
static char saveDirBuffer[1024];

enum {
    SAVE_FILE_MAX = 1 << 22,        // no save file of ours comes near 4 MB; larger is not ours
    // 4 + 4 + 8 + 4 bytes. Both sizes must follow the writes in save_WriteCheckpoint, because
    // save_ParseCheckpoint finds the entity block and the trailer by them.
    SAVE_SLOT_HEADER = 20,          // level, checkpoints used, int64 time, score
    SAVE_SLOT_TRAILER = 16,         // deaths, kills, pages found, best combo
    SAVE_ENTITY_RECORD = 245,       // bytes per entity in the checkpoint's entity block
    SAVE_STATS_RECORD = 40,         // bytes per level record of the legacy stats.bin
};

// The worst rank with no score and no pages. SAVE_NO_TIME is also the largest time
// save_CheckRecord lets stand, so a smaller time counts as better.
static const LevelRecord emptyRecord = { RANK_D, 0, SAVE_NO_TIME, 0, 0 };

// Null selects "savedata", and a name over 1023 bytes is cut. dir must not point into
// saveDirBuffer, since snprintf may not read from the buffer it writes.
void save_SetDir(const char *dir)
{
    snprintf(saveDirBuffer, sizeof saveDirBuffer, "%s", dir ? dir : "savedata");
    saveDir = saveDirBuffer;
}

// On false, out may hold a cut path, which could name a different file, so callers must not open
// it.
static bool save_Path(char *out, size_t size, const char *name)
{
    int n = snprintf(out, size, "%s/%s", saveDir ? saveDir : "savedata", name);
    return n > 0 && (size_t)n < size;
}

bool save_ScoresPath(char *out, size_t size) { return save_Path(out, size, "scores.bin"); }

// Level 3 gives checkpoint03.bin, or checkpointeasy03.bin when easy is not 0. The level is not
// checked here; callers keep it within 1 to SAVE_SLOT_LEVELS - 1.
bool save_SlotPath(int32_t level, int32_t easy, char *out, size_t size)
{
    char name[64];
    snprintf(name, sizeof name, easy ? "checkpointeasy%02d.bin" : "checkpoint%02d.bin", (int)level);
    return save_Path(out, size, name);
}

// Goes through log_Debug, so these codes reach the log only while DEBUG_FLAG is set.
static void save_LogCode(const char *message, int code)
{
    char detail[32];
    snprintf(detail, sizeof detail, "%d", code);
    log_Debug(message, detail);
}

// ---- Writing safely ---------------------------------------------------------------

// Every system call of a safe write passes here, so a test can make any one
// of them fail as a full or failing disk would.
static bool save_CallFails()
{
    if (saveFailAtCall <= 0) return false;
    if (--saveFailAtCall > 0) return false;
    // A definite errno matters to the write loop: a stale EINTR left from earlier would turn the
    // simulated failure into a retry.
    errno = EIO;
    return true;
}

// Syncs the directory that holds path, because on POSIX systems a rename is lasting only once the
// directory itself is flushed. A path without a slash means the current directory.
static bool save_SyncDir(const char *path)
{
    char dir[SAVE_PATH_MAX];
    snprintf(dir, sizeof dir, "%s", path);
    char *slash = strrchr(dir, '/');
    if (slash) *slash = 0;
    else snprintf(dir, sizeof dir, ".");
    int fd = open(dir, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    bool ok = !save_CallFails() && fsync(fd) == 0;
    close(fd);
    return ok;
}

// Replaces path as a whole: the bytes go to path.tmp, are flushed, and then take over the name by
// rename. A failure up to the rename leaves the old file as it was. A false from the final
// directory sync is different: the new file already has the name, but may not survive a power
// loss.
bool save_WriteFileSafely(const void *data, size_t size, const char *path)
{
    // The 8 extra bytes leave room for ".tmp" after any path that fits SAVE_PATH_MAX.
    char tmp[SAVE_PATH_MAX + 8];
    if (snprintf(tmp, sizeof tmp, "%s.tmp", path) >= (int)sizeof tmp) return false;
    // O_TRUNC discards a temporary file left behind by an interrupted write.
    int fd = save_CallFails() ? -1 : open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    const uint8_t *p = (const uint8_t *)data;
    size_t left = size;
    while (ok && left > 0) {
        ssize_t n = save_CallFails() ? -1 : write(fd, p, left);
        // A signal arrived before any byte was taken; p and left are unchanged, so the same write
        // is repeated.
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure too, otherwise the loop could spin without
        // progress.
        if (n <= 0) ok = false;
        else {
            // write may take only part: if it accepts 600 of 1000 bytes, the next turn offers the
            // remaining 400.
            p += n;
            left -= (size_t)n;
        }
    }
    if (ok && (save_CallFails() || fsync(fd) != 0)) ok = false;
    // The real close is evaluated first, so the descriptor is released even when an earlier step
    // or the simulated call fails. A close error counts because some file systems report a lost
    // write only here.
    if (close(fd) != 0 || save_CallFails()) ok = false;
    // The new bytes are on the disk before the name moves to them, and the
    // move is on the disk before the write counts as done.
    if (ok && (save_CallFails() || rename(tmp, path) != 0)) ok = false;
    if (!ok) {
        unlink(tmp);
        return false;
    }
    return save_SyncDir(path);
}

// A writer that has failed may hold only part of the data, so it must not replace a good file.
static bool save_WriteWriter(const ByteWriter *w, const char *path)
{
    return !w->failed && save_WriteFileSafely(w->data, w->size, path);
}

// ---- scores.bin -------------------------------------------------------------------

static int32_t save_ClampState(int32_t v, bool *damaged)
{
    // The states are ordered from PROGRESS_SEEN, the lowest, to PROGRESS_LOCKED, the highest.
    // Values outside are moved to the nearer end, and damaged is only ever raised, so one flag can
    // gather the result of a whole file.
    if (v >= PROGRESS_SEEN && v <= PROGRESS_LOCKED) return v;
    *damaged = true;
    return v < PROGRESS_SEEN ? PROGRESS_SEEN : PROGRESS_LOCKED;
}

// A record whose values cannot be a result is forgotten whole; its page
// total is recounted from the object files anyway.
static void save_CheckRecord(LevelRecord *rec, bool *damaged)
{
    if (rec->bestRank < RANK_S || rec->bestRank > RANK_D || rec->highScore < 0 || rec->bestTime < 0 ||
        rec->bestPages < 0 || rec->pagesTotal < 0) {
        // The page total describes the level and not the player's result, so a usable one outlives
        // the reset.
        int32_t pages = rec->pagesTotal < 0 ? 0 : rec->pagesTotal;
        *rec = emptyRecord;
        rec->pagesTotal = pages;
        *damaged = true;
    } else if (rec->bestTime > SAVE_NO_TIME) {
        // Only the time is capped here; rank, score and pages stay.
        rec->bestTime = SAVE_NO_TIME;
        *damaged = true;
    }
}

// Reads one block's count; a count beyond the table is read and dropped so
// that the later blocks stay in step.
static int32_t save_BlockCount(ByteReader *r, int32_t table, bool *damaged)
{
    int32_t c = 0;
    if (!bytes_ReadI32(r, &c)) return 0;
    if (c < 0) {
        *damaged = true;
        return 0;
    }
    if (c > table) *damaged = true;
    // The count is returned uncut even when it exceeds the table, so each caller must check its
    // index before storing.
    return c;
}

// Reads a count and that many states. With a table of 10 and a count of 12, the last two values
// are consumed but not stored. With merge the lower state wins, which is the one nearer
// PROGRESS_SEEN, so the file can improve an entry but not set it back.
static void save_ReadStates(ByteReader *r, int32_t *table, int32_t size, bool merge, bool *damaged)
{
    int32_t c = save_BlockCount(r, size, damaged);
    for (int32_t i = 0; i < c; i++) {
        int32_t v = 0;
        if (!bytes_ReadI32(r, &v)) return;   // a short file keeps what was there before
        if (i >= size) continue;
        v = save_ClampState(v, damaged);
        if (!merge || v < table[i]) table[i] = v;
    }
}

// Overwrites the progress tables in place with what the file holds. Entries the file does not
// reach keep their present values, so the defaults must be set before the call. The blocks carry
// no names, only counts, so the order of reads must match save_WriteScoresFile exactly.
void save_ParseScores(const uint8_t *data, size_t size, const char *path)
{
    ByteReader r = bytes_Reader(data, size);
    bool damaged = false;
    int32_t c = save_BlockCount(&r, PROGRESS_LEVELS, &damaged);
    for (int32_t i = 0; i < c && !r.failed; i++) {
        LevelRecord rec;
        bytes_ReadI32(&r, &rec.bestRank);
        bytes_ReadI32(&r, &rec.highScore);
        bytes_ReadI32(&r, &rec.bestTime);
        bytes_ReadI32(&r, &rec.bestPages);
        bytes_ReadI32(&r, &rec.pagesTotal);
        // The five reads are checked together here, so a record cut off in the middle is dropped
        // and not stored half filled.
        if (r.failed || i >= PROGRESS_LEVELS) continue;
        save_CheckRecord(&rec, &damaged);
        levelRecords[i] = rec;
    }
    // Badges earned before the read (on the Steam account) stay earned.
    save_ReadStates(&r, badgeState, BADGE_COUNT, true, &damaged);
    save_ReadStates(&r, tutorialState, PROGRESS_TUTORIALS, false, &damaged);
    save_ReadStates(&r, levelState, PROGRESS_LEVELS, false, &damaged);
    save_ReadStates(&r, easyLevelState, PROGRESS_EASY_LEVELS, false, &damaged);
    save_ReadStates(&r, galleryState, PROGRESS_GALLERY, false, &damaged);
    if (r.failed) log_Write("SAVE FILE short, the rest kept its defaults:", path);
    else if (damaged) log_Write("SAVE FILE damaged, values out of range were reset:", path);
}

// Converts the older layout: level records, badges in groups of seven, up to 16 single-byte
// states, then the gallery. It shares the tables and the clamping with save_ParseScores, but here
// badges overwrite the present state instead of merging.
void save_ParseStats(const uint8_t *data, size_t size, const char *path)
{
    ByteReader r = bytes_Reader(data, size);
    bool damaged = false;
    int32_t n = save_BlockCount(&r, PROGRESS_LEVELS, &damaged);
    for (int32_t i = 0; i < n && !r.failed; i++) {
        int32_t v[4] = {};
        for (int32_t k = 0; k < 4; k++) {
            bytes_ReadI32(&r, &v[k]);   // the low half of each 8-byte value
            bytes_Skip(&r, 4);
        }
        // Four values of 8 bytes and these 8 unused bytes make up the 40 bytes of a record.
        // Skipping them keeps the next record aligned.
        bytes_Skip(&r, 8);
        if (r.failed || i >= PROGRESS_LEVELS) continue;
        // The old record supplies no page total, so the one already in the table is carried over.
        LevelRecord rec = { v[0], v[1], v[2], v[3], levelRecords[i].pagesTotal };
        save_CheckRecord(&rec, &damaged);
        levelRecords[i] = rec;
    }
    int32_t m = 0;
    if (bytes_ReadI32(&r, &m)) {
        // Computed in 64 bits because a damaged m could overflow: 400000000 * 7 is 2800000000,
        // beyond the int32 range.
        int64_t count = m < 0 ? 0 : (int64_t)m * 7;
        if (m < 0 || count > BADGE_COUNT) damaged = true;
        for (int64_t i = 0; i < count; i++) {
            int32_t v = 0;
            if (!bytes_ReadI32(&r, &v)) break;
            if (i < BADGE_COUNT) badgeState[i] = save_ClampState(v, &damaged);
        }
    }
    int32_t k = save_BlockCount(&r, 16, &damaged);
    for (int32_t i = 0; i < k; i++) {
        uint8_t b = 0;
        if (!bytes_ReadU8(&r, &b)) break;
        // The byte is signed: 0xFF becomes -1, not 255, before it is clamped.
        int32_t v = save_ClampState((int32_t)(int8_t)b, &damaged);
        // Byte 0 belongs to the first tutorial, and bytes 1 to 15 to the levels of the same
        // number.
        if (i == 0) tutorialState[0] = v;
        else if (i <= 15) levelState[i] = v;
    }
    save_ReadStates(&r, galleryState, PROGRESS_GALLERY, false, &damaged);
    // Levels 14 to 16 end up either seen or new, whatever the file said. Level 16 has no byte in
    // the block above, so its value from before the call decides.
    for (int32_t i = 14; i <= 16; i++)
        if (levelState[i] != PROGRESS_SEEN) levelState[i] = PROGRESS_NEW;
    if (r.failed) log_Write("SAVE FILE short, the rest kept its defaults:", path);
    else if (damaged) log_Write("SAVE FILE damaged, values out of range were reset:", path);
}

static bool save_WriteScoresFile();

// 0 read, 1 missing, 2 there but unreadable (a directory, too large, no access).
static int save_Load(const char *path, uint8_t **data, size_t *size)
{
    struct stat st;
    // Only a file that does not exist counts as missing. Other errors must return 2, or
    // save_ReadScores would take an inaccessible file for a first start and write over it.
    if (stat(path, &st) != 0) return errno == ENOENT ? 1 : 2;
    if (!S_ISREG(st.st_mode)) return 2;
    return bytes_LoadFile(path, data, size, SAVE_FILE_MAX) ? 0 : 2;
}

// Loads the progress at start-up. The level records from 1 up are reset first, because the parsers
// store only what they find. Then scores.bin is read; if it is missing, stats.bin is converted; if
// that cannot be read either, a new scores.bin is written from the tables in memory.
void save_ReadScores()
{
    for (int32_t i = 1; i < PROGRESS_LEVELS; i++) {
        // The page total is kept across the reset, since it does not come from play.
        int32_t pages = levelRecords[i].pagesTotal;
        levelRecords[i] = emptyRecord;
        levelRecords[i].pagesTotal = pages;
    }
    char path[SAVE_PATH_MAX];
    if (!save_ScoresPath(path, sizeof path)) {
        log_Fatal("IO ERROR: Can't create:", saveDir);
        return;
    }
    uint8_t *data = nullptr;
    size_t size = 0;
    int got = save_Load(path, &data, &size);
    if (got == 0) {
        save_ParseScores(data, size, path);
        bytes_FreeFile(data);
        return;
    }
    if (got == 2) {
        // Not a file we can read: the defaults hold and the file is left as
        // it is; the next write replaces it, or reports why it cannot.
        log_Write("SAVE FILE unreadable, starting from the defaults:", path);
        return;
    }
    char stats[SAVE_PATH_MAX];
    if (save_Path(stats, sizeof stats, "stats.bin") && save_Load(stats, &data, &size) == 0) {
        save_ParseStats(data, size, stats);
        bytes_FreeFile(data);
        // The converted file is on the disk before the old one goes, so a
        // failed write keeps the old one for the next start.
        if (save_WriteScoresFile() && unlink(stats) != 0) {
            char code[32];
            snprintf(code, sizeof code, "%d", errno);
            log_Fatal("STATS FILE IO remove error:", code);
        }
        return;
    }
    save_WriteScores();
}

// Writes all the progress tables as counted blocks and reports whether the file was replaced.
// Failures are already logged as fatal here, so callers use the result only to decide on further
// steps.
static bool save_WriteScoresFile()
{
    char path[SAVE_PATH_MAX];
    if (!save_ScoresPath(path, sizeof path)) {
        log_Fatal("IO ERROR: Can't create:", saveDir);
        return false;
    }
    ByteWriter w;
    bytes_WriterInit(&w);
    bytes_WriteI32(&w, PROGRESS_LEVELS);
    for (int32_t i = 0; i < PROGRESS_LEVELS; i++) {
        const LevelRecord *rec = &levelRecords[i];
        bytes_WriteI32(&w, rec->bestRank);
        bytes_WriteI32(&w, rec->highScore);
        bytes_WriteI32(&w, rec->bestTime);
        bytes_WriteI32(&w, rec->bestPages);
        bytes_WriteI32(&w, rec->pagesTotal);
    }
    // The order of this array is the file format. Swapping two entries would load one table's
    // values into another without any error, as a block says how long it is but not what it is.
    struct Block { const int32_t *table; int32_t count; };
    const Block blocks[] = {
        { badgeState, BADGE_COUNT }, { tutorialState, PROGRESS_TUTORIALS }, { levelState, PROGRESS_LEVELS },
        { easyLevelState, PROGRESS_EASY_LEVELS }, { galleryState, PROGRESS_GALLERY },
    };
    for (const Block &b : blocks) {
        bytes_WriteI32(&w, b.count);
        for (int32_t i = 0; i < b.count; i++) bytes_WriteI32(&w, b.table[i]);
    }
    bool ok = save_WriteWriter(&w, path);
    if (!ok) log_Fatal("IO ERROR: Can't create:", path);
    bytes_WriterFree(&w);
    return ok;
}

void save_WriteScores() { save_WriteScoresFile(); }

// ---- The directory and the legacy checkpoint -------------------------------------------

// The legacy single checkpoint becomes the slot of its level, but never over
// a slot file that is there already: link fails where the name is taken,
// where a plain rename would replace the file silently.
static void save_ImportLegacyCheckpoint()
{
    char path[SAVE_PATH_MAX];
    if (!save_Path(path, sizeof path, "checkpoint.bin")) return;
    FILE *f = fopen(path, "rb");
    if (!f) return;
    uint8_t b[4];
    // A file shorter than four bytes leaves n at 0, which falls outside the level range, so the
    // file is removed below.
    int32_t n = 0;
    // Low byte first: 03 00 00 00 gives 3. The casts to uint32_t keep a top byte of 0x80 or more
    // from being shifted into the sign bit of an int.
    if (fread(b, 1, 4, f) == 4) n = (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
    fclose(f);
    if (n >= 1 && n <= 11) {
        char slot[SAVE_PATH_MAX];
        if (!save_SlotPath(n, 0, slot, sizeof slot)) return;
        if (link(path, slot) != 0) {
            // The usual case is a slot that exists already; the legacy file then stays where it
            // is.
            save_LogCode("CHECKPOINT FILE IO rename error:", errno);
            return;
        }
        // Until this unlink both names lead to the same file, so an interruption here loses
        // nothing.
        if (unlink(path) != 0) save_LogCode("CHECKPOINT FILE IO rename error:", errno);
        save_SyncDir(slot);
    } else if (unlink(path) != 0) {
        save_LogCode("CHECKPOINT FILE IO remove error:", errno);
    }
}

// The order matters: the directory must exist before files are touched, and the import must
// precede the scan. The scan fills each missing slot with an empty file, after which link would
// find the name taken and the legacy checkpoint could not move in.
void save_Init()
{
    if (!saveDir) save_SetDir("savedata");
    struct stat st;
    if (stat(saveDir, &st) != 0 || !S_ISDIR(st.st_mode)) {
        // EEXIST with a directory behind it means something else created it between the check and
        // mkdir, which is as good as success. After a real failure log_Fatal returns, and the
        // steps below still run.
        if (mkdir(saveDir, 0755) != 0 && !(errno == EEXIST && stat(saveDir, &st) == 0 && S_ISDIR(st.st_mode))) {
            char detail[SAVE_PATH_MAX];
            snprintf(detail, sizeof detail, "mkdir %s", saveDir);
            log_Fatal("CANT CREATE DIRECTORY:", detail);
        }
    }
    save_ImportLegacyCheckpoint();
    save_ScanCheckpoints();
}

// ---- Checkpoint slots -----------------------------------------------------------

static bool save_WriteEmptySlot(const char *path)
{
    // Reads back as -1, which equals no slot number, so the scan takes the slot as unused.
    uint8_t b[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
    return save_WriteFileSafely(b, sizeof b, path);
}

// Sets the flags for story levels by comparing only the first four bytes of each slot with its
// number; the rest is checked when the slot is loaded. A slot that cannot be opened is replaced by
// an empty one, except while a replay is watched, when nothing is written.
void save_ScanCheckpoints()
{
    for (int32_t n = 1; n < SAVE_SLOT_LEVELS; n++) {
        for (int32_t easy = 0; easy <= 1; easy++) {
            int32_t *flag = easy ? &hasEasyCheckpoint[n] : &hasCheckpoint[n];
            char path[SAVE_PATH_MAX];
            if (!save_SlotPath(n, easy, path, sizeof path)) {
                *flag = 0;
                continue;
            }
            FILE *f = fopen(path, "rb");
            if (f) {
                uint8_t b[4];
                // Stays in force when the file has fewer than four bytes, so such a slot counts as
                // empty.
                int32_t v = SAVE_SLOT_EMPTY;
                if (fread(b, 1, 4, f) == 4)
                    v = (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
                fclose(f);
                *flag = v == n ? 1 : 0;
                continue;
            }
            *flag = 0;
            if (gameState == GAME_STATE_REPLAY) continue;
            if (!save_WriteEmptySlot(path)) log_Fatal("ERROR Deleting file:", path);
        }
    }
}

// Writes the header, entity block and trailer in the order save_ParseCheckpoint expects. The
// hasCheckpoint flags are not changed here.
void save_WriteCheckpoint()
{
    // Only story levels have slots; a guest level left from the pause menu
    // starts afresh next time.
    if (gameState == GAME_STATE_REPLAY || currentLevel < 1 || currentLevel >= SAVE_SLOT_LEVELS) return;
    char path[SAVE_PATH_MAX];
    if (!save_SlotPath(currentLevel, easyMode, path, sizeof path)) {
        log_Fatal("ERROR Saving checkpoint file:", saveDir);
        return;
    }
    ByteWriter w;
    bytes_WriterInit(&w);
    bytes_WriteI32(&w, currentLevel);
    bytes_WriteI32(&w, levelStats.checkpointsUsed);
    bytes_WriteI32(&w, levelTimer);                   // int64, sign-extended
    // The high half only repeats the sign: 0 for a timer of 500, -1 for -5.
    bytes_WriteI32(&w, levelTimer < 0 ? -1 : 0);
    bytes_WriteI32(&w, checkpointScore);
    bool ok = checkpoint_WriteEntities(&w);
    bytes_WriteI32(&w, levelStats.deaths);
    bytes_WriteI32(&w, levelStats.kills);
    bytes_WriteI32(&w, levelStats.pagesFound);
    bytes_WriteI32(&w, levelStats.bestCombo);
    if (!ok || !save_WriteWriter(&w, path)) log_Fatal("ERROR Saving checkpoint file:", path);
    bytes_WriterFree(&w);
}

static void save_SlotLine(const char *why, const char *path)
{
    char detail[SAVE_PATH_MAX + 80];
    snprintf(detail, sizeof detail, "%s (%s); the level starts afresh", path, why);
    log_Write("BAD Checkpoint file:", detail);
}

// Checks the sizes, then the level, then the counters, and only then passes the entity block on.
// The level globals are set last, after every check has passed. currentLevel must already name the
// level being entered, as a slot for another level is refused.
bool save_ParseCheckpoint(const uint8_t *data, size_t size, const char *path)
{
    // The frame around the entity block is checked whole before anything is
    // taken from it, so a bad slot never half-loads a level.
    ByteReader r = bytes_Reader(data, size);
    int32_t level = 0, used = 0, timeLow = 0, timeHigh = 0, slotScore = 0, count = -1;
    bytes_ReadI32(&r, &level);
    bytes_ReadI32(&r, &used);
    bytes_ReadI32(&r, &timeLow);
    bytes_ReadI32(&r, &timeHigh);   // the reader keeps the low half
    (void)timeHigh;
    bytes_ReadI32(&r, &slotScore);
    // A copy of the reader looks ahead at the entity count. The count is part of the entity block,
    // which is read again from its start below.
    ByteReader peek = r;
    bytes_ReadI32(&peek, &count);
    const char *why = nullptr;
    int32_t deaths = 0, kills = 0, pages = 0, combo = 0;
    // 20 + 4 + 16 = 40 bytes without entities; two entities make 40 + 2 * 245 = 530.
    const size_t frame = (size_t)SAVE_SLOT_HEADER + 4 + SAVE_SLOT_TRAILER;
    // The size test must come first: size - frame is unsigned and would wrap for a shorter file.
    // The count is then compared by division, so a huge value is refused before it is multiplied.
    if (r.failed || peek.failed || size < frame) why = "too short";
    else if (level != currentLevel) why = "it holds another level";
    else if (count < 0 || (size_t)count > (size - frame) / SAVE_ENTITY_RECORD ||
             size != frame + (size_t)count * SAVE_ENTITY_RECORD)
        why = "its entity block does not fit the file";
    if (!why) {
        // Located from the end of the file: in a slot of 530 bytes the trailer starts at 514.
        ByteReader trailer = bytes_Reader(data + size - SAVE_SLOT_TRAILER, SAVE_SLOT_TRAILER);
        bytes_ReadI32(&trailer, &deaths);
        bytes_ReadI32(&trailer, &kills);
        bytes_ReadI32(&trailer, &pages);
        bytes_ReadI32(&trailer, &combo);
        if (used < 0 || timeLow < 0 || slotScore < 0 || deaths < 0 || kills < 0 || pages < 0 || combo < 0)
            why = "negative counters";
    }
    if (!why) {
        // Covers the count and the entities only, 494 bytes in a slot of 530. Bytes left over mean
        // that the entities were not read as they were written.
        ByteReader block = bytes_Reader(data + SAVE_SLOT_HEADER, size - SAVE_SLOT_HEADER - SAVE_SLOT_TRAILER);
        if (!checkpoint_ReadEntities(&block) || block.failed || bytes_Remaining(&block) != 0)
            why = "its entity block is malformed";
    }
    if (why) {
        save_SlotLine(why, path);
        return false;
    }
    currentLevel = level;
    levelStats.checkpointsUsed = used;
    levelTimer = timeLow;
    checkpointScore = slotScore;
    levelStats.deaths = deaths;
    levelStats.kills = kills;
    levelStats.pagesFound = pages;
    levelStats.bestCombo = combo;
    checkpointLoaded = 1;
    return true;
}

// Loads the slot for currentLevel and easyMode. An empty slot holds only four bytes, so it ends as
// "too short" with a log line.
bool save_ReadCheckpoint()
{
    if (gameState == GAME_STATE_REPLAY) return false;
    char path[SAVE_PATH_MAX];
    if (!save_SlotPath(currentLevel, easyMode, path, sizeof path)) return false;
    uint8_t *data = nullptr;
    size_t size = 0;
    if (save_Load(path, &data, &size) != 0) {
        save_SlotLine("cannot be read", path);
        return false;
    }
    bool ok = save_ParseCheckpoint(data, size, path);
    bytes_FreeFile(data);
    return ok;
}

int32_t saveClearCalls = 0;
int32_t saveClearLastLevel = 0;
int32_t saveClearLastEasy = 0;

// Overwrites the slot with the empty marker instead of deleting it. The call is recorded before
// the filters, so the counters also show calls that change no file. The hasCheckpoint flags are
// left alone.
void save_ClearCheckpoint(int32_t level, int32_t easy)
{
    saveClearCalls++;
    saveClearLastLevel = level;
    saveClearLastEasy = easy;
    if (gameState == GAME_STATE_REPLAY) return;
    // Guest levels and tutorials have no slot.
    if (level < 1 || level >= SAVE_SLOT_LEVELS) return;
    char path[SAVE_PATH_MAX];
    if (!save_SlotPath(level, easy ? 1 : 0, path, sizeof path) || !save_WriteEmptySlot(path))
        log_Fatal("ERROR Deleting file:", path);
}

void save_ResetClearLog()
{
    saveClearCalls = 0;
    saveClearLastLevel = 0;
    saveClearLastEasy = 0;
}

// Clears the level records and checkpoint flags in memory, then deletes scores.bin and the slots.
// The badge, tutorial, level and gallery states in memory are not touched here, so a later
// save_WriteScores would write them out again.
void save_ResetProgress()
{
    for (int32_t i = 1; i < PROGRESS_LEVELS; i++) {
        int32_t pages = levelRecords[i].pagesTotal;
        levelRecords[i] = emptyRecord;
        levelRecords[i].pagesTotal = pages;
    }
    for (int32_t i = 0; i < SAVE_SLOT_LEVELS; i++) hasCheckpoint[i] = hasEasyCheckpoint[i] = 0;
    char path[SAVE_PATH_MAX];
    if (save_ScoresPath(path, sizeof path) && unlink(path) != 0) save_LogCode("scores.bin FILE IO remove error:", errno);
    for (int32_t n = 1; n < SAVE_SLOT_LEVELS; n++) {
        for (int32_t easy = 0; easy <= 1; easy++) {
            // A file that was not there also fails to unlink, but that is logged only in debug
            // mode and the loop goes on to the remaining slots.
            if (!save_SlotPath(n, easy, path, sizeof path) || unlink(path) == 0) continue;
            char detail[SAVE_PATH_MAX + 16];
            snprintf(detail, sizeof detail, "FileNameIn: %s", path);
            log_Debug("*.bin FILE IO remove error:", detail);
        }
    }
}
