// config.cpp — config.txt: one "KEY = value" line per setting. The file is
// hand-editable, so the reader takes nothing on trust: words are read into
// fixed buffers, numbers must parse in full, and a line that does not make
// sense is dropped without disturbing the lines after it.
#include "runtime/config.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "runtime/bytes.h"
#include "runtime/log.h"

// Run state: the settings, holding their built-in defaults until config_Read.
int   FIT_TO_SCREEN = 0;
int   FULLSCREEN = 1;
int   SCREEN_X = 1280;
int   SCREEN_Y = 720;
int   VSYNCH_FLAG = 1;
int   SHADER_FLAG = 2;
int   DRAW_PAPER_TEXTURE = 1;
int   DO_RUMBLE = 1;
int   SOUND_FLAG = 1;
int   PARALLAX_FLAG = 1;
int   MAX_TEXTURE_SIZE = 4096;
int   RESTART_WARNING_FLAG = 1;
float SND_MUSIC_VOL = 1.0f;
float SND_SFX_VOL = 1.0f;
int   IN_GP_MOVE = 0;
int   IN_GP_CAM = 2;
int   IN_GP_ATTACK = 1;
int   IN_GP_JUMP = 0;
int   IN_KB_M_UP = 1073741906, IN_KB_M_DN = 1073741905, IN_KB_M_LF = 1073741904, IN_KB_M_RT = 1073741903;
int   IN_KB_ATTACK = 120, IN_KB_JUMP = 122;
int   IN_KB_C_UP = 119, IN_KB_C_DN = 115, IN_KB_C_LF = 97, IN_KB_C_RT = 100;
float JOYSTICK_DEADZONE = 0.5f;
int   LEFT_STICK_X_AXIS = 0, LEFT_STICK_Y_AXIS = 1;
int   RIGHT_STICK_X_AXIS = 2, RIGHT_STICK_Y_AXIS = 3;
int   JOYSTICK_PAUSE_BUTTON = 8;
int   DEBUG_FLAG = 0;
int   WAIT_TIME_DELAY = 62;
int   FORCE_30FPS = 0;
int   STANDALONE_FLAG = 0;

int debugOverlay = 0;

const char *configFilePath = "config.txt";

// How a value read from the file becomes the setting.
enum ConfigRule {
    RULE_AS_READ,      // taken as it is
    RULE_ONE_ELSE_0,   // 1 when the value is 1, else 0
    RULE_NONZERO,      // 1 when the value is not 0, else 0
    RULE_FIT,          // 1 and 2 kept, anything else 0
    RULE_SHADER,       // 1 and 2 kept, anything else 0
    RULE_VOLUME,       // float, clamped to 0..1
    RULE_DEADZONE,     // the file holds whole steps of 0.05
    RULE_DEBUG,        // only 1 counts: sets the flag and clears the overlay
    RULE_WAIT,         // clamped to 0..WAIT_TIME_DELAY_MAX: a negative budget would sleep for
                       // seconds each frame, a huge one overflow the pacing's sums
};

// When config_Write puts the line in the file.
enum ConfigWritten {
    WRITE_ALWAYS,
    WRITE_IF_CHANGED,  // only when the value differs from the default
    WRITE_NEVER,
};

struct ConfigEntry {
    const char   *key;
    int          *intValue;     // one of intValue and floatValue is set
    float        *floatValue;
    int           intDefault;
    float         floatDefault;
    ConfigRule    rule;
    ConfigWritten written;
    bool          dumped;       // listed in the debug dump
};

// The settings in file order (constant data).
static const ConfigEntry configEntries[] = {
    { "FIT_TO_SCREEN",         &FIT_TO_SCREEN,         nullptr, 0,    0, RULE_FIT,        WRITE_ALWAYS,     true  },
    { "FULLSCREEN",            &FULLSCREEN,            nullptr, 1,    0, RULE_ONE_ELSE_0, WRITE_ALWAYS,     true  },
    { "SCREEN_X",              &SCREEN_X,              nullptr, 1280, 0, RULE_AS_READ,    WRITE_ALWAYS,     true  },
    { "SCREEN_Y",              &SCREEN_Y,              nullptr, 720,  0, RULE_AS_READ,    WRITE_ALWAYS,     true  },
    { "VSYNCH_FLAG",           &VSYNCH_FLAG,           nullptr, 1,    0, RULE_ONE_ELSE_0, WRITE_ALWAYS,     true  },
    { "SHADER_FLAG",           &SHADER_FLAG,           nullptr, 2,    0, RULE_SHADER,     WRITE_ALWAYS,     true  },
    { "DRAW_PAPER_TEXTURE",    &DRAW_PAPER_TEXTURE,    nullptr, 1,    0, RULE_NONZERO,    WRITE_ALWAYS,     true  },
    { "DO_RUMBLE",             &DO_RUMBLE,             nullptr, 1,    0, RULE_ONE_ELSE_0, WRITE_ALWAYS,     true  },
    { "SOUND_FLAG",            &SOUND_FLAG,            nullptr, 1,    0, RULE_NONZERO,    WRITE_ALWAYS,     true  },
    { "PARALLAX_FLAG",         &PARALLAX_FLAG,         nullptr, 1,    0, RULE_NONZERO,    WRITE_ALWAYS,     true  },
    { "MAX_TEXTURE_SIZE",      &MAX_TEXTURE_SIZE,      nullptr, 4096, 0, RULE_AS_READ,    WRITE_ALWAYS,     true  },
    { "RESTART_WARNING_FLAG",  &RESTART_WARNING_FLAG,  nullptr, 1,    0, RULE_NONZERO,    WRITE_ALWAYS,     true  },
    { "SND_MUSIC_VOL",         nullptr, &SND_MUSIC_VOL,         0, 1.0f, RULE_VOLUME,     WRITE_ALWAYS,     true  },
    { "SND_SFX_VOL",           nullptr, &SND_SFX_VOL,           0, 1.0f, RULE_VOLUME,     WRITE_ALWAYS,     true  },
    { "IN_GP_MOVE",            &IN_GP_MOVE,            nullptr, 0,    0, RULE_AS_READ,    WRITE_ALWAYS,     true  },
    { "IN_GP_CAM",             &IN_GP_CAM,             nullptr, 2,    0, RULE_AS_READ,    WRITE_ALWAYS,     true  },
    { "IN_GP_ATTACK",          &IN_GP_ATTACK,          nullptr, 1,    0, RULE_AS_READ,    WRITE_ALWAYS,     true  },
    { "IN_GP_JUMP",            &IN_GP_JUMP,            nullptr, 0,    0, RULE_AS_READ,    WRITE_ALWAYS,     true  },
    { "IN_KB_M_UP",            &IN_KB_M_UP,            nullptr, 1073741906, 0, RULE_AS_READ, WRITE_ALWAYS,  true  },
    { "IN_KB_M_DN",            &IN_KB_M_DN,            nullptr, 1073741905, 0, RULE_AS_READ, WRITE_ALWAYS,  true  },
    { "IN_KB_M_LF",            &IN_KB_M_LF,            nullptr, 1073741904, 0, RULE_AS_READ, WRITE_ALWAYS,  true  },
    { "IN_KB_M_RT",            &IN_KB_M_RT,            nullptr, 1073741903, 0, RULE_AS_READ, WRITE_ALWAYS,  true  },
    { "IN_KB_ATTACK",          &IN_KB_ATTACK,          nullptr, 120,  0, RULE_AS_READ,    WRITE_ALWAYS,     true  },
    { "IN_KB_JUMP",            &IN_KB_JUMP,            nullptr, 122,  0, RULE_AS_READ,    WRITE_ALWAYS,     true  },
    { "IN_KB_C_UP",            &IN_KB_C_UP,            nullptr, 119,  0, RULE_AS_READ,    WRITE_ALWAYS,     true  },
    { "IN_KB_C_DN",            &IN_KB_C_DN,            nullptr, 115,  0, RULE_AS_READ,    WRITE_ALWAYS,     true  },
    { "IN_KB_C_LF",            &IN_KB_C_LF,            nullptr, 97,   0, RULE_AS_READ,    WRITE_ALWAYS,     true  },
    { "IN_KB_C_RT",            &IN_KB_C_RT,            nullptr, 100,  0, RULE_AS_READ,    WRITE_ALWAYS,     true  },
    { "JOYSTICK_DEADZONE",     nullptr, &JOYSTICK_DEADZONE,     0, 0.5f, RULE_DEADZONE,   WRITE_ALWAYS,     true  },
    { "LEFT_STICK_X_AXIS",     &LEFT_STICK_X_AXIS,     nullptr, 0,    0, RULE_AS_READ,    WRITE_IF_CHANGED, true  },
    { "LEFT_STICK_Y_AXIS",     &LEFT_STICK_Y_AXIS,     nullptr, 1,    0, RULE_AS_READ,    WRITE_IF_CHANGED, true  },
    { "RIGHT_STICK_X_AXIS",    &RIGHT_STICK_X_AXIS,    nullptr, 2,    0, RULE_AS_READ,    WRITE_IF_CHANGED, true  },
    { "RIGHT_STICK_Y_AXIS",    &RIGHT_STICK_Y_AXIS,    nullptr, 3,    0, RULE_AS_READ,    WRITE_IF_CHANGED, true  },
    { "JOYSTICK_PAUSE_BUTTON", &JOYSTICK_PAUSE_BUTTON, nullptr, 8,    0, RULE_AS_READ,    WRITE_IF_CHANGED, true  },
    { "DEBUG_FLAG",            &DEBUG_FLAG,            nullptr, 0,    0, RULE_DEBUG,      WRITE_IF_CHANGED, false },
    { "WAIT_TIME_DELAY",       &WAIT_TIME_DELAY,       nullptr, 62,   0, RULE_WAIT,       WRITE_ALWAYS,     true  },
    { "FORCE_30FPS",           &FORCE_30FPS,           nullptr, 0,    0, RULE_ONE_ELSE_0, WRITE_ALWAYS,     true  },
    { "STANDALONE_FLAG",       &STANDALONE_FLAG,       nullptr, 0,    0, RULE_ONE_ELSE_0, WRITE_NEVER,      false },
};
enum { CONFIG_ENTRY_COUNT = sizeof configEntries / sizeof configEntries[0] };
static_assert(CONFIG_ENTRY_COUNT == 38, "config.txt has 38 keys");

// What a missing config.txt is replaced with: the settings every player
// sees, without the optional ones.
static const char configDefaultText[] =
    "FIT_TO_SCREEN = 0\n"
    "FULLSCREEN = 1\n"
    "SCREEN_X = 1280\n"
    "SCREEN_Y = 720\n"
    "VSYNCH_FLAG = 1\n"
    "SHADER_FLAG = 2\n"
    "DRAW_PAPER_TEXTURE = 1\n"
    "DO_RUMBLE = 1\n"
    "SOUND_FLAG = 1\n"
    "PARALLAX_FLAG = 1\n"
    "MAX_TEXTURE_SIZE = 4096\n"
    "RESTART_WARNING_FLAG = 1\n"
    "SND_MUSIC_VOL = 1.0\n"
    "SND_SFX_VOL = 1.0\n"
    "IN_GP_MOVE = 0\n"
    "IN_GP_CAM = 2\n"
    "IN_GP_ATTACK = 1\n"
    "IN_GP_JUMP = 0\n"
    "IN_KB_M_UP = 1073741906\n"
    "IN_KB_M_DN = 1073741905\n"
    "IN_KB_M_LF = 1073741904\n"
    "IN_KB_M_RT = 1073741903\n"
    "IN_KB_ATTACK = 120\n"
    "IN_KB_JUMP = 122\n"
    "IN_KB_C_UP = 119\n"
    "IN_KB_C_DN = 115\n"
    "IN_KB_C_LF = 97\n"
    "IN_KB_C_RT = 100\n"
    "JOYSTICK_DEADZONE = 10\n"
    "WAIT_TIME_DELAY = 62\n"
    "FORCE_30FPS = 0\n";

// Longest word kept: every key fits with room to spare; anything longer is
// not a key or a number and is dropped whole.
enum { CONFIG_WORD_MAX = 64 };

// Longest file config_Write produces: 37 lines of a key and one number.
enum { CONFIG_TEXT_MAX = 4096 };

void config_Reset()
{
    for (int i = 0; i < CONFIG_ENTRY_COUNT; i++) {
        const ConfigEntry *e = &configEntries[i];
        if (e->intValue) *e->intValue = e->intDefault;
        else *e->floatValue = e->floatDefault;
    }
}

// Reads the next word of the current line into buf (at most CONFIG_WORD_MAX
// characters). Returns false at the end of the line or file, having consumed
// the line break. A longer word, or one holding a NUL byte, is consumed whole
// and reported through *bad.
static bool config_ReadWord(FILE *f, char *buf, bool *bad, bool *lineEnded)
{
    int c;
    do {
        c = fgetc(f);
        if (c == EOF || c == '\n') { *lineEnded = true; return false; }
    } while (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f');
    size_t len = 0;
    *bad = false;
    while (c != EOF && c != '\n' && c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f') {
        if (c == '\0' || len >= CONFIG_WORD_MAX) *bad = true;
        else buf[len++] = (char)c;
        c = fgetc(f);
    }
    buf[len] = '\0';
    if (c == EOF || c == '\n') *lineEnded = true;
    return true;
}

static void config_SkipLine(FILE *f)
{
    int c;
    do { c = fgetc(f); } while (c != EOF && c != '\n');
}

// A whole decimal integer in int32 range, as "%d" would read it.
static bool config_ParseInt(const char *word, int *out)
{
    char *end;
    errno = 0;
    long v = strtol(word, &end, 10);
    if (end == word || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    *out = (int)v;
    return true;
}

// A whole finite number, as "%f" would read it.
static bool config_ParseFloat(const char *word, float *out)
{
    char *end;
    errno = 0;
    float v = strtof(word, &end);
    if (end == word || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

static int config_ClampWait(int v) { return v < 0 ? 0 : (v > WAIT_TIME_DELAY_MAX ? WAIT_TIME_DELAY_MAX : v); }

static void config_Apply(const ConfigEntry *e, int iv, float fv)
{
    switch (e->rule) {
    case RULE_AS_READ:    *e->intValue = iv; break;
    case RULE_ONE_ELSE_0: *e->intValue = iv == 1 ? 1 : 0; break;
    case RULE_NONZERO:    *e->intValue = iv != 0 ? 1 : 0; break;
    case RULE_FIT:
    case RULE_SHADER:     *e->intValue = (iv == 1 || iv == 2) ? iv : 0; break;
    case RULE_VOLUME:     *e->floatValue = fv < 0.0f ? 0.0f : fv > 1.0f ? 1.0f : fv; break;
    case RULE_DEADZONE:   *e->floatValue = (float)(iv * 0.05); break;
    case RULE_DEBUG:
        if (iv == 1) { DEBUG_FLAG = 1; debugOverlay = 0; }
        break;
    case RULE_WAIT:       *e->intValue = config_ClampWait(iv); break;
    }
}

// One "KEY = value" line. Anything else on the line after the value is
// ignored, so a stray word never shifts the lines that follow.
static void config_ReadLine(FILE *f, bool *atEnd)
{
    char key[CONFIG_WORD_MAX + 1], sign[CONFIG_WORD_MAX + 1], value[CONFIG_WORD_MAX + 1];
    bool keyBad = false, signBad = false, valueBad = false, lineEnded = false;   // the sign is not examined
    *atEnd = false;
    if (!config_ReadWord(f, key, &keyBad, &lineEnded)) { *atEnd = feof(f) || ferror(f); return; }
    bool whole = !lineEnded && config_ReadWord(f, sign, &signBad, &lineEnded) &&
                 !lineEnded && config_ReadWord(f, value, &valueBad, &lineEnded);
    if (!lineEnded) config_SkipLine(f);
    *atEnd = feof(f) || ferror(f);   // a read error ends the file too
    if (!whole || keyBad || valueBad) return;   // no setting on this line

    const ConfigEntry *e = nullptr;
    for (int i = 0; i < CONFIG_ENTRY_COUNT; i++)
        if (strcmp(configEntries[i].key, key) == 0) { e = &configEntries[i]; break; }
    if (!e) return;   // an unknown key: its value is dropped

    int iv = 0;
    float fv = 0.0f;
    if (e->floatValue && e->rule == RULE_VOLUME) {
        if (!config_ParseFloat(value, &fv)) return;   // the key keeps its setting
    } else if (!config_ParseInt(value, &iv)) {
        return;
    }
    config_Apply(e, iv, fv);
}

// The settings as the debug log lists them, after every read.
static void config_DumpToLog()
{
    char text[64];
    time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) && strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local) > 0)
        log_Debug("\n\n\nCurrent Time: ", text);
    else
        log_Debug("\n\n\nCurrent Time: ", "\n");
    for (int i = 0; i < CONFIG_ENTRY_COUNT; i++) {
        const ConfigEntry *e = &configEntries[i];
        if (!e->dumped) continue;
        char label[CONFIG_WORD_MAX + 3];
        snprintf(label, sizeof label, "%s: ", e->key);
        if (e->intValue) snprintf(text, sizeof text, "%d", *e->intValue);
        else snprintf(text, sizeof text, "%f", (double)*e->floatValue);
        log_Debug(label, text);
    }
}

void config_Read()
{
    uint8_t *data = nullptr;
    size_t size = 0;
    if (!bytes_LoadFile(configFilePath, &data, &size, CONFIG_FILE_MAX)) {
        // Only a missing file is replaced; one that exists but cannot be
        // read, or is refused, is left alone, and the defaults stay.
        const char *why = bytes_LoadFailure();
        if (strcmp(why, "missing") == 0) bytes_SaveBuffer(configDefaultText, sizeof configDefaultText - 1, configFilePath);
        else log_Write("Settings file not read, defaults kept:", bytes_FailureDetail(configFilePath));
    } else {
        // The reader works on a stream; the file, already bounded, is one in memory.
        FILE *f = size > 0 ? fmemopen(data, size, "r") : nullptr;
        if (f) {
            bool atEnd = false;
            while (!atEnd) config_ReadLine(f, &atEnd);
            fclose(f);
        }
        bytes_FreeFile(data);
    }
    if (DEBUG_FLAG) config_DumpToLog();
}

// The whole file as config_Write puts it on disk; false when it would not
// fit the buffer.
static bool config_Format(char *text, size_t cap, size_t *size)
{
    size_t len = 0;
    for (int i = 0; i < CONFIG_ENTRY_COUNT; i++) {
        const ConfigEntry *e = &configEntries[i];
        if (e->written == WRITE_NEVER) continue;
        if (e->written == WRITE_IF_CHANGED && *e->intValue == e->intDefault) continue;
        int n;
        if (e->rule == RULE_DEADZONE) {
            // Whole 0.05 steps, rounded, so reading the file gives the setting back.
            double steps = round((double)*e->floatValue / 0.05);
            if (!(steps >= INT_MIN)) steps = INT_MIN;   // also NaN
            if (steps > INT_MAX) steps = INT_MAX;
            n = snprintf(text + len, cap - len, "%s = %d\n", e->key, (int)steps);
        } else if (e->floatValue) {
            n = snprintf(text + len, cap - len, "%s = %f\n", e->key, (double)*e->floatValue);
        } else if (e->rule == RULE_WAIT) {
            n = snprintf(text + len, cap - len, "%s = %d\n", e->key, config_ClampWait(*e->intValue));
        } else {
            n = snprintf(text + len, cap - len, "%s = %d\n", e->key, *e->intValue);
        }
        if (n < 0 || (size_t)n >= cap - len) return false;
        len += (size_t)n;
    }
    *size = len;
    return true;
}

void config_Write()
{
    // The old file is only replaced once the new one is complete on disk.
    char text[CONFIG_TEXT_MAX];
    size_t size = 0;
    if (!config_Format(text, sizeof text, &size) || !bytes_SaveBuffer(text, size, configFilePath))
        log_Fatal("Can't write to config.txt!", "ARGH!!!");
}
