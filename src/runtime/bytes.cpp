// bytes.cpp — bounded binary reading and writing.
#include "runtime/bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Reads and writes little-endian binary data in memory and moves whole files between disk and
// memory. Readers and writers both carry a failed flag that stays set after the first error, so a
// caller can run a series of calls and check once at the end. Loading hands over a heap buffer
// that is released with bytes_FreeFile and leaves a reason behind for bytes_FailureDetail. Saving
// goes through a temporary file that is renamed over the target only once it is completely
// written.
bool bytesSyncFiles = true;
// The save loop writes through this pointer, so a replacement must keep write's contract: a count
// that may be short, or -1 with errno set.
ssize_t (*bytesWriteCall)(int fd, const void *data, size_t size) = ::write;

ByteReader bytes_Reader(const void *data, size_t size)
{
    ByteReader r;
    r.data = (const uint8_t *)data;
    // Null data counts as empty, so a read of one byte or more fails instead of dereferencing it.
    r.size = data ? size : 0;
    r.pos = 0;
    r.failed = false;
    return r;
}

size_t bytes_Remaining(const ByteReader *r) { return r->size - r->pos; }

bool bytes_ReadBytes(ByteReader *r, void *out, size_t n)
{
    // Comparing with the remaining bytes avoids pos + n, which could wrap. With size 10 and pos 8,
    // asking for 3 fails and leaves pos at 8; a later read of 1 byte then fails too.
    if (r->failed || n > r->size - r->pos) {
        r->failed = true;
        return false;
    }
    if (n) memcpy(out, r->data + r->pos, n);
    r->pos += n;
    return true;
}

bool bytes_Skip(ByteReader *r, size_t n)
{
    if (r->failed || n > r->size - r->pos) {
        r->failed = true;
        return false;
    }
    r->pos += n;
    return true;
}

bool bytes_ReadU8(ByteReader *r, uint8_t *out) { return bytes_ReadBytes(r, out, 1); }

// Assembled by shifts, so the host's byte order does not matter: bytes 01 02 00 00 give 513. On
// failure *out is left untouched.
bool bytes_ReadU32(ByteReader *r, uint32_t *out)
{
    uint8_t b[4];
    if (!bytes_ReadBytes(r, b, 4)) return false;
    *out = (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
    return true;
}

bool bytes_ReadI32(ByteReader *r, int32_t *out)
{
    uint32_t u;
    if (!bytes_ReadU32(r, &u)) return false;
    *out = (int32_t)u;
    return true;
}

bool bytes_ReadF32(ByteReader *r, float *out)
{
    uint32_t u;
    if (!bytes_ReadU32(r, &u)) return false;
    memcpy(out, &u, 4);
    return true;
}

// Why this thread's last bytes_LoadFile failed (run scratch): shown with the caller's
// line, so a refused file is told apart from a missing one.
static thread_local char loadFailure[96] = "";

const char *bytes_LoadFailure() { return loadFailure; }

static bool bytes_LoadFailed(const char *why)
{
    snprintf(loadFailure, sizeof loadFailure, "%s", why);
    return false;
}

bool bytes_LoadFile(const char *path, uint8_t **data, size_t *size, size_t maxSize)
{
    *data = nullptr;
    *size = 0;
    loadFailure[0] = 0;
    FILE *f = fopen(path, "rb");
    if (!f) return bytes_LoadFailed(errno == ENOENT ? "missing" : "cannot be opened");
    // The size is checked before anything is allocated or read, so a huge
    // or endless file (a device, a directory) costs nothing.
    struct stat st;
    if (fstat(fileno(f), &st) != 0) { fclose(f); return bytes_LoadFailed("cannot be examined"); }
    if (!S_ISREG(st.st_mode)) { fclose(f); return bytes_LoadFailed("refused: not a regular file"); }
    if (st.st_size < 0 || (unsigned long long)st.st_size > (unsigned long long)maxSize) {
        fclose(f);
        char why[96];
        snprintf(why, sizeof why, "refused: larger than %zu bytes", maxSize);
        return bytes_LoadFailed(why);
    }
    size_t len = (size_t)st.st_size;
    // malloc(0) may return null, which would make an empty file look like a lack of memory.
    uint8_t *buf = (uint8_t *)malloc(len ? len : 1);
    if (!buf) { fclose(f); return bytes_LoadFailed("no memory for it"); }
    size_t got = fread(buf, 1, len, f);
    // A file that grew while it was read is as refused as one that was too big.
    bool longer = got == len && fgetc(f) != EOF;
    fclose(f);
    if (got != len || longer) { free(buf); return bytes_LoadFailed("changed while it was read"); }
    *data = buf;
    *size = len;
    return true;
}

// The text lives in one static buffer, so it holds only until the next call. A missing file gives
// the bare path; other failures add the reason in brackets.
const char *bytes_FailureDetail(const char *path)
{
    static char detail[4096 + 128];
    if (!loadFailure[0] || strcmp(loadFailure, "missing") == 0) snprintf(detail, sizeof detail, "%s", path);
    else snprintf(detail, sizeof detail, "%s (%s)", path, loadFailure);
    return detail;
}

void bytes_FreeFile(uint8_t *data) { free(data); }

void bytes_WriterInit(ByteWriter *w)
{
    w->data = nullptr;
    w->size = 0;
    w->cap = 0;
    w->failed = false;
}

void bytes_WriterFree(ByteWriter *w)
{
    free(w->data);
    bytes_WriterInit(w);
}

void bytes_WriteBytes(ByteWriter *w, const void *p, size_t n)
{
    if (w->failed || n == 0) return;
    if (n > w->cap - w->size) {
        // Doubles until the data fits: with cap 256, size 250 and n 300, 512 leaves only 262 free,
        // so cap becomes 1024.
        size_t cap = w->cap ? w->cap : 256;
        while (cap - w->size < n) {
            if (cap > SIZE_MAX / 2) { w->failed = true; return; }
            cap *= 2;
        }
        uint8_t *grown = (uint8_t *)realloc(w->data, cap);
        // The old block survives a failed realloc and stays in w->data for bytes_WriterFree.
        if (!grown) { w->failed = true; return; }
        w->data = grown;
        w->cap = cap;
    }
    memcpy(w->data + w->size, p, n);
    w->size += n;
}

void bytes_WriteU8(ByteWriter *w, uint8_t v) { bytes_WriteBytes(w, &v, 1); }

void bytes_WriteU32(ByteWriter *w, uint32_t v)
{
    uint8_t b[4] = { (uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24) };
    bytes_WriteBytes(w, b, 4);
}

void bytes_WriteI32(ByteWriter *w, int32_t v) { bytes_WriteU32(w, (uint32_t)v); }

void bytes_WriteF32(ByteWriter *w, float v)
{
    uint32_t u;
    memcpy(&u, &v, 4);
    bytes_WriteU32(w, u);
}

// fsync of the directory that holds path, so a rename into it is on disk.
static bool bytes_SyncDirectory(const char *path)
{
    char dir[4096];
    const char *slash = strrchr(path, '/');
    if (!slash) snprintf(dir, sizeof dir, ".");
    else if (slash == path) snprintf(dir, sizeof dir, "/");
    else if ((size_t)(slash - path) < sizeof dir) snprintf(dir, sizeof dir, "%.*s", (int)(slash - path), path);
    else return false;
    int fd = open(dir, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0 || errno == EINVAL;   // some file systems cannot sync a directory
    close(fd);
    return ok;
}

bool bytes_SaveBuffer(const void *data, size_t size, const char *path)
{
    char tmp[4096];
    // A truncated name is refused, since it would denote another file. The suffix keeps the
    // temporary file in the target's directory, which the rename needs to replace it in one step.
    if (snprintf(tmp, sizeof tmp, "%s.tmp", path) >= (int)sizeof tmp) return false;
    // A temporary file left by a write that was killed is removed first; the
    // exclusive create then never follows a link someone put in its place.
    if (unlink(tmp) != 0 && errno != ENOENT) return false;
    int fd = open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    const uint8_t *p = (const uint8_t *)data;
    size_t left = size;
    while (ok && left > 0) {
        ssize_t n = bytesWriteCall(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, or the loop might never end.
        if (n <= 0) ok = false;
        else { p += n; left -= (size_t)n; }
    }
    // Contents are synced before the rename, so the final name does not reach disk ahead of its
    // data.
    if (ok && bytesSyncFiles && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(tmp, path) != 0) ok = false;
    // On failure the previous file at path is still intact. The directory sync's result is ignored
    // because the new file is already in place.
    if (!ok) unlink(tmp);
    else if (bytesSyncFiles) bytes_SyncDirectory(path);
    return ok;
}

bool bytes_SaveFile(const ByteWriter *w, const char *path)
{
    // A writer that failed lacks some of its data, so it must not replace a good file.
    if (w->failed) return false;
    return bytes_SaveBuffer(w->data, w->size, path);
}
