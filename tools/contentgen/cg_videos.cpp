// cg_videos.cpp — the front end's videos: the page turned forward and back
// between screens, and eight short cut scenes of storybook shots, each with a
// sound track. Encoded as MPEG-4 pictures and 16-bit PCM sound in an AVI
// container with the encoders' bit-exact switches, so every run writes the
// same bytes. The game's video runtime reads whatever container and codec a
// file holds; the ".bik" names are the ones the game asks for.
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "cg_image.h"
#include "contentgen.h"

enum {
    CGV_W          = 1280,
    CGV_H          = 720,
    CGV_AUDIO_RATE = 24000,   // a whole number of samples per frame at 24 and 30 frames a second
};

// ---- the encoder ----------------------------------------------------------

struct CgVideo {
    AVFormatContext *fmt;
    AVCodecContext  *venc;
    AVCodecContext  *aenc;
    AVStream        *vs;
    AVStream        *as;
    SwsContext      *sws;
    AVFrame         *picture;
    AVFrame         *sound;
    AVPacket        *pkt;
    uint8_t         *rgba;
    int              fps;
    int64_t          vpts;
    int64_t          apts;
    const char      *name;
};

static bool cgv_Fail(CgVideo *v, const char *what)
{
    fprintf(stderr, "contentgen: %s: %s\n", v->name, what);
    return false;
}

static bool cgv_Drain(CgVideo *v, AVCodecContext *enc, AVStream *st)
{
    for (;;) {
        int r = avcodec_receive_packet(enc, v->pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return cgv_Fail(v, "encoder failed");
        av_packet_rescale_ts(v->pkt, enc->time_base, st->time_base);
        v->pkt->stream_index = st->index;
        if (av_interleaved_write_frame(v->fmt, v->pkt) < 0) return cgv_Fail(v, "write failed");
    }
}

static bool cgv_Open(CgVideo *v, const char *relative, int fps)
{
    memset(v, 0, sizeof *v);
    v->name = relative;
    v->fps = fps;
    const char *path = cg_Path(relative);
    av_log_set_level(AV_LOG_ERROR);
    if (avformat_alloc_output_context2(&v->fmt, nullptr, "avi", path) < 0) return cgv_Fail(v, "no container");
    v->fmt->flags |= AVFMT_FLAG_BITEXACT;

    const AVCodec *vc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    const AVCodec *ac = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!vc || !ac) return cgv_Fail(v, "no encoder");
    v->vs = avformat_new_stream(v->fmt, nullptr);
    v->as = avformat_new_stream(v->fmt, nullptr);
    v->venc = avcodec_alloc_context3(vc);
    v->aenc = avcodec_alloc_context3(ac);
    if (!v->vs || !v->as || !v->venc || !v->aenc) return cgv_Fail(v, "out of memory");

    AVCodecContext *e = v->venc;
    e->width = CGV_W;
    e->height = CGV_H;
    e->pix_fmt = AV_PIX_FMT_YUV420P;
    e->time_base = AVRational{ 1, fps };
    e->framerate = AVRational{ fps, 1 };
    e->gop_size = 12;
    e->max_b_frames = 0;            // one picture per packet, in order
    e->thread_count = 1;
    e->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
    e->global_quality = FF_QP2LAMBDA * 5;
    if (v->fmt->oformat->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e, vc, nullptr) < 0) return cgv_Fail(v, "cannot open the picture encoder");

    AVCodecContext *a = v->aenc;
    a->sample_fmt = AV_SAMPLE_FMT_S16;
    a->sample_rate = CGV_AUDIO_RATE;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&a->ch_layout, &mono);
    a->time_base = AVRational{ 1, CGV_AUDIO_RATE };
    a->flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_open2(a, ac, nullptr) < 0) return cgv_Fail(v, "cannot open the sound encoder");

    v->vs->time_base = e->time_base;
    v->as->time_base = a->time_base;
    if (avcodec_parameters_from_context(v->vs->codecpar, e) < 0 ||
        avcodec_parameters_from_context(v->as->codecpar, a) < 0)
        return cgv_Fail(v, "bad parameters");

    v->picture = av_frame_alloc();
    v->sound = av_frame_alloc();
    v->pkt = av_packet_alloc();
    v->rgba = (uint8_t *)malloc((size_t)CGV_W * CGV_H * 4);
    if (!v->picture || !v->sound || !v->pkt || !v->rgba) return cgv_Fail(v, "out of memory");
    v->picture->format = AV_PIX_FMT_YUV420P;
    v->picture->width = CGV_W;
    v->picture->height = CGV_H;
    if (av_frame_get_buffer(v->picture, 0) < 0) return cgv_Fail(v, "out of memory");
    v->sws = sws_getContext(CGV_W, CGV_H, AV_PIX_FMT_RGBA, CGV_W, CGV_H, AV_PIX_FMT_YUV420P,
                            SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!v->sws) return cgv_Fail(v, "no scaler");

    if (avio_open(&v->fmt->pb, path, AVIO_FLAG_WRITE) < 0) return cgv_Fail(v, "cannot create the file");
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "fflags", "bitexact", 0);
    int r = avformat_write_header(v->fmt, &opts);
    av_dict_free(&opts);
    if (r < 0) return cgv_Fail(v, "cannot write the header");
    return true;
}

static uint8_t cgv_Byte(float f)
{
    f = cg_Clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f;
    return (uint8_t)(int)f;
}

// One picture from the canvas and the samples that play during it.
static bool cgv_Frame(CgVideo *v, const CgCanvas *c, const int16_t *samples)
{
    size_t n = (size_t)CGV_W * CGV_H;
    for (size_t i = 0; i < n; i++) {
        const float *p = c->px + i * 4;
        v->rgba[i * 4 + 0] = cgv_Byte(p[0]);
        v->rgba[i * 4 + 1] = cgv_Byte(p[1]);
        v->rgba[i * 4 + 2] = cgv_Byte(p[2]);
        v->rgba[i * 4 + 3] = 255;
    }
    if (av_frame_make_writable(v->picture) < 0) return cgv_Fail(v, "out of memory");
    const uint8_t *src[1] = { v->rgba };
    int srcStride[1] = { CGV_W * 4 };
    sws_scale(v->sws, src, srcStride, 0, CGV_H, v->picture->data, v->picture->linesize);
    v->picture->pts = v->vpts++;
    if (avcodec_send_frame(v->venc, v->picture) < 0) return cgv_Fail(v, "picture refused");
    if (!cgv_Drain(v, v->venc, v->vs)) return false;

    int count = CGV_AUDIO_RATE / v->fps;
    av_frame_unref(v->sound);
    v->sound->format = AV_SAMPLE_FMT_S16;
    v->sound->sample_rate = CGV_AUDIO_RATE;
    v->sound->nb_samples = count;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&v->sound->ch_layout, &mono);
    if (av_frame_get_buffer(v->sound, 0) < 0) return cgv_Fail(v, "out of memory");
    memcpy(v->sound->data[0], samples, (size_t)count * sizeof(int16_t));
    v->sound->pts = v->apts;
    v->apts += count;
    if (avcodec_send_frame(v->aenc, v->sound) < 0) return cgv_Fail(v, "sound refused");
    return cgv_Drain(v, v->aenc, v->as);
}

static bool cgv_Close(CgVideo *v, bool ok)
{
    if (ok) {
        avcodec_send_frame(v->venc, nullptr);
        avcodec_send_frame(v->aenc, nullptr);
        ok = cgv_Drain(v, v->venc, v->vs) && cgv_Drain(v, v->aenc, v->as);
        if (ok && av_write_trailer(v->fmt) < 0) ok = cgv_Fail(v, "cannot finish the file");
    }
    if (v->fmt && v->fmt->pb) avio_closep(&v->fmt->pb);
    sws_freeContext(v->sws);
    av_frame_free(&v->picture);
    av_frame_free(&v->sound);
    av_packet_free(&v->pkt);
    avcodec_free_context(&v->venc);
    avcodec_free_context(&v->aenc);
    avformat_free_context(v->fmt);
    free(v->rgba);
    return ok;
}

// ---- sound ----------------------------------------------------------------

// Sound state of one video: a drone, bells and swishes mixed per frame.
struct CgSound {
    float   phase[3];
    float   bellTime;     // seconds since the last bell; large when none
    float   bellFreq;
    CgRng   rng;
    float   noiseLow;     // one-pole low-passed noise for the swish
    int16_t out[CGV_AUDIO_RATE / 24];
};

static void cgs_Init(CgSound *s, uint32_t seed)
{
    memset(s, 0, sizeof *s);
    s->bellTime = 100.0f;
    s->rng = cg_RngSeed(seed);
}

static float cgs_Wrap(float phase)
{
    return phase - cg_Floor(phase);
}

// count samples: a drone at droneHz (0 for none), any ringing bell, and a
// swish of noise at swish loudness (0..1).
static void cgs_Mix(CgSound *s, int count, float droneHz, float drone, float swish)
{
    const float dt = 1.0f / (float)CGV_AUDIO_RATE;
    for (int i = 0; i < count; i++) {
        float v = 0.0f;
        if (droneHz > 0.0f) {
            s->phase[0] = cgs_Wrap(s->phase[0] + droneHz * dt);
            s->phase[1] = cgs_Wrap(s->phase[1] + droneHz * 1.5f * 1.003f * dt);
            v += drone * (0.6f * cg_Sin(s->phase[0] * 2.0f * CG_PI) + 0.25f * cg_Sin(s->phase[1] * 2.0f * CG_PI));
        }
        if (s->bellTime < 3.0f) {
            s->phase[2] = cgs_Wrap(s->phase[2] + s->bellFreq * dt);
            float env = 1.0f - s->bellTime / 3.0f;
            env = env * env * env;
            v += 0.35f * env * cg_Sin(s->phase[2] * 2.0f * CG_PI);
        }
        s->bellTime += dt;
        if (swish > 0.0f) {
            float white = cg_RngFloat(&s->rng, -1.0f, 1.0f);
            s->noiseLow += (white - s->noiseLow) * 0.18f;
            v += swish * s->noiseLow * 1.4f;
        }
        v = cg_Clamp(v, -1.0f, 1.0f);
        s->out[i] = (int16_t)(int)(v * 26000.0f);
    }
}

static void cgs_Bell(CgSound *s, float hz)
{
    s->bellTime = 0.0f;
    s->bellFreq = hz;
    s->phase[2] = 0.0f;
}

// ---- the page turn --------------------------------------------------------

// The open book on the desk: two pages either side of the spine.
static const float BOOK_L = 90.0f, BOOK_R = 1190.0f, BOOK_T = 70.0f, BOOK_B = 660.0f, SPINE = 640.0f;

// Lines of handwriting and a small picture on one page; `spread` varies them.
static void cgv_PageContent(CgCanvas *c, float x0, float x1, int spread, bool left)
{
    CgRng rng = cg_RngSeed(0x51A0u + (uint32_t)spread * 7u + (left ? 1u : 0u));
    CgColor ink = cg_WithAlpha(cgInk, 0.55f);
    float mx = x0 + 50.0f, mw = x1 - x0 - 100.0f;
    bool picture = ((spread + (left ? 0 : 1)) & 1) == 0;
    float y = BOOK_T + 60.0f;
    if (picture) {
        // A framed vignette: a moon over a dark hill.
        float py1 = BOOK_T + 330.0f;
        cg_FillRect(c, mx, y, mx + mw, py1, cg_WithAlpha(cgDusk, 0.85f));
        cg_Disc(c, mx + mw * (left ? 0.7f : 0.3f), y + 80.0f, 42.0f, cg_WithAlpha(cgBone, 0.9f));
        float hill[] = { mx, py1, mx, py1 - 80.0f, mx + mw * 0.35f, py1 - 140.0f, mx + mw * 0.7f, py1 - 90.0f,
                         mx + mw, py1 - 120.0f, mx + mw, py1 };
        cg_Polygon(c, hill, 6, cg_WithAlpha(cgInk, 0.95f));
        cg_FillRect(c, mx - 4.0f, y - 4.0f, mx + mw + 4.0f, y, ink);
        cg_FillRect(c, mx - 4.0f, py1, mx + mw + 4.0f, py1 + 4.0f, ink);
        y = py1 + 50.0f;
    }
    for (; y < BOOK_B - 50.0f; y += 34.0f) {
        float len = mw * cg_RngFloat(&rng, 0.55f, 1.0f);
        float pts[16];
        for (int k = 0; k < 8; k++) {
            pts[k * 2] = mx + len * (float)k / 7.0f;
            pts[k * 2 + 1] = y + cg_RngFloat(&rng, -2.0f, 2.0f);
        }
        cg_Polyline(c, pts, 8, 3.0f, 2.0f, ink);
    }
}

// The desk and the book open at one spread.
static void cgv_Book(CgCanvas *c, int spread)
{
    cg_GradientV(c, 0.0f, 0.0f, (float)CGV_W, (float)CGV_H, cgInkBlue, cgInk);
    cg_FillRect(c, BOOK_L - 18.0f, BOOK_T - 14.0f, BOOK_R + 18.0f, BOOK_B + 20.0f, cgRust);
    cg_FillRect(c, BOOK_L, BOOK_T, BOOK_R, BOOK_B, cgParchment);
    cgv_PageContent(c, BOOK_L, SPINE, spread, true);
    cgv_PageContent(c, SPINE, BOOK_R, spread, false);
    // The shade of the gutter.
    for (int i = 0; i < 24; i++) {
        float a = 0.22f * (1.0f - (float)i / 24.0f);
        cg_FillRect(c, SPINE - (float)i - 1.0f, BOOK_T, SPINE - (float)i, BOOK_B, cg_WithAlpha(cgSoot, a));
        cg_FillRect(c, SPINE + (float)i, BOOK_T, SPINE + (float)i + 1.0f, BOOK_B, cg_WithAlpha(cgSoot, a));
    }
    cg_Vignette(c, 0.55f, cgInk);
}

// The turning leaf with its free edge at edgeX; its top and bottom bow
// upward as it stands up from the page, and it darkens as it faces away
// from the candle.
static void cgv_Leaf(CgCanvas *c, float edgeX, float lift)
{
    const int N = 24;
    float xy[(N + 1) * 4];
    int n = 0;
    for (int i = 0; i <= N; i++) {
        float u = (float)i / (float)N;
        float x = cg_Lerp(SPINE, edgeX, u);
        float bow = lift * cg_Sin(u * CG_PI * 0.5f);
        xy[n * 2] = x;
        xy[n * 2 + 1] = BOOK_T - bow;
        n++;
    }
    for (int i = N; i >= 0; i--) {
        float u = (float)i / (float)N;
        float x = cg_Lerp(SPINE, edgeX, u);
        float bow = lift * 0.6f * cg_Sin(u * CG_PI * 0.5f);
        xy[n * 2] = x;
        xy[n * 2 + 1] = BOOK_B - bow;
        n++;
    }
    float upright = 1.0f - cg_Clamp((edgeX > SPINE ? edgeX - SPINE : SPINE - edgeX) / (SPINE - BOOK_L), 0.0f, 1.0f);
    // Its shadow falls on the flat page just beyond its free edge.
    float sw = 90.0f * upright + 10.0f;
    float sx0 = edgeX > SPINE ? edgeX : edgeX - sw, sx1 = edgeX > SPINE ? edgeX + sw : edgeX;
    cg_FillRect(c, sx0, BOOK_T, sx1, BOOK_B, cg_WithAlpha(cgInk, 0.25f * upright + 0.08f));
    cg_Polygon(c, xy, n, cg_Mix(cgParchment, cgSoot, 0.15f + 0.45f * upright));
    // A highlight along the free edge.
    cg_Line(c, edgeX, BOOK_T - lift, edgeX, BOOK_B - lift * 0.6f, 3.0f, cg_WithAlpha(cgBone, 0.5f));
}

// Forward: the right-hand leaf turns over to the left; back: the reverse.
static bool cgv_PageTurn(const char *relative, bool forward)
{
    const int fps = 30, frames = 30;
    CgCanvas from = {}, to = {}, frame = {};
    CgVideo v;
    bool ok = cg_CanvasInit(&from, CGV_W, CGV_H) && cg_CanvasInit(&to, CGV_W, CGV_H) &&
              cg_CanvasInit(&frame, CGV_W, CGV_H);
    if (ok) {
        cgv_Book(&from, forward ? 0 : 1);
        cgv_Book(&to, forward ? 1 : 0);
        ok = cgv_Open(&v, relative, fps);
    }
    CgSound s;
    cgs_Init(&s, forward ? 0xF11Bu : 0xBAC5u);
    size_t bytes = (size_t)CGV_W * CGV_H * 4 * sizeof(float);
    for (int f = 0; ok && f < frames; f++) {
        // Still at the start and the end, the turn in between.
        float t = cg_Clamp(((float)f - 4.0f) / (float)(frames - 10), 0.0f, 1.0f);
        float ease = 0.5f - 0.5f * cg_Cos(t * CG_PI);
        float edgeX = forward ? cg_Lerp(BOOK_R, BOOK_L, ease) : cg_Lerp(BOOK_L, BOOK_R, ease);
        float lift = 70.0f * cg_Sin(ease * CG_PI);
        // What lies flat: the old spread, with the new one showing on the
        // half the leaf has lifted from; all of the new one once it lands.
        const CgCanvas *flat = t >= 1.0f ? &to : &from;
        memcpy(frame.px, flat->px, bytes);
        if (t > 0.0f && t < 1.0f) {
            size_t x0 = forward ? (size_t)SPINE : 0, x1 = forward ? (size_t)CGV_W : (size_t)SPINE;
            for (int y = 0; y < CGV_H; y++) {
                size_t at = ((size_t)y * CGV_W + x0) * 4;
                memcpy(frame.px + at, to.px + at, (x1 - x0) * 4 * sizeof(float));
            }
        }
        if (t > 0.0f && t < 1.0f) cgv_Leaf(&frame, edgeX, lift);
        cgs_Mix(&s, CGV_AUDIO_RATE / fps, 0.0f, 0.0f, 0.5f * cg_Sin(t * CG_PI));
        ok = cgv_Frame(&v, &frame, s.out);
    }
    ok = cgv_Close(&v, ok);
    cg_CanvasFree(&from);
    cg_CanvasFree(&to);
    cg_CanvasFree(&frame);
    return ok;
}
