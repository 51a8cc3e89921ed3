// input.h — keyboard, game controller and joystick turned into the controls
// of one logic step (InputFrame) and the menu keys (MenuKeys); the window
// and debug keys; key and button capture for the controls screen; and, once
// per step, the pending level action, the replay byte and the level timers.
// Each logic step calls input_PollEvents, padPoll, input_Update in turn.
#pragma once
#include <cstdint>

#include <SDL.h>

// The controls of one logic step. Directions are -1, 0, +1 (y +1 = down);
// each axis value is the analogue reading during the poll, and after
// input_Update the direction as a float.
struct InputFrame {
    int32_t pause;
    int32_t moveX;
    float   moveXAxis;
    int32_t moveY;
    float   moveYAxis;
    int32_t camX;
    float   camXAxis;
    int32_t camY;
    float   camYAxis;
    int32_t jump;
    int32_t attack;
};

// Menu keys: Pressed = down this step, Prev = down last step, Edge = newly
// down (menus test up and down as Pressed and not Prev), Repeat = steps held.
struct MenuKeys {
    int32_t upPressed, upPrev, upRepeat;
    int32_t downPressed, downPrev, downRepeat;
    int32_t leftPressed, leftPrev, leftEdge, leftRepeat;
    int32_t rightPressed, rightPrev, rightEdge, rightRepeat;
    int32_t confirmPressed, confirmPrev, confirmEdge;   // Return, Space, controller A, joystick button 1
    int32_t backPressed, backPrev, backEdge;            // Escape, controller B, joystick button 2
    int32_t pausePressed, pausePrev, pauseEdge;         // Escape, the pad's pause button
    int32_t altPressed, altPrev, altEdge;               // Left Shift, controller Y, joystick button 3
};

enum PadKind {
    PAD_NONE       = 0,
    PAD_CONTROLLER = 1,   // an SDL game controller
    PAD_JOYSTICK   = 2,   // a plain SDL joystick
};

enum {
    PAD_CAPTURE_SLOTS = 18,   // buttons sampled while a binding is captured
    KEY_GLYPH_COUNT   = 256,
};

// Run state.
extern InputFrame *activeControls;   // this step's pad frame; after input_Update the merged controls
extern InputFrame *prevControls;     // the previous step's pad frame
extern InputFrame *kbControls;       // the keyboard frame; changes only on key events
extern MenuKeys menuKeys;
extern int32_t padKind;              // PadKind of the device opened at start-up
extern void (*padPoll)();            // pad_PollNone, pad_PollController or pad_PollJoystick
extern void (*rumbleUpdate)();       // the rumble output chosen at start-up; null while none
extern SDL_GameController *gameController;
extern SDL_Joystick *joystick;
extern SDL_Haptic *haptic;
extern float stickRadius;            // largest move-stick distance seen, 0.9 at start
extern float camStickRadius;         // largest camera-stick distance seen, 0.9 at start
extern int32_t remapMode;            // set by the controls screen while it waits for a binding
extern int32_t remapKey;             // key code captured, -1 for none yet
extern int32_t remapButton;          // pad button captured, -1 for none yet
extern int32_t levelTimer;           // steps played in this level (the level start zeroes it)
extern int32_t runTimer;             // steps since the story's first level started
extern const int32_t keyGlyph[KEY_GLYPH_COUNT];   // key picture by (key code & 0xff), -1 for none
// F8 replays the playback file only where this answers 1 (the level select
// with its cursor on the first entry); null until the front end installs it.
extern int32_t (*replayKeyAllowed)();

void input_Init();                      // buffers, frames, rumble presets, the pad device and padPoll
void input_PollEvents();                // auto-repeat, every pending event, the keyboard frame, the pad frame swap
void input_HandleEvent(const SDL_Event *ev);   // the window, menu and debug keys of one event
void input_Update();                    // level action, merge, replay record or playback, timers, edges
bool input_HapticOpen();                // a rumble device is open (haptic, or the controller's own rumble)
void input_Shutdown();                  // buffers, effect, haptic device, pad
void haptic_LogCaps();                  // debug listing of the haptic device's abilities

void pad_PollNone();
void pad_PollController();
void pad_PollJoystick();

int32_t input_KeyGlyph(int32_t keyCode);   // keyGlyph of any key code, -1 for none

// The stick rules (exposed for tests): the sector -128..128 of a stick
// position, and the direction of a sector on the move and camera sticks.
int32_t input_StickSector(float x, float y);
void    input_MoveSectorDir(int32_t s, int32_t *x, int32_t *y);
void    input_CamSectorDir(int32_t s, int32_t *x, int32_t *y);
// The 8-way direction of a stick position: grows *radius, then (0, 0)
// unless the distance is strictly beyond radius * JOYSTICK_DEADZONE.
void    input_StickDir(float x, float y, float *radius, bool camera, int32_t *dx, int32_t *dy);
