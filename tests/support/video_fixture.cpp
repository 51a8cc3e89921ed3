// video_fixture.cpp — FFV1 pictures (RGB, lossless) and PCM sound in NUT.
#include "support/video_fixture.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

// Green climbs by 9 a frame and wraps at 256, so neighbouring frames differ: frame 2 is 0x201240,
// frame 29 (261, masked to 5) is 0x200540.
uint32_t VideoFixtureLeft(int frame) { return 0x200000u | (uint32_t)((frame * 9) & 0xff) << 8 | 0x40u; }
// Blue falls by 5 from 255: frame 1 is 0xC0A0FA, and frame 52 (-5, masked to 251) is 0xC0A0FB.
uint32_t VideoFixtureRight(int frame) { return 0xC0A000u | (uint32_t)((255 - frame * 5) & 0xff); }

namespace {

// Owns the FFmpeg objects of one output, so each early return in WriteTestVideo frees what exists
// so far; the free calls accept null. The streams belong to fmt and go with it.
struct Writer {
    AVFormatContext *fmt = nullptr;
    AVCodecContext *venc = nullptr, *aenc = nullptr;
    AVStream *vs = nullptr, *as = nullptr;
    AVPacket *pkt = nullptr;
    AVFrame *pic = nullptr, *snd = nullptr;
    ~Writer()
    {
        av_frame_free(&pic);
        av_frame_free(&snd);
        av_packet_free(&pkt);
        avcodec_free_context(&venc);
        avcodec_free_context(&aenc);
        if (fmt && fmt->pb) avio_closep(&fmt->pb);
        avformat_free_context(fmt);
    }
    // Writes out the packets the encoder has ready. EAGAIN (it wants more input) and EOF (fully
    // flushed) are the normal ends; other errors fail.
    bool Drain(AVCodecContext *enc, AVStream *st)
    {
        for (;;) {
            int r = avcodec_receive_packet(enc, pkt);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // The encoder counts in its own time base, but the muxer may have picked another for
            // the stream when the header was written.
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            // This call takes over the packet's data and leaves pkt blank for the next round.
            if (av_interleaved_write_frame(fmt, pkt) < 0) return false;
        }
    }
};

} // namespace

bool WriteTestVideo(const std::string &path, int width, int height, int frames, int fps, bool sound)
{
    Writer w;
    if (avformat_alloc_output_context2(&w.fmt, nullptr, "nut", path.c_str()) < 0) return false;
    const AVCodec *vc = avcodec_find_encoder(AV_CODEC_ID_FFV1);
    const AVCodec *ac = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!vc || !ac) return false;
    w.vs = avformat_new_stream(w.fmt, nullptr);
    w.venc = avcodec_alloc_context3(vc);
    if (!w.vs || !w.venc) return false;
    w.venc->width = width;
    w.venc->height = height;
    w.venc->pix_fmt = AV_PIX_FMT_0RGB32;
    w.venc->time_base = AVRational{ 1, fps };
    w.venc->framerate = AVRational{ fps, 1 };
    // Such a container wants the codec's setup data in its header; the flag counts only if set
    // before the encoder is opened.
    if (w.fmt->oformat->flags & AVFMT_GLOBALHEADER) w.venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.venc, vc, nullptr) < 0) return false;
    w.vs->time_base = w.venc->time_base;
    avcodec_parameters_from_context(w.vs->codecpar, w.venc);
    // Integer division: 25 fps gives 960 samples a picture. Rates that divide 24000 keep sound and
    // pictures equally long.
    const int rate = 24000, perFrame = rate / fps;
    if (sound) {
        w.as = avformat_new_stream(w.fmt, nullptr);
        w.aenc = avcodec_alloc_context3(ac);
        if (!w.as || !w.aenc) return false;
        w.aenc->sample_fmt = AV_SAMPLE_FMT_S16;
        w.aenc->sample_rate = rate;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&w.aenc->ch_layout, &mono);
        w.aenc->time_base = AVRational{ 1, rate };
        if (avcodec_open2(w.aenc, ac, nullptr) < 0) return false;
        w.as->time_base = w.aenc->time_base;
        avcodec_parameters_from_context(w.as->codecpar, w.aenc);
    }
    w.pkt = av_packet_alloc();
    w.pic = av_frame_alloc();
    w.snd = av_frame_alloc();
    if (!w.pkt || !w.pic || !w.snd) return false;
    w.pic->format = w.venc->pix_fmt;
    w.pic->width = width;
    w.pic->height = height;
    if (av_frame_get_buffer(w.pic, 0) < 0) return false;
    if (avio_open(&w.fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(w.fmt, nullptr) < 0) return false;
    for (int f = 0; f < frames; f++) {
        // The encoder may still hold the last picture, so drawing needs a buffer nobody else
        // refers to.
        if (av_frame_make_writable(w.pic) < 0) return false;
        uint32_t left = VideoFixtureLeft(f), right = VideoFixtureRight(f);
        for (int y = 0; y < height; y++) {
            // linesize is in bytes and may include padding, so it, not width, steps the rows.
            uint32_t *row = (uint32_t *)(w.pic->data[0] + (size_t)y * w.pic->linesize[0]);
            // 0RGB32 is a native-endian 32-bit word 0x00RRGGBB.
            for (int x = 0; x < width; x++) row[x] = x < width / 2 ? left : right;
        }
        w.pic->pts = f;
        if (avcodec_send_frame(w.venc, w.pic) < 0 || !w.Drain(w.venc, w.vs)) return false;
        if (sound) {
            // Unref drops the old buffer and also resets the fields, so format, rate and layout
            // are set again for each chunk.
            av_frame_unref(w.snd);
            w.snd->format = AV_SAMPLE_FMT_S16;
            w.snd->sample_rate = rate;
            w.snd->nb_samples = perFrame;
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            av_channel_layout_copy(&w.snd->ch_layout, &mono);
            if (av_frame_get_buffer(w.snd, 0) < 0) return false;
            int16_t *s = (int16_t *)w.snd->data[0];
            // The sign flips every 30 samples, a period of 60: a 400 Hz square wave at 24000
            // samples a second.
            for (int i = 0; i < perFrame; i++) s[i] = (int16_t)(((i / 30) & 1) ? 2000 : -2000);
            // Counted in samples: at 25 fps chunk 2 starts at 1920, or 0.08 s, just as picture 2
            // does.
            w.snd->pts = (int64_t)f * perFrame;
            if (avcodec_send_frame(w.aenc, w.snd) < 0 || !w.Drain(w.aenc, w.as)) return false;
        }
    }
    // A null frame starts the flush: the encoder gives up packets it held back, and they must be
    // written before the trailer.
    avcodec_send_frame(w.venc, nullptr);
    if (!w.Drain(w.venc, w.vs)) return false;
    if (sound) {
        avcodec_send_frame(w.aenc, nullptr);
        if (!w.Drain(w.aenc, w.as)) return false;
    }
    return av_write_trailer(w.fmt) >= 0;
}
