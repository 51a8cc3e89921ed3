// Fuzz target: object files through the parser, then built into a level's
// world like a level start does, and a few act passes of the level
// machinery run on it (switches, timers, sensors and relays signalling
// whatever the file wires them to; doors, platforms and saws moving).
#include <cstddef>
#include <cstdint>

#include "gameplay/door.h"
#include "gameplay/goal.h"
#include "gameplay/level.h"
#include "gameplay/platform.h"
#include "gameplay/saw.h"
#include "gameplay/sensor.h"
#include "gameplay/slidedoor.h"
#include "gameplay/switch.h"
#include "gameplay/timer.h"
#include "gameplay/world.h"
#include "runtime/game.h"
#include "runtime/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    logFilePath = "/dev/null";
    static bool registered = false;
    if (!registered) {
        switch_Register();
        timer_Register();
        sensor_Register();
        platform_Register();
        saw_Register();
        goal_Register();
        door_Register();
        slideDoor_Register();
        registered = true;
    }
    tutorialMode = 0;
    easyMode = 0;
    ObjectRecord *records = nullptr;
    int32_t count = 0;
    if (objects_Parse(data, size, "fuzz.bin", &records, &count)) {
        objectRecords[1] = records;
        objectCounts[1] = count;
        level_SpawnObjects(1);
        // Devices start signalled, so every wiring is walked at once.
        for (int32_t i = 0; i < entityCount; i++) entityArray[i].moveY ^= 1;
        for (int step = 0; step < 8; step++) entities_Update();
        objectRecords[1] = nullptr;
        objectCounts[1] = 0;
        level_SpawnObjects(0);   // releases the world (slot 0 has no records)
    }
    objects_FreeTable(records, count);
    return 0;
}
