// cg_audio.cpp — every sound and music piece, synthesised from code (noise,
// envelopes, filters, plucked strings, bells, pads and a small reverb), and
// the two sound banks that name them. Samples are FLAC, written with the
// encoder's and the container's bit-exact switches; the synthesis draws its
// noise from one fixed generator per sound, so every run writes the same
// bytes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "contentgen.h"
#include "platform/soundrt.h"
#include "runtime/bytes.h"

namespace {

// Renders sounds into float buffers, writes them as FLAC files and lists them in a main bank and a
// bank of names. cg_Audio drives it: one-shots come from the kShots recipes, loops and notes from
// small functions of their own, and music from kPieces, rendered on threads and then encoded in
// order. BankBuilder hands out sample indexes and event ids as things are added, so the order of
// the calls decides the numbers in both banks. Looped sounds are rendered longer than needed, and
// cga_MakeLoop folds the extra part back over the start. The banks are written last, after every
// sample has been encoded.
const int kSfxRate = 48000;
const int kMusicRate = 32000;
const float kTwoPi = 6.28318531f;

// ---- encoding ------------------------------------------------------------------

// Writes interleaved float samples (-1..1) as 16-bit FLAC.
bool cga_WriteFlac(const char *relative, const std::vector<float> &samples, int channels, int rate)
{
    // What follows leaves through the two labels at the end. Variables are declared before the
    // first goto because C++ forbids jumping past an initialised one in the same scope.
    const char *path = cg_Path(relative);
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext *fmt = nullptr;
    AVCodecContext *enc = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *pkt = nullptr;
    bool ok = false;
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_FLAC);
    AVStream *st = nullptr;
    // Counts sample frames, one value per channel each, as do done and pts below.
    int64_t total = (int64_t)samples.size() / channels, done = 0;
    if (!codec || avformat_alloc_output_context2(&fmt, nullptr, "flac", path) < 0) goto out;
    fmt->flags |= AVFMT_FLAG_BITEXACT;
    st = avformat_new_stream(fmt, nullptr);
    enc = avcodec_alloc_context3(codec);
    pkt = av_packet_alloc();
    frame = av_frame_alloc();
    if (!st || !enc || !pkt || !frame) goto out;
    enc->sample_fmt = AV_SAMPLE_FMT_S16;
    enc->sample_rate = rate;
    av_channel_layout_default(&enc->ch_layout, channels);
    enc->time_base = AVRational{ 1, rate };
    enc->flags |= AV_CODEC_FLAG_BITEXACT;
    // One encoder thread, in keeping with the bit-exact flags: the output mustn't depend on how
    // work is shared out.
    enc->thread_count = 1;
    if (avcodec_open2(enc, codec, nullptr) < 0) goto out;
    // Copied after the encoder is opened, since opening it fills in the header data that the FLAC
    // container needs.
    if (avcodec_parameters_from_context(st->codecpar, enc) < 0) goto out;
    st->time_base = enc->time_base;
    if (avio_open(&fmt->pb, path, AVIO_FLAG_WRITE) < 0) goto out;
    if (avformat_write_header(fmt, nullptr) < 0) goto out;
    // Each turn sends one block, or the null frame that starts the flush, and then drains what the
    // encoder has ready. EAGAIN asks for more input; after the flush the encoder gives its
    // remaining packets and then EOF, so the null frame is sent once. An empty buffer goes
    // straight to the flush.
    for (;;) {
        int n = 0;
        if (done < total) {
            // Full blocks of the encoder's frame size, with a shorter one at the end if the length
            // doesn't divide evenly.
            n = (int)(total - done < enc->frame_size ? total - done : enc->frame_size);
            // The encoder may still hold a reference to the last block's buffer, so the frame lets
            // go of it and gets a new one below instead of overwriting it.
            av_frame_unref(frame);
            frame->format = AV_SAMPLE_FMT_S16;
            frame->sample_rate = rate;
            frame->nb_samples = n;
            av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout);
            if (av_frame_get_buffer(frame, 0) < 0) goto out;
            // The S16 format is interleaved, so data[0] holds all channels in the same order as
            // samples.
            int16_t *dst = (int16_t *)frame->data[0];
            for (int i = 0; i < n * channels; i++) {
                float v = samples[(size_t)(done * channels + i)];
                // Clipped before conversion, since a value past 1.0 would not fit in 16 bits. 1.0
                // becomes 32767 and -1.0 becomes -32767.
                v = v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
                dst[i] = (int16_t)lrintf(v * 32767.0f);
            }
            frame->pts = done;
            done += n;
            if (avcodec_send_frame(enc, frame) < 0) goto out;
        } else if (avcodec_send_frame(enc, nullptr) < 0) {
            goto out;
        }
        for (;;) {
            int r = avcodec_receive_packet(enc, pkt);
            if (r == AVERROR(EAGAIN)) break;
            if (r == AVERROR_EOF) goto finish;
            if (r < 0) goto out;
            // Writing the header may have changed the stream's time base, so timestamps are
            // converted from the encoder's instead of being taken as equal.
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(fmt, pkt) < 0) goto out;
        }
    }
finish:
    // The trailer is written only after a complete flush, and ok stays false on every other way
    // out.
    ok = av_write_trailer(fmt) >= 0;
out:
    if (!ok) fprintf(stderr, "contentgen: cannot encode %s\n", relative);
    // The file is closed before the context that points to it is freed. The free calls below
    // accept null, so an early failure can come through here too.
    if (fmt && fmt->pb) avio_closep(&fmt->pb);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&enc);
    avformat_free_context(fmt);
    return ok;
}

// ---- building blocks ---------------------------------------------------------

struct Noise {
    // The whole state is this one number, so a given seed gives the same run of values on every
    // machine.
    uint32_t s;
    float Next()   // -1..1
    {
        // Arithmetic wraps at 32 bits, as unsigned overflow is defined to do.
        s = s * 1664525u + 1013904223u;
        // Drops the low 8 bits, which repeat soonest in a generator of this kind. The 24 left map
        // 0 to -1, 8388608 to 0 and the largest value to just under 1.
        return (float)(int32_t)(s >> 8 & 0xffffff) / 8388608.0f - 1.0f;
    }
};

// One-pole low-pass; the coefficient for a cutoff at a rate.
float cga_Coef(float hz, int rate)
{
    // Used as state += c * (input - state). A cutoff of 1000 Hz at 48000 gives about 0.12, so the
    // state covers 12% of the distance on each sample.
    float c = 1.0f - expf(-kTwoPi * hz / (float)rate);
    return c < 0.0f ? 0.0f : c > 1.0f ? 1.0f : c;
}

float cga_Wave(int wave, float phase)   // phase in cycles
{
    // Keeps the fraction, so callers can let a phase grow without wrapping it themselves.
    float p = phase - floorf(phase);
    // The case numbers must match the order of the W_ enum, where W_TRI is 1, W_SQUARE 2 and W_SAW
    // 3. Other values give a sine.
    switch (wave) {
    case 1: return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;        // triangle
    case 2: return p < 0.5f ? 0.7f : -0.7f;                              // square
    case 3: return 2.0f * p - 1.0f;                                      // saw
    default: return sinf(kTwoPi * p);
    }
}

// A small Schroeder reverb over a mono or stereo buffer, for the storybook's
// cold rooms. Delays in samples at the given rate.
void cga_Reverb(std::vector<float> &buf, int channels, int rate, float wet, float room)
{
    static const float combMs[4] = { 29.7f, 37.1f, 41.1f, 43.7f };
    static const float allMs[2] = { 5.0f, 1.7f };
    // The buffer keeps its length, so ringing past its end is lost. A caller that wants the tail
    // must leave room for it.
    size_t frames = buf.size() / channels;
    for (int ch = 0; ch < channels; ch++) {
        std::vector<float> out(frames, 0.0f);
        for (int c = 0; c < 4; c++) {
            // The second channel's delays are 5% longer, so left and right ring differently and
            // the room sounds wide. At 32000 Hz the first comb is 950 samples on the left and 997
            // on the right.
            size_t d = (size_t)(combMs[c] * (1.0f + 0.05f * ch) * rate / 1000.0f);
            std::vector<float> line(d, 0.0f);
            size_t k = 0;
            float damp = 0.0f;
            for (size_t i = 0; i < frames; i++) {
                float y = line[k];
                // A low-pass inside the feedback path: each trip round the line loses some treble,
                // so echoes grow duller as they fade.
                damp = damp + 0.4f * (y - damp);
                // room is the feedback gain and must stay below 1, or the echoes would build up
                // instead of dying away.
                line[k] = buf[i * channels + ch] + damp * room;
                k = (k + 1) % d;
                out[i] += y * 0.25f;
            }
        }
        for (int a = 0; a < 2; a++) {
            size_t d = (size_t)(allMs[a] * rate / 1000.0f);
            std::vector<float> line(d, 0.0f);
            size_t k = 0;
            for (size_t i = 0; i < frames; i++) {
                float x = out[i];
                float y = line[k];
                // An all-pass step: it spreads the echoes in time while leaving the balance of
                // frequencies alone. The two run in series, where the combs above are summed side
                // by side.
                float v = x + 0.5f * y;
                line[k] = v;
                out[i] = y - 0.5f * v;
                k = (k + 1) % d;
            }
        }
        // The dry signal is changed only now, after the combs have read it. A wet of 0.5 keeps
        // 0.75 of the dry sound and adds 0.5 of the echo.
        for (size_t i = 0; i < frames; i++) buf[i * channels + ch] = buf[i * channels + ch] * (1.0f - wet * 0.5f) + out[i] * wet;
    }
}

void cga_Normalise(std::vector<float> &buf, float peak)
{
    float m = 0.0f;
    for (float v : buf) m = fabsf(v) > m ? fabsf(v) : m;
    // Silence has no peak to scale from, and dividing by it would fill the buffer with invalid
    // numbers.
    if (m <= 0.0f) return;
    float g = peak / m;
    for (float &v : buf) v *= g;
}

// Folds the part past `frames` back over the start with a crossfade, so the
// buffer loops without a seam.
void cga_MakeLoop(std::vector<float> &buf, int channels, size_t frames)
{
    size_t total = buf.size() / channels;
    // The buffer must hold at least `frames` frames, since the subtraction is unsigned. With no
    // extra part the loop below doesn't run and the buffer stays as it is.
    size_t tail = total - frames;
    for (size_t i = 0; i < tail; i++) {
        // At i = 0 the result is exactly the frame that followed the last one kept, so playback
        // runs over the loop point without a jump. By the end of the tail it is nearly all the
        // original start.
        float w = (float)i / (float)tail;
        for (int c = 0; c < channels; c++) {
            float &head = buf[i * channels + c];
            head = head * w + buf[(frames + i) * channels + c] * (1.0f - w);
        }
    }
    buf.resize(frames * channels);
}

// ---- one-shot sounds ------------------------------------------------------------

enum { W_SINE, W_TRI, W_SQUARE, W_SAW, W_BELL, W_KICK };

// A one-shot recipe: a swept tone and a filtered noise, each with its own
// decay, optionally repeated (ticks, arpeggios, cracks).
struct Shot {
    // A null name marks an index with no sound, which cg_Audio passes over.
    const char *name;
    // Length of one hit in seconds, and also the time the tone and noise sweeps take to run.
    float dur;
    int   wave;
    float f0, f1;        // tone sweep, Hz (0: no tone)
    // The decays are time constants: after toneDecay seconds the tone is down to about 37%. The
    // same holds for noiseDecay.
    float tone, toneDecay;
    float noise, noiseDecay;
    // Both must be above zero when there is noise, since the sweep divides by lp0 and raises the
    // ratio to a power.
    float lp0, lp1;      // noise low-pass sweep, Hz
    float hp;            // noise high-pass, Hz
    float attack;        // seconds
    float vib;           // vibrato depth as a frequency ratio (at 6 Hz)
    int   reps;          // repeats after the first
    float gap;           // seconds between repeats
    float repPitch;      // frequency ratio from one repeat to the next
    float wet;           // reverb
};

// A row's position matters, because cg_Audio derives the noise seed from it. Putting a row in the
// middle changes the seeds of those after it, and the null row keeps its place for the same
// reason.
const Shot kShots[] = {
    // name                       dur   wave      f0     f1    tone  tdec  noise ndec  lp0    lp1    hp     att   vib  reps gap   rp    wet
    { "SND_PAGEPICKUP",           0.60f, W_BELL,   1320,  1320, 0.40f, 0.30f, 0.5f, 0.08f, 8000, 6000, 2000, 0.01f, 0,   1, 0.09f, 1.5f, 0.3f },
    { "SND_CHARGEDOWNATTACKSTART",0.45f, W_SAW,    110,   220,  0.20f, 0.60f, 0.8f, 0.50f, 500,  4000, 100,  0.30f, 0,   0, 0,     1,    0.2f },
    { "SND_CHARGEDOWNATTACKEND",  0.60f, W_KICK,   120,   40,   1.00f, 0.20f, 0.7f, 0.15f, 1200, 300,  40,   0.00f, 0,   0, 0,     1,    0.3f },
    { nullptr,                    0,     0,        0,     0,    0,     0,     0,    0,     0,    0,    0,    0,     0,   0, 0,     1,    0 },
    { "SND_CLAWBLOCK",            0.50f, W_BELL,   700,   690,  0.70f, 0.25f, 0.5f, 0.03f, 9000, 9000, 3000, 0.00f, 0,   0, 0,     1,    0.3f },
    { "SND_DOUBLEJUMP",           0.30f, W_SINE,   300,   600,  0.20f, 0.15f, 0.6f, 0.12f, 800,  3000, 300,  0.03f, 0,   0, 0,     1,    0.1f },
    { "SND_GIRLDEATH",            1.40f, W_TRI,    440,   110,  0.70f, 0.60f, 0.4f, 0.40f, 1500, 300,  80,   0.01f, 0.02f,0,0,     1,    0.5f },
    { "SND_GIRLHIT",              0.25f, W_SQUARE, 600,   300,  0.40f, 0.10f, 0.6f, 0.08f, 2000, 800,  100,  0.00f, 0,   0, 0,     1,    0.2f },
    { "SND_HIT_IMPACT",           0.22f, W_KICK,   180,   60,   0.90f, 0.08f, 0.7f, 0.05f, 3000, 800,  60,   0.00f, 0,   0, 0,     1,    0.15f },
    { "SND_JUMP",                 0.18f, W_SINE,   200,   400,  0.30f, 0.08f, 0.5f, 0.06f, 1500, 1500, 200,  0.01f, 0,   0, 0,     1,    0.05f },
    { "SND_LAND",                 0.15f, W_KICK,   90,    50,   0.80f, 0.05f, 0.5f, 0.04f, 600,  400,  40,   0.00f, 0,   0, 0,     1,    0.05f },
    { "SND_MISS",                 0.22f, W_SINE,   0,     0,    0.00f, 0.10f, 1.0f, 0.07f, 3000, 800,  500,  0.04f, 0,   0, 0,     1,    0.1f },
    { "SND_STRETCHATTACK",        0.35f, W_SQUARE, 180,   520,  0.50f, 0.15f, 0.3f, 0.10f, 2000, 2000, 200,  0.01f, 0,   0, 0,     1,    0.2f },
    { "SND_DOOR_DEATH",           0.90f, W_KICK,   70,    40,   0.40f, 0.30f, 0.9f, 0.08f, 1500, 300,  60,   0.00f, 0,   4, 0.09f, 0.95f,0.4f },
    { "SND_SPIKE_HIT",            0.30f, W_BELL,   1100,  1050, 0.50f, 0.12f, 0.6f, 0.04f, 9000, 9000, 2500, 0.00f, 0,   0, 0,     1,    0.2f },
    { "SND_SPIKE_DEATH",          0.70f, W_BELL,   900,   800,  0.50f, 0.15f, 0.8f, 0.20f, 900,  400,  60,   0.00f, 0,   1, 0.12f, 0.8f, 0.3f },
    { "SND_POP_BUBBLE",           0.10f, W_SINE,   400,   1200, 0.80f, 0.04f, 0.0f, 0.01f, 1000, 1000, 0,    0.00f, 0,   0, 0,     1,    0.1f },
    { "SND_FSWITCH",              0.14f, W_SQUARE, 1800,  1800, 0.60f, 0.01f, 0.3f, 0.01f, 6000, 6000, 1000, 0.00f, 0,   1, 0.05f, 0.8f, 0.2f },
    { "SND_WSWITCH",              0.18f, W_SQUARE, 900,   900,  0.60f, 0.015f,0.3f, 0.01f, 4000, 4000, 500,  0.00f, 0,   1, 0.07f, 0.8f, 0.2f },
    { "SND_HDOOROPEN",            0.90f, W_SAW,    55,    65,   0.40f, 0.60f, 0.7f, 0.60f, 400,  400,  30,   0.10f, 0,   0, 0,     1,    0.3f },
    { "SND_HDOORCLOSE",           0.70f, W_SAW,    60,    45,   0.40f, 0.40f, 0.7f, 0.40f, 500,  300,  30,   0.05f, 0,   0, 0,     1,    0.3f },
    { "SND_VDOOROPEN",            0.80f, W_SAW,    70,    90,   0.40f, 0.50f, 0.6f, 0.50f, 600,  600,  30,   0.10f, 0,   0, 0,     1,    0.3f },
    { "SND_VDOORCLOSE",           0.55f, W_KICK,   80,    40,   0.90f, 0.20f, 0.7f, 0.20f, 800,  200,  30,   0.00f, 0,   0, 0,     1,    0.3f },
    { "SND_BURNING",              0.70f, W_SINE,   0,     0,    0.00f, 0.10f, 0.9f, 0.05f, 2500, 2500, 600,  0.00f, 0,   6, 0.07f, 1,    0.2f },
    { "SND_CATCHFIRE",            0.90f, W_SINE,   80,    160,  0.40f, 0.40f, 1.0f, 0.40f, 300,  3000, 60,   0.10f, 0,   0, 0,     1,    0.3f },
    { "SND_SPEARED",              0.45f, W_TRI,    300,   120,  0.50f, 0.15f, 0.7f, 0.15f, 1200, 400,  60,   0.00f, 0,   0, 0,     1,    0.2f },
    { "SND_SAW_CUT",              0.40f, W_SQUARE, 220,   180,  0.40f, 0.20f, 0.5f, 0.15f, 6000, 6000, 2000, 0.00f, 0,   0, 0,     1,    0.2f },
    { "SND_TIMERON",              0.50f, W_BELL,   880,   880,  0.70f, 0.30f, 0.0f, 0.01f, 1000, 1000, 0,    0.00f, 0,   0, 0,     1,    0.3f },
    { "SND_TIMERTICK1",           0.05f, W_SQUARE, 2400,  2400, 0.50f, 0.008f,0.2f, 0.005f,8000, 8000, 2000, 0.00f, 0,   0, 0,     1,    0.1f },
    { "SND_TIMERTICK2",           0.06f, W_SQUARE, 1600,  1600, 0.50f, 0.010f,0.2f, 0.005f,6000, 6000, 1500, 0.00f, 0,   0, 0,     1,    0.1f },
    { "SND_GIBBING",              0.55f, W_KICK,   110,   50,   0.50f, 0.10f, 0.9f, 0.08f, 1800, 300,  60,   0.00f, 0,   3, 0.06f, 0.9f, 0.2f },
    { "SND_KICKHIT",              0.22f, W_KICK,   150,   50,   0.90f, 0.08f, 0.7f, 0.05f, 2500, 800,  60,   0.00f, 0,   0, 0,     1,    0.15f },
    { "SND_KICKMISS",             0.18f, W_SINE,   0,     0,    0.00f, 0.10f, 1.0f, 0.06f, 2000, 600,  300,  0.03f, 0,   0, 0,     1,    0.1f },
    { "SND_SAVESPOTBLOCKED",      0.40f, W_SQUARE, 110,   105,  0.50f, 0.08f, 0.2f, 0.05f, 800,  800,  60,   0.00f, 0,   1, 0.14f, 1,    0.2f },
    { "SND_SAVESPOTREACHED",      0.90f, W_BELL,   523,   523,  0.60f, 0.35f, 0.0f, 0.01f, 1000, 1000, 0,    0.00f, 0,   3, 0.10f, 1.26f,0.5f },
    { "SND_SAVESPOTSTART",        0.70f, W_SINE,   220,   880,  0.60f, 0.50f, 0.2f, 0.30f, 2000, 6000, 500,  0.30f, 0.01f,0,0,     1,    0.4f },
    { "SND_HIT_COMBO_UP",         0.35f, W_BELL,   1320,  1320, 0.50f, 0.12f, 0.0f, 0.01f, 1000, 1000, 0,    0.00f, 0,   1, 0.05f, 1.5f, 0.3f },
    { "SND_GIRLSPLASHDEATH",      1.10f, W_KICK,   100,   40,   0.60f, 0.30f, 1.0f, 0.35f, 2000, 200,  60,   0.00f, 0,   2, 0.08f, 0.9f, 0.4f },
    { "SND_MENU_SELECTED",        0.40f, W_BELL,   660,   660,  0.70f, 0.18f, 0.0f, 0.01f, 1000, 1000, 0,    0.00f, 0,   1, 0.07f, 1.5f, 0.3f },
    { "SND_MENU_UPLEFT",          0.10f, W_TRI,    520,   520,  0.60f, 0.04f, 0.1f, 0.01f, 3000, 3000, 1000, 0.00f, 0,   0, 0,     1,    0.2f },
    { "SND_MENU_DOWNRIGHT",       0.10f, W_TRI,    440,   440,  0.60f, 0.04f, 0.1f, 0.01f, 3000, 3000, 1000, 0.00f, 0,   0, 0,     1,    0.2f },
    { "SND_MENU_BLOCKED",         0.18f, W_SQUARE, 140,   130,  0.50f, 0.06f, 0.1f, 0.02f, 800,  800,  60,   0.00f, 0,   0, 0,     1,    0.2f },
    { "SND_ACHIEVEMENT",          1.20f, W_BELL,   784,   784,  0.60f, 0.40f, 0.0f, 0.01f, 1000, 1000, 0,    0.00f, 0,   4, 0.09f, 1.26f,0.5f },
    { "SND_TUT_GOOD",             0.45f, W_BELL,   880,   880,  0.60f, 0.20f, 0.0f, 0.01f, 1000, 1000, 0,    0.00f, 0,   1, 0.08f, 1.335f,0.3f },
    { "SND_TUT_BAD",              0.40f, W_SQUARE, 220,   180,  0.50f, 0.08f, 0.1f, 0.02f, 800,  800,  60,   0.00f, 0,   1, 0.12f, 0.9f, 0.2f },
    { "SND_GLORBDASH",            0.35f, W_SAW,    100,   300,  0.15f, 0.20f, 0.9f, 0.15f, 600,  5000, 200,  0.05f, 0,   0, 0,     1,    0.2f },
    { "SND_BOMBCOUNTDOWN",        0.09f, W_SQUARE, 1000,  1000, 0.60f, 0.03f, 0.0f, 0.01f, 1000, 1000, 0,    0.00f, 0,   0, 0,     1,    0.1f },
    { "SND_EXPLOSION",            1.60f, W_KICK,   60,    25,   1.00f, 0.40f, 1.0f, 0.45f, 4000, 200,  30,   0.00f, 0,   0, 0,     1,    0.5f },
    { "SND_BOMBER_ACTIVATED",     0.45f, W_SAW,    90,    130,  0.50f, 0.30f, 0.4f, 0.20f, 600,  600,  60,   0.03f, 0.03f,0,0,     1,    0.3f },
    { "SND_BOMBER_SETBOMB",       0.20f, W_KICK,   200,   100,  0.70f, 0.06f, 0.4f, 0.04f, 2000, 800,  100,  0.00f, 0,   0, 0,     1,    0.15f },
    { "SND_BOMBER_DEATH",         0.80f, W_SAW,    140,   40,   0.50f, 0.40f, 0.6f, 0.30f, 1500, 300,  60,   0.00f, 0,   0, 0,     1,    0.4f },
    { "SND_BOMBER_KICKED",        0.25f, W_KICK,   160,   70,   0.80f, 0.08f, 0.5f, 0.06f, 2000, 800,  60,   0.00f, 0,   0, 0,     1,    0.15f },
    { "SND_GHOST_CHASE_SE",       0.90f, W_SINE,   500,   900,  0.60f, 0.60f, 0.1f, 0.30f, 3000, 3000, 1500, 0.20f, 0.04f,0,0,     1,    0.6f },
    { "SND_GHOST_TELEPORT",       0.60f, W_SINE,   1200,  200,  0.50f, 0.30f, 0.4f, 0.15f, 9000, 4000, 3000, 0.02f, 0.05f,0,0,     1,    0.5f },
    { "SND_GHOST_ATTACK",         0.40f, W_SAW,    700,   1100, 0.40f, 0.20f, 0.2f, 0.10f, 4000, 4000, 1000, 0.02f, 0.03f,0,0,     1,    0.4f },
    { "SND_GHOST_DEATH",          1.20f, W_SINE,   800,   100,  0.60f, 0.60f, 0.2f, 0.40f, 3000, 500,  300,  0.01f, 0.05f,0,0,     1,    0.6f },
    { "SND_GHOST_HEADBOUNCE",     0.16f, W_SINE,   300,   500,  0.70f, 0.06f, 0.0f, 0.01f, 1000, 1000, 0,    0.00f, 0.03f,0,0,     1,    0.2f },
    { "SND_GHOST_HURT",           0.35f, W_SINE,   900,   600,  0.60f, 0.15f, 0.1f, 0.05f, 3000, 3000, 1000, 0.00f, 0.05f,0,0,     1,    0.4f },
    { "SND_STABBYDROPATTACK",     0.40f, W_SAW,    400,   150,  0.25f, 0.20f, 0.9f, 0.15f, 4000, 500,  200,  0.02f, 0,   0, 0,     1,    0.2f },
    { "SND_STABBYJUMP",           0.18f, W_TRI,    250,   500,  0.60f, 0.08f, 0.2f, 0.05f, 2000, 2000, 300,  0.00f, 0,   0, 0,     1,    0.1f },
    { "SND_STABBY_ACTIVATE",      0.45f, W_BELL,   500,   480,  0.40f, 0.20f, 0.6f, 0.20f, 7000, 3000, 2000, 0.02f, 0,   0, 0,     1,    0.3f },
    { "SND_STABBY_DA_RECOVER",    0.22f, W_TRI,    200,   300,  0.60f, 0.10f, 0.1f, 0.05f, 1500, 1500, 200,  0.00f, 0,   0, 0,     1,    0.1f },
    { "SND_STABBY_JUMP_DOWN",     0.22f, W_TRI,    400,   200,  0.60f, 0.10f, 0.1f, 0.05f, 1500, 1500, 200,  0.00f, 0,   0, 0,     1,    0.1f },
    { "SND_STABBY_JUMP_UP",       0.22f, W_TRI,    200,   400,  0.60f, 0.10f, 0.1f, 0.05f, 1500, 1500, 200,  0.00f, 0,   0, 0,     1,    0.1f },
    { "SND_STABBY_SIDE_ATTACK",   0.28f, W_BELL,   1000,  950,  0.20f, 0.10f, 1.0f, 0.08f, 3500, 700,  400,  0.02f, 0,   0, 0,     1,    0.2f },
    { "SND_HEARTBEAT",            0.80f, W_KICK,   60,    40,   1.00f, 0.10f, 0.2f, 0.05f, 300,  300,  30,   0.00f, 0,   1, 0.25f, 0.9f, 0.3f },
};
// The loop in cg_Audio has the same 66 written out, so a new row means changing both.
static_assert(sizeof kShots / sizeof kShots[0] == 66, "one recipe per one-shot index");

// Renders one hit of a recipe at a frequency ratio, added into buf from start.
void cga_RenderHit(const Shot &s, std::vector<float> &buf, size_t start, float ratio, float amp, uint32_t seed)
{
    // Each hit starts its own generator, so its noise depends on the seed alone and not on what
    // was rendered before.
    Noise n{ seed };
    float phase = 0.0f, modPhase = 0.0f, lp = 0.0f, hpState = 0.0f;
    // The hit rings to the end of the buffer and not just for dur, so it can overlap the repeats
    // that follow.
    size_t len = buf.size() - start;
    float hpc = s.hp > 0.0f ? cga_Coef(s.hp, kSfxRate) : 0.0f;
    for (size_t i = 0; i < len; i++) {
        float t = (float)i / (float)kSfxRate;
        float u = t / s.dur;
        // Past dur the sweeps stay at their end values while the envelopes go on falling.
        if (u > 1.0f) u = 1.0f;
        float att = s.attack > 0.0f && t < s.attack ? t / s.attack : 1.0f;
        float out = 0.0f;
        if (s.f0 > 0.0f && s.tone > 0.0f) {
            // The sweep moves by equal ratios, as pitch is heard. From 440 to 110 Hz it passes 220
            // halfway, where a straight line would give 275.
            float f = s.f0 * powf(s.f1 / s.f0, u) * ratio;
            if (s.vib > 0.0f) f *= 1.0f + s.vib * sinf(kTwoPi * 6.0f * t);
            // Phase is summed sample by sample, so a changing frequency bends the wave without
            // breaks.
            phase += f / (float)kSfxRate;
            float v;
            if (s.wave == W_BELL) {
                // The bell is a sine whose phase is shaken by a second sine at 1.41 times its
                // frequency. That ratio isn't whole, so the overtones don't line up with the note
                // and it sounds like metal.
                modPhase += f * 1.41f / (float)kSfxRate;
                // The shaking dies away about twice as fast as the tone, so a bright strike
                // settles into a purer note.
                float idx = 2.0f * expf(-t / (s.toneDecay * 0.5f + 0.001f));
                v = sinf(kTwoPi * phase + idx * sinf(kTwoPi * modPhase));
            } else if (s.wave == W_KICK) {
                // A plain sine; the thump comes from the falling sweep in the recipes that use it.
                v = sinf(kTwoPi * phase);
            } else {
                v = cga_Wave(s.wave, phase);
            }
            out += s.tone * v * expf(-t / s.toneDecay);
        }
        if (s.noise > 0.0f) {
            float cut = s.lp0 * powf(s.lp1 / s.lp0, u);
            // The noise goes through a low-pass whose cutoff is worked out again for every sample
            // as it sweeps.
            lp += cga_Coef(cut, kSfxRate) * (n.Next() - lp);
            float v = lp;
            if (hpc > 0.0f) {
                // Follows the slow part of the signal; taking that away leaves what lies above hp.
                hpState += hpc * (v - hpState);
                v -= hpState;
            }
            out += s.noise * v * 2.0f * expf(-t / s.noiseDecay);
        }
        buf[start + i] += amp * att * out;
    }
}

std::vector<float> cga_RenderShot(const Shot &s, uint32_t seed)
{
    // Room for the first hit plus one gap per repeat. SND_PAGEPICKUP gets 0.60 + 0.09 seconds,
    // about 33120 frames, with its second hit near frame 4320 at 1.5 times the pitch and 0.85 of
    // the loudness.
    size_t frames = (size_t)((s.dur + s.gap * (float)s.reps) * kSfxRate);
    std::vector<float> buf(frames, 0.0f);
    float ratio = 1.0f, amp = 1.0f;
    for (int r = 0; r <= s.reps; r++) {
        // Repeats take seeds 977 apart and rows 7919 apart. The longest row has 6 repeats,
        // reaching 5862, so no two hits in the table share a seed.
        cga_RenderHit(s, buf, (size_t)(s.gap * (float)r * kSfxRate), ratio, amp, seed + 977u * (uint32_t)r);
        ratio *= s.repPitch;
        amp *= 0.85f;
    }
    // Runs over the finished mix, so repeats share one room. Its ringing stops at the buffer's
    // end, which the fade below smooths over.
    if (s.wet > 0.0f) cga_Reverb(buf, 1, kSfxRate, s.wet, 0.7f);
    // A short fade at the end, so nothing clicks where the sample stops.
    size_t fade = frames / 10;
    // Counts back from the last sample, which becomes 0, over the final tenth of the sound.
    for (size_t i = 0; i < fade; i++) buf[frames - 1 - i] *= (float)i / (float)fade;
    // Comes last, since the reverb and the fade both change the peak. One-shots therefore share a
    // peak of 0.8, and how loud they play is left to the event's gain.
    cga_Normalise(buf, 0.8f);
    return buf;
}

// ---- loops and notes ----------------------------------------------------------

// Scraping down a wall: filtered noise with a slow wobble; faster when she
// slides down on purpose.
std::vector<float> cga_WallSlide(bool fast)
{
    // Two seconds to keep and 0.2 more for cga_MakeLoop to fold back.
    size_t frames = 2 * kSfxRate, total = frames + kSfxRate / 5;
    std::vector<float> buf(total);
    Noise n{ fast ? 71u : 70u };
    float lp = 0.0f, hp = 0.0f;
    float cut = fast ? 2200.0f : 1200.0f;
    for (size_t i = 0; i < total; i++) {
        float t = (float)i / kSfxRate;
        // Swings between 0.4 and 1.0 and moves both the cutoff and the level. At 5 or 9 Hz, two
        // seconds hold 10 or 18 whole swings, so the wobble meets itself at the loop point.
        float wob = 0.7f + 0.3f * sinf(kTwoPi * (fast ? 9.0f : 5.0f) * t);
        lp += cga_Coef(cut * wob, kSfxRate) * (n.Next() - lp);
        hp += cga_Coef(300.0f, kSfxRate) * (lp - hp);
        // Subtracting the 300 Hz low-pass takes out the rumble and leaves a band of noise.
        buf[i] = (lp - hp) * wob;
    }
    cga_MakeLoop(buf, 1, frames);
    cga_Normalise(buf, 0.6f);
    return buf;
}

std::vector<float> cga_SawLoop()
{
    size_t frames = kSfxRate, total = frames + kSfxRate / 10;
    std::vector<float> buf(total);
    Noise n{ 90u };
    float lp = 0.0f, hp = 0.0f, phase = 0.0f;
    for (size_t i = 0; i < total; i++) {
        float t = (float)i / kSfxRate;
        // The wobble averages out over one second, leaving 180 whole cycles, so the tone is back
        // in phase where the loop joins.
        phase += (180.0f + 6.0f * sinf(kTwoPi * 3.0f * t)) / kSfxRate;
        lp += cga_Coef(5000.0f, kSfxRate) * (n.Next() - lp);
        hp += cga_Coef(2000.0f, kSfxRate) * (lp - hp);
        // The square runs an octave above the saw wave because its phase is doubled.
        buf[i] = 0.35f * cga_Wave(W_SAW, phase) + 0.2f * cga_Wave(W_SQUARE, phase * 2.0f) + 0.6f * (lp - hp);
    }
    cga_MakeLoop(buf, 1, frames);
    cga_Normalise(buf, 0.6f);
    return buf;
}

// A ghost's breath: two slow sines, beating; the chase adds a tremolo and rises.
std::vector<float> cga_GhostLoop(bool chase)
{
    size_t frames = (chase ? 2 : 4) * kSfxRate, total = frames + kSfxRate / 4;
    std::vector<float> buf(total);
    float base = chase ? 330.0f : 165.0f;
    float p1 = 0.0f, p2 = 0.0f;
    for (size_t i = 0; i < total; i++) {
        float t = (float)i / kSfxRate;
        // The vibrato and the tremolo below both fit a whole number of times into the loop: 10 and
        // 16 for the two-second chase, 6 and 2 for the four-second idle.
        float vib = 1.0f + 0.02f * sinf(kTwoPi * (chase ? 5.0f : 1.5f) * t);
        p1 += base * vib / kSfxRate;
        // The second sine doesn't complete whole cycles in the loop (about 993.3), so its join
        // relies on the crossfade.
        p2 += base * 1.505f * vib / kSfxRate;
        float trem = chase ? 0.6f + 0.4f * sinf(kTwoPi * 8.0f * t) : 0.8f + 0.2f * sinf(kTwoPi * 0.5f * t);
        buf[i] = trem * (0.6f * sinf(kTwoPi * p1) + 0.3f * sinf(kTwoPi * p2));
    }
    // Before the folding, so the extra part carries a room that is already ringing. It covers the
    // start, where the reverb is still empty.
    cga_Reverb(buf, 1, kSfxRate, 0.5f, 0.8f);
    cga_MakeLoop(buf, 1, frames);
    cga_Normalise(buf, 0.5f);
    return buf;
}

// The meter's rising note: a glass bell, one sample per semitone.
std::vector<float> cga_SigilNote(int semitone)
{
    Shot s = { "sigil", 0.8f, W_BELL, 0, 0, 0.7f, 0.35f, 0, 0.01f, 1000, 1000, 0, 0, 0, 0, 0, 1, 0.4f };
    // The recipe's zero frequency means no tone, so a note has to be set here. Semitone 0 is 440
    // Hz and semitone 12 is 880; equal ends mean no sweep.
    s.f0 = s.f1 = 440.0f * powf(2.0f, (float)semitone / 12.0f);
    return cga_RenderShot(s, 500u + (uint32_t)semitone);
}

// ---- music ----------------------------------------------------------------------

struct Stereo {
    std::vector<float> s;    // interleaved
    // Frames per channel, half the length of s.
    size_t frames;
    explicit Stereo(size_t n) : s(2 * n, 0.0f), frames(n) {}
    void Add(size_t i, float v, float pan)   // pan -1..1
    {
        // Notes may run past the end, and the excess is dropped here. That lets the instruments
        // render their full length without knowing where the piece stops.
        if (i >= frames) return;
        // The two gains add up to 1: centre gives 0.5 on each side, and a pan of 0.5 gives 0.25
        // left and 0.75 right.
        s[2 * i] += v * (1.0f - pan) * 0.5f;
        s[2 * i + 1] += v * (1.0f + pan) * 0.5f;
    }
};

// Takes fractions, which the damaged layer uses to put notes out of tune. Note 69 is 440 Hz and 12
// steps double it.
float cga_Midi(float note) { return 440.0f * powf(2.0f, (note - 69.0f) / 12.0f); }

void cga_MusicBox(Stereo &out, float note, size_t at, float amp, float pan)
{
    float f = cga_Midi(note);
    // The same 2.5 seconds as the tail in cga_RenderPiece, so even a note started at the very end
    // of the last bar fits whole.
    size_t len = (size_t)(2.5f * kMusicRate);
    for (size_t i = 0; i < len; i++) {
        float t = (float)i / kMusicRate;
        // Higher partials are quieter and die sooner, and the third is slightly off a whole
        // multiple, which gives the struck-metal edge.
        float v = sinf(kTwoPi * f * t) * expf(-t * 1.8f) + 0.35f * sinf(kTwoPi * 2.0f * f * t) * expf(-t * 4.0f) +
                  0.12f * sinf(kTwoPi * 3.01f * f * t) * expf(-t * 7.0f);
        // A 3 ms ramp, so the note starts without a click.
        float a = t < 0.003f ? t / 0.003f : 1.0f;
        out.Add(at + i, amp * a * v, pan);
    }
}

// A plucked string (a delay line of noise, averaged as it circulates).
void cga_Pluck(Stereo &out, float note, size_t at, float amp, float pan, uint32_t seed, float damping)
{
    float f = cga_Midi(note);
    // The line's length sets the pitch and is cut to whole samples, so the tuning is approximate:
    // 440 Hz gives 72 where 72.7 would be exact. The floor of 2 keeps two different samples to
    // average.
    size_t period = (size_t)((float)kMusicRate / f);
    if (period < 2) period = 2;
    std::vector<float> line(period);
    Noise n{ seed };
    for (float &v : line) v = n.Next();
    size_t len = (size_t)(1.8f * kMusicRate), k = 0;
    for (size_t i = 0; i < len; i++) {
        float v = line[k];
        size_t next = (k + 1) % period;
        // Averaging neighbours wears the noise down to a soft tone, treble first. damping below 1
        // makes the whole string fade, and a lower value shortens the note.
        line[k] = damping * 0.5f * (line[k] + line[next]);
        k = next;
        out.Add(at + i, amp * v, pan);
    }
}

// A dark pad: three detuned saws through a slowly opening low-pass.
void cga_Pad(Stereo &out, float note, size_t at, size_t len, float amp, float detune, float cutoff)
{
    float f = cga_Midi(note);
    // Spread starting phases keep the three saws from beginning with their jumps on the same
    // sample.
    float ph[3] = { 0.0f, 0.33f, 0.66f };
    float ratios[3] = { 1.0f, 1.0f + detune, 1.0f - detune };
    float lpL = 0.0f, lpR = 0.0f;
    // The sound goes on 0.6 seconds past len, so a chord's release overlaps the rise of the next
    // one.
    size_t rel = (size_t)(0.6f * kMusicRate);
    for (size_t i = 0; i < len + rel; i++) {
        float t = (float)i / kMusicRate;
        float env = t < 0.8f ? t / 0.8f : 1.0f;
        // Multiplied onto the present level, so a pad shorter than its 0.8 second rise fades from
        // where it had got to.
        if (i >= len) env *= 1.0f - (float)(i - len) / (float)rel;
        float l = 0.0f, r = 0.0f;
        for (int k = 0; k < 3; k++) {
            ph[k] += f * ratios[k] / kMusicRate;
            float w = cga_Wave(W_SAW, ph[k]);
            // The sharp saw leans left and the flat one right, with the true one equal in both, so
            // the detuning is heard as width.
            l += k == 1 ? w * 0.7f : w * 0.3f;
            r += k == 2 ? w * 0.7f : w * 0.3f;
        }
        // The cutoff follows the envelope from 60% to 100%, so the pad brightens as it swells and
        // darkens as it fades.
        float c = cga_Coef(cutoff * (0.6f + 0.4f * env), kMusicRate);
        lpL += c * (l - lpL);
        lpR += c * (r - lpR);
        out.Add(at + i, amp * env * lpL, -0.6f);
        out.Add(at + i, amp * env * lpR, 0.6f);
    }
}

void cga_Bass(Stereo &out, float note, size_t at, size_t len, float amp, float grit)
{
    float f = cga_Midi(note);
    float ph = 0.0f;
    for (size_t i = 0; i < len; i++) {
        float t = (float)i / kMusicRate;
        ph += f / kMusicRate;
        float v = sinf(kTwoPi * ph) + 0.3f * cga_Wave(W_TRI, ph * 2.0f);
        // tanh squashes the wave and adds overtones, more so with higher grit, while holding the
        // level below 1.
        if (grit > 0.0f) v = tanhf(v * (1.0f + 4.0f * grit));
        float env = (t < 0.01f ? t / 0.01f : 1.0f) * expf(-t * 1.5f);
        // Fades the last 400 samples, 12.5 ms, to avoid a click. Written as a sum because len -
        // 400 would wrap round for a short note.
        if (i + 400 > len) env *= (float)(len - i) / 400.0f;
        out.Add(at + i, amp * env * v, 0.0f);
    }
}

void cga_Kick(Stereo &out, size_t at, float amp)
{
    float ph = 0.0f;
    size_t len = (size_t)(0.35f * kMusicRate);
    for (size_t i = 0; i < len; i++) {
        float t = (float)i / kMusicRate;
        // The pitch drops from 135 Hz towards 45 within about a tenth of a second, which is what
        // makes a sine sound like a drum.
        ph += (45.0f + 90.0f * expf(-t * 30.0f)) / kMusicRate;
        out.Add(at + i, amp * sinf(kTwoPi * ph) * expf(-t * 9.0f), 0.0f);
    }
}

void cga_Shaker(Stereo &out, size_t at, float amp, float pan, uint32_t seed)
{
    Noise n{ seed };
    float lp = 0.0f;
    size_t len = (size_t)(0.08f * kMusicRate);
    for (size_t i = 0; i < len; i++) {
        float t = (float)i / kMusicRate;
        float x = n.Next();
        lp += 0.3f * (x - lp);
        // Keeps what the low-pass lets go of, so just the hiss is left.
        out.Add(at + i, amp * (x - lp) * expf(-t * 60.0f), pan);
    }
}

void cga_Drone(Stereo &out, float note, float amp, uint32_t seed)
{
    Noise n{ seed };
    float f = cga_Midi(note), ph = 0.0f, lp = 0.0f;
    // Covers the tail too, so there is drone on both sides of the crossfade when the piece is made
    // into a loop.
    for (size_t i = 0; i < out.frames; i++) {
        float t = (float)i / kMusicRate;
        ph += f / kMusicRate;
        // Noise below about 200 Hz, a rumble under the slowly swelling sine.
        lp += cga_Coef(200.0f, kMusicRate) * (n.Next() - lp);
        float v = 0.6f * sinf(kTwoPi * ph) * (0.7f + 0.3f * sinf(kTwoPi * 0.25f * t)) + 1.5f * lp;
        out.Add(i, amp * v, 0.0f);
    }
}

// A piece: a minor-key progression, one chord a bar, with a pad, a bass, a
// melody on a music box or a plucked string, and for the levels a pulse of
// drums. The damaged layer plays the same bars detuned, gritty and darker
// over a heartbeat, so the crossfade between them stays in time.
struct Piece {
    const char *file;
    float bpm;
    int   bars;
    int   root;            // MIDI note of the key's tonic
    // Read as bar modulo 8. A shorter piece uses the first entries, so "levelend" with 4 bars
    // never reaches its last four.
    int   chords[8];       // scale degrees, 0-based
    int   lead;            // 0 music box, 1 plucked string
    int   drums;           // 0 none, 1 sparse, 2 driving
    // Drives the melody and the other noise in the piece, so changing it writes a different tune.
    uint32_t seed;
    bool  damageLayer;
};

// The order is fixed by cg_Audio: 0 is the menu piece, 1 to 4 serve the levels, 5 ends a level and
// 6 is for the credits.
const Piece kPieces[] = {
    { "menu",       76.0f,  8, 50, { 0, 5, 3, 4, 0, 5, 6, 4 }, 0, 0, 11u, false },
    { "level_a",   112.0f,  8, 52, { 0, 0, 5, 6, 0, 3, 4, 4 }, 1, 1, 21u, true  },
    { "level_b",   120.0f,  8, 45, { 0, 6, 5, 4, 0, 6, 3, 4 }, 0, 2, 31u, true  },
    { "level_c",    96.0f,  8, 47, { 0, 3, 0, 4, 5, 3, 1, 4 }, 1, 1, 41u, true  },
    { "level_d",   128.0f,  8, 43, { 0, 1, 0, 6, 5, 6, 4, 4 }, 1, 2, 51u, true  },
    { "levelend",   84.0f,  4, 48, { 5, 3, 4, 0, 0, 0, 0, 0 }, 0, 0, 61u, false },
    { "credits",    70.0f,  8, 50, { 0, 5, 2, 6, 3, 0, 4, 4 }, 0, 0, 71u, false },
};

// Natural minor with a raised seventh on the fifth chord (harmonic minor's bite).
int cga_ScaleNote(int root, int degree, bool dominant)
{
    // Semitones above the tonic. degree must not be negative, since the remainder would then index
    // before the table.
    static const int minor[7] = { 0, 2, 3, 5, 7, 8, 10 };
    int octave = degree / 7;
    int d = degree % 7;
    int n = root + 12 * octave + minor[d];
    // With root 50, degrees 4, 6 and 8 give 57, 61 and 64, a major chord. Without the raise the
    // middle note would be 60 and the chord minor.
    if (dominant && d == 6) n += 1;
    return n;
}

std::vector<float> cga_RenderPiece(const Piece &p, bool damaged)
{
    float beat = 60.0f / p.bpm;
    // Cut to whole frames once and then multiplied, so bars and loop length agree exactly and both
    // layers of a piece have the same length. At 120 bpm a bar is 64000 frames.
    size_t barFrames = (size_t)(4.0f * beat * kMusicRate);
    size_t frames = barFrames * (size_t)p.bars;
    // Room for the last bar's notes and reverb to ring out, folded back over the start at the end.
    size_t tail = (size_t)(2.5f * kMusicRate);
    Stereo out(frames + tail);
    // Seeded alike for the calm and the damaged render, so both play the same notes at the same
    // times and can be crossfaded.
    Noise melody{ p.seed };
    float detune = damaged ? 0.018f : 0.006f;
    float cutoff = damaged ? 700.0f : 1400.0f;
    // The melody's place in the scale, counted in degrees from an octave below where it sounds. It
    // carries over from bar to bar.
    int last = 7;
    for (int b = 0; b < p.bars; b++) {
        size_t at = barFrames * (size_t)b;
        int degree = p.chords[b % 8];
        bool dominant = degree == 4;
        // Every other degree of the scale from the chord's own: root, third and fifth.
        int triad[3] = { cga_ScaleNote(p.root, degree, dominant), cga_ScaleNote(p.root, degree + 2, dominant),
                         cga_ScaleNote(p.root, degree + 4, dominant) };
        // In the damaged layer the third is 0.3 of a semitone sharp.
        for (int k = 0; k < 3; k++) cga_Pad(out, (float)triad[k] + (damaged && k == 1 ? 0.3f : 0.0f), at, barFrames, 0.10f, detune, cutoff);
        if (damaged) cga_Pad(out, (float)triad[0] + 1.0f, at, barFrames, 0.05f, detune, cutoff);   // a rubbing semitone
        for (int h = 0; h < 2; h++)
            cga_Bass(out, (float)(triad[0] - 12), at + (size_t)h * barFrames / 2, barFrames / 2, 0.35f, damaged ? 0.6f : 0.0f);
        // Eight notes a bar, walking near the last one over the chord's tones and the scale.
        for (int s = 0; s < 8; s++) {
            // A number from 0 to 1999, drawn before the rest is decided, so each slot uses exactly
            // one. The rest, step, turning point and pan are all read from it.
            uint32_t r = (uint32_t)((melody.Next() + 1.0f) * 1000.0f);
            // Rests fall on odd slots only, so strong beats always sound. The melody's place is
            // left unchanged.
            if (r % 5 == 0 && s % 2 == 1) continue;   // rests
            int step = (int)(r % 5) - 2;
            last += step;
            // Out of range, the line is put back a little way inside, at 4 to 6 or 10 to 12, so it
            // doesn't stick to the edge.
            if (last < 4) last = 4 + (r % 3);
            if (last > 12) last = 12 - (r % 3);
            if (s % 4 == 0) {   // strong beats land on a chord tone
                int best = degree, dist = 99;
                for (int k = 0; k <= 4; k += 2)
                    for (int o = 0; o <= 7; o += 7) {
                        int cand = degree + k + o;
                        // Takes the nearest of six chord tones over two octaves, and the first
                        // found wins a tie. With degree 5 and last at 8, both 7 and 9 are one step
                        // away and 7 is taken.
                        if (abs(cand - last) < dist) { dist = abs(cand - last); best = cand; }
                    }
                last = best;
            }
            int note = cga_ScaleNote(p.root + 12, last, dominant);
            size_t when = at + (size_t)s * barFrames / 8;
            // Gives -0.5 to 0.5, so notes wander without reaching the far sides.
            float pan = ((float)(r % 7) - 3.0f) / 6.0f;
            float amp = s % 4 == 0 ? 0.22f : 0.16f;
            // The damaged music box plays a quarter of a semitone sharp, while the damaged string
            // keeps its pitch and dies away sooner. A string's seed is the same in both layers and
            // differs for each slot of the piece.
            if (p.lead == 0) cga_MusicBox(out, (float)note + (damaged ? 0.25f : 0.0f), when, amp, pan);
            else cga_Pluck(out, (float)note, when, amp * 1.3f, pan, p.seed * 131u + (uint32_t)(b * 8 + s), damaged ? 0.992f : 0.996f);
        }
        if (p.drums > 0) {
            for (int q = 0; q < 4; q++) {
                size_t when = at + (size_t)q * barFrames / 4;
                // Sparse drums strike on the first and third beats, driving ones on all four. They
                // are softer in the damaged layer, where the heartbeat is the louder.
                if (q == 0 || q == 2 || p.drums == 2) cga_Kick(out, when, damaged ? 0.3f : 0.5f);
            }
            for (int e = 0; e < 8; e++)
                cga_Shaker(out, at + (size_t)e * barFrames / 8, e % 2 ? 0.10f : 0.05f, 0.4f, p.seed + (uint32_t)(b * 8 + e));
        }
        if (damaged) {   // her heart, loud in her ears
            for (int q = 0; q < 4; q += 2) {
                size_t when = at + (size_t)q * barFrames / 4;
                cga_Kick(out, when, 0.7f);
                // The second, weaker thud comes 0.22 seconds after the first whatever the tempo,
                // as a heart's would.
                cga_Kick(out, when + (size_t)(0.22f * kMusicRate), 0.5f);
            }
        }
    }
    if (damaged) cga_Drone(out, (float)(p.root - 24), 0.25f, p.seed + 5u);
    // Runs over bars and tail together, before the loop is cut, so the last bar's echo reaches the
    // start.
    cga_Reverb(out.s, 2, kMusicRate, damaged ? 0.45f : 0.35f, 0.82f);
    // Over the first 2.5 seconds the ring of the last bar fades out as the opening bar fades in.
    // This shortens s but leaves out.frames as it was, so no note should be added after it.
    cga_MakeLoop(out.s, 2, frames);
    // Each layer is scaled by itself, after the folding, so both peak at 0.85.
    cga_Normalise(out.s, 0.85f);
    return out.s;
}

// ---- the banks ------------------------------------------------------------------

enum { BUS_SFX = 1, BUS_MUSIC = 2 };

struct BankBuilder {
    // main holds samples, buses and events, and strings holds their paths. The two are tied
    // together by the ids.
    SrtBankData main, strings;
    int AddSample(const std::string &name)
    {
        snprintf(main.samples[main.sampleCount], SRT_MAX_NAME, "%.95s", name.c_str());
        // The index returned is what events store in their layers.
        return main.sampleCount++;
    }
    SrtBankEvent *AddEvent(const char *path, uint32_t bus, uint32_t flags, float gain, float fade)
    {
        SrtBankEvent *e = &main.events[main.eventCount++];
        // The count has already gone up, so the first event is 101. That keeps event ids clear of
        // the bus ids 1 and 2, which share the list of names.
        e->id = 100u + (uint32_t)main.eventCount;
        e->bus = bus;
        e->flags = flags;
        // The default. Layers and parameters start empty, and the caller adds them through the
        // returned pointer.
        e->layerMode = SRT_LAYERS_SELECT;
        e->gain = gain;
        e->fadeSeconds = fade;
        SrtBankName *n = &strings.names[strings.nameCount++];
        n->id = e->id;
        // Kind 1 marks an event path; the bus names set in cg_Audio use 0.
        n->kind = 1;
        snprintf(n->path, SRT_MAX_NAME, "%.95s", path);
        return e;
    }
    static void AddParam(SrtBankEvent *e, const char *name, int drive, float amount)
    {
        SrtBankParam *p = &e->params[e->paramCount++];
        snprintf(p->name, SRT_MAX_NAME, "%.95s", name);
        p->drive = drive;
        p->amount = amount;
        p->initial = 0.0f;
    }
    static void AddPosition(SrtBankEvent *e)
    {
        AddParam(e, "PosX", SRT_DRIVE_POS_X, 2.0f);
        AddParam(e, "PosY", SRT_DRIVE_POS_Y, 2.0f);
    }
};

bool cga_IsScreenSound(const char *name)
{
    // Menu, achievement and tutorial sounds belong to the screen and not to a place in the level,
    // so cg_Audio gives them no position parameters.
    return strncmp(name, "SND_MENU_", 9) == 0 || strcmp(name, "SND_ACHIEVEMENT") == 0 || strncmp(name, "SND_TUT_", 8) == 0;
}

bool cga_Mono(const char *relative, const std::vector<float> &s) { return cga_WriteFlac(relative, s, 1, kSfxRate); }

} // namespace

bool cg_Audio()
{
    static BankBuilder b;
    // The builder is static and its functions append, so the counts must go back to zero before
    // each run.
    memset(&b, 0, sizeof b);
    b.main.kind = 0;
    b.strings.kind = 1;
    b.main.buses[0] = { BUS_SFX, 0.9f };
    b.main.buses[1] = { BUS_MUSIC, 0.7f };
    b.main.busCount = 2;
    b.strings.names[0] = { BUS_SFX, 0, "bus:/SFX" };
    b.strings.names[1] = { BUS_MUSIC, 0, "bus:/Music" };
    // The two bus names are set directly, so the count is raised by hand and AddEvent continues
    // after them.
    b.strings.nameCount = 2;

    char rel[96], path[200];
    for (int i = 0; i < 66; i++) {
        const Shot &s = kShots[i];
        if (!s.name) continue;
        snprintf(rel, sizeof rel, "Audio/sfx/%s.flac", s.name);
        snprintf(path, sizeof path, "Content/%s", rel);
        // Any failed encode ends the run here, before either bank is written, so a new bank never
        // names a sample that couldn't be made.
        if (!cga_Mono(path, cga_RenderShot(s, 1000u + (uint32_t)i * 7919u))) return false;
        // The bank stores the path without the "Content/" that the file is written under.
        int sample = b.AddSample(rel);
        // path has done its work as a file name and is used again for the event's name.
        snprintf(path, sizeof path, "event:/SFX/%s", s.name);
        SrtBankEvent *e = b.AddEvent(path, BUS_SFX, 0, 0.8f, 0.05f);
        e->layerCount = 1;
        e->layers[0] = sample;
        if (!cga_IsScreenSound(s.name)) BankBuilder::AddPosition(e);
    }

    SrtBankEvent *slide = b.AddEvent("event:/SFX - AUTO/SND_AUTO_WALLSLIDE", BUS_SFX, SRT_FLAG_LOOP, 0.6f, 0.1f);
    for (int k = 0; k < 2; k++) {
        snprintf(rel, sizeof rel, "Audio/loops/wallslide_%d.flac", k);
        snprintf(path, sizeof path, "Content/%s", rel);
        // Layer 0 is the slow slide and layer 1 the fast one; Pitch drives the choice between
        // them, so the order counts.
        if (!cga_Mono(path, cga_WallSlide(k == 1))) return false;
        slide->layers[slide->layerCount++] = b.AddSample(rel);
    }
    BankBuilder::AddParam(slide, "Pitch", SRT_DRIVE_LAYER, 1.0f);

    SrtBankEvent *sigil = b.AddEvent("event:/SFX - AUTO/SND_AUTO_SIGIL_METER_UP", BUS_SFX, 0, 0.7f, 0.05f);
    for (int k = 0; k <= 12; k++) {
        snprintf(rel, sizeof rel, "Audio/loops/sigil_%02d.flac", k);
        snprintf(path, sizeof path, "Content/%s", rel);
        if (!cga_Mono(path, cga_SigilNote(k))) return false;
        // Layer k holds the note k semitones up, 13 in all, so both ends of the octave are
        // included.
        sigil->layers[sigil->layerCount++] = b.AddSample(rel);
    }
    BankBuilder::AddParam(sigil, "Pitch", SRT_DRIVE_LAYER, 1.0f);

    struct LoopFile { const char *event; const char *file; int kind; };
    static const LoopFile loops[] = {
        { "event:/SFX - AUTO/SND_AUTO_SAW_MOVING", "Audio/loops/saw.flac", 0 },
        { "event:/SFX - AUTO/SND_AUTO_GHOST_IDLE", "Audio/loops/ghost_idle.flac", 1 },
        { "event:/SFX - AUTO/SND_AUTO_GHOST_CHASE", "Audio/loops/ghost_chase.flac", 2 },
    };
    for (const LoopFile &l : loops) {
        snprintf(path, sizeof path, "Content/%s", l.file);
        // The kinds are 0 for the saw, 1 for the idle ghost and 2 for the chase.
        if (!cga_Mono(path, l.kind == 0 ? cga_SawLoop() : cga_GhostLoop(l.kind == 2))) return false;
        SrtBankEvent *e = b.AddEvent(l.event, BUS_SFX, SRT_FLAG_LOOP, 0.6f, 0.2f);
        e->layers[e->layerCount++] = b.AddSample(l.file);
        BankBuilder::AddPosition(e);
    }

    // The pieces render in parallel (each from its own seeds, so the bytes
    // do not depend on the order); they are encoded in order.
    const int pieces = (int)(sizeof kPieces / sizeof kPieces[0]);
    // Two slots per piece, calm at 2p and damaged at 2p + 1. Slots for pieces with no damaged
    // layer stay empty and aren't read.
    std::vector<float> rendered[2 * pieces];
    {
        std::vector<std::thread> workers;
        for (int p = 0; p < pieces; p++)
            for (int d = 0; d < 2; d++) {
                if (d == 1 && !kPieces[p].damageLayer) continue;
                // Each thread writes to a slot of its own and the array never changes size, so no
                // lock is needed. p and d are copied because the loops move on while the threads
                // run.
                workers.emplace_back([&rendered, p, d] { rendered[2 * p + d] = cga_RenderPiece(kPieces[p], d == 1); });
            }
        // The buffers may be read only after every thread has finished, and the threads must be
        // joined before their vector goes away.
        for (std::thread &t : workers) t.join();
    }
    int calm[pieces], hurt[pieces];
    for (int p = 0; p < pieces; p++) {
        const Piece &piece = kPieces[p];
        snprintf(rel, sizeof rel, "Audio/music/%s.flac", piece.file);
        snprintf(path, sizeof path, "Content/%s", rel);
        if (!cga_WriteFlac(path, rendered[2 * p], 2, kMusicRate)) return false;
        calm[p] = b.AddSample(rel);
        // -1 means there is no damaged layer; the level events below test for it.
        hurt[p] = -1;
        if (piece.damageLayer) {
            snprintf(rel, sizeof rel, "Audio/music/%s_damage.flac", piece.file);
            snprintf(path, sizeof path, "Content/%s", rel);
            if (!cga_WriteFlac(path, rendered[2 * p + 1], 2, kMusicRate)) return false;
            hurt[p] = b.AddSample(rel);
        }
    }
    // Level n plays piece (n - 1) / 4 + 1: four pieces, four levels each.
    for (int level = 0; level <= 16; level++) {
        // Level 0 needs its own case: (0 - 1) / 4 rounds to 0 in C++, so the formula would give it
        // piece 1 and not the menu music.
        int p = level == 0 ? 0 : 1 + (level - 1) / 4;
        snprintf(path, sizeof path, "event:/LEVEL MUSIC/LEVEL_%02d", level);
        SrtBankEvent *e = b.AddEvent(path, BUS_MUSIC, SRT_FLAG_LOOP, 0.9f, 2.0f);
        e->layers[e->layerCount++] = calm[p];
        if (hurt[p] >= 0) {
            e->layers[e->layerCount++] = hurt[p];
            // The damaged layer is mixed in by Damage while both play, in place of choosing one of
            // the two.
            e->layerMode = SRT_LAYERS_CROSSFADE;
            BankBuilder::AddParam(e, "Damage", SRT_DRIVE_LAYER, 1.0f);
        } else {
            // Level 0 still gets a Damage parameter, though it drives nothing, so every level
            // event carries the same name.
            BankBuilder::AddParam(e, "Damage", SRT_DRIVE_NONE, 0.0f);
        }
    }
    SrtBankEvent *end = b.AddEvent("event:/NON LEVEL MUSIC/MSC_LEVELEND", BUS_MUSIC, SRT_FLAG_LOOP, 0.9f, 1.5f);
    end->layers[end->layerCount++] = calm[5];
    SrtBankEvent *credits = b.AddEvent("event:/NON LEVEL MUSIC/MSC_CREDITS", BUS_MUSIC, SRT_FLAG_LOOP, 0.9f, 2.0f);
    credits->layers[credits->layerCount++] = calm[6];

    ByteWriter w;
    bytes_WriterInit(&w);
    srt_WriteBank(&w, &b.main);
    // A writer that failed part way holds an incomplete bank, so its flag is tested before a file
    // is made.
    bool ok = !w.failed && cg_WriteFile("Content/Master Bank.bank", w.data, w.size);
    bytes_WriterFree(&w);
    // Set up again for the second bank, as the first one's bytes were just freed.
    bytes_WriterInit(&w);
    srt_WriteBank(&w, &b.strings);
    // If the first bank failed, the second isn't written to disk, though its buffer is still
    // filled and freed.
    ok = ok && !w.failed && cg_WriteFile("Content/Master Bank.strings.bank", w.data, w.size);
    bytes_WriterFree(&w);
    return ok;
}
