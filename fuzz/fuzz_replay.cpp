// Fuzzes the playback file reader and the packed-stream decoder: the input
// is taken once as a playback file image and once as a bare packed stream
// (the form replays take on the Steam service), and each is decoded. A
// decoded run is packed and decoded again and must come back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/log.h"
#include "runtime/replay.h"

namespace {

uint8_t *firstRun;   // a copy of the first decoding, for the round trip

bool Setup()
{
    logFilePath = "/dev/null";
    firstRun = (uint8_t *)malloc(1 << 16);
    return replay_Alloc() && firstRun;
}

void DecodeAndRoundTrip()
{
    replay_Decode();
    if (replayFrames < 0 || replayFrames > REPLAY_RAW_SIZE) abort();
    if (replayFrames > (1 << 16)) return;   // keep the check cheap
    int32_t frames = replayFrames;
    memcpy(firstRun, replayRaw, (size_t)frames);
    replay_Encode();
    replay_Decode();
    if (replayFrames != frames || memcmp(firstRun, replayRaw, (size_t)frames) != 0) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = Setup();
    if (!ready) return 0;

    replayPackedLast = -1;
    if (replay_LoadImage(data, size, "fuzz")) DecodeAndRoundTrip();

    size_t n = size < (size_t)REPLAY_PACKED_SIZE ? size : (size_t)REPLAY_PACKED_SIZE;
    // An empty input may come without a buffer (data null): copy nothing.
    if (n > 0) memcpy(replayPacked, data, n);
    replayPackedLast = (int32_t)n - 1;
    DecodeAndRoundTrip();
    return 0;
}
