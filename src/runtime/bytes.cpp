// bytes.cpp — bounded binary reading and writing.
#include "runtime/bytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

ByteReader bytes_Reader(const void *data, size_t size)
{
    ByteReader r;
    r.data = (const uint8_t *)data;
    r.size = data ? size : 0;
    r.pos = 0;
    r.failed = false;
    return r;
}

size_t bytes_Remaining(const ByteReader *r) { return r->size - r->pos; }

bool bytes_ReadBytes(ByteReader *r, void *out, size_t n)
{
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

bool bytes_LoadFile(const char *path, uint8_t **data, size_t *size, size_t maxSize)
{
    *data = nullptr;
    *size = 0;
    FILE *f = fopen(path, "rb");
    if (!f) return false;
    if (fseek(f, 0, SEEK_END) != 0) { fclose(f); return false; }
    long len = ftell(f);
    if (len < 0 || (unsigned long)len > maxSize || fseek(f, 0, SEEK_SET) != 0) { fclose(f); return false; }
    uint8_t *buf = (uint8_t *)malloc(len ? (size_t)len : 1);
    if (!buf) { fclose(f); return false; }
    size_t got = fread(buf, 1, (size_t)len, f);
    fclose(f);
    if (got != (size_t)len) { free(buf); return false; }
    *data = buf;
    *size = (size_t)len;
    return true;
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
        size_t cap = w->cap ? w->cap : 256;
        while (cap - w->size < n) {
            if (cap > SIZE_MAX / 2) { w->failed = true; return; }
            cap *= 2;
        }
        uint8_t *grown = (uint8_t *)realloc(w->data, cap);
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

bool bytes_SaveBuffer(const void *data, size_t size, const char *path)
{
    char tmp[4096];
    if (snprintf(tmp, sizeof tmp, "%s.tmp", path) >= (int)sizeof tmp) return false;
    FILE *f = fopen(tmp, "wb");
    if (!f) return false;
    bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    if (fclose(f) != 0) ok = false;
    if (ok && rename(tmp, path) != 0) ok = false;
    if (!ok) remove(tmp);
    return ok;
}

bool bytes_SaveFile(const ByteWriter *w, const char *path)
{
    if (w->failed) return false;
    return bytes_SaveBuffer(w->data, w->size, path);
}
