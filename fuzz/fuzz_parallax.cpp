// Fuzz target: parallax element tables (and, for inputs that parse as one,
// atlases) through their readers, then a few frames of motion and placement
// of every element kept.
#include <cstddef>
#include <cstdint>

#include "graphics/parallax.h"
#include "runtime/bytes.h"
#include "runtime/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    logFilePath = "/dev/null";
    // The input may be an atlas too; otherwise a small fixed one serves.
    if (!parallax_ParseAtlas(data, size, "fuzz.bin")) {
        const ParallaxPiece pieces[3] = { { 0, 0, 0, 0, 427, 240 }, { -24, -24, 80, 240, 16, 16 }, { 9, 9, 0, 0, 1, 1 } };
        ByteWriter w;
        bytes_WriterInit(&w);
        parallax_WriteAtlas(&w, pieces, 3);
        parallax_ParseAtlas(w.data, w.size, "atlas.bin");
        bytes_WriterFree(&w);
    }
    static ParallaxElement elements[PARALLAX_MAX_ELEMENTS];
    static float xy[PARALLAX_MAX_COPIES * 2];
    int32_t count = 0;
    if (parallax_ParseTable(data, size, "fuzz.bin", elements, &count)) {
        for (int32_t i = 0; i < count; i++) {
            ParallaxMotion m{};
            for (int32_t f = 0; f < 4; f++) {
                parallax_StepSway(&elements[i], &m);
                (void)parallax_Alpha(&elements[i], &m);
                parallax_StepFade(&elements[i], &m);
                parallax_Place(&elements[i], &parallaxPieces[elements[i].piece], &m, 1.0e6f, -1.0e6f,
                               f * 100000, -f * 77777, xy, PARALLAX_MAX_COPIES);
            }
        }
    }
    return 0;
}
