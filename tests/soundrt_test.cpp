// soundrt_test.cpp — the sound runtime on its own: the bank reader against
// damaged banks, instances handed to the mixer thread through thousands of
// start/stop/release cycles while SDL's callback runs, and the voice limit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/soundrt.h"
#include "platform/soundrt_testing.h"
#include "runtime/bytes.h"
#include "runtime/log.h"
#include "support/temp_dir.h"

namespace {

// A tiny 16-bit mono WAV of a sine, as a fixture sample.
std::string SineWav(int frames, float hz, int rate)
{
    // Builds the 44-byte header and the samples in memory. The sizes come from the frame count:
    // 24000 frames give 48000 bytes of data.
    ByteWriter w;
    bytes_WriterInit(&w);
    auto tag = [&](const char *t) { bytes_WriteBytes(&w, t, 4); };
    auto u16 = [&](uint16_t v) { bytes_WriteBytes(&w, &v, 2); };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, so it is 36 header bytes plus the data:
    // 48036 for 24000 frames.
    bytes_WriteU32(&w, (uint32_t)(36 + frames * 2));
    tag("WAVE");
    tag("fmt ");
    bytes_WriteU32(&w, 16);
    // Format 1 is plain PCM, followed by one channel. With 2 bytes per frame, the byte rate below
    // is twice the sample rate.
    u16(1);
    u16(1);
    bytes_WriteU32(&w, (uint32_t)rate);
    bytes_WriteU32(&w, (uint32_t)rate * 2);
    u16(2);
    u16(16);
    tag("data");
    bytes_WriteU32(&w, (uint32_t)(frames * 2));
    // The peak is 12000 of 32768, about 0.37 of full scale, which the voice limit test builds on.
    // The value goes through int16_t first because converting a negative float straight to an
    // unsigned type is undefined.
    for (int i = 0; i < frames; i++) u16((uint16_t)(int16_t)(12000.0f * sinf(6.2831853f * hz * (float)i / (float)rate)));
    // The length is passed explicitly, since the data contains zero bytes, and the copy is made
    // before the writer's buffer is freed.
    std::string s((const char *)w.data, w.size);
    bytes_WriterFree(&w);
    return s;
}

// A bank of one bus and two events on one sample: "event:/tone" once,
// "event:/hum" looping with a position.
struct Fixture {
    // Zeroed memory matters here: fields the constructor does not set, such as the layer indices
    // and the remaining table entries, are then 0 and not random.
    SrtBankData *main = (SrtBankData *)calloc(1, sizeof(SrtBankData));
    SrtBankData *strings = (SrtBankData *)calloc(1, sizeof(SrtBankData));
    ~Fixture()
    {
        free(main);
        free(strings);
    }
    Fixture()
    {
        main->kind = 0;
        main->busCount = 1;
        // Bus id 7 is what both events refer to and what the strings bank names.
        main->buses[0] = { 7, 1.0f };
        main->sampleCount = 1;
        strcpy(main->samples[0], "tone.wav");
        main->eventCount = 2;
        for (int i = 0; i < 2; i++) {
            SrtBankEvent &e = main->events[i];
            // The ids become 20 and 21 and must match the entries of the strings bank, or the
            // paths would lead to no event.
            e.id = 20 + (uint32_t)i;
            e.bus = 7;
            e.flags = i == 1 ? SRT_FLAG_LOOP : 0;
            e.gain = 1.0f;
            e.fadeSeconds = 0.1f;
            // The one layer's sample index is left at 0 from the zeroed memory, so both events
            // play the first sample.
            e.layerCount = 1;
        }
        SrtBankEvent &hum = main->events[1];
        hum.paramCount = 2;
        // The 2.0 is the distance at which the sound has faded out; the panning test moves the
        // source to -2 and expects silence.
        hum.params[0] = { "PosX", SRT_DRIVE_POS_X, 2.0f, 0.0f };
        hum.params[1] = { "PosY", SRT_DRIVE_POS_Y, 2.0f, 0.0f };
        strings->kind = 1;
        strings->nameCount = 3;
        strings->names[0] = { 7, 0, "bus:/SFX" };
        strings->names[1] = { 20, 1, "event:/tone" };
        strings->names[2] = { 21, 1, "event:/hum" };
    }
    static std::string Bytes(const SrtBankData *b)
    {
        ByteWriter w;
        bytes_WriterInit(&w);
        srt_WriteBank(&w, b);
        std::string s((const char *)w.data, w.size);
        bytes_WriterFree(&w);
        return s;
    }
    void Write(const std::string &dir) const
    {
        // The bank names its sample by file name alone, so the WAV has to lie in the same folder
        // as the bank.
        ASSERT_TRUE(WriteFileText(dir + "/tone.wav", SineWav(24000, 440.0f, 24000)));
        ASSERT_TRUE(WriteFileText(dir + "/main.bank", Bytes(main)));
        ASSERT_TRUE(WriteFileText(dir + "/strings.bank", Bytes(strings)));
    }
};

class SoundRtTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string logPath;
    SrtSystem *sys = nullptr;

    void SetUp() override
    {
        logPath = dir.path + "/errorLog.txt";
        // This keeps a pointer into logPath's text, so TearDown puts it back to a literal before
        // the string is destroyed.
        logFilePath = logPath.c_str();
        srt_TestFailCall(0);
    }
    void TearDown() override
    {
        // A test that releases the system itself must set sys to null, or it would be released a
        // second time here.
        if (sys) {
            EXPECT_EQ(srt_SystemRelease(sys), SRT_OK);
        }
        srt_TestCapture(false);
        logFilePath = "errorLog.txt";
    }
    void Open(bool capture)
    {
        Fixture f;
        f.Write(dir.path);
        // Chosen before the system is created. With capture on, a test pulls the sound itself
        // through srt_TestMix; with it off, SDL's callback runs the mixer.
        srt_TestCapture(capture);
        ASSERT_EQ(srt_SystemCreate(SRT_VERSION, &sys), SRT_OK);
        ASSERT_EQ(srt_SystemInitialize(sys, SRT_MAX_VOICES), SRT_OK);
        SrtBank *b = nullptr;
        ASSERT_EQ(srt_LoadBank(sys, (dir.path + "/main.bank").c_str(), &b), SRT_OK);
        // The main bank knows its events by number only. Paths such as "event:/tone" come from
        // this second bank, so lookups need both.
        ASSERT_EQ(srt_LoadBank(sys, (dir.path + "/strings.bank").c_str(), &b), SRT_OK);
    }
};

TEST_F(SoundRtTest, DamagedBanksAreRefusedWithAReason)
{
    Fixture f;
    std::string good = Fixture::Bytes(f.main);
    SrtBankData *out = (SrtBankData *)malloc(sizeof(SrtBankData));
    const char *why = nullptr;
    // The undamaged banks must parse first; otherwise the refusals below could have a cause other
    // than the damage.
    ASSERT_TRUE(srt_ParseBank((const uint8_t *)good.data(), good.size(), out, &why));
    ASSERT_TRUE(srt_ParseBank((const uint8_t *)Fixture::Bytes(f.strings).data(), Fixture::Bytes(f.strings).size(), out, &why));

    // A case either spoils a fresh fixture through the function or, when that is null, supplies
    // its bytes directly.
    struct Case {
        const char *name;
        std::function<void(SrtBankData *)> spoil;   // on a copy of the fixture
        std::string cut;                              // or: these bytes instead
    };
    std::string badMagic = good;
    badMagic[0] = 'X';
    const Case cases[] = {
        { "truncated", nullptr, good.substr(0, good.size() - 3) },
        { "not a bank", nullptr, badMagic },
        { "empty", nullptr, std::string() },
        { "trailing bytes", nullptr, good + "x" },
        { "sample outside the folder", [](SrtBankData *b) { strcpy(b->samples[0], "../../etc/passwd"); }, "" },
        { "absolute sample", [](SrtBankData *b) { strcpy(b->samples[0], "/tmp/tone.wav"); }, "" },
        { "layer past the samples", [](SrtBankData *b) { b->events[0].layers[0] = 5; }, "" },
        { "unknown bus", [](SrtBankData *b) { b->events[0].bus = 99; }, "" },
        { "NaN gain", [](SrtBankData *b) { b->events[0].gain = NAN; }, "" },
        { "position without distance", [](SrtBankData *b) { b->events[1].params[0].amount = 0.0f; }, "" },
        { "bad drive", [](SrtBankData *b) { b->events[1].params[0].drive = 9; }, "" },
    };
    for (const Case &c : cases) {
        std::string bytes = c.cut;
        if (c.spoil) {
            // A new fixture for each case, so that damage does not pile up and each refusal has a
            // single cause.
            Fixture copy;
            c.spoil(copy.main);
            bytes = Fixture::Bytes(copy.main);
        }
        // Reset so that a reason left from the case before cannot pass for this one's.
        why = nullptr;
        EXPECT_FALSE(srt_ParseBank((const uint8_t *)bytes.data(), bytes.size(), out, &why)) << c.name;
        EXPECT_NE(why, nullptr) << c.name;
    }
    // Counts past the tables are refused before anything is read into them.
    std::string huge = good.substr(0, 8) + std::string("\xff\xff\xff\x7f", 4);
    // The four bytes after the first eight hold the bus count, here 0x7fffffff in little-endian
    // order, or 2147483647. The data ends right there, and the reason must still be the count and
    // not the missing rest.
    EXPECT_FALSE(srt_ParseBank((const uint8_t *)huge.data(), huge.size(), out, &why));
    EXPECT_STREQ(why, "bad bus count");
    free(out);
}

// The samples decode on several threads; the line still names the first
// sample in the bank's order that fails, once, as one decoding after another.
TEST_F(SoundRtTest, MissingSampleFailsTheBankWithItsName)
{
    struct Case { const char *name; std::vector<int> missing; const char *named; };
    const Case cases[] = {
        { "the only missing sample", { 0 }, "/s0.wav (the sample does not decode)" },
        { "the first of two missing, late in the bank", { 5, 3 }, "/s3.wav (the sample does not decode)" },
        { "the last sample", { 7 }, "/s7.wav (the sample does not decode)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case, so a sample deleted in one is present again in the
        // next.
        TempDir d;
        Fixture f;
        f.main->sampleCount = 8;
        for (int i = 0; i < 8; i++) snprintf(f.main->samples[i], sizeof f.main->samples[i], "s%d.wav", i);
        // Makes an event use the last of the eight samples, index 7; the other event keeps sample
        // 0.
        f.main->events[1].layers[0] = 7;
        f.Write(d.path);
        for (int i = 0; i < 8; i++) ASSERT_TRUE(WriteFileText(d.path + "/s" + std::to_string(i) + ".wav", SineWav(24000, 440.0f, 2400)));
        // All eight are written first and only the listed ones deleted. The second case lists 5
        // before 3, yet the log must name s3, the earlier one in the bank.
        for (int i : c.missing) ASSERT_EQ(unlink((d.path + "/s" + std::to_string(i) + ".wav").c_str()), 0);
        srt_TestCapture(true);
        ASSERT_EQ(srt_SystemCreate(SRT_VERSION, &sys), SRT_OK);
        ASSERT_EQ(srt_SystemInitialize(sys, 8), SRT_OK);
        SrtBank *b = nullptr;
        EXPECT_EQ(srt_LoadBank(sys, (d.path + "/main.bank").c_str(), &b), SRT_ERR_FORMAT);
        std::string log = ReadFileText(logPath);
        EXPECT_NE(log.find(c.named), std::string::npos) << log;
        // When the first and the last match are at the same place, the text does not occur twice.
        EXPECT_EQ(log.find("Sound bank unusable:"), log.rfind("Sound bank unusable:")) << "one line only: " << log;
        SrtEvent *e = nullptr;
        EXPECT_EQ(srt_GetEvent(sys, "event:/tone", &e), SRT_ERR_NOT_FOUND);
        srt_SystemRelease(sys);
        sys = nullptr;
        // Emptied so that the next case does not find this one's line.
        ASSERT_TRUE(WriteFileText(logPath, ""));
    }
}

TEST_F(SoundRtTest, StaleHandlesAreRefused)
{
    Open(true);
    SrtEvent *e = nullptr;
    ASSERT_EQ(srt_GetEvent(sys, "event:/hum", &e), SRT_OK);
    SrtInstance *i = nullptr;
    SrtParam *x = nullptr;
    ASSERT_EQ(srt_CreateInstance(e, &i), SRT_OK);
    ASSERT_EQ(srt_GetParam(i, "PosX", &x), SRT_OK);
    SrtParam *none = nullptr;
    EXPECT_EQ(srt_GetParam(i, "Pitch", &none), SRT_ERR_NOT_FOUND);
    ASSERT_EQ(srt_Start(i), SRT_OK);
    // The instance is released while it plays. The caller's pointers i and x are unchanged, and
    // each later use must be refused with an error, the parameter handle included since it belongs
    // to the instance.
    ASSERT_EQ(srt_Release(i), SRT_OK);
    EXPECT_EQ(srt_Start(i), SRT_ERR_ARGUMENT);
    EXPECT_EQ(srt_SetParam(x, 1.0f), SRT_ERR_ARGUMENT);
    EXPECT_EQ(srt_Release(i), SRT_ERR_ARGUMENT);
    EXPECT_EQ(srt_Start(nullptr), SRT_ERR_ARGUMENT);
}

// The mixer thread runs while the caller starts, moves, stops and releases
// instances as fast as it can; run under the sanitizers this finds any read
// of a record the caller is reusing. Needs an audio driver (SDL's dummy one
// where there is no device).
TEST_F(SoundRtTest, ThousandsOfCyclesAgainstTheRunningMixer)
{
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Audio is shut down at the end only if this test started it, so a test program that already
    // had it running keeps it.
    bool ownInit = !SDL_WasInit(SDL_INIT_AUDIO);
    if (ownInit) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    }
    Open(false);
    SrtEvent *tone = nullptr, *hum = nullptr;
    ASSERT_EQ(srt_GetEvent(sys, "event:/tone", &tone), SRT_OK);
    ASSERT_EQ(srt_GetEvent(sys, "event:/hum", &hum), SRT_OK);
    SrtInstance *live[64] = {};
    // A fixed seed gives the same sequence of calls in each run; only the timing against the mixer
    // thread varies.
    uint32_t r = 12345;
    for (int n = 0; n < 20000; n++) {
        r = r * 1103515245u + 12345u;
        // The slot comes from the upper half of the number, because the low bits of such a
        // generator repeat after a few rounds. The lowest one simply flips each time, which mixes
        // both kinds of stop.
        int k = (int)(r >> 16) % 64;
        // A reference into the table, so clearing and creating through it update the table itself.
        SrtInstance *&slot = live[k];
        if (slot) {
            SrtPlayState st;
            ASSERT_EQ(srt_GetPlayState(slot, &st), SRT_OK);
            ASSERT_EQ(srt_Stop(slot, (r & 1) ? SRT_STOP_NOW : SRT_STOP_FADE), SRT_OK);
            // After a fading stop the instance may still be sounding when it is released, which is
            // one of the handovers this test is after.
            ASSERT_EQ(srt_Release(slot), SRT_OK);
            slot = nullptr;
        }
        ASSERT_EQ(srt_CreateInstance((r & 2) ? hum : tone, &slot), SRT_OK);
        SrtParam *x = nullptr;
        // Only the hum has this parameter; for the tone the lookup fails and the step is skipped.
        // The positions run from -2 to 1.9375.
        if (srt_GetParam(slot, "PosX", &x) == SRT_OK) {
            ASSERT_EQ(srt_SetParam(x, (float)(k - 32) / 16.0f), SRT_OK);
        }
        ASSERT_EQ(srt_Start(slot), SRT_OK);
        ASSERT_EQ(srt_SetVolume(slot, 0.5f), SRT_OK);
        // Forty times in the run the caller pauses for 2 ms, which gives the mixer a chance to
        // work through what has piled up.
        if (n % 500 == 0) {
            ASSERT_EQ(srt_SystemUpdate(sys), SRT_OK);
            SDL_Delay(2);
        }
    }
    // Released while up to 64 instances are still held, and before the audio subsystem is shut
    // down.
    ASSERT_EQ(srt_SystemRelease(sys), SRT_OK);
    sys = nullptr;
    if (ownInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    EXPECT_EQ(ReadFileText(logPath), "");
}

TEST_F(SoundRtTest, VoicesBeyondTheLimitKeepTimeUnheard)
{
    Open(true);
    // Open is used for the files it writes; its system is replaced because the voice limit is
    // fixed at initialisation.
    ASSERT_EQ(srt_SystemRelease(sys), SRT_OK);
    sys = nullptr;
    // The same bank with a limit of two voices.
    ASSERT_EQ(srt_SystemCreate(SRT_VERSION, &sys), SRT_OK);
    ASSERT_EQ(srt_SystemInitialize(sys, 2), SRT_OK);
    SrtBank *b = nullptr;
    ASSERT_EQ(srt_LoadBank(sys, (dir.path + "/main.bank").c_str(), &b), SRT_OK);
    ASSERT_EQ(srt_LoadBank(sys, (dir.path + "/strings.bank").c_str(), &b), SRT_OK);
    SrtEvent *tone = nullptr;
    ASSERT_EQ(srt_GetEvent(sys, "event:/tone", &tone), SRT_OK);
    // Two floats for each frame, left and right interleaved.
    std::vector<float> out(2 * 1024);
    for (int n = 0; n < 10; n++) {
        SrtInstance *i = nullptr;
        ASSERT_EQ(srt_CreateInstance(tone, &i), SRT_OK);
        ASSERT_EQ(srt_Start(i), SRT_OK);
    }
    srt_TestMix(sys, out.data(), 1024);
    EXPECT_EQ(srt_TestVoicesMixed(sys), 2);
    // Ten in-phase copies would clip; two stay under full scale (0.37 each).
    float peak = 0.0f;
    for (float v : out) peak = fabsf(v) > peak ? fabsf(v) : peak;
    // Two copies in phase reach about 0.73, while a third would bring it to 1.10. The lower bound
    // rules out silence.
    EXPECT_LT(peak, 0.9f);
    EXPECT_GT(peak, 0.1f);
}

} // namespace

namespace {

// Mixing moves playback on by the given frames, so a call measures a stretch of sound and also
// spends it. The tests use it with the result ignored just to let time pass.
double WindowRms(SrtSystem *s, int frames, int channel)
{
    std::vector<float> out(2 * (size_t)frames);
    srt_TestMix(s, out.data(), frames);
    double sum = 0.0;
    for (int i = 0; i < frames; i++) sum += (double)out[2 * i + channel] * out[2 * i + channel];
    return sqrt(sum / frames);
}

TEST_F(SoundRtTest, PositionPansAndAFadedStopDecaysSteadily)
{
    Open(true);
    SrtEvent *hum = nullptr;
    SrtInstance *i = nullptr;
    SrtParam *x = nullptr;
    ASSERT_EQ(srt_GetEvent(sys, "event:/hum", &hum), SRT_OK);
    ASSERT_EQ(srt_CreateInstance(hum, &i), SRT_OK);
    ASSERT_EQ(srt_GetParam(i, "PosX", &x), SRT_OK);
    // Halfway to the left edge of hearing, so the sound is still clearly audible but off centre.
    ASSERT_EQ(srt_SetParam(x, -1.0f), SRT_OK);
    ASSERT_EQ(srt_Start(i), SRT_OK);
    WindowRms(sys, 1024, 0);   // past the first block's ramp
    std::vector<float> out(2 * 4800);
    srt_TestMix(sys, out.data(), 4800);
    double l = 0, r = 0;
    for (int k = 0; k < 4800; k++) {
        l += (double)out[2 * k] * out[2 * k];
        r += (double)out[2 * k + 1] * out[2 * k + 1];
    }
    // These are sums of squares, so a factor of 4 means the left side is at least twice as loud in
    // amplitude.
    EXPECT_GT(l, 4.0 * r);
    EXPECT_GT(sqrt(l / 4800), 0.05);
    ASSERT_EQ(srt_SetParam(x, -2.0f), SRT_OK);   // at the edge of hearing
    // The first window still holds the ramp down from the old volume; only the one after it must
    // be exactly zero.
    WindowRms(sys, 1024, 0);
    EXPECT_EQ(WindowRms(sys, 1024, 0), 0.0);
    ASSERT_EQ(srt_SetParam(x, 0.0f), SRT_OK);
    WindowRms(sys, 1024, 0);
    // The loudness of one 480-frame window before the stop, as the value the first fading window
    // has to stay below.
    double last = WindowRms(sys, 480, 0);
    ASSERT_EQ(srt_Stop(i, SRT_STOP_FADE), SRT_OK);   // over 0.1 s: ten windows of 10 ms
    SrtPlayState st;
    // Nine of the ten windows, each quieter than the one before and still reported as stopping.
    // The tenth is left out because the fade ends in it.
    for (int w = 0; w < 9; w++) {
        double now = WindowRms(sys, 480, 0);
        EXPECT_LT(now, last) << "window " << w;
        last = now;
        ASSERT_EQ(srt_GetPlayState(i, &st), SRT_OK);
        EXPECT_EQ(st, SRT_STOPPING);
    }
    // Two more windows, 20 ms, carry it safely past the end of the fade.
    WindowRms(sys, 960, 0);
    ASSERT_EQ(srt_GetPlayState(i, &st), SRT_OK);
    EXPECT_EQ(st, SRT_STOPPED);
    EXPECT_EQ(WindowRms(sys, 480, 0), 0.0);
}

} // namespace

namespace {

// More commands than the ring holds between two mixes: the overflow is
// drained in order, so only the last start is still playing.
TEST_F(SoundRtTest, AFullCommandRingKeepsTheOrder)
{
    Open(true);
    SrtEvent *hum = nullptr;
    ASSERT_EQ(srt_GetEvent(sys, "event:/hum", &hum), SRT_OK);
    SrtInstance *i = nullptr;
    // No mix happens during the loop, so the commands can only pile up. Each instance but the last
    // is released after its start.
    for (int n = 0; n < 10000; n++) {
        ASSERT_EQ(srt_CreateInstance(hum, &i), SRT_OK);
        ASSERT_EQ(srt_Start(i), SRT_OK);
        if (n < 9999) {
            ASSERT_EQ(srt_Release(i), SRT_OK);
        }
    }
    std::vector<float> out(2 * 512);
    srt_TestMix(sys, out.data(), 512);
    // The hum loops, so a start that took effect after its own release would keep sounding and
    // raise this count above 1.
    EXPECT_EQ(srt_TestVoicesMixed(sys), 1);
    // The 9999 released records must have been given back as well, not merely silenced.
    EXPECT_EQ(srt_TestLiveInstances(sys), 1);
}

} // namespace
