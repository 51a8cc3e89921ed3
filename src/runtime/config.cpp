// config.cpp — placeholder until the settings module lands: the defaults.
#include "runtime/config.h"

int FIT_TO_SCREEN = 0, FULLSCREEN = 1, SCREEN_X = 1280, SCREEN_Y = 720, VSYNCH_FLAG = 1,
    SHADER_FLAG = 2, DRAW_PAPER_TEXTURE = 1, DO_RUMBLE = 1, SOUND_FLAG = 1, PARALLAX_FLAG = 1,
    MAX_TEXTURE_SIZE = 4096, RESTART_WARNING_FLAG = 1;
float SND_MUSIC_VOL = 1.0f, SND_SFX_VOL = 1.0f;
int IN_GP_MOVE = 0, IN_GP_CAM = 2, IN_GP_ATTACK = 1, IN_GP_JUMP = 0;
int IN_KB_M_UP = 1073741906, IN_KB_M_DN = 1073741905, IN_KB_M_LF = 1073741904, IN_KB_M_RT = 1073741903;
int IN_KB_ATTACK = 120, IN_KB_JUMP = 122;
int IN_KB_C_UP = 119, IN_KB_C_DN = 115, IN_KB_C_LF = 97, IN_KB_C_RT = 100;
float JOYSTICK_DEADZONE = 0.5f;
int LEFT_STICK_X_AXIS = 0, LEFT_STICK_Y_AXIS = 1, RIGHT_STICK_X_AXIS = 2, RIGHT_STICK_Y_AXIS = 3;
int JOYSTICK_PAUSE_BUTTON = 8, DEBUG_FLAG = 0, WAIT_TIME_DELAY = 62, FORCE_30FPS = 0, STANDALONE_FLAG = 0;
int debugOverlay = 0;
const char *configFilePath = "config.txt";
void config_Read() {}
void config_Write() {}
void config_Reset() {}
