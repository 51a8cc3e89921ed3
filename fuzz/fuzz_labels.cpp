// Fuzz target: label files through the label parser, then a draw of every
// kept label through the recording seam from a camera at each label.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/camera.h"
#include "graphics/labels.h"
#include "runtime/log.h"

static void ignore(const LabelDraw *) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    logFilePath = "/dev/null";
    static LabelGrid grid;
    labels_Parse(data, size, "fuzz.bin", &grid);
    labelRecorder = ignore;
    if (grid.cells) memcpy(labelGrid, grid.cells, sizeof labelGrid);
    else memset(labelGrid, 0, sizeof labelGrid);
    for (int32_t i = 0; i < grid.count && i < 64; i++) {
        const LabelNode &n = grid.nodes[i];
        // Every node is a known picture inside the grid.
        if (n.type < 0 || n.type >= LABEL_TYPES || n.x < 0 || n.x > LABEL_POS_MAX || n.y < 0 || n.y > LABEL_POS_MAX)
            __builtin_trap();
        cameraX = (float)n.x;
        cameraY = (float)n.y;
        labels_Draw(0, 0);
    }
    memset(labelGrid, 0, sizeof labelGrid);
    labels_FreeGrid(&grid);
    return 0;
}
