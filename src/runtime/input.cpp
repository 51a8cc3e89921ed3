// input.cpp — the devices, the event pump, the keyboard mapping, the pad
// polls and the per-step update that merges, records or plays back the
// controls. All of it runs at the start of each logic step.
#include "runtime/input.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gameplay/checkpoint.h"
#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "gameplay/world.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "runtime/replay.h"
#include "runtime/rumble.h"

enum {
    PAD_DEVICES_MAX      = 4,    // devices tried at start-up
    PAD_CONTROLLER_KEYS  = 6,    // A, B, X, Y, left and right shoulder
    REPEAT_FIRST         = 45,   // a held direction repeats once Repeat passes this...
    REPEAT_AGAIN         = 38,   // ...and then every 8 steps
    GIRL_ACT_APPEAR      = 67,   // the heroine's appearance; the timers stand still in it
    GIRL_ACT_APPEAR_END  = 68,
};

// Run state: the two pad frames (a double buffer) and the keyboard frame.
static InputFrame inputFrames[3];
InputFrame *activeControls = &inputFrames[0];
InputFrame *prevControls = &inputFrames[1];
InputFrame *kbControls = &inputFrames[2];
MenuKeys menuKeys;

int32_t padKind = PAD_NONE;
void (*padPoll)() = pad_PollNone;
void (*rumbleUpdate)() = nullptr;
SDL_GameController *gameController = nullptr;
SDL_Joystick *joystick = nullptr;
SDL_Haptic *haptic = nullptr;
float stickRadius = 0.9f;
float camStickRadius = 0.9f;
int32_t remapMode = 0;
int32_t remapKey = -1;
int32_t remapButton = -1;
int32_t levelTimer = 0;
int32_t runTimer = 0;
int32_t (*replayKeyAllowed)() = nullptr;

// Run state: the keyboard move keys held, and the buttons down in this and
// the previous poll while a binding is captured.
static int32_t kbLeftHeld, kbRightHeld, kbUpHeld, kbDownHeld;
static int32_t padCapture[PAD_CAPTURE_SLOTS];
static int32_t padCapturePrev[PAD_CAPTURE_SLOTS];

// Step state: F8 started a replay during this step's front-end passes, so
// no world step consumes this step's replay byte.
static int32_t replayStartedThisStep;

// Picture index in the key-picture sheet by the key code's low byte (the
// low byte of SDL's special key codes is their scan code); -1: no picture.
const int32_t keyGlyph[KEY_GLYPH_COUNT] = {
     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  53,  -1,  -1,  -1,  21,  -1,  -1,   // 0..15
     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  22,  -1,  -1,  -1,  -1,   // 16..31
     50,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  37,   1,  -1,  51,  15,  17,   // 32..47
      5,   6,   7,   8,   9,  10,  11,  12,  13,  14,  -1,  -1,  -1,  -1,  -1,  -1,   // 48..63
     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  28,  26,  42,  -1,  20,  41,  45,   // 64..79
     32,  18,  55,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,   // 80..95
     -1,   0,   2,   3,   4,  19,  23,  24,  25,  27,  29,  30,  31,  36,  38,  39,   // 96..111
     40,  43,  44,  49,  52,  54,  56,  57,  58,  59,  60,  -1,  -1,  -1,  -1,  16,   // 112..127
     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,   // 128..143
     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,   // 144..159
     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,   // 160..175
     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,   // 176..191
     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,   // 192..207
     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,   // 208..223
     34,  35,  33,  -1,  47,  48,  46,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,   // 224..239
     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,   0,   0,   0,   0,   0,   0,   // 240..255
};

static const SDL_GameControllerButton padButtons[PAD_CONTROLLER_KEYS] = {
    SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
};

int32_t input_KeyGlyph(int32_t keyCode)
{
    return keyGlyph[(uint32_t)keyCode & 0xffu];
}

// ---------------------------------------------------------------------------
// Devices

void haptic_LogCaps()
{
    if (!DEBUG_FLAG) return;
    if (!haptic) {
        log_Debug("INPUT:", "No haptics for device.");
        return;
    }
    static const char *const abilities[16] = {
        "CONSTANT", "SINE", "LEFTRIGHT", "TRIANGLE", "SAWTOOTHUP", "SAWTOOTHDOWN", "RAMP", "SPRING",
        "DAMPER", "INERTIA", "FRICTION", "CUSTOM", "GAIN", "AUTOCENTER", "STATUS", "PAUSE",
    };
    unsigned int caps = SDL_HapticQuery(haptic);
    char line[96];
    for (int bit = 0; bit < 16; bit++) {
        if (!(caps & (1u << bit))) continue;
        snprintf(line, sizeof line, "We have SDL_HAPTIC_%s haptic effect!", abilities[bit]);
        log_Debug(line, "");
    }
    snprintf(line, sizeof line, "%d", SDL_HapticNumEffects(haptic));
    log_Debug("Num haptic effects available: ", line);
    snprintf(line, sizeof line, "%d", SDL_HapticNumEffectsPlaying(haptic));
    log_Debug("Num haptic effects playing: ", line);
}

static void input_LogCount(const char *what, int count)
{
    char text[32];
    snprintf(text, sizeof text, "%d", count);
    log_Debug(what, text);
}

// Closes the device kept so far: a newly opened device replaces it, and
// nothing would read the old one again.
static void input_CloseDevice()
{
    rumble_Close();
    if (gameController) SDL_GameControllerClose(gameController);
    else if (joystick) SDL_JoystickClose(joystick);
    gameController = nullptr;
    joystick = nullptr;
    padKind = PAD_NONE;
    padPoll = pad_PollNone;
}

// The rumble device of a pad is the one behind its own joystick; a joystick
// index is no haptic index, so no other device is tried.
static void input_OpenHaptic()
{
    haptic = nullptr;
    if (joystick && SDL_JoystickIsHaptic(joystick) == 1) haptic = SDL_HapticOpenFromJoystick(joystick);
    haptic_LogCaps();
}

// Opens device i as a game controller; true when it took rumble through
// SDL's simple rumble, which ends the search.
static bool input_OpenController(int i)
{
    SDL_GameController *gc = SDL_GameControllerOpen(i);
    if (!gc) {
        char text[256];
        snprintf(text, sizeof text, "Could not open gamecontroller %i: %s", i, SDL_GetError());
        log_Fatal("INPUT:", text);
        return false;
    }
    input_CloseDevice();
    gameController = gc;
    const char *name = SDL_GameControllerNameForIndex(i);
    log_Debug("GAMECONTROLLER Name:", name ? name : "");
    joystick = SDL_GameControllerGetJoystick(gc);
    input_LogCount("GC num of Axis:", SDL_JoystickNumAxes(joystick));
    input_LogCount("GC num of Balls:", SDL_JoystickNumBalls(joystick));
    input_LogCount("GC num of Hats:", SDL_JoystickNumHats(joystick));
    input_LogCount("GC num of Buttons:", SDL_JoystickNumButtons(joystick));
    padKind = PAD_CONTROLLER;
    padPoll = pad_PollController;
    input_OpenHaptic();
    return rumble_SetUp(PAD_CONTROLLER) != 0;
}

static bool input_OpenJoystick(int i)
{
    SDL_Joystick *js = SDL_JoystickOpen(i);
    if (!js) {
        char text[256];
        snprintf(text, sizeof text, "Could not open joystick %i: %s", i, SDL_GetError());
        log_Fatal("INPUT:", text);
        return false;
    }
    input_CloseDevice();
    joystick = js;
    const char *name = SDL_JoystickName(js);
    log_Debug("JOYSTICK Name:", name ? name : "");
    // Pads with six axes report the right stick's y on axis 5.
    if (SDL_JoystickNumAxes(js) == 6 && RIGHT_STICK_Y_AXIS == 3) RIGHT_STICK_Y_AXIS = 5;
    input_LogCount("JS num of Axes:", SDL_JoystickNumAxes(js));
    input_LogCount("JS num of Balls:", SDL_JoystickNumBalls(js));
    input_LogCount("JS num of Hats:", SDL_JoystickNumHats(js));
    input_LogCount("JS num of Buttons:", SDL_JoystickNumButtons(js));
    padKind = PAD_JOYSTICK;
    padPoll = pad_PollJoystick;
    input_OpenHaptic();
    return rumble_SetUp(PAD_JOYSTICK) != 0;
}

void input_Init()
{
    int found = SDL_NumJoysticks();
    if (found < 0) found = 0;
    int tries = found < PAD_DEVICES_MAX ? found : PAD_DEVICES_MAX;
    stickRadius = 0.9f;
    camStickRadius = 0.9f;
    replay_Alloc();
    memset(inputFrames, 0, sizeof inputFrames);
    activeControls = &inputFrames[0];
    prevControls = &inputFrames[1];
    kbControls = &inputFrames[2];
    memset(&menuKeys, 0, sizeof menuKeys);
    kbLeftHeld = kbRightHeld = kbUpHeld = kbDownHeld = 0;
    memset(padCapture, 0, sizeof padCapture);
    memset(padCapturePrev, 0, sizeof padCapturePrev);
    remapMode = 0;
    remapKey = -1;
    remapButton = -1;
    replayStartedThisStep = 0;
    rumble_BuildPresets();
    padKind = PAD_NONE;
    padPoll = pad_PollNone;
    char text[64];
    snprintf(text, sizeof text, "%i controller(s) were found...", found);
    log_Debug("INPUT:", text);
    for (int i = 0; i < tries; i++) {
        bool simpleRumble = SDL_IsGameController(i) ? input_OpenController(i) : input_OpenJoystick(i);
        if (simpleRumble) break;
    }
}

bool input_HapticOpen() { return rumble_DeviceOpen(); }

void input_Shutdown()
{
    replay_Free();
    input_CloseDevice();
}

// ---------------------------------------------------------------------------
// Events and the keyboard

static void input_HandleKey(SDL_Keycode key, Uint16 mod)
{
    switch (key) {
    case SDLK_RETURN:
    case SDLK_SPACE:  menuKeys.confirmPressed = 1; break;
    case SDLK_ESCAPE: menuKeys.backPressed = 1; menuKeys.pausePressed = 1; break;
    case SDLK_UP:     menuKeys.upPressed = 1; break;
    case SDLK_DOWN:   menuKeys.downPressed = 1; break;
    case SDLK_LEFT:   menuKeys.leftPressed = 1; break;
    case SDLK_RIGHT:  menuKeys.rightPressed = 1; break;
    case SDLK_LSHIFT:
        menuKeys.altPressed = 1;
        if (DEBUG_FLAG) debugOverlay = !debugOverlay;
        break;
    case SDLK_F2:
        if (DEBUG_FLAG) debugOverlay = !debugOverlay;
        break;
    case SDLK_F3:
        if (DEBUG_FLAG) {
            VSYNCH_FLAG = !VSYNCH_FLAG;
            if (SDL_GL_SetSwapInterval(VSYNCH_FLAG) != 0) log_Debug("VSNYCH failed", SDL_GetError());
        }
        break;
    case SDLK_F4:
        // Exactly one Alt key: an extra modifier such as Num Lock does not quit.
        if (mod == KMOD_LALT || mod == KMOD_RALT) gameState = quitState;
        break;
    case SDLK_F5:
        if (DEBUG_FLAG && WAIT_TIME_DELAY > 0) WAIT_TIME_DELAY -= 1;
        break;
    case SDLK_F6:
        if (DEBUG_FLAG && WAIT_TIME_DELAY < WAIT_TIME_DELAY_MAX) WAIT_TIME_DELAY += 1;
        break;
    case SDLK_F7:
        if (DEBUG_FLAG) {
            replay_Encode();
            replay_Save();
        }
        break;
    case SDLK_F8:
        if (DEBUG_FLAG && replayKeyAllowed && replayKeyAllowed() && replay_Load()) {
            replay_Decode();
            gameState = GAME_STATE_REPLAY;
            replayStartedThisStep = 1;
            level_Start(replayLevel, 1);
        }
        break;
    case SDLK_F10:
        video_ToggleFullscreen();
        break;
    default:
        break;
    }
}

void input_HandleEvent(const SDL_Event *ev)
{
    switch (ev->type) {
    case SDL_QUIT:
        gameState = quitState;
        break;
    case SDL_WINDOWEVENT:
        if (ev->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) video_SetViewport();
        break;
    case SDL_KEYDOWN:
        input_HandleKey(ev->key.keysym.sym, ev->key.keysym.mod);
        break;
    default:
        break;
    }
}

// One key of the keyboard mapping; the settings are tested in a fixed order
// and the first match wins. A camera key clears its whole axis on release.
static void input_MapKey(int32_t code, int32_t down)
{
    InputFrame *k = kbControls;
    if (code == IN_KB_M_LF) kbLeftHeld = down;
    else if (code == IN_KB_M_RT) kbRightHeld = down;
    else if (code == IN_KB_M_UP) kbUpHeld = down;
    else if (code == IN_KB_M_DN) kbDownHeld = down;
    else if (code == IN_KB_C_LF) { k->camX = down ? -1 : 0; k->camXAxis = down ? -1.0f : 0.0f; }
    else if (code == IN_KB_C_RT) { k->camX = down ? 1 : 0; k->camXAxis = down ? 1.0f : 0.0f; }
    else if (code == IN_KB_C_UP) { k->camY = down ? -1 : 0; k->camYAxis = down ? -1.0f : 0.0f; }
    else if (code == IN_KB_C_DN) { k->camY = down ? 1 : 0; k->camYAxis = down ? 1.0f : 0.0f; }
    else if (code == IN_KB_JUMP) k->jump = down;
    else if (code == IN_KB_ATTACK) k->attack = down;
}

// Every event of a step, whether the step's pump or a pad poll drained it:
// the fixed keys, the keyboard mapping and the key capture. Taking drained
// events through the mapping too means no key release is lost.
static void input_TakeEvent(const SDL_Event *ev)
{
    input_HandleEvent(ev);
    if (ev->type != SDL_KEYDOWN && ev->type != SDL_KEYUP) return;
    int32_t code = ev->key.keysym.sym;
    int32_t down = ev->type == SDL_KEYDOWN;
    input_MapKey(code, down);
    if (remapMode && down && input_KeyGlyph(code) != -1) {
        remapKey = code;
        uint32_t low = (uint32_t)code & 0xffu;
        if (low == 32 || low == 13) {
            // The captured key must not also confirm the controls screen.
            menuKeys.confirmPressed = 0;
            menuKeys.confirmPrev = 1;
            menuKeys.confirmEdge = 0;
        }
    }
}

// The keyboard frame's move direction from the held keys: right beats
// left, up beats down.
static void input_KeyboardMove()
{
    InputFrame *k = kbControls;
    k->moveX = kbRightHeld ? 1 : (kbLeftHeld ? -1 : 0);
    k->moveXAxis = (float)k->moveX;
    k->moveY = kbUpHeld ? -1 : (kbDownHeld ? 1 : 0);
    k->moveYAxis = (float)k->moveY;
}

static void input_Repeat(int32_t *pressed, int32_t *prev, int32_t *repeat)
{
    *prev = *pressed;
    if (*pressed) {
        *repeat += 1;
        if (*repeat > REPEAT_FIRST) {
            *prev = 0;
            *repeat = REPEAT_AGAIN;
        }
    } else {
        *repeat = 0;
    }
}

static void input_DrainEvents()
{
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) input_TakeEvent(&ev);
    input_KeyboardMove();
}

void input_PollEvents()
{
    MenuKeys *m = &menuKeys;
    input_Repeat(&m->upPressed, &m->upPrev, &m->upRepeat);
    input_Repeat(&m->downPressed, &m->downPrev, &m->downRepeat);
    input_Repeat(&m->leftPressed, &m->leftPrev, &m->leftRepeat);
    input_Repeat(&m->rightPressed, &m->rightPrev, &m->rightRepeat);
    m->confirmPrev = m->confirmPressed;
    m->backPrev = m->backPressed;
    m->pausePrev = m->pausePressed;
    m->altPrev = m->altPressed;
    m->upPressed = m->downPressed = m->leftPressed = m->rightPressed = 0;
    m->confirmPressed = m->backPressed = m->pausePressed = m->altPressed = 0;
    replayStartedThisStep = 0;

    input_DrainEvents();

    prevControls = activeControls;
    activeControls = prevControls == &inputFrames[0] ? &inputFrames[1] : &inputFrames[0];
    memset(activeControls, 0, sizeof *activeControls);
}

// ---------------------------------------------------------------------------
// Sticks

int32_t input_StickSector(float x, float y)
{
    float turn = atan2f(y, x) / 6.2831855f;
    float s = turn * 256.0f;
    if (!(s > -128.0f)) return -128;
    if (s > 128.0f) return 128;
    return (int32_t)s;
}

void input_MoveSectorDir(int32_t s, int32_t *x, int32_t *y)
{
    // Uneven sectors: up is 49 wide, right and left 40, down 32.
    if (s < -112)      { *x = -1; *y = 0; }
    else if (s <= -89) { *x = -1; *y = -1; }
    else if (s <= -40) { *x = 0;  *y = -1; }
    else if (s <= -17) { *x = 1;  *y = -1; }
    else if (s <= 23)  { *x = 1;  *y = 0; }
    else if (s <= 47)  { *x = 1;  *y = 1; }
    else if (s <= 79)  { *x = 0;  *y = 1; }
    else if (s <= 104) { *x = -1; *y = 1; }
    else               { *x = -1; *y = 0; }
}

void input_CamSectorDir(int32_t s, int32_t *x, int32_t *y)
{
    // Eight equal sectors of 32 centred on the axes and the diagonals.
    if (s < -112)      { *x = -1; *y = 0; }
    else if (s <= -81) { *x = -1; *y = -1; }
    else if (s <= -49) { *x = 0;  *y = -1; }
    else if (s <= -17) { *x = 1;  *y = -1; }
    else if (s <= 15)  { *x = 1;  *y = 0; }
    else if (s <= 47)  { *x = 1;  *y = 1; }
    else if (s <= 79)  { *x = 0;  *y = 1; }
    else if (s <= 111) { *x = -1; *y = 1; }
    else               { *x = -1; *y = 0; }
}

void input_StickDir(float x, float y, float *radius, bool camera, int32_t *dx, int32_t *dy)
{
    float m = x * x + y * y;
    if (m > *radius * *radius) *radius = sqrtf(m);
    float dead = *radius * JOYSTICK_DEADZONE;
    *dx = 0;
    *dy = 0;
    if (!(m > dead * dead)) return;
    int32_t s = input_StickSector(x, y);
    if (camera) input_CamSectorDir(s, dx, dy);
    else input_MoveSectorDir(s, dx, dy);
}

static int32_t input_Threshold(float v)
{
    if (v > JOYSTICK_DEADZONE) return 1;
    if (v < -JOYSTICK_DEADZONE) return -1;
    return 0;
}

// One pad source (0 left stick, 1 d-pad or hat, 2 right stick) into a pair
// of directions and their analogue values.
static void input_SetSource(int32_t source, float x, float y, bool camera, int32_t *dx, int32_t *dy,
                            float *ax, float *ay)
{
    *ax = x;
    *ay = y;
    *dx = input_Threshold(x);
    *dy = input_Threshold(y);
    if (source == 0 || source == 2) input_StickDir(x, y, camera ? &camStickRadius : &stickRadius, camera, dx, dy);
}

// ---------------------------------------------------------------------------
// Pad polls

void pad_PollNone() {}

static float pad_ControllerAxis(SDL_GameControllerAxis axis)
{
    return (float)SDL_GameControllerGetAxis(gameController, axis) / 32767.0f;
}

static int32_t pad_ControllerButton(SDL_GameControllerButton b)
{
    return SDL_GameControllerGetButton(gameController, b) ? 1 : 0;
}

// A button setting (0..5 for A, B, X, Y and the shoulders); any other value
// is no button.
static int32_t pad_ControllerSetting(int32_t setting)
{
    if (setting < 0 || setting >= PAD_CONTROLLER_KEYS) return 0;
    return pad_ControllerButton(padButtons[setting]);
}

static void pad_ControllerSource(int32_t source, float *x, float *y)
{
    *x = 0.0f;
    *y = 0.0f;
    if (source == 0) {
        *x = pad_ControllerAxis(SDL_CONTROLLER_AXIS_LEFTX);
        *y = pad_ControllerAxis(SDL_CONTROLLER_AXIS_LEFTY);
    } else if (source == 2) {
        *x = pad_ControllerAxis(SDL_CONTROLLER_AXIS_RIGHTX);
        *y = pad_ControllerAxis(SDL_CONTROLLER_AXIS_RIGHTY);
    } else if (source == 1) {
        if (pad_ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) *x = -1.0f;
        else if (pad_ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) *x = 1.0f;
        if (pad_ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_UP)) *y = -1.0f;
        else if (pad_ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) *y = 1.0f;
    }
}

void pad_PollController()
{
    if (!gameController) return;
    SDL_GameControllerUpdate();
    InputFrame *f = activeControls;
    f->pause = pad_ControllerButton(SDL_CONTROLLER_BUTTON_START);
    float x, y;
    pad_ControllerSource(IN_GP_MOVE, &x, &y);
    input_SetSource(IN_GP_MOVE, x, y, false, &f->moveX, &f->moveY, &f->moveXAxis, &f->moveYAxis);
    pad_ControllerSource(IN_GP_CAM, &x, &y);
    input_SetSource(IN_GP_CAM, x, y, true, &f->camX, &f->camY, &f->camXAxis, &f->camYAxis);
    f->jump = pad_ControllerSetting(IN_GP_JUMP);
    f->attack = pad_ControllerSetting(IN_GP_ATTACK);

    menuKeys.confirmPressed |= pad_ControllerButton(SDL_CONTROLLER_BUTTON_A);
    menuKeys.altPressed |= pad_ControllerButton(SDL_CONTROLLER_BUTTON_Y);
    menuKeys.backPressed |= pad_ControllerButton(SDL_CONTROLLER_BUTTON_B);
    if (f->pause) menuKeys.pausePressed = 1;

    if (remapMode) {
        memcpy(padCapturePrev, padCapture, sizeof padCapture);
        memset(padCapture, 0, sizeof padCapture);
        for (int k = 0; k < PAD_CONTROLLER_KEYS; k++) {
            if (pad_ControllerButton(padButtons[k])) {
                padCapture[k] = 1;
                break;
            }
        }
        for (int k = 0; k < PAD_CONTROLLER_KEYS; k++) {
            if (padCapture[k] && !padCapturePrev[k]) {
                remapButton = k;
                break;
            }
        }
    } else {
        // The A press that opens a capture is not its binding: A must be
        // released and pressed again.
        memset(padCapture, 0, sizeof padCapture);
        memset(padCapturePrev, 0, sizeof padCapturePrev);
        padCapture[0] = padCapturePrev[0] = 1;
    }
    input_DrainEvents();
}

static int32_t pad_JoystickButton(int32_t b)
{
    if (b < 0 || b >= SDL_JoystickNumButtons(joystick)) return 0;
    return SDL_JoystickGetButton(joystick, b) ? 1 : 0;
}

static float pad_JoystickAxis(int32_t a)
{
    if (a < 0 || a >= SDL_JoystickNumAxes(joystick)) return 0.0f;
    return (float)SDL_JoystickGetAxis(joystick, a) / 32767.0f;
}

static void pad_JoystickSource(int32_t source, float *x, float *y)
{
    *x = 0.0f;
    *y = 0.0f;
    if (source == 0) {
        *x = pad_JoystickAxis(LEFT_STICK_X_AXIS);
        *y = pad_JoystickAxis(LEFT_STICK_Y_AXIS);
    } else if (source == 2) {
        *x = pad_JoystickAxis(RIGHT_STICK_X_AXIS);
        *y = pad_JoystickAxis(RIGHT_STICK_Y_AXIS);
    } else if (source == 1 && SDL_JoystickNumHats(joystick) > 0) {
        Uint8 hat = SDL_JoystickGetHat(joystick, 0);
        if (hat & SDL_HAT_LEFT) *x = -1.0f;
        else if (hat & SDL_HAT_RIGHT) *x = 1.0f;
        if (hat & SDL_HAT_UP) *y = -1.0f;
        else if (hat & SDL_HAT_DOWN) *y = 1.0f;
    }
}

void pad_PollJoystick()
{
    if (!joystick) return;
    SDL_JoystickUpdate();
    InputFrame *f = activeControls;
    f->pause = pad_JoystickButton(JOYSTICK_PAUSE_BUTTON);
    float x, y;
    pad_JoystickSource(IN_GP_MOVE, &x, &y);
    input_SetSource(IN_GP_MOVE, x, y, false, &f->moveX, &f->moveY, &f->moveXAxis, &f->moveYAxis);
    pad_JoystickSource(IN_GP_CAM, &x, &y);
    input_SetSource(IN_GP_CAM, x, y, true, &f->camX, &f->camY, &f->camXAxis, &f->camYAxis);
    f->jump = pad_JoystickButton(IN_GP_JUMP);
    f->attack = pad_JoystickButton(IN_GP_ATTACK);

    menuKeys.confirmPressed |= pad_JoystickButton(1);
    menuKeys.altPressed |= pad_JoystickButton(3);
    menuKeys.backPressed |= pad_JoystickButton(2);
    if (f->pause) menuKeys.pausePressed = 1;

    if (remapMode) {
        memcpy(padCapturePrev, padCapture, sizeof padCapture);
        memset(padCapture, 0, sizeof padCapture);
        for (int b = 0; b < PAD_CAPTURE_SLOTS; b++) padCapture[b] = pad_JoystickButton(b);
        for (int b = 0; b < PAD_CAPTURE_SLOTS; b++) {
            if (padCapture[b] && !padCapturePrev[b]) {
                remapButton = b;
                break;
            }
        }
    } else {
        // Button 1 confirms on a joystick; the press that opened the capture waits for a release.
        memset(padCapture, 0, sizeof padCapture);
        memset(padCapturePrev, 0, sizeof padCapturePrev);
        padCapture[1] = padCapturePrev[1] = 1;
    }
    input_DrainEvents();
}

// ---------------------------------------------------------------------------
// The per-step update

static void input_ClearControls(InputFrame *f)
{
    f->moveX = f->moveY = f->camX = f->camY = f->jump = f->attack = 0;
}

// Live play: the step's byte goes into the recording, and gameplay sees
// exactly what that byte says, so a replay of it sees the same. The byte
// cannot hold every camera direction with the other controls; dropping the
// camera here too keeps live play and playback alike. The respawn marker is
// written later over this step's byte when a respawn follows; in playback
// it reads, while the heroine is dead, as no controls and a confirm press,
// so a confirm at the death prompt is played live with no controls either,
// and a dead heroine's controls that would encode as the marker lose their
// camera directions instead.
static void input_RecordStep(int32_t respawned)
{
    InputFrame *a = activeControls;
    bool dead = girl && girl->health <= 0;
    if (dead && menuKeys.confirmPressed && !menuKeys.confirmPrev) input_ClearControls(a);
    uint8_t b = replay_EncodeStep(a);
    if (dead && b == REPLAY_MARKER) b = (uint8_t)(b % 36);
    replay_DecodeStep(b, a);
    if (!replayRaw) return;
    int32_t at = replayFrames & (REPLAY_RAW_SIZE - 1);
    replayRaw[at] = b;
    if (at + 1 > replayRawDirty) replayRawDirty = at + 1;
    if (respawned && at > 0) replayRaw[at - 1] = REPLAY_MARKER;
    replayFrames = (at + 1) & (REPLAY_RAW_SIZE - 1);
}

// Playback: the recorded byte replaces the live controls (the live pause
// button still works); the step after the last byte goes back to the front end.
static void input_PlayStep()
{
    InputFrame *a = activeControls;
    input_ClearControls(a);
    menuKeys.confirmPressed = 0;
    // The step in which F8 started the replay runs the front end's passes:
    // the first byte belongs to the first world step after it.
    if (replayStartedThisStep) return;
    uint8_t b = 0;
    if (replayRaw && replayPos >= 0 && replayPos < replayFrames && replayPos < REPLAY_RAW_SIZE)
        b = replayRaw[replayPos];
    if (b == REPLAY_MARKER && girl && girl->health <= 0) menuKeys.confirmPressed = 1;
    else replay_DecodeStep(b, a);
    if (replayPos >= replayFrames) gameState = GAME_STATE_FRONT_END;
    if (replayPos < REPLAY_RAW_SIZE) replayPos++;
}

void input_Update()
{
    int32_t respawned = level_DoPendingAction();

    InputFrame *a = activeControls;
    const InputFrame *k = kbControls;
    a->pause |= k->pause;
    a->moveX |= k->moveX;
    a->moveY |= k->moveY;
    a->camX |= k->camX;
    a->camY |= k->camY;
    a->jump |= k->jump;
    a->attack |= k->attack;
    if (a->moveXAxis == 0.0f) a->moveXAxis = k->moveXAxis;
    if (a->moveYAxis == 0.0f) a->moveYAxis = k->moveYAxis;
    if (a->camXAxis == 0.0f) a->camXAxis = k->camXAxis;
    if (a->camYAxis == 0.0f) a->camYAxis = k->camYAxis;

    MenuKeys *m = &menuKeys;
    if (a->moveY < 0) m->upPressed = 1;
    if (a->moveY > 0) m->downPressed = 1;
    if (a->moveX > 0) m->rightPressed = 1;
    if (a->moveX < 0) m->leftPressed = 1;

    if (gameState == GAME_STATE_LEVEL) input_RecordStep(respawned);
    else if (gameState == GAME_STATE_REPLAY) input_PlayStep();

    if ((gameState == GAME_STATE_LEVEL || gameState == GAME_STATE_REPLAY) && girl &&
        girl->action != GIRL_ACT_APPEAR && girl->action != GIRL_ACT_APPEAR_END) {
        levelTimer += 1;
        runTimer += 1;
    }

    a->moveXAxis = (float)a->moveX;
    a->moveYAxis = (float)a->moveY;
    a->camXAxis = (float)a->camX;
    a->camYAxis = (float)a->camY;

    // A lesson that drives the heroine holds the pause edge back.
    if (worldHooks.tutHold && *worldHooks.tutHold) m->pausePrev = m->pausePressed;

    m->confirmEdge = m->confirmPressed && !m->confirmPrev;
    m->altEdge = m->altPressed && !m->altPrev;
    m->backEdge = m->backPressed && !m->backPrev;
    m->pauseEdge = m->pausePressed && !m->pausePrev;
    m->leftEdge = m->leftPressed && !m->leftPrev;
    m->rightEdge = m->rightPressed && !m->rightPrev;
}
