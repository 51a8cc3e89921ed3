// Fuzz target: a playback file read from the save directory by the replay
// loader, then decoded as the replay debug key does.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/bytes.h"
#include "runtime/log.h"
#include "runtime/replay.h"

namespace {

std::string dir, file;

bool Setup()
{
    logFilePath = "/dev/null";
    bytesSyncFiles = false;
    dir = "/tmp/qg_fuzz_replay_" + std::to_string(getpid());
    file = dir + "/playback.rpy";
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    saveDir = dir.c_str();
    return replay_Alloc();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = Setup();
    if (!ready || !bytes_SaveBuffer(data, size, file.c_str())) return 0;
    replayLevel = 0;
    replayPackedLast = -1;
    if (replay_Load()) {
        if (replayLevel < 1 || replayLevel > 16 || replayPackedLast >= REPLAY_PACKED_SIZE) abort();
        replay_Decode();
        if (replayFrames < 0 || replayFrames > REPLAY_RAW_SIZE) abort();
    }
    return 0;
}
