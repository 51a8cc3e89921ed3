// Fuzzes the checkpoint entity block: the input is read into the checkpoint
// array of a small built world (heroine, shambler, saw on a three-point path,
// page). A block the reader takes must leave every link inside the world and
// every checked field in range, and the world restored from it must hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gameplay/checkpoint.h"
#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "runtime/bytes.h"
#include "runtime/log.h"

namespace {

enum { N = 4 };
Entity live[N], snapshot[N], checkpoint[N];
int32_t path[3] = { 100, 200, 300 };

void Build()
{
    memset(live, 0, sizeof live);
    const int32_t types[N] = { OBJ_GIRL, OBJ_SHAMBLER, OBJ_SAW, OBJ_PAGE };
    grid_Clear();
    for (int32_t i = 0; i < N; i++) {
        Entity *e = &live[i];
        e->id = i;
        e->type = types[i];
        e->x = 100.0f + 200.0f * (float)i;
        e->y = 600.0f;
        e->health = 100;
        e->action = 1;
        grid_Relink(e);
        entity_PushList(e);
    }
    live[2].pathX = live[2].pathY = path;
    live[2].pathCount = 3;
    memcpy(snapshot, live, sizeof live);
    memcpy(checkpoint, live, sizeof live);
    entityArray = live;
    entityArraySnapshot = snapshot;
    entityArrayCheckpoint = checkpoint;
    entityCount = N;
    girl = &live[0];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    logFilePath = "/dev/null";
    Build();
    ByteReader r = bytes_Reader(data, size);
    if (!checkpoint_ReadEntities(&r)) {
        if (memcmp(checkpoint, live, sizeof live) != 0) abort();   // a refused block changes nothing
        return 0;
    }
    for (int32_t i = 0; i < N; i++) {
        const Entity &e = checkpoint[i];
        const Entity *links[] = { e.refBody, e.platform };
        for (const Entity *p : links)
            if (p && (p < live || p >= live + N)) abort();
        if (e.id != i || e.type != live[i].type || e.facing < 0 || e.facing > 1 || e.pathIndex < 0 ||
            e.pathIndex >= (live[i].pathCount > 0 ? live[i].pathCount : 1) || e.impalingSaw)
            abort();
    }
    level_RestoreCheckpoint();
    return 0;
}
