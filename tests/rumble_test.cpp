// rumble_test.cpp — the presets' strengths and lengths, the mixing, the
// three haptic routes and the controller's own rumble, through a fake
// haptic device (SDL's virtual joysticks have none) and a virtual pad.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/rumble.h"
#include "runtime/rumble_testing.h"
#include "support/temp_dir.h"

namespace {

// One effect update as the device received it. The left/right effect fills large and small and
// leaves attack 0; the sine effect does the reverse.
struct Sent {
    int effect;
    Uint16 large, small, attack;
};

// The fake device: what it reports and what it was sent.
struct FakeHaptic {
    unsigned int caps = 0;
    // Tests look for this id in the updates, which shows that the effect being changed is the one
    // that was created.
    int newEffectId = 3;
    int runResult = 0;
    int updateResult = 0;
    int rumbleInitResult = 0;
    // Stands for SDL's answer on whether the controller can rumble by itself, the fallback when
    // the haptic device is of no use.
    SDL_bool controllerHas = SDL_FALSE;
    std::vector<Sent> updates;
    // Strength and length in milliseconds of each simple rumble call.
    std::vector<std::pair<float, Uint32>> plays;
    std::vector<std::pair<Uint16, Uint16>> padRumbles;
    int closes = 0, destroys = 0, runs = 0;
};
// The fakes are plain function pointers with no user data, so they reach the current test's device
// through this global. It is valid between SetUp and TearDown.
FakeHaptic *fake;
char fakeDevice;   // its address stands for the SDL_Haptic handle

unsigned int fakeQuery(SDL_Haptic *) { return fake->caps; }
int fakeNewEffect(SDL_Haptic *, SDL_HapticEffect *) { return fake->newEffectId; }
// The effect is started once to run without end and its strength is then changed through updates;
// a finite count would let it stop by itself in the middle of a preset.
int fakeRun(SDL_Haptic *, int, Uint32 iterations)
{
    EXPECT_EQ(iterations, (Uint32)SDL_HAPTIC_INFINITY);
    fake->runs++;
    return fake->runResult;
}
int fakeUpdate(SDL_Haptic *, int effect, SDL_HapticEffect *e)
{
    // SDL_HapticEffect is a union, so type decides which member may be read.
    if (e->type == SDL_HAPTIC_LEFTRIGHT)
        fake->updates.push_back({effect, e->leftright.large_magnitude, e->leftright.small_magnitude, 0});
    else
        fake->updates.push_back({effect, 0, 0, e->periodic.attack_level});
    // The update is recorded before the result is returned, so a failing call is still counted.
    return fake->updateResult;
}
void fakeDestroy(SDL_Haptic *, int) { fake->destroys++; }
int fakeRumbleInit(SDL_Haptic *) { return fake->rumbleInitResult; }
int fakePlay(SDL_Haptic *, float strength, Uint32 ms)
{
    fake->plays.push_back({strength, ms});
    return 0;
}
void fakeClose(SDL_Haptic *) { fake->closes++; }
SDL_bool fakeHas(SDL_GameController *) { return fake->controllerHas; }
int fakePadRumble(SDL_GameController *, Uint16 low, Uint16 high, Uint32)
{
    fake->padRumbles.push_back({low, high});
    return -1;   // as for a pad that was pulled out
}

// Swaps SDL's haptic calls for the fakes and gives each test a device with default answers. Tests
// change f to make the device report other abilities or fail.
struct RumbleTest : ::testing::Test {
    FakeHaptic f;
    TempDir dir;
    std::string logPath;
    const char *savedLog = nullptr;

    void SetUp() override
    {
        fake = &f;
        // The entries are matched by position, so their order must follow the members of
        // rumbleCalls.
        rumbleCalls = { fakeQuery, fakeNewEffect, fakeRun, fakeUpdate, fakeDestroy,
                        fakeRumbleInit, fakePlay, fakeClose, fakeHas, fakePadRumble };
        rumble_BuildPresets();
        memset(rumbleRequest, 0, sizeof rumbleRequest);
        savedLog = logFilePath;
        logPath = dir.path + "/errorLog.txt";
        logFilePath = logPath.c_str();
        // The tests compare this at the end: a rumble failure treated as an error would be seen as
        // a changed game state.
        gameState = GAME_STATE_FRONT_END;
    }
    void TearDown() override
    {
        // Closing calls back into the fakes, so it must come before the real calls are restored
        // and fake is cleared.
        rumble_Close();
        // Some tests store the address of fakeDevice here, which real SDL calls must not be given.
        gameController = nullptr;
        rumbleCalls = rumbleSdlCalls;
        logFilePath = savedLog;
        fake = nullptr;
    }
    // Opens the fake as the haptic device of a pad of the given kind.
    int32_t Open(int32_t kind, unsigned int caps)
    {
        // Must be set before rumble_SetUp, which picks the route from what the device reports.
        f.caps = caps;
        haptic = reinterpret_cast<SDL_Haptic *>(&fakeDevice);
        return rumble_SetUp(kind);
    }
};

} // namespace

// Each preset alone from rest, through the left/right route: the strength
// each motor is sent and for how many steps (a motor of N frames plays N - 1).
TEST_F(RumbleTest, EveryPresetPlaysItsStrengthForItsLength)
{
    // Strengths run from 0 to 1 and lengths are in steps; a strength of 0 with 0 steps means that
    // the motor stays still.
    struct Row { int preset; float large; int largeSteps; float small; int smallSteps; };
    const Row rows[] = {
        {0, 1.0f, 29, 0.25f, 89}, {1, 0.0f, 0, 0.5f, 6},   {2, 1.0f, 29, 1.0f, 29}, {3, 0.6f, 14, 0.4f, 14},
        {4, 0.0f, 0, 0.1f, 2},    {5, 0.1f, 2, 0.1f, 2},   {6, 0.3f, 14, 0.0f, 0},  {7, 0.0f, 0, 0.4f, 14},
        {8, 0.0f, 0, 0.7f, 14},   {9, 0.5f, 14, 0.0f, 0},  {10, 1.0f, 29, 1.0f, 9}, {11, 1.0f, 29, 1.0f, 9},
        {12, 0.0f, 0, 1.0f, 14},  {13, 0.5f, 39, 0.5f, 39}, {14, 0.7f, 19, 0.7f, 6}, {15, 0.4f, 9, 0.4f, 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("preset " + std::to_string(row.preset));
        // Each preset gets a newly opened device, so nothing left from the previous one can
        // outweigh it or add to its length.
        ASSERT_EQ(Open(PAD_CONTROLLER, SDL_HAPTIC_LEFTRIGHT), 0);
        rumbleRequest[row.preset] = 1;
        Uint16 large = 0, small = 0;
        int largeSteps = 0, smallSteps = 0;
        Uint16 largeSeen = 0, smallSeen = 0;
        // The longest motor, the small one of preset 0, runs 89 steps, so 120 leaves room to see
        // it stop.
        for (int step = 0; step < 120; step++) {
            size_t before = f.updates.size();
            rumbleUpdate();
            // This route sends changes and nothing else, so a step without an update means that
            // the motors keep the last values sent.
            if (f.updates.size() > before) {
                large = f.updates.back().large;
                small = f.updates.back().small;
            }
            if (large) { largeSteps++; largeSeen = large; }
            if (small) { smallSteps++; smallSeen = small; }
        }
        EXPECT_EQ(rumbleRequest[row.preset], 0);
        EXPECT_EQ(largeSteps, row.largeSteps);
        EXPECT_EQ(smallSteps, row.smallSteps);
        // This route scales by 65534 and cuts the fraction: 0.5 becomes 32767 and 0.25 becomes
        // 16383.
        EXPECT_EQ(largeSeen, (Uint16)(int32_t)(row.large * 65534.0f));
        EXPECT_EQ(smallSeen, (Uint16)(int32_t)(row.small * 65534.0f));
        EXPECT_EQ(large, 0);   // both motors end at rest
        EXPECT_EQ(small, 0);
        rumble_Close();
        f.updates.clear();
    }
}

TEST_F(RumbleTest, TheStrongerRequestWinsAndAWeakerOneChangesNothing)
{
    Open(PAD_CONTROLLER, SDL_HAPTIC_LEFTRIGHT);
    // Energy is strength times frames, added over both motors. Preset 7 has 0.4 * 15 = 6 and
    // preset 3 has 0.6 * 15 + 0.4 * 15 = 15, so preset 3 wins.
    rumbleRequest[7] = 1;   // energy 6
    rumbleRequest[3] = 1;   // energy 15
    rumbleUpdate();
    EXPECT_FLOAT_EQ(rumbleCurrent.large.strength, 0.6f);
    EXPECT_FLOAT_EQ(rumbleCurrent.small.strength, 0.4f);
    // The losing request is dropped, not kept for later.
    EXPECT_EQ(rumbleRequest[7], 0);

    rumbleRequest[2] = 1;
    for (int i = 0; i < 10; i++) rumbleUpdate();
    // Preset 2 starts with 30 frames per motor and the step that starts it already uses one, so
    // ten steps leave 20. What remains is worth 20 + 20 = 40.
    ASSERT_EQ(rumbleCurrent.large.frames, 20);
    ASSERT_EQ(rumbleCurrent.small.frames, 20);
    size_t sent = f.updates.size();
    rumbleRequest[4] = 1;   // energy 0.3 against 40
    rumbleUpdate();
    // The running preset goes on counting down as if the weaker request had not come.
    EXPECT_EQ(rumbleCurrent.large.frames, 19);
    EXPECT_FLOAT_EQ(rumbleCurrent.small.strength, 1.0f);
    EXPECT_EQ(rumbleRequest[4], 0);
    EXPECT_EQ(f.updates.size(), sent);   // nothing changed, nothing sent
}

TEST_F(RumbleTest, LeftRightSendsOnlyChanges)
{
    // The device offers both effects; a controller gets left/right, where the sine test below
    // shows a joystick getting sine.
    Open(PAD_CONTROLLER, SDL_HAPTIC_LEFTRIGHT | SDL_HAPTIC_SINE);
    EXPECT_EQ(rumbleRoute, RUMBLE_ROUTE_LEFT_RIGHT);
    EXPECT_EQ(f.runs, 1);
    rumbleUpdate();
    EXPECT_TRUE(f.updates.empty());      // at rest from the start: nothing to send
    rumbleRequest[1] = 1;
    rumbleUpdate();
    ASSERT_EQ(f.updates.size(), 1u);     // the new preset's first step
    EXPECT_EQ(f.updates[0].effect, 3);
    EXPECT_EQ(f.updates[0].small, 32767);
    // With the step that started it this makes six, the full length of preset 1, so the seventh
    // step sends the stop.
    for (int i = 0; i < 5; i++) rumbleUpdate();
    EXPECT_EQ(f.updates.size(), 1u);     // held: no update
    rumbleUpdate();
    ASSERT_EQ(f.updates.size(), 2u);     // preset 1 ends after 6 steps
    EXPECT_EQ(f.updates[1].small, 0);
}

TEST_F(RumbleTest, SineSendsTheSumAsAttackLevel)
{
    Open(PAD_JOYSTICK, SDL_HAPTIC_SINE | SDL_HAPTIC_LEFTRIGHT);
    EXPECT_EQ(rumbleRoute, RUMBLE_ROUTE_SINE);
    rumbleRequest[3] = 1;
    rumbleUpdate();
    ASSERT_EQ(f.updates.size(), 1u);
    // The scale is half that of the left/right route because both strengths are added first: two
    // motors at 1.0 give 2 * 32767 = 65534, which still fits 16 bits.
    EXPECT_EQ(f.updates[0].attack, (Uint16)(int32_t)((0.6f + 0.4f) * 32767.0f));
}

TEST_F(RumbleTest, SimpleSendsTheLevelEveryStep)
{
    // A controller without left/right does not fall back to sine even though the device has it; it
    // gets the simple route.
    EXPECT_EQ(Open(PAD_CONTROLLER, SDL_HAPTIC_SINE), 1);   // takes the device: the search stops
    EXPECT_EQ(rumbleRoute, RUMBLE_ROUTE_SIMPLE);
    rumbleUpdate();
    rumbleRequest[9] = 1;
    rumbleUpdate();
    rumbleUpdate();
    ASSERT_EQ(f.plays.size(), 3u);
    EXPECT_FLOAT_EQ(f.plays[0].first, 0.0f);
    // Preset 9 has 0.5 on the large motor and 0 on the small one, and is sent as half their sum.
    EXPECT_FLOAT_EQ(f.plays[1].first, 0.25f);
    EXPECT_FLOAT_EQ(f.plays[2].first, 0.25f);
    // Each call asks for two seconds, far longer than a step, so the next call takes over before
    // the rumble runs out.
    for (const auto &p : f.plays) EXPECT_EQ(p.second, 2000u);
}

// Which route a device gets from what it reports, and when it is let go.
TEST_F(RumbleTest, SetUpChoosesTheRouteTheDeviceSupports)
{
    struct Row {
        const char *name;
        int32_t kind;
        unsigned int caps;
        int runResult, rumbleInitResult;
        SDL_bool padRumble;
        int route;
        bool hapticKept;
    };
    const Row rows[] = {
        {"controller left/right", PAD_CONTROLLER, SDL_HAPTIC_LEFTRIGHT, 0, -1, SDL_FALSE, RUMBLE_ROUTE_LEFT_RIGHT, true},
        {"controller left/right, run fails", PAD_CONTROLLER, SDL_HAPTIC_LEFTRIGHT, -1, -1, SDL_FALSE, RUMBLE_ROUTE_LEFT_RIGHT, true},
        {"joystick sine", PAD_JOYSTICK, SDL_HAPTIC_SINE, 0, -1, SDL_FALSE, RUMBLE_ROUTE_SINE, true},
        {"joystick sine, run fails", PAD_JOYSTICK, SDL_HAPTIC_SINE, -1, 0, SDL_FALSE, RUMBLE_ROUTE_NONE, false},
        {"joystick left/right only", PAD_JOYSTICK, SDL_HAPTIC_LEFTRIGHT, 0, 0, SDL_FALSE, RUMBLE_ROUTE_SIMPLE, true},
        {"nothing works", PAD_JOYSTICK, 0, 0, -1, SDL_FALSE, RUMBLE_ROUTE_NONE, false},
        {"controller, haptic useless, own rumble", PAD_CONTROLLER, 0, 0, -1, SDL_TRUE, RUMBLE_ROUTE_CONTROLLER, false},
    };
    SDL_GameController *pad = reinterpret_cast<SDL_GameController *>(&fakeDevice);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        f.runResult = row.runResult;
        f.rumbleInitResult = row.rumbleInitResult;
        f.controllerHas = row.padRumble;
        // A plain joystick has no game controller handle, so its rows cannot end on the
        // controller's own rumble.
        gameController = row.kind == PAD_CONTROLLER ? pad : nullptr;
        // f lives through all rows and rumble_Close adds closes of its own, so the count is
        // compared with its value before this row's set-up.
        int closes = f.closes;
        Open(row.kind, row.caps);
        EXPECT_EQ(rumbleRoute, row.route);
        EXPECT_EQ(haptic != nullptr, row.hapticKept);
        EXPECT_EQ(f.closes - closes, row.hapticKept ? 0 : 1);
        // rumbleUpdate points to the chosen route's step function and is null without a route, so
        // callers must test it first. It is also set on the controller route, which keeps no
        // haptic device.
        EXPECT_EQ(rumbleUpdate != nullptr, row.route != RUMBLE_ROUTE_NONE);
        EXPECT_EQ(rumble_DeviceOpen(), row.route != RUMBLE_ROUTE_NONE);
        rumble_Close();
    }
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);   // none of it is an error
}

// A pad pulled out mid-effect fails every call; the game carries on.
TEST_F(RumbleTest, APadPulledOutMidEffectIsNoError)
{
    Open(PAD_CONTROLLER, SDL_HAPTIC_LEFTRIGHT);
    f.updateResult = -1;
    rumbleRequest[0] = 1;
    // The large motor of preset 0 stops after 29 steps and the small one plays 89, so 40 steps
    // contain the start and one change.
    for (int i = 0; i < 40; i++) rumbleUpdate();
    EXPECT_EQ(f.updates.size(), 2u);   // the start, and the large motor stopping
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    EXPECT_EQ(ReadFileText(logPath), "");
    rumble_Close();
    EXPECT_EQ(f.destroys, 1);
    EXPECT_EQ(haptic, nullptr);

    // The same check on the controller's own rumble, where the fake call returns -1 each time.
    f.controllerHas = SDL_TRUE;
    gameController = reinterpret_cast<SDL_GameController *>(&fakeDevice);
    rumble_SetUp(PAD_CONTROLLER);
    rumbleRequest[6] = 1;
    rumbleUpdate();
    ASSERT_EQ(f.padRumbles.size(), 1u);
    // The controller route scales by 65535, not by 65534 as left/right does: 0.3 becomes 19660.
    EXPECT_EQ(f.padRumbles[0].first, (Uint16)(int32_t)(0.3f * 65535.0f));
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
}

// A virtual pad whose driver rumbles takes the controller route through
// input_Init and gets the strengths from the real SDL calls.
namespace {
Uint16 padLow, padHigh;
int padCalls;
// SDL calls this as the virtual pad's driver, so what arrives here has passed through the real
// controller API.
int SDLCALL PadRumble(void *, Uint16 low, Uint16 high)
{
    padLow = low;
    padHigh = high;
    padCalls++;
    return 0;
}
} // namespace

TEST(RumblePad, AVirtualControllerRumblesThroughItsOwnRumble)
{
    // This test has no fixture, so it sets the real SDL calls itself.
    rumbleCalls = rumbleSdlCalls;
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC), 0)
        << SDL_GetError();
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "Quillgrave rumble pad";
    // Giving the pad a rumble callback is what makes SDL report it as able to rumble.
    d.Rumble = PadRumble;
    // The pad has to exist before input_Init looks for one.
    ASSERT_GE(SDL_JoystickAttachVirtualEx(&d), 0) << SDL_GetError();
    padCalls = 0;
    input_Init();
    EXPECT_EQ(padKind, PAD_CONTROLLER);
    EXPECT_EQ(rumbleRoute, RUMBLE_ROUTE_CONTROLLER);
    EXPECT_TRUE(input_HapticOpen());
    // Leftover requests could outweigh preset 3 and change the strengths expected below.
    memset(rumbleRequest, 0, sizeof rumbleRequest);
    rumbleRequest[3] = 1;
    ASSERT_NE(rumbleUpdate, nullptr);
    rumbleUpdate();
    EXPECT_GE(padCalls, 1);
    // Preset 3 puts 0.6 on the large motor, sent as the low frequency, and 0.4 on the small one,
    // sent as the high: 39321 and 26214.
    EXPECT_EQ(padLow, (Uint16)(int32_t)(0.6f * 65535.0f));
    EXPECT_EQ(padHigh, (Uint16)(int32_t)(0.4f * 65535.0f));
    // Lets go of the pad while SDL is still running, as its handles do not outlive SDL_Quit.
    input_Shutdown();
    EXPECT_FALSE(input_HapticOpen());
    SDL_Quit();
}
