// Fuzz target: frameData.bin through the frame parser and its check of the
// fixed frame numbers, then every parsed frame looked up and numbered.
#include <cstddef>
#include <cstdint>

#include "graphics/frames.h"
#include "runtime/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    logFilePath = "/dev/null";
    if (frames_ParseChecked(data, size, "fuzz.bin")) {
        frames_BuildLists(2048, 1024, false);
        uint32_t sum = 0;   // fuzzed durations: unsigned, so their sum wraps instead of overflowing
        for (int t = 0; t < FR_MAX_TYPES; t++)
            for (int a = 0; a < AN_ACTION_MAX; a++)
                for (int f = 0; f <= frameCounts[t * AN_ACTION_MAX + a]; f++) {
                    const SpriteFrame *sf = frames_Get(t, a, f);
                    if (sf) sum += (uint32_t)sf->duration + (uint32_t)frames_List(t, a, f, f & 1);
                }
        (void)sum;
    }
    frames_ReleaseTables(false);
    return 0;
}
