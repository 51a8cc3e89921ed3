// soundrt.h — our own small sound runtime: banks of named events over
// decoded samples, two buses with faders, event instances that start, stop
// (at once or fading out), report whether they still play and take named
// parameters, all mixed to stereo float in SDL's audio callback.
//
// One thread (the caller's) makes every call; the mixer runs on SDL's audio
// thread and sees the caller's changes only through an ordered command queue,
// so it never reads what the caller is creating or releasing. Every call
// answers a result; SRT_OK is the only success.
//
// Banks are a small format of our own: the main bank holds buses, sample
// files and events by number; the strings bank names them ("bus:/SFX",
// "event:/SFX/SND_JUMP"). An event has one to SRT_MAX_LAYERS layers, each a
// sample; its parameters drive the stereo position, the choice of a layer
// (a pitch made of pre-rendered notes) or a crossfade between two layers.
#pragma once
#include <cstddef>
#include <cstdint>

struct SrtSystem;
struct SrtBank;
struct SrtBus;
struct SrtEvent;
struct SrtInstance;
struct SrtParam;

enum SrtResult {
    SRT_OK = 0,
    SRT_ERR_ARGUMENT,      // a null or stale handle, a bad value
    SRT_ERR_FILE,          // a bank or sample file missing or unreadable
    SRT_ERR_FORMAT,        // a bank or sample file malformed
    SRT_ERR_NOT_FOUND,     // no bus, event or parameter of that name
    SRT_ERR_FULL,          // every instance slot in use, or a table full
    SRT_ERR_STATE,         // a call out of order (not initialized, already loaded)
    SRT_ERR_VERSION,       // the caller was built for another version
    SRT_ERR_INJECTED,      // a failure asked for by a test
};

enum SrtStopMode {
    SRT_STOP_FADE,         // fade out over the event's fade time, then stop
    SRT_STOP_NOW,
};

enum SrtPlayState {
    SRT_PLAYING,
    SRT_STOPPING,          // fading out
    SRT_STOPPED,           // never started, stopped, or played to its end
};

enum SrtDrive {            // what a parameter changes
    SRT_DRIVE_NONE = 0,
    SRT_DRIVE_POS_X = 1,   // left/right: pan and distance; amount = the distance that falls silent
    SRT_DRIVE_POS_Y = 2,   // up/down: distance only; same amount
    SRT_DRIVE_LAYER = 3,   // value 0..1 picks a layer (select events) or blends layers 0 and 1 (crossfade events)
    SRT_DRIVE_GAIN = 4,    // value times the event's gain
    SRT_DRIVE_COUNT = 5,
};

enum {
    SRT_VERSION         = 0x10500,  // the version a caller passes to srt_SystemCreate
    SRT_RATE            = 48000,    // mixing rate, sample frames a second
    SRT_MAX_VOICES      = 512,      // layers mixed at once, at most
    SRT_MAX_INSTANCES   = 512,
    SRT_MAX_LAYERS      = 16,
    SRT_MAX_PARAMS      = 4,
    SRT_MAX_BUSES       = 8,
    SRT_MAX_EVENTS      = 256,
    SRT_MAX_SAMPLES     = 256,
    SRT_MAX_NAME        = 96,       // bytes of a path or a parameter name, at most
    SRT_MAX_SAMPLE_SECS = 120,      // a sample file decodes to at most this long
    SRT_FLAG_LOOP       = 1,        // an event flag: the layers loop until stopped
    SRT_LAYERS_SELECT   = 0,        // event layer modes
    SRT_LAYERS_CROSSFADE = 1,
};

SrtResult srt_SystemCreate(uint32_t version, SrtSystem **out);
// Opens the audio device (SDL's default, stereo float at SRT_RATE; SDL
// converts to what the device takes). Without any device the system still
// works: update then mixes each step's share itself and discards it.
SrtResult srt_SystemInitialize(SrtSystem *s, int32_t maxVoices);
SrtResult srt_SystemUpdate(SrtSystem *s);
SrtResult srt_SystemRelease(SrtSystem *s);      // closes the device, frees everything; null is an error
// Loads a main bank (decoding its samples, which are named relative to the
// bank's folder) or a strings bank; a malformed file logs one line naming it.
SrtResult srt_LoadBank(SrtSystem *s, const char *path, SrtBank **out);

SrtResult srt_GetBus(SrtSystem *s, const char *path, SrtBus **out);
SrtResult srt_BusGetFader(SrtBus *b, float *out);
SrtResult srt_BusSetFader(SrtBus *b, float level);   // 0 silences the bus; clamped to 0..4

SrtResult srt_GetEvent(SrtSystem *s, const char *path, SrtEvent **out);
SrtResult srt_CreateInstance(SrtEvent *e, SrtInstance **out);
SrtResult srt_Start(SrtInstance *i);            // (re)starts from the beginning
SrtResult srt_Stop(SrtInstance *i, SrtStopMode mode);
SrtResult srt_GetPlayState(SrtInstance *i, SrtPlayState *out);
SrtResult srt_Release(SrtInstance *i);          // the handle and its parameters become stale; a playing instance stops
SrtResult srt_SetVolume(SrtInstance *i, float volume);
SrtResult srt_GetParam(SrtInstance *i, const char *name, SrtParam **out);   // SRT_ERR_NOT_FOUND when the event has none
SrtResult srt_SetParam(SrtParam *p, float value);
SrtResult srt_GetParamValue(SrtParam *p, float *out);

// ---- the bank format (also used by the content generator and the fuzzer) ----

struct SrtBankParam {
    char    name[SRT_MAX_NAME];
    int32_t drive;          // SrtDrive
    float   amount;         // the drive's scale (see SrtDrive)
    float   initial;
};

struct SrtBankEvent {
    uint32_t     id;
    uint32_t     bus;        // a bus id
    uint32_t     flags;      // SRT_FLAG_*
    int32_t      layerMode;  // SRT_LAYERS_*
    float        gain;       // 0..4
    float        fadeSeconds;// 0..30: the fade of SRT_STOP_FADE
    int32_t      layerCount;
    int32_t      layers[SRT_MAX_LAYERS];   // sample indexes
    int32_t      paramCount;
    SrtBankParam params[SRT_MAX_PARAMS];
};

struct SrtBankBus {
    uint32_t id;
    float    fader;
};

struct SrtBankName {
    uint32_t id;
    int32_t  kind;          // 0 a bus, 1 an event
    char     path[SRT_MAX_NAME];
};

// A parsed bank; big, so callers keep it off the stack.
struct SrtBankData {
    int32_t      kind;      // 0 a main bank, 1 a strings bank
    int32_t      busCount;
    SrtBankBus   buses[SRT_MAX_BUSES];
    int32_t      sampleCount;
    char         samples[SRT_MAX_SAMPLES][SRT_MAX_NAME];   // relative file names
    int32_t      eventCount;
    SrtBankEvent events[SRT_MAX_EVENTS];
    int32_t      nameCount;
    SrtBankName  names[SRT_MAX_BUSES + SRT_MAX_EVENTS];
};

enum {
    SRT_BANK_MAGIC    = 0x4B4E4253,  // "SBNK"
    SRT_STRINGS_MAGIC = 0x52545353,  // "SSTR"
    SRT_BANK_VERSION  = 1,
};

// Parses either kind of bank from memory; false with a reason (a short
// static text) when anything is out of bounds or out of range.
bool srt_ParseBank(const uint8_t *data, size_t size, SrtBankData *out, const char **reason);
struct ByteWriter;
void srt_WriteBank(ByteWriter *w, const SrtBankData *bank);    // the mirror writer
