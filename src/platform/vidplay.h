// vidplay.h — our own small video runtime: opens a video file of any
// container and codec the decoding libraries know, says how many frames it
// has, which one is current and when the next is due (on the video's own
// rate, through the clock seam), decodes frames into a 32-bit RGBA buffer and
// plays the first sound track through the audio device. One thread: the
// caller's; the audio device pulls from a queue that this module fills.
#pragma once
#include <cstdint>

struct VidPlay;

enum {
    VID_FULL_VOLUME = 32768,
    VID_FILE_MAX    = 64 << 20,   // larger video files are refused unread (the longest cut scene is under 1 MB)
};

VidPlay *vid_Open(const char *path);     // null when the file cannot be opened or holds no video
void     vid_Close(VidPlay *v);          // stops its sound and frees everything; null is ignored
int32_t  vid_FrameCount(const VidPlay *v);
int32_t  vid_CurrentFrame(const VidPlay *v);   // frames decoded so far, 0 after opening
int32_t  vid_Width(const VidPlay *v);
int32_t  vid_Height(const VidPlay *v);
bool     vid_FrameDue(VidPlay *v);       // the next frame's time has come (the first is due at once)
// Decodes the next frame into dst (width x height RGBA, pitch bytes a line),
// scaled to that size whatever the file's own; advances the current frame.
// False when no frame is left or dst does not hold width x height.
bool     vid_DecodeFrame(VidPlay *v, uint8_t *dst, int32_t width, int32_t height, int32_t pitch, int32_t dstBytes);
void     vid_SetVolume(VidPlay *v, int32_t track, int32_t volume);   // 0..VID_FULL_VOLUME; only track 0 exists
int32_t  vid_Volume(const VidPlay *v, int32_t track);                // as last set, -1 for a track not there
bool     vid_HasSound(const VidPlay *v);
void     vid_Shutdown();                 // closes the audio device (at program end)
