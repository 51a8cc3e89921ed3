// Fuzz target: object files through the parser, then built into a level's
// world like a level start does.
#include <cstddef>
#include <cstdint>

#include "gameplay/level.h"
#include "runtime/game.h"
#include "runtime/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    logFilePath = "/dev/null";
    tutorialMode = 0;
    easyMode = 0;
    ObjectRecord *records = nullptr;
    int32_t count = 0;
    if (objects_Parse(data, size, "fuzz.bin", &records, &count)) {
        objectRecords[1] = records;
        objectCounts[1] = count;
        level_SpawnObjects(1);
        objectRecords[1] = nullptr;
        objectCounts[1] = 0;
        level_SpawnObjects(0);   // releases the world (slot 0 has no records)
    }
    objects_FreeTable(records, count);
    return 0;
}
