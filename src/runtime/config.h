// config.h — the settings of config.txt. Each setting is a variable named
// like its key; the built-in default holds until config_Read runs (run state).
#pragma once

extern int   FIT_TO_SCREEN;          // 0 pixel-exact preset, 1 16:9 box, 2 stretch
extern int   FULLSCREEN;             // 1 full screen, 0 window
extern int   SCREEN_X;               // window width
extern int   SCREEN_Y;               // window height
extern int   VSYNCH_FLAG;            // 1 asks for a swap interval of 1
extern int   SHADER_FLAG;            // 0 no post-processing, 1 or 2 the shader program
extern int   DRAW_PAPER_TEXTURE;     // paper texture multiplied over the scene
extern int   DO_RUMBLE;              // rumble output on
extern int   SOUND_FLAG;             // 0: no audio runtime at all
extern int   PARALLAX_FLAG;          // 0: the simple parallax set
extern int   MAX_TEXTURE_SIZE;       // images are shrunk to fit it
extern int   RESTART_WARNING_FLAG;   // confirm restarts that lose a checkpoint
extern float SND_MUSIC_VOL;          // 0..1
extern float SND_SFX_VOL;            // 0..1
extern int   IN_GP_MOVE;             // 0 left stick, 1 d-pad or hat, 2 right stick
extern int   IN_GP_CAM;              // same codes
extern int   IN_GP_ATTACK;           // pad button of attack
extern int   IN_GP_JUMP;             // pad button of jump
extern int   IN_KB_M_UP, IN_KB_M_DN, IN_KB_M_LF, IN_KB_M_RT;   // SDL key codes of the move keys
extern int   IN_KB_ATTACK, IN_KB_JUMP;
extern int   IN_KB_C_UP, IN_KB_C_DN, IN_KB_C_LF, IN_KB_C_RT;   // camera keys
extern float JOYSTICK_DEADZONE;      // stick dead zone, a multiple of 0.05 (file holds the multiple)
extern int   LEFT_STICK_X_AXIS, LEFT_STICK_Y_AXIS;     // joystick axis numbers
extern int   RIGHT_STICK_X_AXIS, RIGHT_STICK_Y_AXIS;
extern int   JOYSTICK_PAUSE_BUTTON;
extern int   DEBUG_FLAG;             // diagnostics through log_Debug and the debug keys
extern int   WAIT_TIME_DELAY;        // frame pacing budget in sixths of a millisecond, 0..WAIT_TIME_DELAY_MAX
constexpr int WAIT_TIME_DELAY_MAX = 288;   // the top of the debug keys' range; the file is clamped to it too
extern int   FORCE_30FPS;            // one extra logic step before every drawn frame
extern int   STANDALONE_FLAG;        // never talk to the Steam client; never written

extern int   debugOverlay;           // debug drawing toggled by a debug key; cleared when DEBUG_FLAG is read as 1

enum { CONFIG_FILE_MAX = 64 * 1024 };   // a larger config.txt is refused unread (the defaults stay)
extern const char *configFilePath;   // "config.txt" in the working directory; tests point it elsewhere

void config_Read();     // loads config.txt, writing the default file when it is missing
void config_Write();    // rewrites config.txt through a temporary file; a failure is fatal
void config_Reset();    // every setting back to its built-in default (tests and a fresh start)
