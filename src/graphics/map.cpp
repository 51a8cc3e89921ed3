// map.cpp — map files, the two tile layers and the spike shapes.
#include "graphics/map.h"

#include <cstdio>
#include <cstdlib>

#include "gameplay/level.h"
#include "gameplay/tutorial.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/log.h"

// Level state.
int32_t  mapWidth = 0, mapHeight = 0;
int32_t *mapLogic = nullptr;
int32_t *mapGraphic = nullptr;

// Spike pictures sit at the first stain level (101..156) and keep their
// shape at the three darker levels; everything else has shape 0.
const int32_t spikeShape[SPIKE_SHAPE_COUNT] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  6,  6,  6,  6,  6,  6,  6,  8,  8,  8,  8,  8,  8,  8,  2,  2,  2,  2,  2,
     2,  2,  4,  4,  4,  4,  4,  4,  4, 10,  9, 11, 12,  4,  5,  6,  6,  7,  8,  4,
     3,  2,  2,  1,  8,  6,  6,  6,  8,  8,  8,  2,  2,  2,  4,  4,  4,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  6,  6,  6,  6,  6,  6,  6,  8,  8,  8,  8,  8,  8,  8,  2,  2,  2,  2,  2,
     2,  2,  4,  4,  4,  4,  4,  4,  4, 10,  9, 11, 12,  4,  5,  6,  6,  7,  8,  4,
     3,  2,  2,  1,  8,  6,  6,  6,  8,  8,  8,  2,  2,  2,  4,  4,  4,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  6,  6,  6,  6,  6,  6,  6,  8,  8,  8,  8,  8,  8,  8,  2,  2,  2,  2,  2,
     2,  2,  4,  4,  4,  4,  4,  4,  4, 10,  9, 11, 12,  4,  5,  6,  6,  7,  8,  4,
     3,  2,  2,  1,  8,  6,  6,  6,  8,  8,  8,  2,  2,  2,  4,  4,  4,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  6,  6,  6,  6,  6,  6,  6,  8,  8,  8,  8,  8,  8,  8,  2,  2,  2,  2,  2,
     2,  2,  4,  4,  4,  4,  4,  4,  4, 10,  9, 11, 12,  4,  5,  6,  6,  7,  8,  4,
     3,  2,  2,  1,  8,  6,  6,  6,  8,  8,  8,  2,  2,  2,  4,  4,  4,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,
};

// The largest map file worth reading: a 4096 x 4096 map of one-cell runs in
// both layers, with room to spare for empty runs.
static const size_t MAP_FILE_MAX = (size_t)160 << 20;

void map_Path(int32_t level, char *out, size_t outSize)
{
    const char *pattern = "Content/Maps/mapData%d.bin";
    if (tutorialMode) pattern = "Content/Maps/tutmapData%d.bin";
    else if (easyMode) pattern = "Content/Maps/easymapData%d.bin";
    snprintf(out, outSize, pattern, (int)level);
}

void map_Free()
{
    free(mapLogic);
    free(mapGraphic);
    mapLogic = nullptr;
    mapGraphic = nullptr;
    mapWidth = 0;
    mapHeight = 0;
}

// One layer of (count, value) runs. Cells past the layer's end are not
// written; a file that ends early stops the layer. Returns the position
// reached, which equals cells exactly for a sound layer.
static int64_t map_ReadLayer(ByteReader *r, int32_t *layer, int64_t cells)
{
    int64_t p = 0;
    while (p < cells) {
        uint8_t count, value;
        if (!bytes_ReadU8(r, &count) || !bytes_ReadU8(r, &value)) break;
        for (int64_t i = p; i < p + count && i < cells; i++) layer[i] = value;
        p += count;
    }
    return p;
}

bool map_Parse(const uint8_t *data, size_t size, int32_t level, const char *path)
{
    map_Free();
    char detail[1280];
    ByteReader r = bytes_Reader(data, size);
    int32_t w = 0, h = 0;
    if (!bytes_ReadI32(&r, &w) || !bytes_ReadI32(&r, &h)) {
        snprintf(detail, sizeof detail, "Header ERROR lv:%d %s", (int)level, path);
        log_Fatal("LEVEL LOAD", detail);
        return false;
    }
    if (w < 1 || w > MAP_MAX_SIDE || h < 1 || h > MAP_MAX_SIDE) {
        snprintf(detail, sizeof detail, "Size ERROR lv:%d x:%d y:%d %s", (int)level, (int)w, (int)h, path);
        log_Fatal("LEVEL LOAD", detail);
        return false;
    }
    // Both sides are at most 4096, so the product fits easily; zero-filled
    // so that cells a short file never reaches read as empty.
    int64_t cells = (int64_t)w * (int64_t)h;
    mapLogic = (int32_t *)calloc((size_t)cells, sizeof(int32_t));
    mapGraphic = (int32_t *)calloc((size_t)cells, sizeof(int32_t));
    if (!mapLogic || !mapGraphic) {
        map_Free();
        snprintf(detail, sizeof detail, "Out of memory lv:%d x:%d y:%d %s", (int)level, (int)w, (int)h, path);
        log_Fatal("LEVEL LOAD", detail);
        return false;
    }
    mapWidth = w;
    mapHeight = h;

    bool ok = true;
    int64_t p = map_ReadLayer(&r, mapLogic, cells);
    if (p != cells) {
        snprintf(detail, sizeof detail, "Logic ERROR lv:%d pos:%lld x:%d y%d", (int)level, (long long)p, (int)w, (int)h);
        log_Fatal("LEVEL LOAD", detail);
        ok = false;
    }
    p = map_ReadLayer(&r, mapGraphic, cells);
    if (p != cells) {
        snprintf(detail, sizeof detail, "Graphic ERROR lv:%d pos:%lld x:%d y%d", (int)level, (long long)p, (int)w, (int)h);
        log_Fatal("LEVEL LOAD", detail);
        ok = false;
    }
    return ok;
}

void map_Load(int32_t level)
{
    map_Free();
    char path[256];
    map_Path(level, path, sizeof path);
    // A lesson starts from its set-up with every new load of its map.
    if (tutorialMode) tut_Reset();
    uint8_t *data = nullptr;
    size_t size = 0;
    if (!bytes_LoadFile(path, &data, &size, MAP_FILE_MAX)) {
        log_Fatal("Could not open file", bytes_FailureDetail(path));
        return;
    }
    map_Parse(data, size, level, path);
    bytes_FreeFile(data);
}

int32_t *map_GraphicCell(int32_t cx, int32_t cy)
{
    if (!mapGraphic || !map_CellInside(cx, cy)) return nullptr;
    return &mapGraphic[(int64_t)cy * mapWidth + cx];
}
