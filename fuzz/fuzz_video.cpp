// Fuzz target: video files through the video runtime's open, frame count
// and the decoding of the first few frames into the game's frame buffer
// (from a scratch file, as the game opens its videos).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/vidplay.h"
#include "platform/vidplay_testing.h"
#include "runtime/bytes.h"
#include "runtime/log.h"

namespace {

enum { W = 320, H = 180, PITCH = W * 4, BYTES = PITCH * H };
uint8_t frame[BYTES];
std::string path;

bool Setup()
{
    logFilePath = "/dev/null";
    bytesSyncFiles = false;
    path = "/tmp/qg_fuzz_video_" + std::to_string(getpid()) + ".bik";
    vid_SetFrameByFrame(true);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = Setup();
    if (!ready || !bytes_SaveBuffer(data, size, path.c_str())) return 0;
    VidPlay *v = vid_Open(path.c_str());
    if (v) {
        int32_t count = vid_FrameCount(v);
        if (count < 0) abort();
        for (int i = 0; i < 3 && i < count; i++) {
            if (!vid_DecodeFrame(v, frame, W, H, PITCH, BYTES)) break;
            if (vid_CurrentFrame(v) > count) abort();
        }
        vid_Close(v);
    }
    return 0;
}
