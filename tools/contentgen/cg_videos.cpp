// cg_videos.cpp — the front end's videos: the page turned forward and back
// between screens, and eight short cut scenes of storybook shots, each with a
// sound track. Encoded as MPEG-4 pictures and 16-bit PCM sound in an AVI
// container with the encoders' bit-exact switches, so every run writes the
// same bytes. The game's video runtime reads whatever container and codec a
// file holds; the ".bik" names are the ones the game asks for.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "cg_image.h"
#include "contentgen.h"

// Makes ten short videos on five worker threads, each job drawing its pictures on float canvases,
// mixing the matching sound and passing both to the encoder one frame at a time. An encoder is
// opened once, fed one picture with its samples per frame, and closed on success and failure
// alike, since closing also releases whatever a failed opening left. Sound state lives as long as
// its video, so tones run on smoothly from frame to frame and across shots. The jobs share little
// but the counter that hands them out; their paths are prepared before the threads start.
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
    // Time of the next picture, in frames.
    int64_t          vpts;
    // Time of the next sound block, in samples. It grows by 1000 per picture at 24 frames a
    // second, so both clocks stand at the same moment after each cgv_Frame call.
    int64_t          apts;
    // Borrowed from the caller for error messages, so it must outlive the encoder.
    const char      *name;
};

// Always returns false, so that a caller can report and leave in one statement.
static bool cgv_Fail(CgVideo *v, const char *what)
{
    fprintf(stderr, "contentgen: %s: %s\n", v->name, what);
    return false;
}

// Moves finished packets from one encoder into the file. It has to follow each frame sent, and
// runs once more after the flush in cgv_Close.
static bool cgv_Drain(CgVideo *v, AVCodecContext *enc, AVStream *st)
{
    for (;;) {
        int r = avcodec_receive_packet(enc, v->pkt);
        // Neither code is an error: the first means the encoder wants more input, the second that
        // a flushed encoder has given out everything.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return cgv_Fail(v, "encoder failed");
        // Packets carry times in the encoder's units, but writing the header may have changed the
        // stream's time base, so they are converted.
        av_packet_rescale_ts(v->pkt, enc->time_base, st->time_base);
        v->pkt->stream_index = st->index;
        // The muxer takes over the packet's data and leaves v->pkt blank, so it can be reused
        // without an unref here.
        if (av_interleaved_write_frame(v->fmt, v->pkt) < 0) return cgv_Fail(v, "write failed");
    }
}

// Builds muxer, encoders, buffers and scaler, then creates the file. On failure it returns at once
// and releases nothing; the caller passes the half-filled struct to cgv_Close, which is why
// everything is zeroed first.
static bool cgv_Open(CgVideo *v, const char *relative, const char *path, int fps)
{
    memset(v, 0, sizeof *v);
    v->name = relative;
    v->fps = fps;
    av_log_set_level(AV_LOG_ERROR);
    // The container is named outright because the .bik ending of the path would not lead to AVI.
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
    // The parallel work is between videos; each picture encoder stays on one thread.
    e->thread_count = 1;
    e->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
    // Together with the QSCALE flag this asks for a fixed quantiser of 5 instead of a target bit
    // rate.
    e->global_quality = FF_QP2LAMBDA * 5;
    // Some containers want the codec headers once in the file header rather than in the packets;
    // the flag has to be set before the encoder is opened.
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
    // Copied after both encoders are open, since opening can fill in header data that the
    // container needs.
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
    // The format and size above must be set first, because they decide how large the planes are.
    if (av_frame_get_buffer(v->picture, 0) < 0) return cgv_Fail(v, "out of memory");
    // Source and target sizes are equal, so this converts colour without resizing; the flags ask
    // for exact, repeatable arithmetic.
    v->sws = sws_getContext(CGV_W, CGV_H, AV_PIX_FMT_RGBA, CGV_W, CGV_H, AV_PIX_FMT_YUV420P,
                            SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!v->sws) return cgv_Fail(v, "no scaler");

    // The file is created last, so a failure in the setup above does not touch an existing one.
    if (avio_open(&v->fmt->pb, path, AVIO_FLAG_WRITE) < 0) return cgv_Fail(v, "cannot create the file");
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "fflags", "bitexact", 0);
    int r = avformat_write_header(v->fmt, &opts);
    // Writing the header leaves any options it did not recognise in the dictionary, which still
    // has to be freed.
    av_dict_free(&opts);
    if (r < 0) return cgv_Fail(v, "cannot write the header");
    return true;
}

static uint8_t cgv_Byte(float f)
{
    // Clamping comes before the cast, since an out-of-range float cannot be converted to a byte
    // reliably; 0.5 becomes 128.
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
        // The video has no transparency, so the canvas's alpha is dropped and the picture is taken
        // as opaque.
        v->rgba[i * 4 + 3] = 255;
    }
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
    // buffer of its own before it is overwritten.
    if (av_frame_make_writable(v->picture) < 0) return cgv_Fail(v, "out of memory");
    const uint8_t *src[1] = { v->rgba };
    int srcStride[1] = { CGV_W * 4 };
    sws_scale(v->sws, src, srcStride, 0, CGV_H, v->picture->data, v->picture->linesize);
    v->picture->pts = v->vpts++;
    if (avcodec_send_frame(v->venc, v->picture) < 0) return cgv_Fail(v, "picture refused");
    if (!cgv_Drain(v, v->venc, v->vs)) return false;

    // The caller must supply this many samples: 1000 at 24 frames a second, 800 at 30. The rate
    // has to divide evenly, or sound would drift from the pictures.
    int count = CGV_AUDIO_RATE / v->fps;
    // Unreferencing resets the frame's fields along with its buffer, so format, rate, count and
    // layout are set again for each block.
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

// Finishes the file when ok is true, and in either case frees everything. It also accepts a zeroed
// struct that was never opened, provided ok is false.
static bool cgv_Close(CgVideo *v, bool ok)
{
    if (ok) {
        // A null frame starts the flush: the encoders take no more input and the drains below
        // collect what they still hold.
        avcodec_send_frame(v->venc, nullptr);
        avcodec_send_frame(v->aenc, nullptr);
        ok = cgv_Drain(v, v->venc, v->vs) && cgv_Drain(v, v->aenc, v->as);
        // The trailer completes the container, so it has to follow the last packet.
        if (ok && av_write_trailer(v->fmt) < 0) ok = cgv_Fail(v, "cannot finish the file");
    }
    // The file is closed while v->fmt still exists, because freeing the container does not close
    // it. The frees below accept null.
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
    // Positions in turns, from 0 to 1: the drone's ground tone, its upper tone, and the bell.
    float   phase[3];
    float   bellTime;     // seconds since the last bell; large when none
    float   bellFreq;
    CgRng   rng;
    float   noiseLow;     // one-pole low-passed noise for the swish
    // Room for 1000 samples, the most that one frame needs; a video below 24 frames a second would
    // need more.
    int16_t out[CGV_AUDIO_RATE / 24];
};

static void cgs_Init(CgSound *s, uint32_t seed)
{
    memset(s, 0, sizeof *s);
    // Well past the 3 seconds a bell rings, so none sounds until cgs_Bell is called.
    s->bellTime = 100.0f;
    s->rng = cg_RngSeed(seed);
}

static float cgs_Wrap(float phase)
{
    // Dropping whole turns keeps the phase small, so float precision does not fade as the tone
    // goes on; 1.25 becomes 0.25.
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
            // A fifth above the ground tone, 0.3 percent sharp: 55 Hz is joined by about 82.75 Hz
            // instead of 82.5.
            s->phase[1] = cgs_Wrap(s->phase[1] + droneHz * 1.5f * 1.003f * dt);
            v += drone * (0.6f * cg_Sin(s->phase[0] * 2.0f * CG_PI) + 0.25f * cg_Sin(s->phase[1] * 2.0f * CG_PI));
        }
        if (s->bellTime < 3.0f) {
            s->phase[2] = cgs_Wrap(s->phase[2] + s->bellFreq * dt);
            // The envelope falls from 1 to 0 over 3 seconds and is cubed, so most of the loudness
            // goes early: halfway through it is 0.125.
            float env = 1.0f - s->bellTime / 3.0f;
            env = env * env * env;
            v += 0.35f * env * cg_Sin(s->phase[2] * 2.0f * CG_PI);
        }
        s->bellTime += dt;
        if (swish > 0.0f) {
            float white = cg_RngFloat(&s->rng, -1.0f, 1.0f);
            // Each sample moves 18 percent of the way to the new noise value, which takes off the
            // harsh high end.
            s->noiseLow += (white - s->noiseLow) * 0.18f;
            v += swish * s->noiseLow * 1.4f;
        }
        v = cg_Clamp(v, -1.0f, 1.0f);
        // Full scale is 26000, not 32767, which leaves some headroom. In the cut scenes drone,
        // bell and swish add up to about 0.70 at most, so the clamp above does not cut them.
        s->out[i] = (int16_t)(int)(v * 26000.0f);
    }
}

// There is one bell voice, so a new strike replaces a bell that is still ringing. Starting its
// phase at 0 makes the sine begin from silence.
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
    // The seed depends on spread and side alone, so drawing the same page again starts from the
    // same random sequence.
    CgRng rng = cg_RngSeed(0x51A0u + (uint32_t)spread * 7u + (left ? 1u : 0u));
    CgColor ink = cg_WithAlpha(cgInk, 0.55f);
    float mx = x0 + 50.0f, mw = x1 - x0 - 100.0f;
    // Spread 0 has its picture on the left page and spread 1 on the right.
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
    // Without a picture the lines start at 130 and 15 fit; below a picture they start at 450 and 5
    // fit.
    for (; y < BOOK_B - 50.0f; y += 34.0f) {
        float len = mw * cg_RngFloat(&rng, 0.55f, 1.0f);
        float pts[16];
        // Eight points with up to 2 pixels of wobble make a line look handwritten instead of
        // ruled.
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
    // Painted from back to front: desk, cover edge, paper, page contents, then shade. The vignette
    // comes last so that it darkens everything alike.
    cg_GradientV(c, 0.0f, 0.0f, (float)CGV_W, (float)CGV_H, cgInkBlue, cgInk);
    cg_FillRect(c, BOOK_L - 18.0f, BOOK_T - 14.0f, BOOK_R + 18.0f, BOOK_B + 20.0f, cgRust);
    cg_FillRect(c, BOOK_L, BOOK_T, BOOK_R, BOOK_B, cgParchment);
    cgv_PageContent(c, BOOK_L, SPINE, spread, true);
    cgv_PageContent(c, SPINE, BOOK_R, spread, false);
    // The shade of the gutter.
    for (int i = 0; i < 24; i++) {
        // Strongest at the spine and fading outwards on both pages: 0.22 at the first strip, 0.11
        // at the thirteenth.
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
    // Two edges of 25 points with two floats each, which is 100 values.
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
    // The bottom edge runs back from the free edge to the spine, so the outline closes without
    // crossing itself. It bows 0.6 as far as the top.
    for (int i = N; i >= 0; i--) {
        float u = (float)i / (float)N;
        float x = cg_Lerp(SPINE, edgeX, u);
        float bow = lift * 0.6f * cg_Sin(u * CG_PI * 0.5f);
        xy[n * 2] = x;
        xy[n * 2 + 1] = BOOK_B - bow;
        n++;
    }
    // 0 when the leaf lies flat on either side, 1 when its free edge is over the spine. At edgeX
    // 915 it is 0.5, giving a shadow 55 wide with opacity 0.205. Dividing by the left page's width
    // serves both sides because the spine is in the middle.
    float upright = 1.0f - cg_Clamp((edgeX > SPINE ? edgeX - SPINE : SPINE - edgeX) / (SPINE - BOOK_L), 0.0f, 1.0f);
    // Its shadow falls on the flat page just beyond its free edge.
    float sw = 90.0f * upright + 10.0f;
    // The shadow falls on the outer side of the edge, and both ends are clamped so it cannot spill
    // onto the desk.
    float sx0 = cg_Clamp(edgeX > SPINE ? edgeX : edgeX - sw, BOOK_L, BOOK_R);
    float sx1 = cg_Clamp(edgeX > SPINE ? edgeX + sw : edgeX, BOOK_L, BOOK_R);
    cg_FillRect(c, sx0, BOOK_T, sx1, BOOK_B, cg_WithAlpha(cgInk, 0.25f * upright + 0.08f));
    cg_Polygon(c, xy, n, cg_Mix(cgParchment, cgSoot, 0.15f + 0.45f * upright));
    // A highlight along the free edge.
    cg_Line(c, edgeX, BOOK_T - lift, edgeX, BOOK_B - lift * 0.6f, 3.0f, cg_WithAlpha(cgBone, 0.5f));
}

// Forward: the right-hand leaf turns over to the left; back: the reverse.
static bool cgv_PageTurn(const char *relative, const char *path, bool forward)
{
    const int fps = 30, frames = 30;
    // Zeroed so that the clean-up at the end can run even when a later canvas or the encoder
    // fails.
    CgCanvas from = {}, to = {}, frame = {};
    CgVideo v = {};
    bool ok = cg_CanvasInit(&from, CGV_W, CGV_H) && cg_CanvasInit(&to, CGV_W, CGV_H) &&
              cg_CanvasInit(&frame, CGV_W, CGV_H);
    if (ok) {
        cgv_Book(&from, forward ? 0 : 1);
        cgv_Book(&to, forward ? 1 : 0);
        ok = cgv_Open(&v, relative, path, fps);
    }
    CgSound s;
    cgs_Init(&s, forward ? 0xF11Bu : 0xBAC5u);
    size_t bytes = (size_t)CGV_W * CGV_H * 4 * sizeof(float);
    for (int f = 0; ok && f < frames; f++) {
        // Still at the start and the end, the turn in between.
        float t = cg_Clamp(((float)f - 4.0f) / (float)(frames - 10), 0.0f, 1.0f);
        // The cosine makes the leaf start and stop gently.
        float ease = 0.5f - 0.5f * cg_Cos(t * CG_PI);
        float edgeX = forward ? cg_Lerp(BOOK_R, BOOK_L, ease) : cg_Lerp(BOOK_L, BOOK_R, ease);
        // Highest at 70 when the edge passes the spine, and 0 when the leaf is flat at either end.
        float lift = 70.0f * cg_Sin(ease * CG_PI);
        // What lies flat: the old spread, with the new one showing on the
        // half the leaf has lifted from; all of the new one once it lands.
        const CgCanvas *flat = t >= 1.0f ? &to : &from;
        memcpy(frame.px, flat->px, bytes);
        if (t > 0.0f && t < 1.0f) {
            // Turning forward uncovers the right half and turning back the left; the other half
            // keeps the old spread until the leaf lands on it.
            size_t x0 = forward ? (size_t)SPINE : 0, x1 = forward ? (size_t)CGV_W : (size_t)SPINE;
            for (int y = 0; y < CGV_H; y++) {
                size_t at = ((size_t)y * CGV_W + x0) * 4;
                memcpy(frame.px + at, to.px + at, (x1 - x0) * 4 * sizeof(float));
            }
        }
        if (t > 0.0f && t < 1.0f) cgv_Leaf(&frame, edgeX, lift);
        // The swish swells and fades with the turn, loudest in its middle.
        cgs_Mix(&s, CGV_AUDIO_RATE / fps, 0.0f, 0.0f, 0.5f * cg_Sin(t * CG_PI));
        ok = cgv_Frame(&v, &frame, s.out);
    }
    ok = cgv_Close(&v, ok);
    cg_CanvasFree(&from);
    cg_CanvasFree(&to);
    cg_CanvasFree(&frame);
    return ok;
}

// ---- the cut scenes -------------------------------------------------------

enum CgShot { SHOT_MOON, SHOT_WALKER, SHOT_CASTLE, SHOT_BLOOD, SHOT_EYES };

// One second for each shot, so a scene of two shots lasts two seconds.
enum { SHOT_FRAMES = 24, SCENE_FPS = 24 };

struct CgScene {
    const char *file;
    CgShot      shots[2];
    uint32_t    seed;
    float       droneHz;
    CgColor     skyTop;
    CgColor     skyLow;
};

// A shot is a still background, a moving layer drawn each frame and, for
// some, a still foreground over the moving layer.
struct CgShotArt {
    CgCanvas bg;
    CgCanvas fg;
    bool     hasFg;
};

// Stars stay in the top 420 rows, where the ridges and the castle leave most of the sky open.
static void cgv_Sky(CgCanvas *c, const CgScene *sc, CgRng *rng)
{
    cg_GradientV(c, 0.0f, 0.0f, (float)CGV_W, (float)CGV_H, sc->skyTop, sc->skyLow);
    for (int i = 0; i < 70; i++) {
        float x = cg_RngFloat(rng, 0.0f, (float)CGV_W), y = cg_RngFloat(rng, 0.0f, 420.0f);
        cg_Disc(c, x, y, cg_RngFloat(rng, 0.8f, 2.2f), cg_WithAlpha(cgBone, cg_RngFloat(rng, 0.3f, 0.9f)));
    }
}

// A ridge line across the picture from left to right, filled below.
static void cgv_Ridge(CgCanvas *c, CgRng *rng, float base, float rough, CgColor col)
{
    const int N = 17;
    // Seventeen points along the ridge, 80 pixels apart, and the two bottom corners that close the
    // shape.
    float xy[(N + 2) * 2];
    for (int i = 0; i < N; i++) {
        xy[i * 2] = (float)CGV_W * (float)i / (float)(N - 1);
        xy[i * 2 + 1] = base + cg_RngFloat(rng, -rough, rough);
    }
    xy[N * 2] = (float)CGV_W;
    xy[N * 2 + 1] = (float)CGV_H;
    xy[N * 2 + 2] = 0.0f;
    xy[N * 2 + 3] = (float)CGV_H;
    cg_Polygon(c, xy, N + 2, col);
}

static void cgv_Castle(CgCanvas *c, float cx, float base, CgColor col)
{
    cg_FillRect(c, cx - 200.0f, base - 180.0f, cx + 200.0f, base + 10.0f, col);
    // Each row is a tower's offset from the centre, its height above base and its width. The lit
    // windows in castleWindows use the same offsets, so a tower that moves needs its windows moved
    // too.
    const float towers[4][3] = { { -230.0f, 300.0f, 46.0f }, { -90.0f, 360.0f, 40.0f }, { 70.0f, 420.0f, 52.0f },
                                 { 220.0f, 280.0f, 44.0f } };
    for (const auto &t : towers) {
        float x = cx + t[0], top = base - t[1], w = t[2];
        cg_FillRect(c, x - w * 0.5f, top, x + w * 0.5f, base, col);
        float roof[] = { x - w * 0.75f, top + 2.0f, x, top - w * 1.6f, x + w * 0.75f, top + 2.0f };
        cg_Polygon(c, roof, 3, col);
    }
    // Eleven battlements 20 wide with gaps of 16; they reach 2 pixels into the wall so that no
    // seam shows.
    for (int i = -5; i <= 5; i++) cg_FillRect(c, cx + (float)i * 36.0f - 10.0f, base - 200.0f, cx + (float)i * 36.0f + 10.0f, base - 178.0f, col);
}

// The window lights of the castle (moving layer: they flicker).
static const float castleWindows[][2] = {
    { -230.0f, 250.0f }, { -90.0f, 300.0f }, { -90.0f, 240.0f }, { 70.0f, 360.0f },
    { 70.0f, 290.0f }, { 220.0f, 230.0f }, { -30.0f, 120.0f }, { 130.0f, 110.0f },
};

static void cgv_PageLines(CgCanvas *c, CgRng *rng)
{
    // Twelve lines, from 120 down to 626; the longest ends at 1140, inside the picture.
    for (float y = 120.0f; y < 640.0f; y += 46.0f) {
        float pts[20];
        float len = cg_RngFloat(rng, 700.0f, 1000.0f);
        for (int k = 0; k < 10; k++) {
            pts[k * 2] = 140.0f + len * (float)k / 9.0f;
            pts[k * 2 + 1] = y + cg_RngFloat(rng, -3.0f, 3.0f);
        }
        cg_NibPolyline(c, pts, 10, 6.0f, 0.6f, cg_WithAlpha(cgInk, 0.6f));
    }
}

// Draws the parts of a shot that stand still, once, so that the frames need only copy them. When
// it fails, a canvas may already exist; the caller frees both either way.
static bool cgv_ShotBuild(CgShotArt *a, CgShot kind, const CgScene *sc, uint32_t seed)
{
    if (!cg_CanvasInit(&a->bg, CGV_W, CGV_H)) return false;
    a->hasFg = false;
    CgRng rng = cg_RngSeed(seed);
    switch (kind) {
    case SHOT_MOON:
        cgv_Sky(&a->bg, sc, &rng);
        if (!cg_CanvasInit(&a->fg, CGV_W, CGV_H)) return false;
        a->hasFg = true;
        // The far ridge is paler and drawn first, the near one is plain ink. Both go on the
        // foreground canvas so the moon can rise from behind them.
        cgv_Ridge(&a->fg, &rng, 470.0f, 50.0f, cg_Mix(cgDusk, cgInk, 0.5f));
        cgv_Ridge(&a->fg, &rng, 570.0f, 35.0f, cgInk);
        break;
    case SHOT_WALKER:
        cgv_Sky(&a->bg, sc, &rng);
        cg_Glow(&a->bg, 980.0f, 180.0f, 260.0f, cg_WithAlpha(cgBone, 0.25f));
        cg_Disc(&a->bg, 980.0f, 180.0f, 60.0f, cgBone);
        cgv_Ridge(&a->bg, &rng, 520.0f, 12.0f, cgInk);
        break;
    case SHOT_CASTLE:
        cgv_Sky(&a->bg, sc, &rng);
        cgv_Castle(&a->bg, 640.0f, 600.0f, cgInk);
        // The ridge covers the foot of the castle so it grows out of the hill.
        cgv_Ridge(&a->bg, &rng, 600.0f, 20.0f, cgInk);
        break;
    case SHOT_BLOOD:
        cg_Clear(&a->bg, cgParchment);
        cgv_PageLines(&a->bg, &rng);
        break;
    case SHOT_EYES:
        cg_GradientRadial(&a->bg, 640.0f, 380.0f, 760.0f, cg_Mix(sc->skyLow, cgInk, 0.4f), cgInk);
        for (int i = 0; i < 7; i++)
            cg_Glow(&a->bg, cg_RngFloat(&rng, 0.0f, 1280.0f), cg_RngFloat(&rng, 450.0f, 720.0f), 260.0f,
                    cg_WithAlpha(cgDusk, 0.35f));
        break;
    }
    // Goes on the topmost still layer. With a foreground it therefore darkens the moving moon as
    // well; otherwise the moving parts are drawn over it and keep their full colour.
    cg_Vignette(a->hasFg ? &a->fg : &a->bg, 0.5f, cgInk);
    return true;
}

// The heroine in silhouette walking along the ridge, cloak and blade.
static void cgv_Walker(CgCanvas *c, float x, float ground, float stride)
{
    // The feet swing up to 22 pixels in opposite directions from a hip 70 above the ground.
    float swing = cg_Sin(stride) * 22.0f;
    cg_Line(c, x, ground - 70.0f, x - swing, ground, 9.0f, cgInk);
    cg_Line(c, x, ground - 70.0f, x + swing, ground, 9.0f, cgInk);
    // The last corner is the trailing hem, which moves with the stride at 0.4 of the legs' swing.
    float cloak[] = { x - 14.0f, ground - 150.0f, x + 16.0f, ground - 150.0f, x + 24.0f, ground - 62.0f,
                      x - 52.0f - swing * 0.4f, ground - 56.0f };
    cg_Polygon(c, cloak, 4, cgInk);
    cg_Disc(c, x + 2.0f, ground - 166.0f, 17.0f, cgInk);
    cg_Line(c, x + 14.0f, ground - 120.0f, x + 70.0f, ground - 168.0f, 4.0f, cgInk);
    cg_Line(c, x + 64.0f, ground - 163.0f, x + 71.0f, ground - 170.0f, 3.0f, cg_WithAlpha(cgCrimson, 0.9f));
}

static void cgv_ShotFrame(CgCanvas *c, const CgShotArt *a, CgShot kind, int f, uint32_t seed)
{
    // Copying the whole background also wipes the previous frame's moving layer.
    memcpy(c->px, a->bg.px, (size_t)CGV_W * CGV_H * 4 * sizeof(float));
    float t = (float)f / (float)(SHOT_FRAMES - 1);
    switch (kind) {
    case SHOT_MOON: {
        // Starts level with the far ridge, mostly hidden, and climbs 190 pixels during the shot.
        float my = cg_Lerp(520.0f, 330.0f, t);
        cg_Glow(c, 700.0f, my, 240.0f, cg_WithAlpha(cgBone, 0.3f));
        cg_Disc(c, 700.0f, my, 70.0f, cgBone);
        cg_Disc(c, 676.0f, my - 14.0f, 12.0f, cg_WithAlpha(cgParchment, 0.8f));
        break;
    }
    case SHOT_WALKER:
        // Six half turns of the sine are three full strides across 260 pixels. The ground at 524
        // lies within the ridge's range of 508 to 532.
        cgv_Walker(c, cg_Lerp(300.0f, 560.0f, t), 524.0f, t * 6.0f * CG_PI);
        break;
    case SHOT_CASTLE: {
        // Seeded anew for each frame, so the flicker depends on the frame number and not on the
        // frames before it.
        CgRng rng = cg_RngSeed(seed + (uint32_t)f * 31u);
        for (const auto &w : castleWindows) {
            float k = cg_RngFloat(&rng, 0.55f, 1.0f);
            // 640 and 600 repeat the castle's centre and base in cgv_ShotBuild; the two places
            // must change together. k drives glow and pane colour alike.
            cg_Glow(c, 640.0f + w[0], 600.0f - w[1], 34.0f, cg_WithAlpha(cgEmber, 0.6f * k));
            cg_FillRect(c, 640.0f + w[0] - 6.0f, 600.0f - w[1] - 10.0f, 640.0f + w[0] + 6.0f, 600.0f - w[1] + 10.0f,
                        cg_Mix(cgEmber, cgGold, k));
        }
        break;
    }
    case SHOT_BLOOD:
        for (int d = 0; d < 3; d++) {
            float start = (float)d * 0.28f;
            // A drop's fall takes 0.3 of the shot. The second starts at 0.28, just before the
            // first lands; the third starts at 0.56 and lands at 0.86.
            float u = cg_Clamp((t - start) / 0.3f, 0.0f, 1.0f);
            float x = 380.0f + (float)d * 260.0f, land = 420.0f + (float)(d % 2) * 90.0f;
            if (u < 1.0f) {
                // Squaring u makes the drop speed up as it falls. At u 0 it is still waiting above
                // the picture and is left out.
                if (u > 0.0f) cg_Ellipse(c, x, cg_Lerp(-40.0f, land, u * u), 14.0f, 24.0f, 0.0f, cgBlood);
            } else {
                // The splash spreads over the next 0.2 of the shot. The third drop runs out of
                // time and ends at 0.7 of its full size.
                float grow = cg_Clamp((t - start - 0.3f) / 0.2f, 0.0f, 1.0f);
                cg_Ellipse(c, x, land, 30.0f + 36.0f * grow, 22.0f + 20.0f * grow, 0.2f, cgBlood);
                cg_Disc(c, x + 58.0f * grow, land - 20.0f, 7.0f * grow, cgBlood);
                cg_Disc(c, x - 50.0f * grow, land + 16.0f, 5.0f * grow, cgBlood);
            }
        }
        break;
    case SHOT_EYES: {
        // The eyes are fully open from frame 8 to frame 20, then 0.67, 0.33 and shut at frame 23.
        float open = cg_Clamp(f < 16 ? (float)f / 8.0f : (float)(SHOT_FRAMES - 1 - f) / 3.0f, 0.0f, 1.0f);
        float scale = cg_Lerp(1.0f, 1.25f, t);
        for (int side = -1; side <= 1; side += 2) {
            float ex = 640.0f + (float)side * 80.0f * scale, ey = 360.0f;
            cg_Glow(c, ex, ey, 70.0f * scale, cg_WithAlpha(cgCrimson, 0.5f * open));
            // Shut eyes keep a slit with a half-height of 1 pixel, so the ellipse never loses its
            // height.
            cg_Ellipse(c, ex, ey, 30.0f * scale, 1.0f + 13.0f * scale * open, (float)side * 0.18f, cgCrimson);
            cg_Ellipse(c, ex, ey, 5.0f * scale, (1.0f + 9.0f * open) * scale, 0.0f, cgInk);
        }
        break;
    }
    }
    // Laid over the moving layer but under the dip, so that everything darkens together.
    if (a->hasFg) cg_Blit(c, &a->fg, 0, 0);
    // A dip through the dark at the cut between the shots.
    float dip = 0.0f;
    // The cover weakens over frames 0 to 2 and builds up over 21 to 23, both times as 1, 0.67 and
    // 0.33 counted from the cut.
    if (f < 3) dip = 1.0f - (float)f / 3.0f;
    if (f > SHOT_FRAMES - 4) dip = (float)(f - (SHOT_FRAMES - 4)) / 3.0f;
    if (dip > 0.0f) cg_FillRect(c, 0.0f, 0.0f, (float)CGV_W, (float)CGV_H, cg_WithAlpha(cgInk, dip * 0.85f));
}

static bool cgv_CutScene(const CgScene *sc, const char *path)
{
    CgCanvas frame = {};
    CgVideo v = {};
    bool ok = cg_CanvasInit(&frame, CGV_W, CGV_H) && cgv_Open(&v, sc->file, path, SCENE_FPS);
    CgSound s;
    cgs_Init(&s, sc->seed);
    // Pitches for the first and second shot. The scene's seed raises both: seed 3 multiplies by
    // 1.1875, so 392 becomes 465.5 Hz, while seed 5 leaves them as they are.
    static const float bells[2] = { 392.0f, 293.66f };
    for (int shot = 0; ok && shot < 2; shot++) {
        // Zeroed for each shot, so freeing the foreground is harmless when the shot has none.
        CgShotArt art = {};
        // Gives each shot its own seed: scene 1 uses 13 and 14, scene 2 uses 26 and 27.
        uint32_t seed = sc->seed * 13u + (uint32_t)shot;
        ok = cgv_ShotBuild(&art, sc->shots[shot], sc, seed);
        cgs_Bell(&s, bells[shot] * (1.0f + (float)(sc->seed % 5u) * 0.0625f));
        for (int f = 0; ok && f < SHOT_FRAMES; f++) {
            cgv_ShotFrame(&frame, &art, sc->shots[shot], f, seed);
            cgs_Mix(&s, (int)CGV_AUDIO_RATE / (int)SCENE_FPS, sc->droneHz, 0.28f, sc->shots[shot] == SHOT_WALKER ? 0.08f : 0.0f);
            ok = cgv_Frame(&v, &frame, s.out);
        }
        cg_CanvasFree(&art.bg);
        cg_CanvasFree(&art.fg);
    }
    ok = cgv_Close(&v, ok);
    cg_CanvasFree(&frame);
    return ok;
}

// The ten videos are independent, so they are made side by side; each one's
// bytes depend only on its own drawing calls.
struct CgVideoJob {
    // Points into cg_Videos' local table, which stays alive until the workers have joined.
    const CgScene *scene;     // null for a page turn
    const char    *file;
    bool           forward;
    char           path[2048];
    bool           ok;
};

// Body of each worker: it takes jobs until none are left. Results go into the job's own entry, so
// no lock is needed.
static void cgv_RunJobs(CgVideoJob *jobs, int count, std::atomic<int> *next)
{
    for (;;) {
        // The atomic step gives each index to one worker. The counter may run past count, since
        // every worker takes one index too many before it stops.
        int i = next->fetch_add(1);
        if (i >= count) return;
        CgVideoJob *j = &jobs[i];
        j->ok = j->scene ? cgv_CutScene(j->scene, j->path) : cgv_PageTurn(j->file, j->path, j->forward);
    }
}

bool cg_Videos()
{
    const CgColor dusk = cgDusk, ink = cgInk, blue = cgInkBlue, teal = cgDeepTeal, rust = cgRust;
    static const int SCENES = 8, JOBS = SCENES + 2, WORKERS = 5;
    const CgScene scenes[SCENES] = {
        { "Content/Videos/cs_1.bik", { SHOT_MOON, SHOT_WALKER }, 1, 55.0f, blue, dusk },
        { "Content/Videos/cs_2.bik", { SHOT_CASTLE, SHOT_EYES }, 2, 49.0f, ink, rust },
        { "Content/Videos/cs_3.bik", { SHOT_WALKER, SHOT_BLOOD }, 3, 58.3f, teal, dusk },
        { "Content/Videos/cs_4.bik", { SHOT_EYES, SHOT_CASTLE }, 4, 46.2f, ink, teal },
        { "Content/Videos/cs_5.bik", { SHOT_BLOOD, SHOT_MOON }, 5, 51.9f, blue, rust },
        { "Content/Videos/cs_6.bik", { SHOT_MOON, SHOT_CASTLE }, 6, 65.4f, dusk, rust },
        { "Content/Videos/cs_7.bik", { SHOT_WALKER, SHOT_MOON }, 7, 55.0f, ink, dusk },
        { "Content/Videos/cs_8.bik", { SHOT_CASTLE, SHOT_BLOOD }, 8, 61.7f, blue, teal },
    };
    static CgVideoJob jobs[JOBS];
    jobs[0] = CgVideoJob{ nullptr, "Content/Videos/tr_pageflip.bik", true, {}, false };
    jobs[1] = CgVideoJob{ nullptr, "Content/Videos/tr_pageback.bik", false, {}, false };
    for (int i = 0; i < SCENES; i++) jobs[2 + i] = CgVideoJob{ &scenes[i], scenes[i].file, false, {}, false };
    // cg_Path makes the directories and shares one buffer: called here, before the workers start.
    for (CgVideoJob &j : jobs) snprintf(j.path, sizeof j.path, "%s", cg_Path(j.file));
    std::atomic<int> next{ 0 };
    std::thread workers[WORKERS];
    for (std::thread &w : workers) w = std::thread(cgv_RunJobs, jobs, JOBS, &next);
    // All threads are joined before jobs and scenes are looked at again or go away; the ok flags
    // are not final until then.
    for (std::thread &w : workers) w.join();
    bool ok = true;
    // A failed video does not stop the others, but it makes the whole step fail.
    for (const CgVideoJob &j : jobs) ok = ok && j.ok;
    return ok;
}
