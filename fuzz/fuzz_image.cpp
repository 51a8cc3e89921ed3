// Fuzz target: pictures through the game's decoding path with its size
// checks and the shrink to the texture limit. A PNG signature picks the PNG
// decoder, anything else is read as a JPEG, as a file name would choose.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/image.h"
#include "runtime/config.h"
#include "runtime/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    logFilePath = "/dev/null";
    // Small enough that every accepted input decodes in milliseconds; the
    // checks are the same at any limit.
    imageMaxSide = 2048;
    static const uint8_t pngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    bool png = size >= 8 && memcmp(data, pngSignature, 8) == 0;
    // The last byte chooses a texture limit, so the shrink runs too.
    static const int32_t limits[4] = { 4096, 256, 33, 0 };
    MAX_TEXTURE_SIZE = limits[size ? data[size - 1] & 3 : 0];
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, uw = 0, uh = 0;
    int32_t status = image_Decode(data, size, png ? "fuzz.png" : "fuzz.jpg", &pixels, &w, &h, &uw, &uh);
    if (status == 0) {
        if (!pixels || w < 1 || h < 1 || uw < 1 || uh < 1 || uw > w || uh > h) abort();
        // Touch the last pixel: the buffer must hold what was claimed.
        volatile uint8_t last = pixels[(size_t)uw * (size_t)uh * 4 - 1];
        (void)last;
    } else if (pixels) {
        abort();
    }
    free(pixels);
    MAX_TEXTURE_SIZE = 4096;
    return 0;
}
