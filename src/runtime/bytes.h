// bytes.h — the one reader for binary content and save files, and its
// mirror writer. Every read reports failure instead of passing the end of
// its buffer; once a read fails the reader stays failed, so a loader can
// check once after a group of reads. Little-endian throughout.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

struct ByteReader {
    const uint8_t *data;
    size_t size;
    size_t pos;
    bool   failed;
};

ByteReader bytes_Reader(const void *data, size_t size);
bool bytes_ReadU8(ByteReader *r, uint8_t *out);
bool bytes_ReadI32(ByteReader *r, int32_t *out);
bool bytes_ReadU32(ByteReader *r, uint32_t *out);
bool bytes_ReadF32(ByteReader *r, float *out);
bool bytes_ReadBytes(ByteReader *r, void *out, size_t n);
bool bytes_Skip(ByteReader *r, size_t n);
size_t bytes_Remaining(const ByteReader *r);

// Reads a whole file into a heap block (free with bytes_FreeFile). Returns
// false when the file is missing, unreadable, not a regular file or larger
// than maxSize (refused before anything is read).
bool bytes_LoadFile(const char *path, uint8_t **data, size_t *size, size_t maxSize);
const char *bytes_LoadFailure();                 // why the last bytes_LoadFile failed ("missing", "refused: ...")
const char *bytes_FailureDetail(const char *path); // path, plus the reason when the file was there but refused
void bytes_FreeFile(uint8_t *data);

// The writer grows its own heap block; used by the content generator, test
// fixtures and save files. A failed allocation marks it failed.
struct ByteWriter {
    uint8_t *data;
    size_t size;
    size_t cap;
    bool   failed;
};

void bytes_WriterInit(ByteWriter *w);
void bytes_WriterFree(ByteWriter *w);
void bytes_WriteU8(ByteWriter *w, uint8_t v);
void bytes_WriteI32(ByteWriter *w, int32_t v);
void bytes_WriteU32(ByteWriter *w, uint32_t v);
void bytes_WriteF32(ByteWriter *w, float v);
void bytes_WriteBytes(ByteWriter *w, const void *p, size_t n);
// Writes the buffer to path through a temporary file ("<path>.tmp", a stale
// one removed first), synced to disk with its directory and renamed into
// place; false when any write, the sync, the close or the rename fails (the
// old file stays whole, the temporary one is removed).
bool bytes_SaveFile(const ByteWriter *w, const char *path);
// The write(2) that bytes_SaveBuffer calls (run state); tests swap it to fail
// a write part-way, as a full disk or a killed writer would.
extern ssize_t (*bytesWriteCall)(int fd, const void *data, size_t size);
extern bool bytesSyncFiles;   // fsync before the rename (run state); only tests and tools that write many files turn it off
bool bytes_SaveBuffer(const void *data, size_t size, const char *path);
