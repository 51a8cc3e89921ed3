// vidplay_testing.h — switches for tests of what plays videos.
#pragma once
#include <cstdint>

// While on, every frame is due at once: each vid_FrameDue answers true, so a
// caller that decodes once per drawn frame walks the video frame by frame.
void vid_SetFrameByFrame(bool on);
// Samples of sound the open videos have queued for the audio device (all
// videos, since start); lets tests see the track was decoded.
int64_t vid_QueuedAudioSamples();
// Videos opened and not yet closed.
int32_t vid_OpenCount();
