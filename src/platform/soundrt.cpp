// soundrt.cpp — the sound runtime: banks decoded at load time with FFmpeg's
// decoders and resampler, instances on the caller's thread, voices in SDL's
// audio callback. The two sides share only the command ring (one writer,
// one reader, no lock), the per-slot "finished" marks the mixer writes and
// the bus faders; every instance record belongs to the caller, every voice
// record to the mixer.
#include "platform/soundrt.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/soundrt_testing.h"
#include "runtime/bytes.h"
#include "runtime/log.h"

// Turns a bank file and the sound files it names into samples and events held in memory, then
// plays instances of those events through a software mixer. The main bank brings buses, samples
// and events; the strings bank brings the paths that lookups need, so both must be loaded before
// srt_GetEvent or srt_GetBus can succeed. Starting an instance sends a full snapshot of its
// settings, and later changes follow as small commands. srt_Mix applies them at the head of a
// block, driven by the device callback, by srt_SystemUpdate without a device, or by a test.
// Generation numbers tie each command to one start.
enum {
    SRT_RING         = 8192,          // commands in flight, a power of two
    SRT_BANK_MAX     = 1 << 20,       // bytes of a bank file, at most
    SRT_DEVICE_FRAMES = 512,          // the callback's buffer
    SRT_HEADLESS_FRAMES = SRT_RATE / 60,   // one step's share when no device plays
    SRT_MAX_NAMES    = SRT_MAX_BUSES + SRT_MAX_EVENTS,
};

// One decoded sound. The main bank's samples own their data until srt_SystemRelease frees it;
// events only point at these records, so the array holding them must not move or be reloaded while
// the system lives.
struct SrtSample {
    float  *data;        // interleaved, at SRT_RATE
    int32_t frames;
    int32_t channels;    // 1 or 2
};

// The playable form of a bank event, with the bus id resolved to an index and the sample numbers
// to pointers. The mixer reads it through a plain pointer carried by the start command, so it must
// stay unchanged once instances can start.
struct SrtEvent {
    SrtSystem   *sys;
    bool         used;
    uint32_t     id;
    int32_t      bus;            // index into the system's buses
    uint32_t     flags;
    int32_t      layerMode;
    float        gain;
    float        fadeSeconds;
    int32_t      layerCount;
    const SrtSample *layers[SRT_MAX_LAYERS];
    // Decides when a one-shot ends and where a loop's position wraps, so shorter layers do not end
    // the voice early.
    int32_t      longest;        // frames of the longest layer
    int32_t      paramCount;
    SrtBankParam params[SRT_MAX_PARAMS];
};

// A parameter handle given to callers. It lives inside its instance and holds only the way back to
// it; the value itself is in SrtInstance::values at the same index.
struct SrtParam {
    SrtInstance *inst;
    int32_t      index;
};

// The caller's record of a playing or playable sound. Its volume and values are kept even before a
// start, because srt_Start copies them into the command; the mixer never reads this record.
struct SrtInstance {
    SrtSystem *sys;
    int32_t    slot;
    bool       live;
    // Distinguishes successive uses of one slot. Create makes it 1 and the first start 2; when
    // that play ends the mixer writes 2 to doneGen. A restart raises it to 3, so the old mark no
    // longer matches and the instance reads as playing.
    uint32_t   gen;              // raised at every create and start
    SrtEvent  *event;
    float      volume;
    float      values[SRT_MAX_PARAMS];
    SrtParam   params[SRT_MAX_PARAMS];
    // These three flags are the caller's own view and change as soon as a call succeeds, without
    // waiting for the mixer. Only a natural end or a completed fade is learned from doneGen.
    bool       started;
    bool       fading;
    bool       stoppedNow;
};

struct SrtBus {
    SrtSystem *sys;
    bool       used;
    uint32_t   id;
    float      bankFader;
};

struct SrtBank {
    SrtSystem *sys;
    bool       used;
};

enum SrtOp : uint8_t { OP_START, OP_STOP_FADE, OP_STOP_NOW, OP_VOLUME, OP_PARAM };

// One message in the ring, copied whole. A start fills every value; OP_VOLUME reads only volume
// and OP_PARAM only values[0] together with param.
struct SrtCommand {
    uint8_t         op;
    int8_t          param;
    uint16_t        slot;
    uint32_t        gen;
    const SrtEvent *event;
    float           volume;
    float           values[SRT_MAX_PARAMS];
};

// Mixer-side state of one instance slot.
struct SrtVoice {
    bool            active;
    uint32_t        gen;
    const SrtEvent *event;
    float           volume;
    float           values[SRT_MAX_PARAMS];
    // Frames since the start, counted on the longest layer's time line. Each layer derives its own
    // read position from it, which keeps the layers in step even while some are silent.
    int32_t         pos;
    float           fade;        // 1 while not fading, down to 0
    float           fadeStep;    // per frame; 0 while not fading
    float           gains[SRT_MAX_LAYERS][2];   // the last block's gains, ramped from
};

// Everything one sound system owns, in a single allocation. The sections below follow which side
// may touch the fields once a device runs; moving a field between sides needs an atomic or a
// command.
struct SrtSystem {
    bool              initialized;
    bool              capture;
    SDL_AudioDeviceID device;
    bool              ownsAudioInit;
    int32_t           maxVoices;
    // Caller side.
    SrtInstance       instances[SRT_MAX_INSTANCES];
    SrtEvent          events[SRT_MAX_EVENTS];
    int32_t           eventCount;
    SrtBus            buses[SRT_MAX_BUSES];
    int32_t           busCount;
    SrtSample         samples[SRT_MAX_SAMPLES];
    int32_t           sampleCount;
    // Indexed by SrtBankData::kind, which srt_LoadBank relies on when it hands out the bank
    // pointer.
    SrtBank           banks[2];  // the main bank, the strings bank
    SrtBankName       names[SRT_MAX_NAMES];
    int32_t           nameCount;
    float            *mixScratch;   // headless mixing
    // Shared.
    SrtCommand        ring[SRT_RING];
    // Both counters run freely and are masked only when indexing. Their unsigned difference is the
    // number of waiting commands, and stays right across the wrap at 2^32 because the ring size is
    // a power of two.
    std::atomic<uint32_t> ringHead;  // written by the caller
    std::atomic<uint32_t> ringTail;  // written by the mixer
    std::atomic<uint32_t> doneGen[SRT_MAX_INSTANCES];  // the start that finished playing
    std::atomic<float>    faders[SRT_MAX_BUSES];
    // Mixer side.
    SrtVoice          voices[SRT_MAX_INSTANCES];
    // Counts audible layers rather than instances, restarting at each block: a crossfade with both
    // layers sounding uses two of maxVoices.
    int32_t           voicesMixed;
};

// Run state: switches for tests.
static int32_t srtFailIn = 0;
static int64_t srtCalls = 0;
static bool    srtCapture = false;

// Arms one failure: with n = 1 the next counted call fails, with n = 3 two pass and the third
// fails, after which calls run normally again. Zero or less disarms it.
void srt_TestFailCall(int32_t n) { srtFailIn = n > 0 ? n : 0; }
int64_t srt_TestCallCount() { return srtCalls; }
// Read only by srt_SystemInitialize, so it must be set before that call; a system already
// initialized keeps the mode it started with.
void srt_TestCapture(bool on) { srtCapture = on; }

// Every call counts; a test may make this one fail.
static bool srt_Injected()
{
    // The count is raised even when nothing is armed, so a test can first measure how many calls a
    // scenario makes and then fail each in turn.
    srtCalls++;
    if (srtFailIn <= 0) return false;
    srtFailIn--;
    return srtFailIn == 0;
}

static bool srt_NameOk(const char *s)
{
    // The strict limit matches srt_ReadName, which never stores a name of SRT_MAX_NAME characters
    // or more, so a longer one could not match anything.
    return s && s[0] && strlen(s) < SRT_MAX_NAME;
}

// ---- the bank format ---------------------------------------------------------

static bool srt_ReadName(ByteReader *r, char *out)
{
    uint32_t len = 0;
    // A length equal to SRT_MAX_NAME is refused because the terminator needs the last byte of the
    // caller's buffer. Checking before the read also keeps the file's length from overrunning it.
    if (!bytes_ReadU32(r, &len) || len == 0 || len >= SRT_MAX_NAME) return false;
    if (!bytes_ReadBytes(r, out, len)) return false;
    out[len] = 0;
    // Only printable ASCII passes. This also rules out an embedded zero, which would make the
    // stored string shorter than its recorded length.
    for (uint32_t i = 0; i < len; i++)
        if ((unsigned char)out[i] < 0x20 || (unsigned char)out[i] > 0x7e) return false;
    return true;
}

// A sample file name stays inside the bank's folder.
static bool srt_SafeRelative(const char *p)
{
    // Two dots are refused anywhere, not just as a whole path part, so a name such as "a..b" fails
    // too. The character list below leaves out the colon, which excludes drive prefixes.
    if (p[0] == '/' || strstr(p, "..") || strchr(p, '\\')) return false;
    for (const char *c = p; *c; c++) {
        bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                  *c == '_' || *c == '-' || *c == '.' || *c == '/' || *c == ' ';
        if (!ok) return false;
    }
    return true;
}

// Lets the parser set the reason and return false in one expression. The reason is a string
// literal at each call, so the caller may keep the pointer and must not free it.
static bool srt_Fail(const char **reason, const char *why)
{
    if (reason) *reason = why;
    return false;
}

static bool srt_InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }   // false for NaN

// Reads either kind of bank into fixed arrays, checking each count before its loop so no index can
// pass an array's end. It stops at the first fault and may leave out partly filled, so the
// contents count only when it returns true. What it accepts, srt_AdoptMainBank and the mixer use
// without checking again.
bool srt_ParseBank(const uint8_t *data, size_t size, SrtBankData *out, const char **reason)
{
    memset(out, 0, sizeof *out);
    ByteReader r = bytes_Reader(data, size);
    uint32_t magic = 0, version = 0, count = 0;
    if (!bytes_ReadU32(&r, &magic) || !bytes_ReadU32(&r, &version)) return srt_Fail(reason, "truncated header");
    if (magic != SRT_BANK_MAGIC && magic != SRT_STRINGS_MAGIC) return srt_Fail(reason, "not a sound bank");
    if (version != SRT_BANK_VERSION) return srt_Fail(reason, "unknown bank version");
    if (magic == SRT_STRINGS_MAGIC) {
        out->kind = 1;
        if (!bytes_ReadU32(&r, &count) || count > SRT_MAX_NAMES) return srt_Fail(reason, "bad name count");
        for (uint32_t i = 0; i < count; i++) {
            SrtBankName *n = &out->names[i];
            uint32_t kind = 0;
            if (!bytes_ReadU32(&r, &n->id) || !bytes_ReadU32(&r, &kind) || !srt_ReadName(&r, n->path))
                return srt_Fail(reason, "truncated or bad name");
            // Kind 0 names a bus and kind 1 an event; srt_GetBus and srt_GetEvent pass these same
            // numbers to srt_Lookup.
            if (kind > 1) return srt_Fail(reason, "bad name kind");
            n->kind = (int32_t)kind;
        }
        out->nameCount = (int32_t)count;
    } else {
        out->kind = 0;
        if (!bytes_ReadU32(&r, &count) || count > SRT_MAX_BUSES) return srt_Fail(reason, "bad bus count");
        for (uint32_t i = 0; i < count; i++) {
            SrtBankBus *b = &out->buses[i];
            if (!bytes_ReadU32(&r, &b->id) || !bytes_ReadF32(&r, &b->fader)) return srt_Fail(reason, "truncated bus");
            // The range test is written so that NaN fails it, which matters because a NaN gain
            // would spread to the whole mixed block.
            if (!srt_InRange(b->fader, 0.0f, 4.0f)) return srt_Fail(reason, "bus fader out of range");
        }
        out->busCount = (int32_t)count;
        if (!bytes_ReadU32(&r, &count) || count > SRT_MAX_SAMPLES) return srt_Fail(reason, "bad sample count");
        for (uint32_t i = 0; i < count; i++) {
            if (!srt_ReadName(&r, out->samples[i])) return srt_Fail(reason, "truncated or bad sample name");
            if (!srt_SafeRelative(out->samples[i])) return srt_Fail(reason, "sample name leaves the bank's folder");
        }
        out->sampleCount = (int32_t)count;
        if (!bytes_ReadU32(&r, &count) || count > SRT_MAX_EVENTS) return srt_Fail(reason, "bad event count");
        for (uint32_t i = 0; i < count; i++) {
            SrtBankEvent *e = &out->events[i];
            uint32_t mode = 0, layers = 0, params = 0;
            if (!bytes_ReadU32(&r, &e->id) || !bytes_ReadU32(&r, &e->bus) || !bytes_ReadU32(&r, &e->flags) ||
                !bytes_ReadU32(&r, &mode) || !bytes_ReadF32(&r, &e->gain) || !bytes_ReadF32(&r, &e->fadeSeconds) ||
                !bytes_ReadU32(&r, &layers))
                return srt_Fail(reason, "truncated event");
            if (mode > SRT_LAYERS_CROSSFADE) return srt_Fail(reason, "bad layer mode");
            if (!srt_InRange(e->gain, 0.0f, 4.0f) || !srt_InRange(e->fadeSeconds, 0.0f, 30.0f))
                return srt_Fail(reason, "event gain or fade out of range");
            // At least one layer is required: the mixer picks a layer with layerCount - 1 and then
            // writes to its gains, which would go wrong with zero.
            if (layers < 1 || layers > SRT_MAX_LAYERS) return srt_Fail(reason, "bad layer count");
            e->layerMode = (int32_t)mode;
            e->layerCount = (int32_t)layers;
            for (uint32_t k = 0; k < layers; k++) {
                uint32_t s = 0;
                if (!bytes_ReadU32(&r, &s)) return srt_Fail(reason, "truncated layer");
                // Works because samples come before events in the file and sampleCount is already
                // set. With 5 samples the valid numbers are 0 to 4.
                if (s >= (uint32_t)out->sampleCount) return srt_Fail(reason, "layer names no sample");
                e->layers[k] = (int32_t)s;
            }
            bool busKnown = false;
            // Buses also precede events, so an unknown id is caught here and srt_AdoptMainBank
            // finds a match for each event.
            for (int32_t b = 0; b < out->busCount; b++) busKnown = busKnown || out->buses[b].id == e->bus;
            if (!busKnown) return srt_Fail(reason, "event on an unknown bus");
            if (!bytes_ReadU32(&r, &params) || params > SRT_MAX_PARAMS) return srt_Fail(reason, "bad parameter count");
            e->paramCount = (int32_t)params;
            for (uint32_t k = 0; k < params; k++) {
                SrtBankParam *p = &e->params[k];
                uint32_t drive = 0;
                if (!srt_ReadName(&r, p->name) || !bytes_ReadU32(&r, &drive) || !bytes_ReadF32(&r, &p->amount) ||
                    !bytes_ReadF32(&r, &p->initial))
                    return srt_Fail(reason, "truncated parameter");
                if (drive >= SRT_DRIVE_COUNT) return srt_Fail(reason, "bad parameter drive");
                if (!srt_InRange(p->amount, 0.0f, 1000.0f) || !srt_InRange(p->initial, -1000.0f, 1000.0f))
                    return srt_Fail(reason, "parameter value out of range");
                // srt_VoiceGains divides by this amount to get distance and pan, so zero must not
                // get through for a position drive.
                if ((drive == SRT_DRIVE_POS_X || drive == SRT_DRIVE_POS_Y) && !(p->amount > 0.0f))
                    return srt_Fail(reason, "position parameter without a distance");
                p->drive = (int32_t)drive;
            }
        }
        out->eventCount = (int32_t)count;
    }
    // Leftover bytes mean the counts and the data disagree, so the bank is refused even though
    // every field read so far was valid.
    if (bytes_Remaining(&r) != 0) return srt_Fail(reason, "bytes after the end");
    return true;
}

static void srt_WriteName(ByteWriter *w, const char *s)
{
    uint32_t len = (uint32_t)strlen(s);
    bytes_WriteU32(w, len);
    bytes_WriteBytes(w, s, len);
}

// Writes the fields in exactly the order srt_ParseBank reads them; a change to one must be made in
// the other, with a new version number. It checks nothing, so counts and names must already be
// within the parser's limits for the result to load. Any kind other than 1 is written as a main
// bank.
void srt_WriteBank(ByteWriter *w, const SrtBankData *b)
{
    if (b->kind == 1) {
        bytes_WriteU32(w, SRT_STRINGS_MAGIC);
        bytes_WriteU32(w, SRT_BANK_VERSION);
        bytes_WriteU32(w, (uint32_t)b->nameCount);
        for (int32_t i = 0; i < b->nameCount; i++) {
            bytes_WriteU32(w, b->names[i].id);
            bytes_WriteU32(w, (uint32_t)b->names[i].kind);
            srt_WriteName(w, b->names[i].path);
        }
        return;
    }
    bytes_WriteU32(w, SRT_BANK_MAGIC);
    bytes_WriteU32(w, SRT_BANK_VERSION);
    bytes_WriteU32(w, (uint32_t)b->busCount);
    for (int32_t i = 0; i < b->busCount; i++) {
        bytes_WriteU32(w, b->buses[i].id);
        bytes_WriteF32(w, b->buses[i].fader);
    }
    bytes_WriteU32(w, (uint32_t)b->sampleCount);
    for (int32_t i = 0; i < b->sampleCount; i++) srt_WriteName(w, b->samples[i]);
    bytes_WriteU32(w, (uint32_t)b->eventCount);
    for (int32_t i = 0; i < b->eventCount; i++) {
        const SrtBankEvent *e = &b->events[i];
        bytes_WriteU32(w, e->id);
        bytes_WriteU32(w, e->bus);
        bytes_WriteU32(w, e->flags);
        bytes_WriteU32(w, (uint32_t)e->layerMode);
        bytes_WriteF32(w, e->gain);
        bytes_WriteF32(w, e->fadeSeconds);
        bytes_WriteU32(w, (uint32_t)e->layerCount);
        for (int32_t k = 0; k < e->layerCount; k++) bytes_WriteU32(w, (uint32_t)e->layers[k]);
        bytes_WriteU32(w, (uint32_t)e->paramCount);
        for (int32_t k = 0; k < e->paramCount; k++) {
            srt_WriteName(w, e->params[k].name);
            bytes_WriteU32(w, (uint32_t)e->params[k].drive);
            bytes_WriteF32(w, e->params[k].amount);
            bytes_WriteF32(w, e->params[k].initial);
        }
    }
}

// ---- decoding samples ----------------------------------------------------------

// Decodes a whole sound file to float at the mixing rate, mono or stereo as
// the file is (more channels are mixed down to stereo).
static bool srt_DecodeSample(const char *path, SrtSample *out)
{
    // Clearing first makes the failure path simple: data is null until the first realloc, so
    // freeing it is harmless at any exit.
    memset(out, 0, sizeof *out);
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, path, nullptr, nullptr) < 0) return false;
    bool ok = false;
    AVCodecContext *dec = nullptr;
    SwrContext *swr = nullptr;
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    int32_t capacity = 0;
    // The length limit in frames. A longer file is refused as a whole, not cut off.
    const int32_t maxFrames = SRT_MAX_SAMPLE_SECS * SRT_RATE;
    // Declared ahead of the gotos because C++ does not let a jump enter the scope of a variable
    // past its initialization; the codec setup below sits in its own braces for the same reason.
    int stream = -1;
    AVChannelLayout layout;
    memset(&layout, 0, sizeof layout);
    if (!pkt || !frame || avformat_find_stream_info(fmt, nullptr) < 0) goto done;
    stream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) goto done;
    {
        const AVCodec *codec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
        if (!codec || !(dec = avcodec_alloc_context3(codec))) goto done;
        // Samples are already spread over several threads by srt_DecodeAll, so each decoder stays
        // on the thread that runs it.
        dec->thread_count = 1;
        if (avcodec_parameters_to_context(dec, fmt->streams[stream]->codecpar) < 0 || avcodec_open2(dec, codec, nullptr) < 0)
            goto done;
        if (dec->ch_layout.nb_channels < 1 || dec->sample_rate <= 0) goto done;
        // The mixer knows only one or two channels, so everything above one becomes stereo and the
        // resampler does the folding down.
        out->channels = dec->ch_layout.nb_channels == 1 ? 1 : 2;
        av_channel_layout_default(&layout, out->channels);
        if (swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_FLT, SRT_RATE, &dec->ch_layout, dec->sample_fmt,
                                dec->sample_rate, 0, nullptr) < 0 || swr_init(swr) < 0)
            goto done;
    }
    // Each turn feeds one packet and then takes out every frame the decoder has ready, so it has
    // room for the next packet. At the end of the file a null packet switches it to draining, and
    // the loop ends when it reports end of stream.
    for (bool flushing = false;;) {
        int r = 0;
        if (!flushing) {
            r = av_read_frame(fmt, pkt);
            if (r < 0) {
                flushing = true;
                avcodec_send_packet(dec, nullptr);
            } else {
                // Packets of other streams, such as cover art, are read and dropped; the unref is
                // needed for both kinds.
                if (pkt->stream_index == stream) avcodec_send_packet(dec, pkt);
                av_packet_unref(pkt);
            }
        }
        bool more = true;
        while (more) {
            r = avcodec_receive_frame(dec, frame);
            // The decoder wants more input, which is the normal way out of the inner loop between
            // packets.
            if (r == AVERROR(EAGAIN)) break;
            if (r == AVERROR_EOF) { more = false; break; }
            if (r < 0) goto done;
            // An upper bound that includes samples the resampler still holds from earlier frames,
            // so the space reserved below is enough for the conversion. The real count comes back
            // from swr_convert.
            int need = swr_get_out_samples(swr, frame->nb_samples);
            if (need < 0 || out->frames + need > maxFrames) goto done;
            if (out->frames + need > capacity) {
                // Starts with room for one second and doubles, so a 5 second sound grows through
                // 1, 2, 4 and 8 seconds. The cap cannot make it too small, since the total needed
                // was checked against maxFrames just above.
                int32_t grown = capacity ? capacity * 2 : SRT_RATE;
                while (grown < out->frames + need) grown *= 2;
                if (grown > maxFrames) grown = maxFrames;
                // The result goes to a separate pointer because a failed realloc leaves the old
                // block allocated, and the exit path still has to free it.
                float *p = (float *)realloc(out->data, (size_t)grown * out->channels * sizeof(float));
                if (!p) goto done;
                out->data = p;
                capacity = grown;
            }
            uint8_t *dst = (uint8_t *)(out->data + (size_t)out->frames * out->channels);
            int got = swr_convert(swr, &dst, capacity - out->frames, (const uint8_t **)frame->extended_data,
                                  frame->nb_samples);
            if (got < 0) goto done;
            out->frames += got;
        }
        if (flushing && !more) break;
    }
    // What the resampler still holds.
    if (capacity - out->frames > 0) {
        uint8_t *dst = (uint8_t *)(out->data + (size_t)out->frames * out->channels);
        int got = swr_convert(swr, &dst, capacity - out->frames, nullptr, 0);
        if (got > 0) out->frames += got;
    }
    // A file that decodes to nothing counts as a failure, so an adopted sample has at least one
    // frame and the loop arithmetic in the mixer never divides by zero.
    ok = out->frames > 0;
done:
    // On failure the record goes back to all zeros, which lets srt_AdoptMainBank free every
    // entry's data without asking which ones succeeded. The FFmpeg free calls below accept
    // pointers that were never set.
    if (!ok) {
        free(out->data);
        memset(out, 0, sizeof *out);
    }
    swr_free(&swr);
    av_channel_layout_uninit(&layout);
    avcodec_free_context(&dec);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    return ok;
}

// ---- the mixer -------------------------------------------------------------------

static void srt_ApplyCommand(SrtSystem *s, const SrtCommand *c)
{
    SrtVoice *v = &s->voices[c->slot];
    switch (c->op) {
    case OP_START:
        // Overwrites whatever the slot was playing, so restarting needs no stop first. The old
        // play gets no finished mark, which is harmless because the instance has moved on to the
        // new generation.
        v->active = true;
        v->gen = c->gen;
        v->event = c->event;
        v->volume = c->volume;
        memcpy(v->values, c->values, sizeof v->values);
        v->pos = 0;
        v->fade = 1.0f;
        v->fadeStep = 0.0f;
        // Starting from zero gain makes the first block ramp up from silence, which avoids a click
        // at the start.
        memset(v->gains, 0, sizeof v->gains);
        break;
    case OP_STOP_FADE:
        // A second fade request is ignored while one runs, so repeated stops neither restart nor
        // lengthen it.
        if (v->active && v->gen == c->gen && v->fadeStep == 0.0f) {
            float secs = v->event->fadeSeconds;
            // The step is per frame: a 2 second fade takes 2 * SRT_RATE frames. With no fade time
            // the step is 1, which brings the gain to zero by the end of the next block, still as
            // a ramp and not a hard cut.
            v->fadeStep = secs > 0.0f ? 1.0f / (secs * (float)SRT_RATE) : 1.0f;
        }
        break;
    case OP_STOP_NOW:
        if (v->gen == c->gen && v->active) {
            v->active = false;
            // Marks the play as finished from the mixer's side. The voice is inactive from here
            // on, so this block and later ones no longer read its event or samples.
            s->doneGen[c->slot].store(v->gen, std::memory_order_release);
        }
        break;
    case OP_VOLUME:
        if (v->gen == c->gen) v->volume = c->volume;
        break;
    case OP_PARAM:
        if (v->gen == c->gen && c->param >= 0 && c->param < SRT_MAX_PARAMS) v->values[c->param] = c->values[0];
        break;
    }
}

static void srt_Drain(SrtSystem *s)
{
    uint32_t tail = s->ringTail.load(std::memory_order_relaxed);
    // Pairs with the release store in srt_Push: once the new head is seen, the command contents
    // written before it are visible as well.
    uint32_t head = s->ringHead.load(std::memory_order_acquire);
    while (tail != head) {
        srt_ApplyCommand(s, &s->ring[tail & (SRT_RING - 1)]);
        tail++;
    }
    // Published only after the commands were applied, because from this moment the caller may
    // overwrite those ring slots.
    s->ringTail.store(tail, std::memory_order_release);
}

static float srt_Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// The gains of each layer of a voice for this block, left and right.
static void srt_VoiceGains(const SrtSystem *s, const SrtVoice *v, float gains[SRT_MAX_LAYERS][2])
{
    const SrtEvent *e = v->event;
    // Bus faders skip the ring, so a change reaches every voice on the bus at its next block.
    // Relaxed order is enough because no other data depends on the value.
    float base = e->gain * v->volume * s->faders[e->bus].load(std::memory_order_relaxed);
    float x = 0.0f, y = 0.0f, range = 0.0f, layer = 0.0f;
    bool positioned = false;
    for (int32_t k = 0; k < e->paramCount; k++) {
        float val = v->values[k];
        switch (e->params[k].drive) {
        // The distance given with the X parameter wins whichever order the two come in; Y supplies
        // it only when no X has set it yet.
        case SRT_DRIVE_POS_X: x = val; range = e->params[k].amount; positioned = true; break;
        case SRT_DRIVE_POS_Y: y = val; if (range <= 0.0f) range = e->params[k].amount; positioned = true; break;
        case SRT_DRIVE_LAYER: layer = srt_Clamp(val, 0.0f, 1.0f); break;
        case SRT_DRIVE_GAIN: base *= srt_Clamp(val, 0.0f, 4.0f); break;
        default: break;
        }
    }
    float left = base, right = base;
    if (positioned) {
        float d = sqrtf(x * x + y * y);
        // Full level at the centre, falling in a straight line to silence at range. With range 10,
        // x = 5 and y = 0, near is 0.5.
        float near = srt_Clamp(1.0f - d / range, 0.0f, 1.0f);
        float p = srt_Clamp(x / range, -1.0f, 1.0f);
        // Maps pan -1..1 to an angle of 0..pi/2, and the square root of 2 below restores full
        // level at the centre, where sine and cosine are both about 0.707. Continuing with p =
        // 0.5, the angle is about 1.178, giving left about 0.27 and right about 0.65 of base.
        float angle = (p + 1.0f) * 0.78539816f;
        left = base * near * 1.41421356f * cosf(angle);
        right = base * near * 1.41421356f * sinf(angle);
    }
    // Unselected layers get a target of zero, so changing layers ramps the old one down and the
    // new one up within one block.
    memset(gains, 0, sizeof(float) * SRT_MAX_LAYERS * 2);
    if (e->layerMode == SRT_LAYERS_CROSSFADE && e->layerCount >= 2) {
        // Weights whose squares add up to 1 keep the loudness steady across the blend: at 0.5 both
        // are about 0.707. Only the first two layers take part in this mode.
        float w0 = cosf(layer * 1.57079633f), w1 = sinf(layer * 1.57079633f);
        gains[0][0] = left * w0; gains[0][1] = right * w0;
        gains[1][0] = left * w1; gains[1][1] = right * w1;
    } else {
        // Rounds to the nearest layer. With three layers a value of 0.2 gives 0.9 and picks layer
        // 0, while 0.3 gives 1.1 and picks layer 1.
        int32_t k = (int32_t)(layer * (float)(e->layerCount - 1) + 0.5f);
        if (k < 0) k = 0;
        if (k >= e->layerCount) k = e->layerCount - 1;
        gains[k][0] = left;
        gains[k][1] = right;
    }
}

// Adds one voice to the block and moves it on by the same number of frames. Gains are worked out
// once and ramped linearly from the last block's, so volume, pan, fade and layer changes arrive
// without steps. frames must be above zero, since the ramp divides by it.
static void srt_MixVoice(SrtSystem *s, int32_t slot, float *out, int32_t frames)
{
    SrtVoice *v = &s->voices[slot];
    const SrtEvent *e = v->event;
    bool loop = (e->flags & SRT_FLAG_LOOP) != 0;
    float target[SRT_MAX_LAYERS][2];
    srt_VoiceGains(s, v, target);
    float fadeEnd = v->fade;
    // The fade level wanted at the end of the block; the ramp covers the way there. With 512
    // frames and a fade of 5120 frames, each block lowers it by 0.1.
    if (v->fadeStep > 0.0f) fadeEnd = srt_Clamp(v->fade - v->fadeStep * (float)frames, 0.0f, 1.0f);
    float inv = 1.0f / (float)frames;
    for (int32_t k = 0; k < e->layerCount; k++) {
        float gl1 = target[k][0] * fadeEnd, gr1 = target[k][1] * fadeEnd;
        float gl0 = v->gains[k][0], gr0 = v->gains[k][1];
        // Stored before the skips below, so a silent layer still has the right starting point for
        // its next ramp.
        v->gains[k][0] = gl1;
        v->gains[k][1] = gr1;
        // Silent from start to end, so it costs neither mixing time nor a place in the voice
        // limit. A layer ramping down to zero still passes, as its old gain is not zero.
        if (gl0 == 0.0f && gr0 == 0.0f && gl1 == 0.0f && gr1 == 0.0f) continue;
        if (s->voicesMixed >= s->maxVoices) continue;   // over the voice limit: keeps time, not heard
        s->voicesMixed++;
        const SrtSample *smp = e->layers[k];
        if (smp->frames <= 0) continue;
        float dl = (gl1 - gl0) * inv, dr = (gr1 - gr0) * inv;
        int32_t p = v->pos;
        // A loop layer shorter than the longest repeats on its own length: with 100 frames and
        // position 250 it reads from 50.
        if (loop) p %= smp->frames;
        // Runs without a wrap inside, so the inner loops stay branch-free.
        for (int32_t f = 0; f < frames;) {
            if (p >= smp->frames) {
                // A one-shot layer that has run out stays silent while the longer ones play on.
                if (!loop) break;
                p = 0;
            }
            // The stretch until either the block or the sample ends. With 512 frames to fill and
            // 200 left in a loop of 1000, the runs are 200 and then 312.
            int32_t run = frames - f < smp->frames - p ? frames - f : smp->frames - p;
            float *dst = out + 2 * f;
            // The ramp is measured from the start of the block, so it must be picked up at frame f
            // after a wrap rather than begun again.
            float fl = gl0 + dl * (float)f, fr = gr0 + dr * (float)f;
            if (smp->channels == 1) {
                const float *src = smp->data + p;
                for (int32_t j = 0; j < run; j++) {
                    float a = src[j];
                    dst[2 * j] += a * (fl + dl * (float)j);
                    dst[2 * j + 1] += a * (fr + dr * (float)j);
                }
            } else {
                const float *src = smp->data + 2 * (size_t)p;
                for (int32_t j = 0; j < run; j++) {
                    dst[2 * j] += src[2 * j] * (fl + dl * (float)j);
                    dst[2 * j + 1] += src[2 * j + 1] * (fr + dr * (float)j);
                }
            }
            f += run;
            p += run;
        }
    }
    v->fade = fadeEnd;
    v->pos += frames;
    // Keeps the position of a loop bounded however long it plays. A one-shot needs no such step
    // because it ends once it passes its longest layer.
    if (loop && e->longest > 0) v->pos %= e->longest;
    // A loop can end here only through a fade; a one-shot ends by length or by fade, whichever
    // comes first.
    bool ended = (!loop && v->pos >= e->longest) || (v->fadeStep > 0.0f && v->fade <= 0.0f);
    if (ended) {
        v->active = false;
        // The generation is stored rather than a flag, so the caller can tell the end of this play
        // from that of an earlier one.
        s->doneGen[slot].store(v->gen, std::memory_order_release);
    }
}

// Builds one block of interleaved stereo. Commands are applied first, so a start and the parameter
// changes sent after it take effect together if they reached the ring in time. Only one thread may
// be in here at once.
static void srt_Mix(SrtSystem *s, float *out, int32_t frames)
{
    srt_Drain(s);
    memset(out, 0, sizeof(float) * 2 * (size_t)frames);
    s->voicesMixed = 0;
    // Slots are visited in order, so when the voice limit is reached it is the higher slots that
    // go unheard.
    for (int32_t i = 0; i < SRT_MAX_INSTANCES; i++)
        if (s->voices[i].active) srt_MixVoice(s, i, out, frames);
    // Voices are summed without limit, so loud passages are cut to the device's range only here.
    for (int32_t i = 0; i < 2 * frames; i++) out[i] = srt_Clamp(out[i], -1.0f, 1.0f);
}

static void SDLCALL srt_Callback(void *user, Uint8 *stream, int len)
{
    SrtSystem *s = (SrtSystem *)user;
    float *out = (float *)stream;
    // Two floats per frame: a buffer of 4096 bytes holds 512 frames.
    int32_t frames = len / (int32_t)(2 * sizeof(float));
    // Mixes in blocks so a long device buffer ramps as smoothly as a short one.
    while (frames > 0) {
        int32_t n = frames < SRT_DEVICE_FRAMES ? frames : SRT_DEVICE_FRAMES;
        srt_Mix(s, out, n);
        out += 2 * n;
        frames -= n;
    }
}

void srt_TestMix(SrtSystem *s, float *out, int32_t frames)
{
    // Works only in capture mode, where there is no device and srt_SystemUpdate does not mix, so
    // the test alone moves time forward.
    if (!s || !s->capture) return;
    while (frames > 0) {
        int32_t n = frames < SRT_DEVICE_FRAMES ? frames : SRT_DEVICE_FRAMES;
        srt_Mix(s, out, n);
        out += 2 * n;
        frames -= n;
    }
}

int32_t srt_TestVoicesMixed(SrtSystem *s) { return s ? s->voicesMixed : 0; }

// ---- the caller's side -------------------------------------------------------------

// Hands a command to the mixer. With a device the ring is drained by the
// callback; a full ring (the device stalled) is drained here under the
// device's lock, which keeps the callback out for that short copy.
static bool srt_Push(SrtSystem *s, const SrtCommand &c)
{
    uint32_t head = s->ringHead.load(std::memory_order_relaxed);
    // A difference of SRT_RING means each slot holds a command not yet applied, and writing one
    // more would overwrite the oldest. Without a device this thread is also the mixer, so it may
    // drain with no lock.
    if (head - s->ringTail.load(std::memory_order_acquire) >= SRT_RING) {
        if (s->device) SDL_LockAudioDevice(s->device);
        srt_Drain(s);
        if (s->device) SDL_UnlockAudioDevice(s->device);
    }
    s->ring[head & (SRT_RING - 1)] = c;
    // The release store makes the command visible to the mixer only after it has been copied in
    // full. Storing the head first would let a half-written command be applied.
    s->ringHead.store(head + 1, std::memory_order_release);
    return true;
}

static bool srt_InstanceOk(const SrtInstance *i)
{
    // Checks that the pointer is the very record its slot names and that it is live. Released
    // instances fail here, and their event is null, so callers must test this before touching
    // i->event.
    return i && i->sys && i->slot >= 0 && i->slot < SRT_MAX_INSTANCES && &i->sys->instances[i->slot] == i && i->live;
}

SrtResult srt_SystemCreate(uint32_t version, SrtSystem **out)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!out) return SRT_ERR_ARGUMENT;
    *out = nullptr;
    if (version != SRT_VERSION) return SRT_ERR_VERSION;
    void *mem = calloc(1, sizeof(SrtSystem));
    if (!mem) return SRT_ERR_FULL;
    SrtSystem *s = new (mem) SrtSystem;
    for (int32_t i = 0; i < SRT_MAX_INSTANCES; i++) {
        // Slot and owner are set once and kept through every release and reuse; srt_InstanceOk
        // depends on both.
        s->instances[i].slot = i;
        s->instances[i].sys = s;
        s->doneGen[i].store(0);
    }
    for (int32_t i = 0; i < SRT_MAX_BUSES; i++) s->faders[i].store(1.0f);
    s->ringHead.store(0);
    s->ringTail.store(0);
    *out = s;
    return SRT_OK;
}

SrtResult srt_SystemInitialize(SrtSystem *s, int32_t maxVoices)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!s || maxVoices < 1) return SRT_ERR_ARGUMENT;
    // A second call is refused, since it would otherwise replace the scratch buffer and the open
    // device.
    if (s->initialized) return SRT_ERR_STATE;
    // A request above the limit is lowered without an error; one below 1 has already been refused.
    s->maxVoices = maxVoices > SRT_MAX_VOICES ? SRT_MAX_VOICES : maxVoices;
    s->capture = srtCapture;
    s->mixScratch = (float *)calloc(2 * SRT_HEADLESS_FRAMES, sizeof(float));
    if (!s->mixScratch) return SRT_ERR_FULL;
    if (!s->capture) {
        // Remembers whether this system started SDL's audio, so that release shuts it down only in
        // that case and leaves alone audio that the program started itself.
        if (!SDL_WasInit(SDL_INIT_AUDIO)) s->ownsAudioInit = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (SDL_WasInit(SDL_INIT_AUDIO)) {
            SDL_AudioSpec want, have;
            SDL_zero(want);
            want.freq = SRT_RATE;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = SRT_DEVICE_FRAMES;
            want.callback = srt_Callback;
            want.userdata = s;
            // No changes allowed: SDL converts to what the device takes.
            s->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            // SDL opens devices paused, so without this the callback would not run. A device that
            // fails to open is not an error: the system still initializes and srt_SystemUpdate
            // does the mixing.
            if (s->device) SDL_PauseAudioDevice(s->device, 0);
        }
    }
    s->initialized = true;
    return SRT_OK;
}

SrtResult srt_SystemUpdate(SrtSystem *s)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!s || !s->initialized) return SRT_ERR_STATE;
    // Without a device the voices still move on, one step's share at a time,
    // so one-shots end and report stopped as they would when heard.
    if (!s->device && !s->capture) srt_Mix(s, s->mixScratch, SRT_HEADLESS_FRAMES);
    return SRT_OK;
}

SrtResult srt_SystemRelease(SrtSystem *s)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!s) return SRT_ERR_ARGUMENT;
    // Closing waits for a running callback, so nothing below races the mixer.
    if (s->device) SDL_CloseAudioDevice(s->device);
    if (s->ownsAudioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Must come after the device is closed, because voices still point at this data. All buses,
    // events, instances and parameter handles become invalid with the system.
    for (int32_t i = 0; i < s->sampleCount; i++) free(s->samples[i].data);
    free(s->mixScratch);
    s->~SrtSystem();
    free(s);
    return SRT_OK;
}

// The folder part of a path, with its slash ("" when none).
static void srt_Folder(const char *path, char *out, size_t cap)
{
    // Keeps the slash so a sample name can simply be appended: "sound/main.bank" gives "sound/",
    // and a bare file name gives an empty folder.
    snprintf(out, cap, "%s", path);
    char *slash = strrchr(out, '/');
    if (slash) slash[1] = 0;
    else out[0] = 0;
}

static SrtResult srt_BankError(const char *path, const char *why, SrtResult r)
{
    char line[1400];
    // The path is limited to 1200 characters so that the reason after it still fits in the line.
    snprintf(line, sizeof line, "%.1200s (%s)", path, why);
    log_Write("Sound bank unusable:", line);
    return r;
}

// Decoding the samples is most of the sound's start-up, and they are
// separate files: a few threads take them in turn. What comes of it is what
// decoding them one after another gives: the first sample in the bank's
// order that fails names the error.
struct SrtDecodeShare {
    const SrtBankData *bank;
    const char *folder;
    SrtSample *decoded;
    bool *ok;
    SDL_atomic_t next;
};

static int SDLCALL srt_DecodeWorker(void *arg)
{
    SrtDecodeShare *share = (SrtDecodeShare *)arg;
    char file[1024];
    for (;;) {
        // SDL_AtomicAdd returns the value before the addition, so each number goes to exactly one
        // thread. Every thread then writes only its own entries of decoded and ok, which is why
        // they need no lock.
        int32_t i = SDL_AtomicAdd(&share->next, 1);
        if (i >= share->bank->sampleCount) return 0;
        snprintf(file, sizeof file, "%s%s", share->folder, share->bank->samples[i]);
        share->ok[i] = srt_DecodeSample(file, &share->decoded[i]);
    }
}

static void srt_DecodeAll(const SrtBankData *b, const char *folder, SrtSample *decoded, bool *ok)
{
    // This setting holds for all of FFmpeg in the process. Failures are still reported, through
    // srt_BankError, with the name of the file.
    av_log_set_level(AV_LOG_QUIET);
    SrtDecodeShare share = { b, folder, decoded, ok, {} };
    SDL_AtomicSet(&share.next, 0);
    enum { MAX_HELPERS = 7 };
    SDL_Thread *helpers[MAX_HELPERS];
    // One less than the processors because the calling thread decodes too. With 4 processors and
    // 10 samples there are 3 helpers; with a single sample there are none, and with none at all
    // the worker returns at once.
    int32_t wanted = SDL_GetCPUCount() - 1;
    if (wanted > b->sampleCount - 1) wanted = b->sampleCount - 1;
    if (wanted > MAX_HELPERS) wanted = MAX_HELPERS;
    int32_t started = 0;
    for (; started < wanted; started++) {
        helpers[started] = SDL_CreateThread(srt_DecodeWorker, "qg-sound-decode", &share);
        if (!helpers[started]) break;   // the threads there are (this one at least) do it all
    }
    srt_DecodeWorker(&share);
    // After the joins every result is complete and visible here. They also have to end before this
    // function returns, since the helpers use share on its stack.
    for (int32_t k = 0; k < started; k++) SDL_WaitThread(helpers[k], nullptr);
}

// Moves a parsed main bank into the system. All samples are decoded before anything in the system
// changes, so a failure leaves it as it was and the load can be tried again.
static SrtResult srt_AdoptMainBank(SrtSystem *s, const char *path, const SrtBankData *b)
{
    if (s->banks[0].used) return SRT_ERR_STATE;
    char folder[512], file[1024];
    srt_Folder(path, folder, sizeof folder);
    SrtSample decoded[SRT_MAX_SAMPLES];
    bool ok[SRT_MAX_SAMPLES];
    srt_DecodeAll(b, folder, decoded, ok);
    // Walks in bank order, so the error names the same file however the threads happened to
    // finish.
    for (int32_t i = 0; i < b->sampleCount; i++) {
        if (ok[i]) continue;
        for (int32_t k = 0; k < b->sampleCount; k++) free(decoded[k].data);
        snprintf(file, sizeof file, "%s%s", folder, b->samples[i]);
        return srt_BankError(file, "the sample does not decode", SRT_ERR_FORMAT);
    }
    // Hands ownership of the sample data to the system. The local array must not be freed after
    // this, and srt_SystemRelease frees the data by sampleCount.
    memcpy(s->samples, decoded, sizeof(SrtSample) * (size_t)b->sampleCount);
    s->sampleCount = b->sampleCount;
    for (int32_t i = 0; i < b->busCount; i++) {
        s->buses[i].sys = s;
        s->buses[i].used = true;
        s->buses[i].id = b->buses[i].id;
        s->buses[i].bankFader = b->buses[i].fader;
        s->faders[i].store(b->buses[i].fader);
    }
    s->busCount = b->busCount;
    for (int32_t i = 0; i < b->eventCount; i++) {
        const SrtBankEvent *be = &b->events[i];
        SrtEvent *e = &s->events[i];
        e->sys = s;
        e->used = true;
        e->id = be->id;
        e->bus = 0;
        for (int32_t k = 0; k < s->busCount; k++)
            if (s->buses[k].id == be->bus) e->bus = k;
        e->flags = be->flags;
        e->layerMode = be->layerMode;
        e->gain = be->gain;
        e->fadeSeconds = be->fadeSeconds;
        e->layerCount = be->layerCount;
        e->longest = 0;
        for (int32_t k = 0; k < be->layerCount; k++) {
            // Points into the system's own array and not the local one, which is gone when this
            // function returns.
            e->layers[k] = &s->samples[be->layers[k]];
            if (e->layers[k]->frames > e->longest) e->longest = e->layers[k]->frames;
        }
        e->paramCount = be->paramCount;
        memcpy(e->params, be->params, sizeof e->params);
    }
    s->eventCount = b->eventCount;
    s->banks[0].sys = s;
    s->banks[0].used = true;
    return SRT_OK;
}

// Loads either kind of bank, in either order, but each only once per system; a second of the same
// kind gives SRT_ERR_STATE. On an error *out is left untouched, and the file data and parsed form
// are freed on every path because the system keeps copies.
SrtResult srt_LoadBank(SrtSystem *s, const char *path, SrtBank **out)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!s || !path || !out) return SRT_ERR_ARGUMENT;
    if (!s->initialized) return SRT_ERR_STATE;
    uint8_t *data = nullptr;
    size_t size = 0;
    if (!bytes_LoadFile(path, &data, &size, SRT_BANK_MAX)) return srt_BankError(path, "missing, unreadable or too large", SRT_ERR_FILE);
    SrtBankData *b = (SrtBankData *)malloc(sizeof(SrtBankData));
    if (!b) {
        bytes_FreeFile(data);
        return SRT_ERR_FULL;
    }
    const char *why = "";
    SrtResult r = SRT_OK;
    if (!srt_ParseBank(data, size, b, &why)) r = srt_BankError(path, why, SRT_ERR_FORMAT);
    else if (b->kind == 0) r = srt_AdoptMainBank(s, path, b);
    else if (s->banks[1].used) r = SRT_ERR_STATE;
    else {
        memcpy(s->names, b->names, sizeof(SrtBankName) * (size_t)b->nameCount);
        s->nameCount = b->nameCount;
        s->banks[1].sys = s;
        s->banks[1].used = true;
    }
    if (r == SRT_OK) *out = &s->banks[b->kind];
    free(b);
    bytes_FreeFile(data);
    return r;
}

// Paths must match exactly, including case. Until the strings bank is loaded nameCount is 0, so
// every lookup fails even though the events themselves may be present.
static bool srt_Lookup(const SrtSystem *s, const char *path, int32_t kind, uint32_t *id)
{
    for (int32_t i = 0; i < s->nameCount; i++)
        if (s->names[i].kind == kind && strcmp(s->names[i].path, path) == 0) {
            *id = s->names[i].id;
            return true;
        }
    return false;
}

SrtResult srt_GetBus(SrtSystem *s, const char *path, SrtBus **out)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!s || !srt_NameOk(path) || !out) return SRT_ERR_ARGUMENT;
    uint32_t id = 0;
    if (!srt_Lookup(s, path, 0, &id)) return SRT_ERR_NOT_FOUND;
    for (int32_t i = 0; i < s->busCount; i++)
        if (s->buses[i].id == id) {
            *out = &s->buses[i];
            return SRT_OK;
        }
    // Reached when the name is known but no loaded bus has its id, for instance when the strings
    // bank came first.
    return SRT_ERR_NOT_FOUND;
}

static int32_t srt_BusIndex(const SrtBus *b)
{
    if (!b || !b->sys || !b->used) return -1;
    // The record's place in the array doubles as the index of its fader, so no separate number has
    // to be stored.
    int32_t i = (int32_t)(b - b->sys->buses);
    return i >= 0 && i < b->sys->busCount ? i : -1;
}

SrtResult srt_BusGetFader(SrtBus *b, float *out)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    int32_t i = srt_BusIndex(b);
    if (i < 0 || !out) return SRT_ERR_ARGUMENT;
    *out = b->sys->faders[i].load();
    return SRT_OK;
}

SrtResult srt_BusSetFader(SrtBus *b, float level)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    int32_t i = srt_BusIndex(b);
    // The self-comparison is false only for NaN, which has to be refused here because srt_Clamp
    // would let it through. Other values out of range are clamped, unlike in srt_SetVolume, which
    // refuses them.
    if (i < 0 || !(level == level)) return SRT_ERR_ARGUMENT;
    b->sys->faders[i].store(srt_Clamp(level, 0.0f, 4.0f));
    return SRT_OK;
}

SrtResult srt_GetEvent(SrtSystem *s, const char *path, SrtEvent **out)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!s || !srt_NameOk(path) || !out) return SRT_ERR_ARGUMENT;
    uint32_t id = 0;
    if (!srt_Lookup(s, path, 1, &id)) return SRT_ERR_NOT_FOUND;
    for (int32_t i = 0; i < s->eventCount; i++)
        if (s->events[i].id == id) {
            *out = &s->events[i];
            return SRT_OK;
        }
    return SRT_ERR_NOT_FOUND;
}

// Takes the first free slot and resets it to the event's defaults. Nothing is sent to the mixer
// yet, so an instance that is created but never started costs no mixing time.
SrtResult srt_CreateInstance(SrtEvent *e, SrtInstance **out)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!e || !e->sys || !e->used || !out) return SRT_ERR_ARGUMENT;
    SrtSystem *s = e->sys;
    for (int32_t k = 0; k < SRT_MAX_INSTANCES; k++) {
        SrtInstance *i = &s->instances[k];
        if (i->live) continue;
        i->live = true;
        // Raised on reuse so that a finished mark left by the slot's previous owner cannot match
        // the new one.
        i->gen++;
        i->event = e;
        i->volume = 1.0f;
        for (int32_t p = 0; p < SRT_MAX_PARAMS; p++) {
            i->values[p] = p < e->paramCount ? e->params[p].initial : 0.0f;
            i->params[p].inst = i;
            i->params[p].index = p;
        }
        i->started = false;
        i->fading = false;
        i->stoppedNow = false;
        *out = i;
        return SRT_OK;
    }
    return SRT_ERR_FULL;
}

SrtResult srt_Start(SrtInstance *i)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!srt_InstanceOk(i)) return SRT_ERR_ARGUMENT;
    SrtCommand c;
    memset(&c, 0, sizeof c);
    c.op = OP_START;
    c.slot = (uint16_t)i->slot;
    // The new generation goes out with the command but is stored in the instance only after the
    // push, so a failed start would leave the record describing the old play.
    c.gen = i->gen + 1;
    c.event = i->event;
    c.volume = i->volume;
    memcpy(c.values, i->values, sizeof c.values);
    if (!srt_Push(i->sys, c)) return SRT_ERR_FULL;
    i->gen++;
    i->started = true;
    i->fading = false;
    i->stoppedNow = false;
    return SRT_OK;
}

static SrtResult srt_Send(SrtInstance *i, uint8_t op, int8_t param, float value)
{
    // Carries the current generation, so the message applies only to the play that is running now.
    // The value goes into both fields because volume and parameter commands read different ones.
    SrtCommand c;
    memset(&c, 0, sizeof c);
    c.op = op;
    c.param = param;
    c.slot = (uint16_t)i->slot;
    c.gen = i->gen;
    c.volume = value;
    c.values[0] = value;
    return srt_Push(i->sys, c) ? SRT_OK : SRT_ERR_FULL;
}

SrtResult srt_Stop(SrtInstance *i, SrtStopMode mode)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!srt_InstanceOk(i) || (mode != SRT_STOP_FADE && mode != SRT_STOP_NOW)) return SRT_ERR_ARGUMENT;
    // Stopping something never started succeeds without a command, so callers need not check the
    // state first.
    if (!i->started) return SRT_OK;
    SrtResult r = srt_Send(i, mode == SRT_STOP_NOW ? OP_STOP_NOW : OP_STOP_FADE, 0, 0.0f);
    if (r != SRT_OK) return r;
    // From here srt_GetPlayState reports stopped at once, even if the mixer still has the command
    // waiting. A fading stop reports stopping until the mixer marks the end.
    if (mode == SRT_STOP_NOW) i->stoppedNow = true;
    else i->fading = true;
    return SRT_OK;
}

SrtResult srt_GetPlayState(SrtInstance *i, SrtPlayState *out)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!srt_InstanceOk(i) || !out) return SRT_ERR_ARGUMENT;
    // Compared with the current generation: after a restart the mark still holds the older number
    // and does not count.
    bool done = i->sys->doneGen[i->slot].load(std::memory_order_acquire) == i->gen;
    if (!i->started || i->stoppedNow || done) *out = SRT_STOPPED;
    else *out = i->fading ? SRT_STOPPING : SRT_PLAYING;
    return SRT_OK;
}

SrtResult srt_Release(SrtInstance *i)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!srt_InstanceOk(i)) return SRT_ERR_ARGUMENT;
    // The mixer drops the voice before any later start in this slot, since
    // commands arrive in order; the record is free for reuse at once.
    if (i->started && !i->stoppedNow && srt_Send(i, OP_STOP_NOW, 0, 0.0f) != SRT_OK) return SRT_ERR_FULL;
    i->live = false;
    i->started = false;
    i->event = nullptr;
    return SRT_OK;
}

SrtResult srt_SetVolume(SrtInstance *i, float volume)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!srt_InstanceOk(i) || !srt_InRange(volume, 0.0f, 4.0f)) return SRT_ERR_ARGUMENT;
    // Kept in the record even when not playing, so the next start picks it up from there.
    i->volume = volume;
    if (i->started) return srt_Send(i, OP_VOLUME, 0, volume);
    return SRT_OK;
}

SrtResult srt_GetParam(SrtInstance *i, const char *name, SrtParam **out)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!srt_InstanceOk(i) || !srt_NameOk(name) || !out) return SRT_ERR_ARGUMENT;
    for (int32_t k = 0; k < i->event->paramCount; k++)
        if (strcmp(i->event->params[k].name, name) == 0) {
            *out = &i->params[k];
            return SRT_OK;
        }
    return SRT_ERR_NOT_FOUND;
}

static bool srt_ParamOk(const SrtParam *p)
{
    // The instance is checked before its event is read, because release sets the event to null.
    // The last test makes sure the handle is the instance's own record and not a copy.
    return p && srt_InstanceOk(p->inst) && p->index >= 0 && p->index < p->inst->event->paramCount &&
           &p->inst->params[p->index] == p;
}

SrtResult srt_SetParam(SrtParam *p, float value)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!srt_ParamOk(p) || !srt_InRange(value, -1000.0f, 1000.0f)) return SRT_ERR_ARGUMENT;
    SrtInstance *i = p->inst;
    // Updates the record first, so a later restart begins with this value and not the event's
    // initial one.
    i->values[p->index] = value;
    if (i->started) return srt_Send(i, OP_PARAM, (int8_t)p->index, value);
    return SRT_OK;
}

SrtResult srt_GetParamValue(SrtParam *p, float *out)
{
    if (srt_Injected()) return SRT_ERR_INJECTED;
    if (!srt_ParamOk(p) || !out) return SRT_ERR_ARGUMENT;
    *out = p->inst->values[p->index];
    return SRT_OK;
}

// ---- test views ------------------------------------------------------------------

const char *srt_TestEventPath(SrtInstance *i)
{
    if (!srt_InstanceOk(i)) return nullptr;
    const SrtSystem *s = i->sys;
    for (int32_t k = 0; k < s->nameCount; k++)
        if (s->names[k].kind == 1 && s->names[k].id == i->event->id) return s->names[k].path;
    return nullptr;
}

bool srt_TestParamValue(SrtInstance *i, const char *name, float *out)
{
    if (!srt_InstanceOk(i)) return false;
    for (int32_t k = 0; k < i->event->paramCount; k++)
        if (strcmp(i->event->params[k].name, name) == 0) {
            *out = i->values[k];
            return true;
        }
    return false;
}

// Volumes are kept within 0 to 4, so -1 cannot be mistaken for a real one.
float srt_TestVolume(SrtInstance *i) { return srt_InstanceOk(i) ? i->volume : -1.0f; }

// Counts created and not yet released instances, whether or not they play, so a test can find ones
// left behind. A null system gives 0.
int32_t srt_TestLiveInstances(SrtSystem *s)
{
    int32_t n = 0;
    if (s)
        for (int32_t i = 0; i < SRT_MAX_INSTANCES; i++) n += s->instances[i].live ? 1 : 0;
    return n;
}
