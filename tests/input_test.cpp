// The controls of a step from the keyboard (pushed SDL events), from a
// virtual game controller and a virtual joystick; the menu keys; the stick
// rules; and the replay byte that input_Update records and plays back.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <SDL.h>

#include "gameplay/checkpoint.h"
#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/replay.h"
#include "support/temp_dir.h"

namespace {

// SDL_PushEvent puts the event on the queue without changing SDL's own keyboard or modifier state,
// so the Alt and Shift of a chord have to travel in mod. Nothing is handled until a later poll,
// and several calls before one Step all land in that step, in order.
void Key(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE)
{
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = sym;
    ev.key.keysym.mod = mod;
    // One means the event was queued; zero means a filter dropped it and a negative value is an
    // error. Being in a helper, the assertion marks the test as failed but returns only from here,
    // not from the test body.
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

// The six controls gameplay reads, and the confirm edge.
struct Seen {
    // The four directions are -1, 0 or 1, with left and up negative. Jump, attack and confirm are
    // flags. The defaulted comparison covers all seven, so an expected value written as a full row
    // also checks that nothing else moved.
    int32_t moveX, moveY, camX, camY, jump, attack, confirm;
    bool operator==(const Seen &) const = default;
};

// A copy is taken because activeControls and menuKeys are overwritten by the next step. Call it
// after input_Update, when keyboard, pad and replay have been resolved into one frame.
Seen SeenNow()
{
    const InputFrame *a = activeControls;
    return {a->moveX, a->moveY, a->camX, a->camY, a->jump, a->attack, menuKeys.confirmEdge};
}

// Googletest picks this operator up by argument-dependent lookup and prints both rows readably
// when a comparison fails.
std::ostream &operator<<(std::ostream &os, const Seen &s)
{
    return os << "move(" << s.moveX << "," << s.moveY << ") cam(" << s.camX << "," << s.camY << ") jump "
              << s.jump << " attack " << s.attack << " confirm " << s.confirm;
}

// The fixture runs the real input code against global state, so whatever a test touches must be
// set in SetUp and put back in TearDown. Device fixtures derive from it and override only
// AttachDevices.
struct InputTest : ::testing::Test {
    TempDir dir;
    // logFilePath points into this string's buffer for the whole test, so the string must not be
    // changed between SetUp and TearDown.
    std::string logPath;
    const char *savedLog = nullptr;
    Entity heroine;

    // Called after SDL_Init, because a virtual joystick needs the joystick subsystem, and before
    // input_Init, which opens the devices it finds. The base version attaches none, which leaves
    // the keyboard alone.
    virtual void AttachDevices() {}

    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        config_Reset();
        savedLog = logFilePath;
        logPath = dir.path + "/errorLog.txt";
        // The log and the save directory both go to the temporary directory, so a test can read
        // back what was logged and can place its own playback.rpy there.
        logFilePath = logPath.c_str();
        saveDir = dir.path.c_str();
        AttachDevices();
        input_Init();
        // Starting the subsystems and attaching devices can queue events of their own. Flushing
        // them after input_Init lets the first Step see only what the test pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        gameState = GAME_STATE_FRONT_END;
        levelAction = LEVEL_ACTION_NONE;
        levelTimer = runTimer = 0;
        // With every other field zero, the heroine is alive at 100 health and in action 1, the
        // standing action for which timers run. Tests change health or action from this baseline.
        memset(&heroine, 0, sizeof heroine);
        heroine.type = OBJ_GIRL;
        heroine.health = 100;
        heroine.action = 1;
        girl = nullptr;
    }
    void TearDown() override
    {
        // Devices must be closed while SDL is still running, so the shutdown comes before
        // SDL_Quit. SDL_Quit then also removes the virtual devices, and the next test starts with
        // none.
        input_Shutdown();
        SDL_Quit();
        config_Reset();
        // The globals would otherwise keep pointing at the entity and the strings of a fixture
        // that is about to be destroyed.
        girl = nullptr;
        replayKeyAllowed = nullptr;
        gameState = GAME_STATE_FRONT_END;
        logFilePath = savedLog;
        saveDir = ".";
    }
    // One game step in its fixed order: key events are drained, the pad poll writes its controls
    // into activeControls, then input_Update merges in the keyboard and records or plays back.
    // With no device attached padPoll is null and is skipped.
    void Step()
    {
        input_PollEvents();
        if (padPoll) padPoll();
        input_Update();
    }
    std::string Log() const { return ReadFileText(logPath); }
};

} // namespace

// ---------------------------------------------------------------------------
// Keyboard

TEST_F(InputTest, KeyboardEventsDriveTheControls)
{
    Key(SDLK_RIGHT, true);   // move right
    Key(SDLK_z, true);       // jump
    Key(SDLK_w, true);       // camera up
    Step();
    EXPECT_EQ(SeenNow(), (Seen{1, 0, 0, -1, 1, 0, 0}));
    EXPECT_EQ(activeControls->moveXAxis, 1.0f);
    EXPECT_EQ(activeControls->camYAxis, -1.0f);

    Key(SDLK_RIGHT, false);
    Key(SDLK_w, false);
    Key(SDLK_LEFT, true);
    Key(SDLK_x, true);       // attack
    Step();
    // Jump is still 1 although no jump event came in this step: z was pressed in the step before
    // and has not been released.
    EXPECT_EQ(SeenNow(), (Seen{-1, 0, 0, 0, 1, 1, 0}));

    Key(SDLK_z, false);
    Key(SDLK_x, false);
    Key(SDLK_LEFT, false);
    Step();
    EXPECT_EQ(SeenNow(), (Seen{0, 0, 0, 0, 0, 0, 0}));

    // The keyboard frame persists between key events.
    Key(SDLK_DOWN, true);
    Step();
    Step();
    EXPECT_EQ(activeControls->moveY, 1);
}

TEST_F(InputTest, CameraKeyReleaseClearsItsWholeAxis)
{
    Key(SDLK_a, true);
    Key(SDLK_d, true);
    // Both presses are handled in one poll, in the order they were pushed, so d sets the axis
    // after a did.
    Step();
    EXPECT_EQ(activeControls->camX, 1);   // the later key wins
    Key(SDLK_a, false);                   // d is still held
    Step();
    // Releasing either camera key zeroes the axis without looking at the opposite key. The held d
    // sends no new event, so the camera stays at rest.
    EXPECT_EQ(activeControls->camX, 0);
    EXPECT_EQ(activeControls->camXAxis, 0.0f);
}

TEST_F(InputTest, KeyboardAndPadMerge)
{
    struct Case {
        const char *name;
        std::vector<SDL_Keycode> keys;
        // Pad and keyboard directions are combined with a bitwise OR. In two's complement -1 has
        // all bits set, so -1 | 1 is -1 whichever device gave which, while 0 | 1 stays 1. Opposite
        // inputs therefore end up left or up instead of cancelling.
        int32_t padMoveX, padMoveY, padJump;
        int32_t moveX, moveY, jump;
    };
    const Case cases[] = {
        {"left and right keys: right wins", {SDLK_LEFT, SDLK_RIGHT}, 0, 0, 0, 1, 0, 0},
        {"up and down keys: up wins", {SDLK_UP, SDLK_DOWN}, 0, 0, 0, 0, -1, 0},
        {"left key, pad right: the OR is -1", {SDLK_LEFT}, 1, 0, 0, -1, 0, 0},
        {"right key, pad left: -1 again", {SDLK_RIGHT}, -1, 0, 0, -1, 0, 0},
        {"down key, pad up", {SDLK_DOWN}, 0, -1, 0, 0, -1, 0},
        {"pad alone", {}, 1, 1, 1, 1, 1, 1},
        {"jump from either", {SDLK_z}, 0, 0, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (SDL_Keycode k : c.keys) Key(k, true);
        // Step is taken apart here because the pad values must be written after the key events are
        // polled and before input_Update merges them. Written earlier or later, they would not go
        // through the merge like those of a real pad.
        input_PollEvents();
        // What a pad poll would have written.
        activeControls->moveX = c.padMoveX;
        // The value 0.7 imitates a partly pushed stick. After the merge the axis must equal the
        // whole-number direction, so the pad-alone case expects 1.0 and not 0.7.
        activeControls->moveXAxis = (float)c.padMoveX * 0.7f;
        activeControls->moveY = c.padMoveY;
        activeControls->jump = c.padJump;
        input_Update();
        EXPECT_EQ(activeControls->moveX, c.moveX);
        EXPECT_EQ(activeControls->moveY, c.moveY);
        EXPECT_EQ(activeControls->jump, c.jump);
        EXPECT_EQ(activeControls->moveXAxis, (float)c.moveX);
        // The keyboard frame outlives the step, so the keys are released and a neutral step is
        // run. Without that, the next case would start with these directions still held.
        for (SDL_Keycode k : c.keys) Key(k, false);
        Step();
    }
}

TEST_F(InputTest, HeldDirectionRepeatsAtSteps1_47_55_63)
{
    struct Case {
        const char *name;
        SDL_Keycode key;
        // Pointers to the live menuKeys fields let the loop watch them after each step. The up
        // arrow's row has no edge field to watch, so its pointer is null and the edge checks are
        // skipped.
        const int32_t *pressed, *prev, *edge;
    };
    const Case cases[] = {
        {"up arrow", SDLK_UP, &menuKeys.upPressed, &menuKeys.upPrev, nullptr},
        {"left arrow", SDLK_LEFT, &menuKeys.leftPressed, &menuKeys.leftPrev, &menuKeys.leftEdge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Key(c.key, true);   // one key-down event: the move key stays held
        std::vector<int> presses, edges;
        // The press counts at once, the first repeat follows 46 steps later at step 47, and later
        // ones come every 8 steps: 55, then 63. The next would be step 71, just beyond the 70
        // steps run.
        for (int step = 1; step <= 70; step++) {
            Step();
            // A menu sees a press as pressed now and not pressed in the step before. A repeat must
            // therefore show up in this pair although the key never came up, and the edge field
            // has to agree with it.
            if (*c.pressed && !*c.prev) presses.push_back(step);
            if (c.edge && *c.edge) edges.push_back(step);
        }
        EXPECT_EQ(presses, (std::vector<int>{1, 47, 55, 63}));
        if (c.edge) {
            EXPECT_EQ(edges, presses);
        }
        Key(c.key, false);
        // The first step takes in the release and the second lets the previous-step value follow,
        // so the next case starts from a clean state.
        Step();
        Step();
    }
}

TEST_F(InputTest, MenuKeyEdgesLastOneStep)
{
    // Three keys raise four edges, since Escape serves both back and pause.
    Key(SDLK_RETURN, true);
    Key(SDLK_ESCAPE, true);
    Key(SDLK_LSHIFT, true);
    Step();
    EXPECT_TRUE(menuKeys.confirmEdge);
    EXPECT_TRUE(menuKeys.backEdge);
    EXPECT_TRUE(menuKeys.pauseEdge);
    EXPECT_TRUE(menuKeys.altEdge);
    EXPECT_EQ(debugOverlay, 0);        // Left Shift toggles the overlay only in debug mode
    // No key was released, so this second step proves that the edges come from the change to
    // pressed and not from the key being held.
    Step();
    EXPECT_FALSE(menuKeys.confirmEdge);
    EXPECT_FALSE(menuKeys.backEdge);
    EXPECT_FALSE(menuKeys.pauseEdge);
    EXPECT_FALSE(menuKeys.altEdge);
}

TEST_F(InputTest, QuitRequests)
{
    struct Case {
        const char *name;
        bool quitEvent;
        // The modifier bits must be exactly one Alt key. With Num Lock on, the value is KMOD_LALT
        // | KMOD_NUM, which no longer equals KMOD_LALT, so the game does not quit; an added Shift
        // has the same effect.
        Uint16 mod;
        bool quits;
    };
    const Case cases[] = {
        {"window close", true, 0, true},
        {"Left Alt + F4", false, KMOD_LALT, true},
        {"Right Alt + F4", false, KMOD_RALT, true},
        {"Alt + F4 with Num Lock on", false, KMOD_LALT | KMOD_NUM, false},
        {"Alt + Shift + F4", false, KMOD_LALT | KMOD_LSHIFT, false},
        {"F4 alone", false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A case that quits leaves GAME_STATE_QUIT behind, so the state is reset before each one.
        gameState = GAME_STATE_FRONT_END;
        if (c.quitEvent) {
            SDL_Event ev;
            SDL_zero(ev);
            ev.type = SDL_QUIT;
            SDL_PushEvent(&ev);
        } else {
            Key(SDLK_F4, true, c.mod);
        }
        Step();
        EXPECT_EQ(gameState, c.quits ? GAME_STATE_QUIT : GAME_STATE_FRONT_END);
    }
}

TEST_F(InputTest, DebugKeysNeedTheDebugFlag)
{
    WAIT_TIME_DELAY = 62;
    // Without the debug flag the same two keys must change neither the delay nor the overlay.
    Key(SDLK_F5, true);
    Key(SDLK_F2, true);
    Step();
    EXPECT_EQ(WAIT_TIME_DELAY, 62);
    EXPECT_EQ(debugOverlay, 0);

    DEBUG_FLAG = 1;
    Key(SDLK_F5, true);
    Key(SDLK_F2, true);
    Step();
    // F5 takes one off the delay, 62 to 61, and F2 turns the overlay on. With the flag set, Left
    // Shift then turns it off again.
    EXPECT_EQ(WAIT_TIME_DELAY, 61);
    EXPECT_EQ(debugOverlay, 1);
    Key(SDLK_LSHIFT, true);
    Step();
    EXPECT_EQ(debugOverlay, 0);

    // The delay stays within 0 to 288. F5 at 0 and F6 at 288 change nothing, while F6 at 287 still
    // makes the last allowed step to 288.
    WAIT_TIME_DELAY = 0;
    Key(SDLK_F5, true);
    Step();
    EXPECT_EQ(WAIT_TIME_DELAY, 0);
    WAIT_TIME_DELAY = 288;
    Key(SDLK_F6, true);
    Step();
    EXPECT_EQ(WAIT_TIME_DELAY, 288);
    WAIT_TIME_DELAY = 287;
    Key(SDLK_F6, true);
    Step();
    EXPECT_EQ(WAIT_TIME_DELAY, 288);
    debugOverlay = 0;
}

TEST_F(InputTest, CapturedSpaceDoesNotAlsoConfirm)
{
    // In remap mode a key press is offered to remapKey as a new binding. A key without a picture
    // is refused, which leaves remapKey at -1, the value for nothing captured.
    remapMode = 1;
    Key(SDLK_F1, true);      // no key picture: not a binding
    Step();
    EXPECT_EQ(remapKey, -1);
    Key(SDLK_SPACE, true);
    Step();
    EXPECT_EQ(remapKey, SDLK_SPACE);
    // Space must not confirm in the step that captures it, nor on its release, or choosing it as a
    // binding would also activate the menu entry.
    EXPECT_FALSE(menuKeys.confirmEdge);
    Key(SDLK_SPACE, false);
    Step();
    EXPECT_FALSE(menuKeys.confirmEdge);
    // The capture stays open while remapMode is set, so a later key replaces the earlier one.
    Key(SDLK_q, true);
    Step();
    EXPECT_EQ(remapKey, SDLK_q);
    remapMode = 0;
}

TEST_F(InputTest, KeyGlyphTakesAnyKeyCode)
{
    struct Case {
        const char *name;
        int32_t code;
        // Zero is a real picture, the one for a, so only -1 means none. Wide codes are looked up
        // by their low byte: -1 and INT32_MAX both end in 255 and give 0, while INT32_MIN and
        // 0x1200 end in 0, which has no picture.
        int32_t glyph;
    };
    const Case cases[] = {
        {"a", SDLK_a, 0}, {"z", SDLK_z, 60}, {"Return", SDLK_RETURN, 21}, {"Up arrow", SDLK_UP, 55},
        {"Left Control", SDLK_LCTRL, 34}, {"Right Alt", SDLK_RALT, 46}, {"F1", SDLK_F1, -1},
        {"a setting of -1 (low byte 255)", -1, 0}, {"the most negative setting", INT32_MIN, -1},
        {"the largest setting", INT32_MAX, 0}, {"a wide code whose low byte has no picture", 0x1200, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(input_KeyGlyph(c.code), c.glyph);
    }
}

// ---------------------------------------------------------------------------
// Sticks

TEST(StickRules, SectorBoundaries)
{
    struct Case {
        // A full turn is 256 sectors: 0 is right, 64 down, -64 up, and both 128 and -128 left. The
        // rows stand on either side of each boundary.
        int32_t s;
        // Move and camera split the circle differently. Camera directions are even, 32 sectors or
        // 45 degrees each, as in 16 to 47 for down-right. Move keeps its diagonals narrower, with
        // down-right only from 24 to 47, so sector 16 already tilts the camera down while the
        // heroine still runs straight right.
        int32_t moveX, moveY, camX, camY;
    };
    const Case cases[] = {
        {-128, -1, 0, -1, 0},   {-113, -1, 0, -1, 0},  {-112, -1, -1, -1, -1}, {-89, -1, -1, -1, -1},
        {-88, 0, -1, -1, -1},   {-81, 0, -1, -1, -1},  {-80, 0, -1, 0, -1},    {-64, 0, -1, 0, -1},
        {-49, 0, -1, 0, -1},    {-48, 0, -1, 1, -1},   {-40, 0, -1, 1, -1},    {-39, 1, -1, 1, -1},
        {-17, 1, -1, 1, -1},    {-16, 1, 0, 1, 0},     {15, 1, 0, 1, 0},       {16, 1, 0, 1, 1},
        {23, 1, 0, 1, 1},       {24, 1, 1, 1, 1},      {47, 1, 1, 1, 1},       {48, 0, 1, 0, 1},
        {79, 0, 1, 0, 1},       {80, -1, 1, -1, 1},    {104, -1, 1, -1, 1},    {105, -1, 0, -1, 1},
        {111, -1, 0, -1, 1},    {112, -1, 0, -1, 0},   {128, -1, 0, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.s);
        // Nine is no valid direction, so an output that is left unwritten fails the check.
        int32_t x = 9, y = 9;
        input_MoveSectorDir(c.s, &x, &y);
        EXPECT_EQ(x, c.moveX);
        EXPECT_EQ(y, c.moveY);
        input_CamSectorDir(c.s, &x, &y);
        EXPECT_EQ(x, c.camX);
        EXPECT_EQ(y, c.camY);
    }
}

TEST(StickRules, SectorOfAStickPosition)
{
    struct Case {
        const char *name;
        float x, y;
        // The sector is the stick's angle scaled so that half a turn is 128, with the fraction cut
        // off toward zero. A hair above left gives about -127.996, hence -127 and not -128;
        // exactly left gives 128.
        int32_t s;
    };
    const Case cases[] = {
        {"right", 1.0f, 0.0f, 0},          {"down", 0.0f, 1.0f, 64},
        {"straight up", 0.0f, -1.0f, -64}, {"left", -1.0f, 0.0f, 128},
        {"left, a hair up", -1.0f, -0.0001f, -127},
        {"down-right", 0.7f, 0.7f, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(input_StickSector(c.x, c.y), c.s);
    }
}

TEST(StickRules, DeadZoneIsStrict)
{
    struct Case {
        const char *name;
        float x, y;
        int32_t dx, dy;
    };
    // Calibrated to a radius of 1.0, dead zone 0.5: beyond 0.25 squared.
    const Case cases[] = {
        {"exactly the dead zone", 0.5f, 0.0f, 0, 0},
        {"just beyond", 0.51f, 0.0f, 1, 0},
        {"exactly the dead zone upward", 0.0f, -0.5f, 0, 0},
        {"just beyond upward", 0.0f, -0.51f, 0, -1},
        {"a diagonal just beyond", 0.36f, 0.36f, 1, 1},
        {"centred", 0.0f, 0.0f, 0, 0},
    };
    // These tests use no fixture, so nothing else restores the setting. Only EXPECT checks are
    // used after this, so the restoring line at the end is reached even when a case fails.
    float saved = JOYSTICK_DEADZONE;
    JOYSTICK_DEADZONE = 0.5f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh radius for each case keeps calibration from carrying over. The comparison is on
        // squared distance: 0.5 gives 0.25, which is not beyond 0.25, while the diagonal 0.36,
        // 0.36 gives 0.2592 and counts although neither axis alone would.
        float radius = 1.0f;
        int32_t dx = 9, dy = 9;
        input_StickDir(c.x, c.y, &radius, false, &dx, &dy);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
        EXPECT_EQ(radius, 1.0f);
    }
    // The radius only grows, and a wider radius widens the dead zone.
    float radius = 0.9f;
    int32_t dx, dy;
    // At radius 0.9 the dead zone is 0.45, so 0.46 counts. The push to 1.2 then raises the radius,
    // the dead zone becomes 0.6, and the same 0.46 no longer does. The small 0.1 at the end must
    // not shrink the radius.
    input_StickDir(0.46f, 0.0f, &radius, true, &dx, &dy);
    EXPECT_EQ(dx, 1);
    input_StickDir(1.2f, 0.0f, &radius, true, &dx, &dy);
    EXPECT_FLOAT_EQ(radius, 1.2f);
    input_StickDir(0.46f, 0.0f, &radius, true, &dx, &dy);
    EXPECT_EQ(dx, 0);
    input_StickDir(0.1f, 0.0f, &radius, true, &dx, &dy);
    EXPECT_FLOAT_EQ(radius, 1.2f);
    JOYSTICK_DEADZONE = saved;
}

// ---------------------------------------------------------------------------
// Recording and playback

TEST_F(InputTest, LiveStepSeesWhatTheRecordingHolds)
{
    // Recording needs a level in progress and a heroine. Each such step then appends one byte to
    // replayRaw.
    gameState = GAME_STATE_LEVEL;
    girl = &heroine;
    Key(SDLK_RIGHT, true);
    Key(SDLK_d, true);   // camera right
    Key(SDLK_s, true);   // camera down: 2 + 72 + 216 does not fit the byte
    Step();
    ASSERT_EQ(replayFrames, 1);
    // The sum would be 290, above the 255 a byte can hold, so the camera is dropped as a whole and
    // only the move, 2 for right, is kept.
    EXPECT_EQ(replayRaw[0], 2);
    // Live play must get the reduced controls too. If the camera still moved live while the byte
    // lacked it, playback would drift away from the recorded run.
    EXPECT_EQ(SeenNow(), (Seen{1, 0, 0, 0, 0, 0, 0}));
    Key(SDLK_RIGHT, false);
    Step();
    EXPECT_EQ(replayRaw[1], 0);   // 72 + 216: the camera alone does not fit either
    EXPECT_EQ(SeenNow(), (Seen{0, 0, 0, 0, 0, 0, 0}));
    Key(SDLK_s, false);
    Step();
    EXPECT_EQ(replayRaw[2], 72);
    EXPECT_EQ(SeenNow(), (Seen{0, 0, 1, 0, 0, 0, 0}));
}

// A scripted run with a fake heroine: she dies at step 10, the player holds
// right with the camera left and down (the marker's own controls) while she
// is dead, confirms the respawn with the camera still held, and plays on.
// The replay must show gameplay the same controls at every step.
TEST_F(InputTest, PlaybackShowsGameplayWhatLivePlayShowed)
{
    struct ScriptKey {
        int step;
        SDL_Keycode key;
        bool down;
    };
    // The script passes through the awkward encodings. At step 4 right, camera right and camera
    // down do not fit, so the camera is lost; at step 6 camera right is released and jump pressed,
    // and 2 + 18 + 216 = 236 fits again.
    const ScriptKey script[] = {
        {2, SDLK_RIGHT, true}, {3, SDLK_d, true}, {4, SDLK_s, true}, {6, SDLK_d, false},
        {6, SDLK_z, true},     {8, SDLK_z, false}, {12, SDLK_a, true}, {16, SDLK_RETURN, true},
        {17, SDLK_RETURN, false}, {20, SDLK_a, false}, {21, SDLK_s, false}, {22, SDLK_x, true},
        {24, SDLK_RIGHT, false}, {25, SDLK_x, false},
    };
    const int steps = 30;
    // The fake world: dies at step 10; a confirm edge while dead raises a
    // respawn, which the next step's level action carries out.
    auto world = [&](int step) {
        // This runs after the step's controls are read, so step 10 is still played alive and step
        // 11, byte index 10, is the first one dead.
        if (step == 10) heroine.health = 0;
        if (heroine.health <= 0 && menuKeys.confirmEdge) levelAction = LEVEL_ACTION_RESPAWN;
    };
    auto respawnRan = [&]() {
        if (levelAction == LEVEL_ACTION_RESPAWN) heroine.health = 100;   // what the restore brings back
    };

    girl = &heroine;
    gameState = GAME_STATE_LEVEL;
    replayFrames = 0;
    std::vector<Seen> live;
    std::vector<int32_t> liveHealth;
    for (int step = 1; step <= steps; step++) {
        for (const ScriptKey &k : script)
            if (k.step == step) Key(k.key, k.down);
        // The respawn is carried out before the controls are read, in both loops. The heroine is
        // thus alive again by step 17, and the byte recorded there is read as an alive one.
        respawnRan();
        Step();
        live.push_back(SeenNow());
        world(step);
        liveHealth.push_back(heroine.health);
    }
    ASSERT_EQ(replayFrames, steps);
    // While she is dead only the confirming step holds the marker; her
    // controls there (right, camera left and down) are recorded without the camera.
    EXPECT_EQ(replayRaw[15], REPLAY_MARKER);   // the confirm at step 16
    // Right with camera down is 218, an ordinary byte, so it is kept even while she is dead. Only
    // from step 12, when camera left joins in, would the controls collide with the marker.
    EXPECT_EQ(replayRaw[10], 2 + 216);
    for (int i = 11; i < 15; i++) EXPECT_EQ(replayRaw[i], 2) << "step " << i + 1;
    EXPECT_EQ(replayRaw[16], REPLAY_MARKER);   // alive again: the same controls keep the camera
    EXPECT_EQ(live[15].confirm, 1);

    // Playback pushes no keys. It starts from the same health and the same first byte, so
    // everything that follows must come out of the recording.
    heroine.health = 100;
    gameState = GAME_STATE_REPLAY;
    replayPos = 0;
    for (int step = 1; step <= steps; step++) {
        respawnRan();
        Step();
        // A marker played while she is dead shows no movement, only confirm. This comparison
        // therefore also requires live play to have hidden the held right key in the confirming
        // step.
        EXPECT_EQ(SeenNow(), live[step - 1]) << "step " << step;
        // The replayed confirm has to raise the respawn by itself. If it were lost, she would stay
        // dead here and the health comparison would fail from step 17 on.
        world(step);
        EXPECT_EQ(heroine.health, liveHealth[step - 1]) << "step " << step;
    }
    EXPECT_EQ(gameState, GAME_STATE_REPLAY);
    // All thirty bytes were used without leaving the replay; the end is noticed only by the next
    // step, which finds no byte left.
    Step();
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
}

TEST_F(InputTest, RespawnMarkerIsNeverWrittenBeforeTheRecording)
{
    gameState = GAME_STATE_LEVEL;
    girl = &heroine;
    replayFrames = 0;
    // A respawn turns the byte of the step before it into the marker. With no bytes recorded there
    // is none to turn, so this step must only append its own.
    levelAction = LEVEL_ACTION_RESPAWN;
    Key(SDLK_RIGHT, true);
    Step();
    EXPECT_EQ(replayFrames, 1);
    EXPECT_EQ(replayRaw[0], 2);
    levelAction = LEVEL_ACTION_RESPAWN;
    Step();
    // Now there is an earlier byte: index 0 changes from 2 to the marker, and the current step's 2
    // goes to index 1.
    EXPECT_EQ(replayRaw[0], REPLAY_MARKER);
    EXPECT_EQ(replayRaw[1], 2);
}

TEST_F(InputTest, MarkerPlaysAsConfirmOnlyWhileTheHeroineIsDead)
{
    girl = &heroine;
    gameState = GAME_STATE_REPLAY;
    // The same byte twice, so that the only difference between the two steps is the heroine's
    // health. It decides which of the two meanings applies.
    replayRaw[0] = REPLAY_MARKER;
    replayRaw[1] = REPLAY_MARKER;
    replayFrames = 2;
    replayPos = 0;
    Step();
    EXPECT_EQ(SeenNow(), (Seen{1, 0, -1, 1, 0, 0, 0}));   // alive: right, camera left and down
    heroine.health = 0;
    Step();
    EXPECT_EQ(SeenNow(), (Seen{0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(InputTest, LiveConfirmDoesNotReachAReplayButPauseDoes)
{
    girl = &heroine;
    gameState = GAME_STATE_REPLAY;
    replayFrames = 10;
    replayPos = 0;
    // Both keys are held live during the replay, and neither the confirm nor the move may replace
    // what the recording says.
    Key(SDLK_RETURN, true);
    Key(SDLK_RIGHT, true);
    Step();
    EXPECT_FALSE(menuKeys.confirmEdge);
    EXPECT_EQ(activeControls->moveX, 0);
    Key(SDLK_ESCAPE, true);
    Step();
    EXPECT_TRUE(menuKeys.pauseEdge);
}

TEST_F(InputTest, ReplayThatRunsOutReturnsToTheFrontEndWithoutATimerTick)
{
    girl = &heroine;
    gameState = GAME_STATE_REPLAY;
    // Right, left and jump, one byte for each step.
    const uint8_t bytes[] = {2, 1, 18};
    memcpy(replayRaw, bytes, sizeof bytes);
    replayFrames = 3;
    replayPos = 0;
    const Seen expected[] = {{1, 0, 0, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0}};
    for (int i = 0; i < 3; i++) {
        Step();
        EXPECT_EQ(SeenNow(), expected[i]);
        EXPECT_EQ(gameState, GAME_STATE_REPLAY);
        EXPECT_EQ(levelTimer, i + 1);
    }
    // The fourth step finds no byte. It returns to the front end with neutral controls and leaves
    // both timers at 3, since nothing was played.
    Step();
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    EXPECT_EQ(levelTimer, 3);
    EXPECT_EQ(runTimer, 3);
    EXPECT_EQ(SeenNow(), (Seen{0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(InputTest, TimersCountPlayedStepsOnly)
{
    struct Case {
        const char *name;
        int32_t state;
        bool withHeroine;
        // Action 1 is standing, while 67 and 68 are the start and end of her appearance, during
        // which time does not count yet.
        int32_t action;
        int32_t ticks;
    };
    const Case cases[] = {
        {"level, heroine standing", GAME_STATE_LEVEL, true, 1, 1},
        {"level, heroine appearing", GAME_STATE_LEVEL, true, 67, 0},
        {"level, appearance ending", GAME_STATE_LEVEL, true, 68, 0},
        {"level without a heroine", GAME_STATE_LEVEL, false, 1, 0},
        {"front end", GAME_STATE_FRONT_END, true, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gameState = c.state;
        heroine.action = c.action;
        girl = c.withHeroine ? &heroine : nullptr;
        // Both timers start from zero for each case, so the expected value is simply the tick of
        // that one step.
        levelTimer = runTimer = 0;
        Step();
        EXPECT_EQ(levelTimer, c.ticks);
        EXPECT_EQ(runTimer, c.ticks);
    }
}

TEST_F(InputTest, ReplayKeyNeedsDebugTheLevelSelectAndAGoodFile)
{
    // Static, because a lambda that captures nothing can be stored in the function pointer and can
    // still read this variable.
    static int32_t allowed;
    replayKeyAllowed = [] { return allowed; };
    struct Case {
        const char *name;
        // Each case breaks a single condition and keeps the others good, so a refusal can only
        // come from that one.
        int32_t debug, gate;
        bool badFile;
    };
    const Case cases[] = {
        {"no debug flag", 0, 1, false},
        {"not on the first level-select entry", 1, 0, false},
        {"a bad file", 1, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DEBUG_FLAG = c.debug;
        allowed = c.gate;
        ByteWriter w;
        bytes_WriterInit(&w);
        // The file begins with the level number and a count, and the control bytes follow. Level
        // 99 is not playable, which makes the file bad; 1 is the level the good files name.
        bytes_WriteI32(&w, c.badFile ? 99 : 1);
        bytes_WriteI32(&w, 1);
        bytes_WriteU8(&w, 2);
        bytes_WriteU8(&w, 5);
        ASSERT_TRUE(bytes_SaveFile(&w, (dir.path + "/playback.rpy").c_str()));
        bytes_WriterFree(&w);
        gameState = GAME_STATE_FRONT_END;
        Key(SDLK_F8, true);
        Step();
        EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    }
    // The state alone cannot tell a rejected file from a key that was ignored. The log line proves
    // that the file was read and refused.
    EXPECT_NE(Log().find("Replay file names no playable level:"), std::string::npos);
    DEBUG_FLAG = 0;
}

// F8 starts the replay inside a front-end step; the first recorded byte must
// drive the first world step after it, as it did when it was recorded.
TEST_F(InputTest, ReplayKeyPlaysTheFirstByteInTheFirstWorldStep)
{
    char cwd[4096];
    // The content is loaded with the content directory as working directory, so the old one is
    // remembered and restored at the end for the tests that follow.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(QG_CONTENT_DIR), 0);
    // The replay key really starts a level here, and the heroine it creates needs the loaded
    // object data.
    objects_LoadAll();
    ASSERT_EQ(gameState, GAME_STATE_FRONT_END) << Log();

    ByteWriter w;
    bytes_WriterInit(&w);
    bytes_WriteI32(&w, 1);
    // The count is 3, four bytes follow, and two of them are expected to play: right, then left.
    bytes_WriteI32(&w, 3);
    const uint8_t stream[] = {2, 1, 1, 1};   // right for one step, then left
    bytes_WriteBytes(&w, stream, sizeof stream);
    ASSERT_TRUE(bytes_SaveFile(&w, (dir.path + "/playback.rpy").c_str()));
    bytes_WriterFree(&w);

    DEBUG_FLAG = 1;
    replayKeyAllowed = [] { return (int32_t)1; };
    Key(SDLK_F8, true);
    Step();                        // the front end's step
    EXPECT_EQ(gameState, GAME_STATE_REPLAY);
    EXPECT_EQ(currentLevel, 1);
    EXPECT_EQ(replayFrames, 2);
    // The front end's step starts the replay but must not use up a byte. If it did, the first
    // world step would already go left and the whole run would be one step off.
    EXPECT_EQ(replayPos, 0);
    ASSERT_NE(girl, nullptr);
    Step();                        // the first world step
    EXPECT_EQ(activeControls->moveX, 1);
    Step();
    EXPECT_EQ(activeControls->moveX, -1);
    // Both playable bytes are used, so the third world step ends the replay.
    Step();
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);

    DEBUG_FLAG = 0;
    objects_FreeAll();
    EXPECT_EQ(chdir(cwd), 0);
}

// ---------------------------------------------------------------------------
// A virtual game controller

namespace {

struct PadTest : InputTest {
    void AttachDevices() override
    {
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        // SDL refuses a description whose version field is not set, so this has to follow the
        // zeroing.
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        // This type makes SDL treat the device as a game controller, so input_Init opens it
        // through the controller interface and not as a plain joystick.
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Quillgrave test pad";
        ASSERT_GE(SDL_JoystickAttachVirtualEx(&d), 0) << SDL_GetError();
    }
    // A virtual game controller's buttons and axes are numbered as SDL's
    // controller buttons and axes.
    void Button(SDL_GameControllerButton b, bool down)
    {
        // The value is only stored here and takes effect at SDL's next joystick update, so a Step
        // must follow before a check. The joystick handle is the one input_Init opened, which
        // makes this usable only after SetUp.
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0), 0);
    }
    void Axis(SDL_GameControllerAxis a, int16_t v) { ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, a, v), 0); }
};

} // namespace

TEST_F(PadTest, OpensAsAGameControllerWithoutARumbleDevice)
{
    EXPECT_EQ(padKind, PAD_CONTROLLER);
    EXPECT_EQ(padPoll, pad_PollController);
    ASSERT_NE(gameController, nullptr);
    // The joystick belongs to the controller and is not opened separately, so both names refer to
    // one device.
    EXPECT_EQ(joystick, SDL_GameControllerGetJoystick(gameController));
    // A virtual pad has no haptic device behind its joystick, and no other
    // device is taken in its place.
    EXPECT_FALSE(input_HapticOpen());
    EXPECT_EQ(rumbleUpdate, nullptr);
}

TEST_F(PadTest, ControllerDrivesTheControls)
{
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767);   // camera stick down
    Button(SDL_CONTROLLER_BUTTON_A, true);     // jump, and confirm
    Button(SDL_CONTROLLER_BUTTON_START, true);
    Step();
    // Button A gives both jump and confirm. The stick also feeds the menu, which is why a right
    // edge is expected below.
    EXPECT_EQ(SeenNow(), (Seen{1, 0, 0, 1, 1, 0, 1}));
    EXPECT_EQ(activeControls->pause, 1);
    EXPECT_TRUE(menuKeys.pauseEdge);
    EXPECT_TRUE(menuKeys.rightEdge);

    Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    Button(SDL_CONTROLLER_BUTTON_A, false);
    Button(SDL_CONTROLLER_BUTTON_START, false);
    Button(SDL_CONTROLLER_BUTTON_B, true);     // attack, and back
    Button(SDL_CONTROLLER_BUTTON_Y, true);     // alt
    Step();
    EXPECT_EQ(SeenNow(), (Seen{0, -1, 0, 0, 0, 1, 0}));
    EXPECT_TRUE(menuKeys.backEdge);
    EXPECT_TRUE(menuKeys.altEdge);
    EXPECT_TRUE(menuKeys.upPressed);
    // The lowest axis value, -32768, has to come out as exactly -1.0, although the positive side
    // ends at 32767.
    EXPECT_EQ(activeControls->moveYAxis, -1.0f);

    // The d-pad as the move source.
    IN_GP_MOVE = 1;
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    Step();
    EXPECT_EQ(activeControls->moveX, -1);
    EXPECT_EQ(activeControls->moveY, 1);
}

TEST_F(PadTest, ButtonSettingsOutsideTheSixButtonsGiveNothing)
{
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Button(SDL_CONTROLLER_BUTTON_B, true);
    // Valid button settings are 0 to 5. The list has the first value beyond them, a larger one, a
    // negative one and both integer extremes; while A and B are held, none may be taken for a real
    // button.
    const int32_t settings[] = {6, 15, -1, INT32_MIN, INT32_MAX};
    for (int32_t s : settings) {
        SCOPED_TRACE(s);
        IN_GP_JUMP = s;
        IN_GP_ATTACK = s;
        IN_GP_MOVE = s;
        IN_GP_CAM = s;
        Step();
        EXPECT_EQ(activeControls->jump, 0);
        EXPECT_EQ(activeControls->attack, 0);
        EXPECT_EQ(activeControls->moveX, 0);
    }
    // Five, the last valid setting, is the right shoulder and still works after the bad values.
    IN_GP_JUMP = 5;
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    Step();
    EXPECT_EQ(activeControls->jump, 1);
}

TEST_F(PadTest, CaptureWaitsForAFreshPress)
{
    Button(SDL_CONTROLLER_BUTTON_A, true);   // the press that opens the capture
    Step();
    remapMode = 1;
    remapButton = -1;
    // A is still down from opening the capture, so it must not be taken. Otherwise the button that
    // chose the entry would at once become its binding.
    Step();
    EXPECT_EQ(remapButton, -1);
    Button(SDL_CONTROLLER_BUTTON_A, false);
    Button(SDL_CONTROLLER_BUTTON_X, true);
    Step();
    EXPECT_EQ(remapButton, 2);
    // Cleared by hand so that the next check cannot pass on the old result. A was released in
    // between, so its new press now counts and gives 0.
    remapButton = -1;
    Button(SDL_CONTROLLER_BUTTON_X, false);
    Step();
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Step();
    EXPECT_EQ(remapButton, 0);
    remapMode = 0;
}

TEST_F(PadTest, KeyReleaseDrainedByThePadPollIsNotLost)
{
    Key(SDLK_z, true);
    Key(SDLK_RIGHT, true);
    Step();
    EXPECT_EQ(activeControls->jump, 1);
    EXPECT_EQ(activeControls->moveX, 1);
    // The releases arrive after the step's own pump, so the pad poll drains them.
    input_PollEvents();
    Key(SDLK_z, false);
    Key(SDLK_RIGHT, false);
    // The pad poll takes events off the same queue. It must pass key releases on to the keyboard
    // controls, or z and right would stay held with no further event to clear them.
    padPoll();
    input_Update();
    EXPECT_EQ(activeControls->jump, 0);
    EXPECT_EQ(activeControls->moveX, 0);
    // One more step shows that the releases reached the lasting keyboard frame and not just this
    // step's result.
    Step();
    EXPECT_EQ(activeControls->jump, 0);
    EXPECT_EQ(activeControls->moveX, 0);
}

// ---------------------------------------------------------------------------
// A virtual plain joystick

namespace {

struct JoystickTest : InputTest {
    void AttachDevices() override
    {
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        // With an unknown type SDL does not supply a controller mapping by itself, so the device
        // is opened as a plain joystick and read by raw axis, button and hat numbers.
        d.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        d.naxes = 4;
        d.nbuttons = 12;
        d.nhats = 1;
        d.name = "Quillgrave test stick";
        ASSERT_GE(SDL_JoystickAttachVirtualEx(&d), 0) << SDL_GetError();
    }
    void Button(int b, bool down) { ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0), 0); }
    void Axis(int a, int16_t v) { ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, a, v), 0); }
};

} // namespace

TEST_F(JoystickTest, JoystickDrivesTheControls)
{
    ASSERT_EQ(padKind, PAD_JOYSTICK);
    Axis(0, 32767);            // left stick x
    Axis(3, -32768);           // right stick y: camera up
    Button(0, true);           // IN_GP_JUMP 0
    Button(8, true);           // the pause button
    Button(1, true);           // confirm
    Step();
    // On a plain joystick confirm is a fixed raw button, independent of the attack setting. Here
    // both are button 1, so one press gives both.
    EXPECT_EQ(SeenNow(), (Seen{1, 0, 0, -1, 1, 1, 1}));   // IN_GP_ATTACK 1 is also button 1
    EXPECT_EQ(activeControls->pause, 1);

    IN_GP_MOVE = 1;
    Axis(0, 0);
    // One hat value carries two directions, so a single reading must set both left and up.
    ASSERT_EQ(SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_LEFTUP), 0);
    Step();
    EXPECT_EQ(activeControls->moveX, -1);
    EXPECT_EQ(activeControls->moveY, -1);
}

TEST_F(JoystickTest, AxisAndButtonSettingsOutOfRangeGiveNothing)
{
    Axis(0, 32767);
    Axis(1, 32767);
    Button(0, true);
    Button(8, true);
    // Four is one past the last of the four axes. As a button it exists but is not pressed, so it
    // too gives nothing. The other values lie outside both ranges, while the held axes and buttons
    // would show up if a bad number were mapped onto them.
    const int32_t settings[] = {4, 99, -1, INT32_MIN, INT32_MAX};
    for (int32_t s : settings) {
        SCOPED_TRACE(s);
        LEFT_STICK_X_AXIS = LEFT_STICK_Y_AXIS = s;
        JOYSTICK_PAUSE_BUTTON = s;
        IN_GP_JUMP = IN_GP_ATTACK = s;
        Step();
        EXPECT_EQ(SeenNow(), (Seen{0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(activeControls->pause, 0);
    }
}

TEST_F(JoystickTest, CaptureTakesTheRawButton)
{
    Button(1, true);           // confirm opens the capture
    Step();
    remapMode = 1;
    // Button 1 is still down from opening the capture and is ignored, as on the controller.
    Step();
    EXPECT_EQ(remapButton, -1);
    Button(7, true);
    Step();
    // The raw number is stored as it is. Seven would be outside the six buttons of the controller
    // settings but is valid for this device.
    EXPECT_EQ(remapButton, 7);
    remapMode = 0;
}

TEST_F(JoystickTest, TheLastDeviceOpenedIsKept)
{
    // The first stick is closed but stays attached, so the input_Init below finds two devices: the
    // plain joystick from SetUp and the pad added here.
    input_Shutdown();
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "second pad";
    ASSERT_GE(SDL_JoystickAttachVirtualEx(&d), 0);
    input_Init();
    // The pad was attached last, so it must be the device in use, and with it the controller kind
    // instead of the joystick kind that SetUp had left.
    EXPECT_EQ(padKind, PAD_CONTROLLER);
    EXPECT_NE(gameController, nullptr);
}
