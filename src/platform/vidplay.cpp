// vidplay.cpp — the video runtime on the FFmpeg decoding libraries and SDL's
// audio. A video is decoded on demand, one frame per vid_DecodeFrame; the
// sound packets met while reading towards the next picture are decoded,
// resampled to the device's format, scaled by the track volume and queued on
// the one audio device, which plays them at its own pace.
#include "platform/vidplay.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/vidplay_testing.h"
#include "runtime/log.h"
#include "runtime/sysclock.h"

enum {
    VID_AUDIO_RATE     = 48000,
    VID_AUDIO_CHANNELS = 2,
};

struct VidPlay {
    AVFormatContext *fmt;
    AVCodecContext  *vdec;
    AVCodecContext  *adec;
    int              vstream;
    int              astream;
    AVPacket        *pkt;
    AVFrame         *frame;       // the decoded picture
    AVFrame         *aframe;      // the decoded sound
    AVFrame         *scaled;      // the picture in RGBA at the caller's size
    SwsContext      *sws;
    SwrContext      *swr;
    int16_t         *mix;         // resampled sound awaiting the queue
    int32_t          mixCapacity; // in sample frames
    int32_t          frameCount;
    int32_t          current;     // frames decoded so far
    int64_t          rateNum;     // frames per second as a fraction
    int64_t          rateDen;
    uint32_t         startTicks;  // clock at the first frame
    int32_t          volume;      // track 0, 0..VID_FULL_VOLUME
    bool             readEnded;   // the file has no more packets
    bool             videoEnded;  // the picture decoder has given its last frame
};

// Run state: the audio device, opened at the first video with sound and
// kept; switches for tests.
static SDL_AudioDeviceID vidAudioDev = 0;
static bool vidAudioTried = false;
static bool vidFrameByFrame = false;
static int64_t vidQueuedSamples = 0;
static int32_t vidOpenCount = 0;

void vid_SetFrameByFrame(bool on) { vidFrameByFrame = on; }
int64_t vid_QueuedAudioSamples() { return vidQueuedSamples; }
int32_t vid_OpenCount() { return vidOpenCount; }

static void vid_OpenAudioDevice()
{
    if (vidAudioTried) return;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return;   // no audio subsystem yet: try again at the next video
    vidAudioTried = true;
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = VID_AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = VID_AUDIO_CHANNELS;
    want.samples = 1024;
    // SDL converts to whatever the device really takes.
    vidAudioDev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

// The number of picture packets: the frame count the caller is told. Read
// on a separate pass so that the playing context starts at the beginning.
// Opens the container reading only from local files: a playlist or a
// reference inside a video file must not reach the network.
static int vid_OpenInput(AVFormatContext **fmt, const char *path)
{
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    int r = avformat_open_input(fmt, path, nullptr, &opts);
    av_dict_free(&opts);
    return r;
}

static int32_t vid_CountFrames(const char *path)
{
    AVFormatContext *fmt = nullptr;
    if (vid_OpenInput(&fmt, path) < 0) return -1;
    int32_t count = -1;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        AVPacket *pkt = av_packet_alloc();
        if (vs >= 0 && pkt) {
            count = 0;
            while (av_read_frame(fmt, pkt) >= 0) {
                if (pkt->stream_index == vs && count < INT32_MAX) count++;
                av_packet_unref(pkt);
            }
        }
        av_packet_free(&pkt);
    }
    avformat_close_input(&fmt);
    return count;
}

static AVCodecContext *vid_OpenDecoder(AVStream *st)
{
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    if (!ctx) return nullptr;
    ctx->thread_count = 1;
    if (avcodec_parameters_to_context(ctx, st->codecpar) < 0 || avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

VidPlay *vid_Open(const char *path)
{
    av_log_set_level(AV_LOG_QUIET);
    // Checked before the container is read: counting the frames of a huge
    // file would freeze the game for as long as reading it takes.
    struct stat st;
    if (stat(path, &st) != 0) return nullptr;
    if (!S_ISREG(st.st_mode) || st.st_size > (off_t)VID_FILE_MAX) {
        char detail[1200];
        snprintf(detail, sizeof detail, "%s (%s)", path,
                 S_ISREG(st.st_mode) ? "larger than the video size limit" : "not a regular file");
        log_Write("Video file refused:", detail);
        return nullptr;
    }
    int32_t count = vid_CountFrames(path);
    if (count < 0) return nullptr;
    VidPlay *v = (VidPlay *)calloc(1, sizeof(VidPlay));
    if (!v) return nullptr;
    vidOpenCount++;
    v->vstream = -1;
    v->astream = -1;
    v->frameCount = count;
    v->volume = VID_FULL_VOLUME;
    if (vid_OpenInput(&v->fmt, path) < 0 || avformat_find_stream_info(v->fmt, nullptr) < 0) {
        vid_Close(v);
        return nullptr;
    }
    v->vstream = av_find_best_stream(v->fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v->vstream < 0) {
        vid_Close(v);
        return nullptr;
    }
    AVStream *vs = v->fmt->streams[v->vstream];
    v->vdec = vid_OpenDecoder(vs);
    v->pkt = av_packet_alloc();
    v->frame = av_frame_alloc();
    v->aframe = av_frame_alloc();
    v->scaled = av_frame_alloc();
    if (!v->vdec || !v->pkt || !v->frame || !v->aframe || !v->scaled || v->vdec->width <= 0 || v->vdec->height <= 0) {
        vid_Close(v);
        return nullptr;
    }
    AVRational rate = vs->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = vs->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = AVRational{ 25, 1 };
    v->rateNum = rate.num;
    v->rateDen = rate.den;

    // The first sound track, when there is one and a device to play it.
    int as = av_find_best_stream(v->fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    vid_OpenAudioDevice();
    if (as >= 0 && vidAudioDev != 0) {
        v->adec = vid_OpenDecoder(v->fmt->streams[as]);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (v->adec && swr_alloc_set_opts2(&v->swr, &stereo, AV_SAMPLE_FMT_S16, VID_AUDIO_RATE,
                                           &v->adec->ch_layout, v->adec->sample_fmt, v->adec->sample_rate,
                                           0, nullptr) >= 0 && swr_init(v->swr) >= 0) {
            v->astream = as;
            SDL_ClearQueuedAudio(vidAudioDev);
            SDL_PauseAudioDevice(vidAudioDev, 0);
        } else {
            swr_free(&v->swr);
            avcodec_free_context(&v->adec);
        }
    }
    return v;
}

void vid_Close(VidPlay *v)
{
    if (!v) return;
    if (v->astream >= 0 && vidAudioDev != 0) {
        SDL_PauseAudioDevice(vidAudioDev, 1);
        SDL_ClearQueuedAudio(vidAudioDev);
    }
    sws_freeContext(v->sws);
    swr_free(&v->swr);
    av_free(v->mix);
    av_frame_free(&v->scaled);
    av_frame_free(&v->aframe);
    av_frame_free(&v->frame);
    av_packet_free(&v->pkt);
    avcodec_free_context(&v->adec);
    avcodec_free_context(&v->vdec);
    avformat_close_input(&v->fmt);
    free(v);
    vidOpenCount--;
}

int32_t vid_FrameCount(const VidPlay *v) { return v ? v->frameCount : 0; }
int32_t vid_CurrentFrame(const VidPlay *v) { return v ? v->current : 0; }
int32_t vid_Width(const VidPlay *v) { return v ? v->vdec->width : 0; }
int32_t vid_Height(const VidPlay *v) { return v ? v->vdec->height : 0; }
bool vid_HasSound(const VidPlay *v) { return v && v->astream >= 0; }

void vid_SetVolume(VidPlay *v, int32_t track, int32_t volume)
{
    if (!v || track != 0) return;
    v->volume = volume < 0 ? 0 : volume > VID_FULL_VOLUME ? VID_FULL_VOLUME : volume;
}

int32_t vid_Volume(const VidPlay *v, int32_t track)
{
    if (!v || track != 0) return -1;
    return v->volume;
}

bool vid_FrameDue(VidPlay *v)
{
    if (!v || v->current >= v->frameCount) return false;
    if (vidFrameByFrame || v->current == 0) return true;
    // Frame i is due i / rate seconds after the first; a late caller gets
    // one frame per call until it has caught up with the sound.
    uint32_t elapsed = sys_GetTicks() - v->startTicks;
    return (int64_t)elapsed * v->rateNum >= (int64_t)v->current * 1000 * v->rateDen;
}

static void vid_QueueSound(VidPlay *v)
{
    if (avcodec_send_packet(v->adec, v->pkt) < 0) return;
    while (avcodec_receive_frame(v->adec, v->aframe) >= 0) {
        int need = swr_get_out_samples(v->swr, v->aframe->nb_samples);
        if (need > v->mixCapacity) {
            av_free(v->mix);
            v->mixCapacity = need;
            v->mix = (int16_t *)av_malloc((size_t)need * VID_AUDIO_CHANNELS * sizeof(int16_t));
            if (!v->mix) v->mixCapacity = 0;
        }
        if (v->mix) {
            uint8_t *out = (uint8_t *)v->mix;
            int got = swr_convert(v->swr, &out, v->mixCapacity, (const uint8_t **)v->aframe->extended_data,
                                  v->aframe->nb_samples);
            if (got > 0) {
                int n = got * VID_AUDIO_CHANNELS;
                for (int i = 0; i < n; i++) v->mix[i] = (int16_t)((int32_t)v->mix[i] * v->volume / VID_FULL_VOLUME);
                SDL_QueueAudio(vidAudioDev, v->mix, (Uint32)(n * sizeof(int16_t)));
                vidQueuedSamples += got;
            }
        }
        av_frame_unref(v->aframe);
    }
}

// Reads one packet: pictures go to the picture decoder, sound to the queue.
// At the end of the file the picture decoder is told to give what it holds.
static void vid_ReadPacket(VidPlay *v)
{
    if (v->readEnded) return;
    if (av_read_frame(v->fmt, v->pkt) < 0) {
        v->readEnded = true;
        avcodec_send_packet(v->vdec, nullptr);
        return;
    }
    if (v->pkt->stream_index == v->vstream) avcodec_send_packet(v->vdec, v->pkt);
    else if (v->pkt->stream_index == v->astream) vid_QueueSound(v);
    av_packet_unref(v->pkt);
}

static bool vid_Scale(VidPlay *v, uint8_t *dst, int32_t width, int32_t height, int32_t pitch)
{
    AVFrame *src = v->frame;
    v->sws = sws_getCachedContext(v->sws, src->width, src->height, (AVPixelFormat)src->format, width, height,
                                  AV_PIX_FMT_RGBA, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!v->sws) return false;
    // Scale into a padded frame of our own, then copy the rows: the scaler
    // may write past the end of a line, never past the caller's buffer.
    if (v->scaled->width != width || v->scaled->height != height) {
        av_frame_unref(v->scaled);
        v->scaled->format = AV_PIX_FMT_RGBA;
        v->scaled->width = width;
        v->scaled->height = height;
        if (av_frame_get_buffer(v->scaled, 0) < 0) {
            v->scaled->width = 0;
            return false;
        }
    }
    sws_scale(v->sws, src->data, src->linesize, 0, src->height, v->scaled->data, v->scaled->linesize);
    for (int32_t y = 0; y < height; y++)
        memcpy(dst + (size_t)y * pitch, v->scaled->data[0] + (size_t)y * v->scaled->linesize[0], (size_t)width * 4);
    return true;
}

bool vid_DecodeFrame(VidPlay *v, uint8_t *dst, int32_t width, int32_t height, int32_t pitch, int32_t dstBytes)
{
    if (!v || !dst || width <= 0 || height <= 0 || pitch < width * 4) return false;
    if ((int64_t)pitch * (height - 1) + (int64_t)width * 4 > dstBytes) return false;
    if (v->videoEnded || v->current >= v->frameCount) return false;
    for (;;) {
        int r = avcodec_receive_frame(v->vdec, v->frame);
        if (r >= 0) break;
        if (r == AVERROR(EAGAIN) && !v->readEnded) {
            vid_ReadPacket(v);
            continue;
        }
        // The decoder gave fewer pictures than the file has packets: the
        // video ends here, so that callers counting down see it end.
        v->videoEnded = true;
        v->frameCount = v->current;
        return false;
    }
    bool ok = vid_Scale(v, dst, width, height, pitch);
    av_frame_unref(v->frame);
    if (v->current == 0) v->startTicks = sys_GetTicks();
    v->current++;
    // After the last picture the rest of the sound goes to the queue.
    if (v->current >= v->frameCount && v->astream >= 0)
        while (!v->readEnded) vid_ReadPacket(v);
    return ok;
}

void vid_Shutdown()
{
    if (vidAudioDev != 0) SDL_CloseAudioDevice(vidAudioDev);
    vidAudioDev = 0;
    vidAudioTried = false;
}
