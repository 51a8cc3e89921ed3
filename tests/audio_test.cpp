// audio_test.cpp — the audio module on the sound runtime with the generated
// banks: the request rules and their edge cases, music switching and the
// Damage ramp, the failure path, refused inputs, and what the mixer really
// puts out (pulled through the runtime's capture seam).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gameplay/entity.h"
#include "gameplay/girl.h"
#include "gameplay/score.h"
#include "platform/soundrt.h"
#include "platform/soundrt_testing.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "services/audio.h"
#include "support/temp_dir.h"

namespace {

// A line matches when the text at its start equals prefix. A last line without a newline counts
// too: end then becomes text.size(), and at = end + 1 ends the loop. Empty text gives 0.
int CountLines(const std::string &text, const char *prefix)
{
    int n = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text.compare(at, strlen(prefix), prefix) == 0) n++;
        at = end + 1;
    }
    return n;
}

// Root mean square of each channel; 0 is exact silence.
struct Rms {
    double left = 0, right = 0;
};

// s holds interleaved stereo, left at 2 * i and right at 2 * i + 1, so the frame count is half the
// size. The buffer must hold at least one frame, as an empty one would divide 0 by 0.
Rms Measure(const std::vector<float> &s)
{
    Rms r;
    size_t frames = s.size() / 2;
    for (size_t i = 0; i < frames; i++) {
        r.left += (double)s[2 * i] * s[2 * i];
        r.right += (double)s[2 * i + 1] * s[2 * i + 1];
    }
    r.left = sqrt(r.left / (double)frames);
    r.right = sqrt(r.right / (double)frames);
    return r;
}

// Each test runs in the generated content's folder with the runtime in
// capture mode: nothing reaches a device, and the test pulls the mix.
class AudioTest : public ::testing::Test {
public:
    char oldCwd[4096] = {};
    TempDir dir;
    std::string logPath;
    // The global girl points at this member for the whole test, so a test moves or hurts the
    // heroine by writing its fields, and TearDown must put the old pointer back before the fixture
    // is destroyed.
    Entity heroine{};
    int32_t savedGameState = 0;
    Entity *savedGirl = nullptr;

    void SetUp() override
    {
        ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
        // The banks are opened by relative paths such as Content/Master Bank.bank, so the working
        // directory has to be the content folder before audio_Init runs.
        ASSERT_EQ(chdir(QG_CONTENT_DIR), 0);
        logPath = dir.path + "/errorLog.txt";
        // logFilePath borrows logPath's buffer: logPath must not be changed while the test runs,
        // and TearDown points logFilePath back at a literal before the string dies.
        logFilePath = logPath.c_str();
        config_Reset();
        // Capture mode has to be on before audio_Init creates the system, and a call number of 0
        // leaves no failure armed.
        srt_TestCapture(true);
        srt_TestFailCall(0);
        savedGameState = gameState;
        savedGirl = girl;
        heroine.x = 1000.0f;
        heroine.y = 500.0f;
        heroine.health = 100;
        girl = &heroine;
        gameState = GAME_STATE_LEVEL;
        GIRL_POWER = 0;
    }
    void TearDown() override
    {
        // The module is shut down first, while capture mode, the log path and girl are still those
        // it ran with. Tests that have already called audio_Shutdown reach it here a second time.
        audio_Shutdown();
        srt_TestFailCall(0);
        srt_TestCapture(false);
        girl = savedGirl;
        gameState = savedGameState;
        GIRL_POWER = 0;
        config_Reset();
        logFilePath = "errorLog.txt";
        EXPECT_EQ(chdir(oldCwd), 0);
    }

    std::string Log() { return ReadFileText(logPath); }
    // A failed ASSERT here leaves only this helper, not the calling test, which goes on with the
    // failure recorded.
    void Start()
    {
        audio_Init();
        ASSERT_NE(fmSystem, nullptr);
        ASSERT_EQ(Log(), "");
    }
    // Pulls the given length of sound out of the mixer. The runtime's time advances with the
    // frames pulled, so a call whose result is dropped serves to let a fade run on. The vector
    // holds two floats a frame, while srt_TestMix is given the frame count.
    std::vector<float> Mix(double seconds)
    {
        std::vector<float> out((size_t)(seconds * (double)SRT_RATE) * 2);
        srt_TestMix(fmSystem, out.data(), (int32_t)(out.size() / 2));
        return out;
    }
    static float Param(SrtInstance *i, const char *name)
    {
        // The value starts at -99, outside the positions, pitches and levels the tests expect, so
        // a failed read cannot pass for a real one.
        float v = -99.0f;
        EXPECT_TRUE(srt_TestParamValue(i, name, &v)) << name;
        return v;
    }
    // The one-shot started most recently.
    static SrtInstance *LastShot() { return sfxInst[(sfxIndex + SFX_RING - 1) % SFX_RING]; }
    static SrtPlayState State(SrtInstance *i)
    {
        SrtPlayState s = SRT_STOPPED;
        EXPECT_EQ(srt_GetPlayState(i, &s), SRT_OK);
        return s;
    }
};

TEST_F(AudioTest, GeneratedBanksResolveEveryEventTheGameNames)
{
    Start();
    for (int i = 0; i < SND_ONESHOT_COUNT; i++) {
        // This index has no event behind it, so its description must stay null while the others
        // resolve.
        if (i == SND_NONE_3) {
            EXPECT_EQ(sfxEventDesc[i], nullptr);
            continue;
        }
        EXPECT_NE(sfxEventDesc[i], nullptr) << sfx_Name(i);
    }
    EXPECT_NE(slideInst, nullptr);
    for (SrtInstance *s : sigilInst) EXPECT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(sfxBusLevel, 0.9f);
    EXPECT_FLOAT_EQ(musicBusLevel, 0.7f);
    // The loop starts at MUSIC_SILENCE, which starts no instance, and passes through the other
    // negative numbers to the levels. Music numbered 0 and up has a Damage parameter; the negative
    // ones have none, and musicDamage must be null for them.
    for (int m = MUSIC_SILENCE; m < MUSIC_LEVELS; m++) {
        music_Play(m);
        if (m == MUSIC_SILENCE) continue;
        ASSERT_NE(musicInstance[musicIndex], nullptr) << m;
        EXPECT_EQ((musicDamage != nullptr), m >= 0) << m;
    }
    EXPECT_EQ(Log(), "");
}

// The edge cases of the request rules, music and loops, one fresh runtime each.
TEST_F(AudioTest, EdgeCases)
{
    struct Case {
        const char *name;
        std::function<void(AudioTest &)> run;
    };
    const Case cases[] = {
        { "nearest emitter wins", [](AudioTest &t) {
              Entity far{}, near{};
              far.x = t.heroine.x + 20.0f;    // squared distance 400
              far.y = t.heroine.y;
              near.x = t.heroine.x - 10.0f;   // 100
              near.y = t.heroine.y;
              sfx_Request(&far, SND_HIT_IMPACT);
              sfx_Request(&near, SND_HIT_IMPACT);
              int before = srt_TestLiveInstances(fmSystem);
              audio_Update();
              // Two requests for one sound in the same step make a single instance, placed by the
              // nearer emitter: 10 units to the left gives PosX -10 / 640.
              EXPECT_EQ(srt_TestLiveInstances(fmSystem), before + 1);
              EXPECT_STREQ(srt_TestEventPath(LastShot()), "event:/SFX/SND_HIT_IMPACT");
              EXPECT_FLOAT_EQ(Param(LastShot(), "PosX"), -10.0f / 640.0f);
          } },
        { "a direct request plays centred", [](AudioTest &t) {
              Entity e{};
              e.x = t.heroine.x - 300.0f;
              e.y = t.heroine.y + 100.0f;
              sfx_Request(&e, SND_SPIKE_HIT);
              audio_Update();
              EXPECT_LT(Param(LastShot(), "PosX"), 0.0f);
              // Writing the request table directly names no emitter. The shot before it was placed
              // to the left, so a position carried over from that request would show up here as a
              // nonzero PosX.
              sfxRequest[SND_SPIKE_HIT] = 1;
              audio_Update();
              EXPECT_FLOAT_EQ(Param(LastShot(), "PosX"), 0.0f);
              EXPECT_FLOAT_EQ(Param(LastShot(), "PosY"), 0.0f);
          } },
        { "the saw loop clamps at 2", [](AudioTest &t) {
              Entity saw{};
              saw.y = t.heroine.y;
              // A saw's distance is divided by 360: 720 gives exactly 2, and 1000 would give about
              // 2.78 but is held at 2.
              for (float dx : { 720.0f, 1000.0f }) {
                  saw.x = t.heroine.x + dx;
                  sfx_TrackNearestSaw(&saw);
                  audio_Update();
                  EXPECT_FLOAT_EQ(Param(sawInst[0], "PosX"), 2.0f) << dx;
                  EXPECT_FLOAT_EQ(Param(sawInst[0], "PosY"), 0.0f) << dx;
                  // With a single saw tracked, the second loop has no emitter and is parked at -2.
                  EXPECT_FLOAT_EQ(Param(sawInst[1], "PosX"), -2.0f) << dx;
                  EXPECT_EQ(sawNearest[0], nullptr);   // emptied for the next step
              }
              // In a level this saw would give -180 / 360 = -0.5. The -2 expected below shows that
              // outside a level the loop is parked even though a saw was tracked.
              saw.x = t.heroine.x - 180.0f;
              sfx_TrackNearestSaw(&saw);
              gameState = GAME_STATE_FRONT_END;     // only a level places the loops
              audio_Update();
              EXPECT_FLOAT_EQ(Param(sawInst[0], "PosX"), -2.0f);
          } },
        { "Damage jumps to 0.5 and falls back in 100 steps", [](AudioTest &t) {
              music_Play(1);
              t.heroine.health = 100;
              audio_Update();
              EXPECT_FLOAT_EQ(damageLevel, 0.0f);
              // Low health takes Damage from 0 to 0.5 in one update; at health 0 it has climbed to
              // 1 within the 60 updates below.
              t.heroine.health = 30;
              audio_Update();
              EXPECT_FLOAT_EQ(damageLevel, 0.5f);
              EXPECT_FLOAT_EQ(Param(musicInstance[musicIndex], "Damage"), 0.5f);
              t.heroine.health = 0;
              for (int i = 0; i < 60; i++) audio_Update();
              EXPECT_FLOAT_EQ(damageLevel, 1.0f);
              t.heroine.health = 60;
              int steps = 0;
              // From 1.0 down to 0 in 100 updates is an average of 0.01 a step. The bound of 1000
              // ends the loop if the level never reaches 0.
              while (damageLevel > 0.0f && steps < 1000) {
                  audio_Update();
                  steps++;
              }
              EXPECT_EQ(steps, 100);
              EXPECT_FLOAT_EQ(Param(musicInstance[musicIndex], "Damage"), 0.0f);
          } },
        { "silence fades the music and starts nothing; a third switch cuts the oldest", [](AudioTest &) {
              int base = srt_TestLiveInstances(fmSystem);
              music_Play(1);
              // The pointer is kept because the switch to silence leaves null in the current music
              // slot while the old instance is still fading.
              SrtInstance *first = musicInstance[musicIndex];
              music_Play(MUSIC_SILENCE);
              EXPECT_EQ(musicInstance[musicIndex], nullptr);
              EXPECT_EQ(State(first), SRT_STOPPING);
              EXPECT_EQ(musicDamage, nullptr);
              music_Play(2);
              SrtInstance *second = musicInstance[musicIndex];
              music_Play(3);
              // Live here are the second music, fading, and the third, playing. No mix is pulled
              // in this case, so the first cannot have faded out by itself: the switch released
              // it.
              EXPECT_EQ(srt_TestLiveInstances(fmSystem), base + 2);   // the first released: cut at once
              EXPECT_EQ(State(second), SRT_STOPPING);
              EXPECT_EQ(State(musicInstance[musicIndex]), SRT_PLAYING);
              EXPECT_STREQ(srt_TestEventPath(musicInstance[musicIndex]), "event:/LEVEL MUSIC/LEVEL_03");
          } },
        { "the 257th one-shot reuses ring slot 0", [](AudioTest &) {
              SrtInstance *firstShot = nullptr;
              for (int n = 0; n < 257; n++) {
                  sfxRequest[SND_EXPLOSION] = 1;
                  audio_Update();
                  if (n == 0) {
                      // The first shot's state is read at once, while it is still in the ring. Its
                      // pointer must not be used after the loop, because the 257th shot has
                      // replaced it and its instance is released.
                      firstShot = sfxInst[0];
                      EXPECT_EQ(State(firstShot), SRT_PLAYING);
                  }
              }
              // 257 shots on a ring of 256 leave the next free slot at 257 - 256 = 1.
              EXPECT_EQ(sfxIndex, 1);
              EXPECT_EQ(srt_TestEventPath(sfxInst[0]), std::string("event:/SFX/SND_EXPLOSION"));
              EXPECT_EQ(State(sfxInst[0]), SRT_PLAYING);
              // 256 one-shots, 16 meter notes, the slide and nine loop instances.
              EXPECT_EQ(srt_TestLiveInstances(fmSystem), 256 + 16 + 1 + 9);
              (void)firstShot;
          } },
        { "the 17th meter note restarts note 0, the meter capped at 2400", [](AudioTest &) {
              for (int n = 0; n < 17; n++) {
                  // The meter reads 0, 100, up to 1500 for the first 16 notes, then 3000 for the
                  // 17th, which must be cut to 2400.
                  GIRL_POWER = n == 16 ? 3000 : 100 * n;
                  sfxRequest[SND_AUTO_SIGIL_METER_UP] = 1;
                  audio_Update();
                  EXPECT_EQ(sfxRequest[SND_AUTO_SIGIL_METER_UP], 0);
              }
              EXPECT_EQ(sigilIndex, 1);
              EXPECT_EQ(GIRL_POWER, 2400);
              // Pitch is the meter / 200 / 12. Note 0 was restarted with the capped 2400, giving
              // 12 / 12 = 1; note 15 keeps 1500, giving 7.5 / 12 = 0.625.
              EXPECT_FLOAT_EQ(Param(sigilInst[0], "Pitch"), 1.0f);
              EXPECT_FLOAT_EQ(Param(sigilInst[15], "Pitch"), 1500.0f / 200.0f / 12.0f);
              EXPECT_EQ(State(sigilInst[0]), SRT_PLAYING);
          } },
        { "the wall slide switches by volume and pitch", [](AudioTest &t) {
              t.heroine.action = GIRL_ACT_WALL_SLIDE;
              audio_Update();
              EXPECT_EQ(slideState, GIRL_ACT_WALL_SLIDE);
              EXPECT_FLOAT_EQ(srt_TestVolume(slideInst), 1.0f);
              t.heroine.action = GIRL_ACT_WALL_SLIDE_DOWN;
              audio_Update();
              EXPECT_FLOAT_EQ(Param(slideInst, "Pitch"), 1.0f);
              t.heroine.action = GIRL_ACT_IDLE;
              audio_Update();
              // With no slide the state rests at 1 and the volume at 0; the same slide instance is
              // kept for the next slide.
              EXPECT_EQ(slideState, 1);
              EXPECT_FLOAT_EQ(srt_TestVolume(slideInst), 0.0f);
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cases change the heroine's health and action, so she is reset before each one. The
        // assignment is made in place, so girl still points at her.
        heroine = Entity{};
        heroine.x = 1000.0f;
        heroine.y = 500.0f;
        heroine.health = 100;
        gameState = GAME_STATE_LEVEL;
        Start();
        c.run(*this);
        EXPECT_EQ(Log(), "");
        // Shutting down here is what gives the next case's Start a fresh runtime.
        audio_Shutdown();
    }
}

TEST_F(AudioTest, LoopsFollowTheThreeNearestAndMoveFarAwayOtherwise)
{
    Start();
    Entity saws[4] = {};
    // By distance the order is 90, 180, 720, 1000, that is saws 3, 1, 0, 2. They are offered out
    // of order, so a nearer saw has to push the others back a place, and saw 2, the farthest, is
    // left out.
    const float dx[4] = { 720.0f, -180.0f, 1000.0f, 90.0f };
    for (int i = 0; i < 4; i++) {
        saws[i].x = heroine.x + dx[i];
        saws[i].y = heroine.y;
        sfx_TrackNearestSaw(&saws[i]);
    }
    EXPECT_EQ(sawNearest[0], &saws[3]);
    EXPECT_EQ(sawNearest[1], &saws[1]);
    EXPECT_EQ(sawNearest[2], &saws[0]);
    Entity ghost{};
    ghost.x = heroine.x - 640.0f;
    ghost.y = heroine.y;
    ghost.action = 3;   // moving: the chase loop
    sfx_TrackNearestGhost(&ghost);
    EXPECT_EQ(ghostChaseNearest[0], &ghost);
    EXPECT_EQ(ghostIdleNearest[0], nullptr);
    ghost.action = 46;  // dying: no loop
    // The idle list must stay empty: a dying ghost may not fall through to it merely because it is
    // no longer chasing.
    sfx_TrackNearestGhost(&ghost);
    EXPECT_EQ(ghostIdleNearest[0], nullptr);
    audio_Update();
    for (int k = 0; k < LOOP_EMITTERS; k++) EXPECT_EQ(sawNearest[k], nullptr);
    EXPECT_FLOAT_EQ(Param(sawInst[0], "PosX"), 90.0f / 360.0f);
    EXPECT_FLOAT_EQ(Param(sawInst[1], "PosX"), -0.5f);
    EXPECT_FLOAT_EQ(Param(sawInst[2], "PosX"), 2.0f);
    // Ghost loops divide by 640 where saws divide by 360: -640 gives -1. No ghost is idle, so that
    // loop is parked at -2.
    EXPECT_FLOAT_EQ(Param(ghostChaseInst[0], "PosX"), -1.0f);
    EXPECT_FLOAT_EQ(Param(ghostIdleInst[0], "PosX"), -2.0f);
    EXPECT_EQ(Log(), "");
}

TEST_F(AudioTest, SoundOffTouchesNothing)
{
    SOUND_FLAG = 0;
    // The counter covers calls into the sound runtime. Comparing it at the end proves that
    // start-up, requests, music, steps and shutdown made none with the sound off.
    int64_t calls = srt_TestCallCount();
    audio_Init();
    Entity e{};
    sfx_Request(&e, SND_JUMP);
    sfxRequest[SND_AUTO_SIGIL_METER_UP] = 1;
    GIRL_POWER = 3000;
    music_Play(1);
    music_Play(MUSIC_LEVEL_END);
    for (int i = 0; i < 5; i++) audio_Update();
    audio_Shutdown();
    EXPECT_EQ(srt_TestCallCount(), calls);
    EXPECT_EQ(fmSystem, nullptr);
    // Even the cap at 2400 belongs to playing a meter note, so with sound off the meter keeps its
    // 3000.
    EXPECT_EQ(GIRL_POWER, 3000);
    EXPECT_NE(gameState, GAME_STATE_QUIT);
    EXPECT_EQ(Log(), "");
}

TEST_F(AudioTest, RefusedIndexesAndMusicNumbersWriteNothing)
{
    Start();
    Entity e{};
    int32_t before[SND_COUNT];
    memcpy(before, sfxRequest, sizeof before);
    // Indexes below zero, past the table and inside it but not open to requests are all refused.
    // The whole table is compared, so a write to a wrong slot is caught as well.
    for (int bad : { -1, 3, 66, 68, 1000, -2147483647 }) sfx_Request(&e, bad);
    EXPECT_EQ(memcmp(before, sfxRequest, sizeof before), 0);
    int switches = musicSwitches;
    for (int bad : { -4, 17, 99 }) music_Play(bad);
    EXPECT_EQ(musicSwitches, switches);
    EXPECT_EQ(musicInstance[0], nullptr);
    EXPECT_EQ(musicInstance[1], nullptr);
    // A refused music number logs its own line, one for each of the three, and unlike a runtime
    // error it does not end the game.
    EXPECT_EQ(CountLines(Log(), "Unknown music number"), 3);
    EXPECT_EQ(CountLines(Log(), "FMOD ERROR:"), 0);
    EXPECT_NE(gameState, GAME_STATE_QUIT);
}

// The level end switches to its music before the step's Damage update: no
// Damage may be written to the level-end music, in play or after it.
TEST_F(AudioTest, NoDamageWriteAfterTheLevelEndMusic)
{
    Start();
    music_Play(4);
    heroine.health = 20;
    audio_Update();
    ASSERT_FLOAT_EQ(damageLevel, 0.5f);
    music_Play(MUSIC_LEVEL_END);
    EXPECT_EQ(musicDamage, nullptr);
    // Health 0 would drive Damage further up, so an update that still wrote it would have a reason
    // to do so now.
    heroine.health = 0;
    int64_t calls = srt_TestCallCount();
    audio_Update();
    gameState = GAME_STATE_FRONT_END;
    audio_Update();
    // The count must rise: it shows that the updates did reach the runtime, so the empty log is
    // not just the result of a module that had stopped working.
    EXPECT_GT(srt_TestCallCount(), calls);
    EXPECT_EQ(Log(), "");
    EXPECT_NE(gameState, GAME_STATE_QUIT);
}

// A runtime failure anywhere gives one line with the call's text, ends the
// game, and later steps, music switches and the shutdown stay quiet.
TEST_F(AudioTest, InjectedFailureLogsOnceAndShutsDownCleanly)
{
    // Calls of a clean start-up, to aim at its last one.
    int64_t before = srt_TestCallCount();
    audio_Init();
    // The number of runtime calls in one clean start-up. Failing the call with that number hits
    // the last one, the look-up of the final one-shot event.
    int32_t initCalls = (int32_t)(srt_TestCallCount() - before);
    audio_Shutdown();
    ASSERT_EQ(Log(), "");

    // A case with failAt set breaks start-up itself. With failAt 0 start-up succeeds, and playFail
    // counts calls from the moment play begins.
    struct Case {
        const char *name;
        int32_t failAt;       // during start-up; 0: in play
        int32_t playFail;     // in play: which call of the step or switch fails
        bool inMusic;
        const char *line;
    };
    const Case cases[] = {
        { "create", 1, 0, false, "FMOD ERROR:FMOD_Studio_System_Create \n" },
        { "initialize", 2, 0, false, "FMOD ERROR:FMOD_Studio_System_Initialize \n" },
        { "main bank", 3, 0, false, "FMOD ERROR:FMOD_Studio_System_LoadBankFile masterBank\n" },
        { "strings bank", 4, 0, false, "FMOD ERROR:FMOD_Studio_System_LoadBankFile stringsBank\n" },
        { "sfx bus", 5, 0, false, "FMOD ERROR:FMOD_Studio_System_GetBus bus:/SFX\n" },
        { "first music event", 11, 0, false, "FMOD ERROR:FMOD_Studio_System_GetEvent event:/LEVEL MUSIC/LEVEL_00\n" },
        { "last one-shot event", initCalls, 0, false, "FMOD ERROR:FMOD_Studio_System_GetEvent SND_HEARTBEAT\n" },
        { "system update", 0, 1, false, "FMOD ERROR:FMOD_Studio_System_Update(fmSystem) \n" },
        { "music start", 0, 4, true, "FMOD ERROR:FMOD_Studio_EventInstance_Start(musicInstance[musicIndex]) \n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(logPath, "");
        // The previous case left the state at GAME_STATE_QUIT, which would make the check below
        // pass by itself.
        gameState = GAME_STATE_LEVEL;
        if (c.failAt) srt_TestFailCall(c.failAt);
        audio_Init();
        if (!c.failAt) {
            ASSERT_EQ(Log(), "");
            // Armed after audio_Init, so that start-up's calls do not use up the count: 1 is then
            // the first call of audio_Update, and 4 the fourth call of music_Play.
            srt_TestFailCall(c.playFail);
            if (c.inMusic) music_Play(2);
            else audio_Update();
        }
        EXPECT_EQ(gameState, GAME_STATE_QUIT);
        int64_t calls = srt_TestCallCount();
        // A waiting request, a step and a music switch would normally all call the runtime; after
        // the failure the count must stand still.
        sfxRequest[SND_JUMP] = 1;
        audio_Update();
        music_Play(1);
        EXPECT_EQ(srt_TestCallCount(), calls) << "the runtime is left alone after a failure";
        audio_Shutdown();
        // The log is compared whole and after the shutdown, so a second line from the later calls
        // or from the shutdown would fail the case.
        EXPECT_EQ(Log(), c.line);
        EXPECT_EQ(fmSystem, nullptr);
        srt_TestFailCall(0);
    }
}

TEST_F(AudioTest, MalformedBankIsOneClearLineNeverACrash)
{
    TempDir content;
    // The bank is damaged in a copy, so the content folder the other tests run in stays intact.
    ASSERT_TRUE(CopyTree(std::string(QG_CONTENT_DIR) + "/Content", content.path + "/Content"));
    std::string bank = ReadFileText(content.path + "/Content/Master Bank.bank");
    ASSERT_GT(bank.size(), 64u);
    // Half the file keeps the beginning of the bank but cuts off its data. The load must fail with
    // the runtime's error line and one line naming the file.
    ASSERT_TRUE(WriteFileText(content.path + "/Content/Master Bank.bank", bank.substr(0, bank.size() / 2)));
    ASSERT_EQ(chdir(content.path.c_str()), 0);
    audio_Init();
    std::string log = Log();
    EXPECT_EQ(CountLines(log, "FMOD ERROR:FMOD_Studio_System_LoadBankFile masterBank"), 1) << log;
    EXPECT_EQ(CountLines(log, "Sound bank unusable: Content/Master Bank.bank"), 1) << log;
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    audio_Shutdown();
    // Leaves the copied folder before content goes out of scope.
    ASSERT_EQ(chdir(QG_CONTENT_DIR), 0);
}

// ---- what comes out -------------------------------------------------------------

TEST_F(AudioTest, OneShotLeftOfTheHeroineSoundsAndPansLeft)
{
    Start();
    Entity e{};
    e.x = heroine.x - 400.0f;
    e.y = heroine.y;
    sfx_Request(&e, SND_EXPLOSION);
    audio_Update();
    EXPECT_FLOAT_EQ(Param(LastShot(), "PosX"), -400.0f / 640.0f);
    Rms r = Measure(Mix(0.5));
    EXPECT_GT(r.left, 0.01);
    // The expected ratio is 0.86 / 0.51, about 1.69, so the factor 1.5 leaves some room while
    // still ruling out a centred sound.
    EXPECT_GT(r.left, 1.5 * r.right);   // 400 units left: about 0.86 against 0.51
}

TEST_F(AudioTest, FadedMusicDecaysToSilenceAndReportsStopped)
{
    Start();
    music_Play(MUSIC_CREDITS);
    SrtInstance *music = musicInstance[musicIndex];
    Rms playing = Measure(Mix(1.0));
    EXPECT_GT(playing.left, 0.01);
    music_Play(MUSIC_SILENCE);
    EXPECT_EQ(State(music), SRT_STOPPING);
    // The fade is followed by pulled time: 1.5 s here and 0.4 s measured make 1.9 s, still
    // stopping; 0.2 s more makes 2.1 s, past the two seconds, and the state must be stopped.
    Mix(1.5);   // the credits fade over two seconds
    Rms late = Measure(Mix(0.4));
    EXPECT_LT(late.left, playing.left * 0.5);
    EXPECT_EQ(State(music), SRT_STOPPING);
    Mix(0.2);
    EXPECT_EQ(State(music), SRT_STOPPED);
    Rms after = Measure(Mix(0.2));
    // Exact zero is meant: a stopped instance adds nothing to the mix, not merely something very
    // quiet.
    EXPECT_EQ(after.left, 0.0);
    EXPECT_EQ(after.right, 0.0);
}

TEST_F(AudioTest, EffectsBusAtZeroIsSilentWhileMusicPlays)
{
    Start();
    SND_SFX_VOL = 0.0f;
    // The flag makes the next audio_Update pass the changed volume to the buses, and the update
    // clears it again.
    volumeDirty = 1;
    sfxRequest[SND_EXPLOSION] = 1;
    audio_Update();
    EXPECT_EQ(volumeDirty, 0);
    Rms quiet = Measure(Mix(0.3));
    EXPECT_EQ(quiet.left, 0.0);
    EXPECT_EQ(quiet.right, 0.0);
    // Sound from the music shows that the silence before came from the effects bus and not from a
    // mixer that puts out nothing.
    music_Play(MUSIC_MENU);
    Rms music = Measure(Mix(0.5));
    EXPECT_GT(music.left, 0.01);
}

TEST_F(AudioTest, FrontEndRestoresTheHeartsMusicFactor)
{
    Start();
    SND_HEART_MUSIC_VOL = 0.25f;
    // The flag is cleared so that the return of the factor to 1 comes from the front-end step
    // itself and not from a pending volume change.
    volumeDirty = 0;
    gameState = GAME_STATE_FRONT_END;
    audio_Update();
    EXPECT_FLOAT_EQ(SND_HEART_MUSIC_VOL, 1.0f);
    float fader = 0.0f;
    ASSERT_EQ(srt_BusGetFader(musicBus, &fader), SRT_OK);
    // The music fader is the user's volume times the bank's own bus level, with the heart factor
    // back at 1 and so dropping out; a factor still at 0.25 would give a quarter of this.
    EXPECT_FLOAT_EQ(fader, SND_MUSIC_VOL * musicBusLevel);
}

} // namespace
