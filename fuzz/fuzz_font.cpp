// Fuzz target: font metrics files through the metrics reader, then a
// measurement of every byte value so any table it kept is walked.
#include <cstddef>
#include <cstdint>

#include "graphics/font.h"
#include "runtime/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    logFilePath = "/dev/null";
    if (font_ParseMetrics(FONT_BOLD, data, size, "fuzz.data")) {
        char text[257];
        for (int i = 0; i < 256; i++) text[i] = (char)(i == 0 ? 1 : i);
        text[256] = 0;
        font_MeasureText(text, 1.0f);
    }
    font_FreeTables(FONT_BOLD);
    return 0;
}
