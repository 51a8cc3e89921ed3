// Fuzz target: map files through the layer parser.
#include <cstddef>
#include <cstdint>

#include "graphics/map.h"
#include "runtime/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    logFilePath = "/dev/null";
    if (map_Parse(data, size, 1, "fuzz.bin")) {
        // A sound map answers every cell, inside and around it.
        for (int32_t y = -1; y <= mapHeight; y += mapHeight > 64 ? mapHeight / 16 + 1 : 1) {
            for (int32_t x = -1; x <= mapWidth; x += mapWidth > 64 ? mapWidth / 16 + 1 : 1) map_LogicAt(x, y);
        }
    }
    map_Free();
    return 0;
}
