// Fuzz target: config.txt through the settings reader (from a scratch file,
// as the game reads it), then the writer, whose output must read back to
// the same whole-number settings.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/log.h"

namespace {

std::string inPath, outPath;

bool Setup()
{
    logFilePath = "/dev/null";
    bytesSyncFiles = false;
    inPath = "/tmp/qg_fuzz_config_in_" + std::to_string(getpid()) + ".txt";
    outPath = "/tmp/qg_fuzz_config_out_" + std::to_string(getpid()) + ".txt";
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = Setup();
    if (!ready) return 0;
    if (!bytes_SaveBuffer(data, size, inPath.c_str())) return 0;
    config_Reset();
    configFilePath = inPath.c_str();
    config_Read();

    // What the reader kept must survive a write and a second read.
    int32_t keptDelay = WAIT_TIME_DELAY, keptX = SCREEN_X, keptRumble = DO_RUMBLE;
    configFilePath = outPath.c_str();
    config_Write();
    config_Reset();
    config_Read();
    if (WAIT_TIME_DELAY != keptDelay || SCREEN_X != keptX || DO_RUMBLE != keptRumble) abort();
    configFilePath = "config.txt";
    return 0;
}
