// Fuzz target: sound banks (both kinds) through the bank reader, and a parsed
// bank written back must read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/soundrt.h"
#include "runtime/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SrtBankData *bank = (SrtBankData *)malloc(sizeof(SrtBankData));
    const char *why = nullptr;
    if (!srt_ParseBank(data, size, bank, &why)) {
        if (!why) abort();
        return 0;
    }
    ByteWriter w;
    bytes_WriterInit(&w);
    srt_WriteBank(&w, bank);
    if (w.failed || w.size != size || memcmp(w.data, data, size) != 0) abort();
    bytes_WriterFree(&w);
    return 0;
}
