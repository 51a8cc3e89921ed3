/*
 * Checks how settings travel between global variables and a small text file, with the files kept
 * in temporary directories. Tests either put text on disk and read it into the globals, or set the
 * globals, write them out and compare the file's text; one test joins both into a round trip. The
 * settings, the file paths and the game state are shared by all tests, so the fixture sets them
 * before and restores them after each of its own. The last tests make the write fail or leave a
 * stale temporary file in its way.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "support/temp_dir.h"

namespace {

// The file a first start writes, as players and guides know it.
const char kDefaultFile[] =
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

// configFilePath and logFilePath are bare pointers into configPath and logPath. When a string is
// reassigned its pointer has to be fetched again with c_str(), and the strings must outlive the
// config calls made through them.
class ConfigTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string configPath, logPath;

    void SetUp() override
    {
        configPath = dir.path + "/config.txt";
        logPath = dir.path + "/errorLog.txt";
        configFilePath = configPath.c_str();
        logFilePath = logPath.c_str();
        config_Reset();
        debugOverlay = 0;
        gameState = GAME_STATE_FRONT_END;
    }
    void TearDown() override
    {
        config_Reset();
        debugOverlay = 0;
        gameState = GAME_STATE_FRONT_END;
        // The pointers go back to literals while the strings still exist. The fixture's members
        // are destroyed after TearDown, and whoever used the paths next would otherwise read freed
        // memory.
        configFilePath = "config.txt";
        logFilePath = "errorLog.txt";
    }
    // ASSERT_TRUE needs a function returning void and leaves only this helper: if the file cannot
    // be written the read is skipped, but the calling test goes on.
    void ReadText(const std::string &text)
    {
        ASSERT_TRUE(WriteFileText(configPath, text));
        config_Read();
    }
};

// Also covers settings that the default file does not mention: the stick axes, the pause button,
// DEBUG_FLAG and STANDALONE_FLAG. Their values have to come from the built-in defaults. The dead
// zone is 10 in the file and 0.5 here, a factor of 0.05.
void ExpectAllDefaults()
{
    EXPECT_EQ(FIT_TO_SCREEN, 0);
    EXPECT_EQ(FULLSCREEN, 1);
    EXPECT_EQ(SCREEN_X, 1280);
    EXPECT_EQ(SCREEN_Y, 720);
    EXPECT_EQ(VSYNCH_FLAG, 1);
    EXPECT_EQ(SHADER_FLAG, 2);
    EXPECT_EQ(DRAW_PAPER_TEXTURE, 1);
    EXPECT_EQ(DO_RUMBLE, 1);
    EXPECT_EQ(SOUND_FLAG, 1);
    EXPECT_EQ(PARALLAX_FLAG, 1);
    EXPECT_EQ(MAX_TEXTURE_SIZE, 4096);
    EXPECT_EQ(RESTART_WARNING_FLAG, 1);
    EXPECT_EQ(SND_MUSIC_VOL, 1.0f);
    EXPECT_EQ(SND_SFX_VOL, 1.0f);
    EXPECT_EQ(IN_GP_MOVE, 0);
    EXPECT_EQ(IN_GP_CAM, 2);
    EXPECT_EQ(IN_GP_ATTACK, 1);
    EXPECT_EQ(IN_GP_JUMP, 0);
    EXPECT_EQ(IN_KB_M_UP, 1073741906);
    EXPECT_EQ(IN_KB_M_DN, 1073741905);
    EXPECT_EQ(IN_KB_M_LF, 1073741904);
    EXPECT_EQ(IN_KB_M_RT, 1073741903);
    EXPECT_EQ(IN_KB_ATTACK, 120);
    EXPECT_EQ(IN_KB_JUMP, 122);
    EXPECT_EQ(IN_KB_C_UP, 119);
    EXPECT_EQ(IN_KB_C_DN, 115);
    EXPECT_EQ(IN_KB_C_LF, 97);
    EXPECT_EQ(IN_KB_C_RT, 100);
    EXPECT_EQ(JOYSTICK_DEADZONE, 0.5f);
    EXPECT_EQ(LEFT_STICK_X_AXIS, 0);
    EXPECT_EQ(LEFT_STICK_Y_AXIS, 1);
    EXPECT_EQ(RIGHT_STICK_X_AXIS, 2);
    EXPECT_EQ(RIGHT_STICK_Y_AXIS, 3);
    EXPECT_EQ(JOYSTICK_PAUSE_BUTTON, 8);
    EXPECT_EQ(DEBUG_FLAG, 0);
    EXPECT_EQ(WAIT_TIME_DELAY, 62);
    EXPECT_EQ(FORCE_30FPS, 0);
    EXPECT_EQ(STANDALONE_FLAG, 0);
}

TEST_F(ConfigTest, MissingFileIsReplacedByTheDefaultFileByteForByte)
{
    // One read of a missing file does two jobs: it writes the default file and leaves the defaults
    // in memory. No temporary file and no error log may remain, so a first start does not count as
    // a failure.
    config_Read();
    EXPECT_EQ(ReadFileText(configPath), kDefaultFile);
    ExpectAllDefaults();
    EXPECT_FALSE(FileExists(configPath + ".tmp"));
    EXPECT_FALSE(FileExists(logPath));
}

TEST_F(ConfigTest, DefaultFileReadsBackAsTheDefaults)
{
    // SetUp has already put the defaults in place, so four settings are spoiled first; for these,
    // only values really taken from the file can pass the check.
    SCREEN_X = 1;
    SND_MUSIC_VOL = 0.0f;
    JOYSTICK_DEADZONE = 0.0f;
    WAIT_TIME_DELAY = 1;
    ReadText(kDefaultFile);
    ExpectAllDefaults();
}

TEST_F(ConfigTest, ExistingButUnreadableFileIsNotOverwritten)
{
    // A directory in place of the file cannot be read as one; it must not be
    // replaced by the default file, and the defaults stay.
    ASSERT_EQ(mkdir(configPath.c_str(), 0755), 0);
    config_Read();
    ExpectAllDefaults();
    struct stat st;
    ASSERT_EQ(stat(configPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// Each row sets exactly one of the two pointers, and the check picks the type by it. expected is a
// double because that holds an int or a float without loss, so casting back gives the same value.
struct ReaderCase {
    const char *name;
    // A std::string and not a C string, so that a row can hold a NUL. That row passes its length
    // of 17 itself (8 for SCREEN_X, the NUL, the Z, six for " = 800" and the line break), as the
    // plain constructor would stop at the NUL.
    std::string text;
    int *intSetting;       // the setting checked (one of the two)
    float *floatSetting;
    double expected;
    int debugBefore;       // DEBUG_FLAG before the read
};

TEST_F(ConfigTest, ReaderRules)
{
    const std::string longWord(10000, 'A');
    // A bad switch value falls back by key: SHADER_FLAG or FULLSCREEN to 0, SOUND_FLAG or
    // DRAW_PAPER_TEXTURE to 1. Volumes are clamped to 0 to 1 and pacing to 0 to 288, while a value
    // that cannot be parsed, NaN included, leaves the setting alone. A line is read as key, sign
    // word and value, and reading starts afresh at each line break, so "SCREEN_X =" does not
    // swallow the SCREEN_Y below it. A dead zone of 3 becomes 3 * 0.05 = 0.15.
    const ReaderCase cases[] = {
        { "shader 7 gives 0",           "SHADER_FLAG = 7\n",          &SHADER_FLAG, nullptr, 0, 0 },
        { "shader 1 kept",              "SHADER_FLAG = 1\n",          &SHADER_FLAG, nullptr, 1, 0 },
        { "fit 5 gives 0",              "FIT_TO_SCREEN = 5\n",        &FIT_TO_SCREEN, nullptr, 0, 0 },
        { "fit 2 kept",                 "FIT_TO_SCREEN = 2\n",        &FIT_TO_SCREEN, nullptr, 2, 0 },
        { "fit 1 kept",                 "FIT_TO_SCREEN = 1\n",        &FIT_TO_SCREEN, nullptr, 1, 0 },
        { "fullscreen 2 gives 0",       "FULLSCREEN = 2\n",           &FULLSCREEN, nullptr, 0, 0 },
        { "vsync 5 gives 0",            "VSYNCH_FLAG = 5\n",          &VSYNCH_FLAG, nullptr, 0, 0 },
        { "rumble -1 gives 0",          "DO_RUMBLE = -1\n",           &DO_RUMBLE, nullptr, 0, 0 },
        { "30fps 1 kept",               "FORCE_30FPS = 1\n",          &FORCE_30FPS, nullptr, 1, 0 },
        { "30fps 3 gives 0",            "FORCE_30FPS = 3\n",          &FORCE_30FPS, nullptr, 0, 0 },
        { "standalone 1 kept",          "STANDALONE_FLAG = 1\n",      &STANDALONE_FLAG, nullptr, 1, 0 },
        { "standalone 7 gives 0",       "STANDALONE_FLAG = 7\n",      &STANDALONE_FLAG, nullptr, 0, 0 },
        { "sound 5 gives 1",            "SOUND_FLAG = 5\n",           &SOUND_FLAG, nullptr, 1, 0 },
        { "sound 0 gives 0",            "SOUND_FLAG = 0\n",           &SOUND_FLAG, nullptr, 0, 0 },
        { "paper -3 gives 1",           "DRAW_PAPER_TEXTURE = -3\n",  &DRAW_PAPER_TEXTURE, nullptr, 1, 0 },
        { "parallax 0 gives 0",         "PARALLAX_FLAG = 0\n",        &PARALLAX_FLAG, nullptr, 0, 0 },
        { "restart warning 9 gives 1",  "RESTART_WARNING_FLAG = 9\n", &RESTART_WARNING_FLAG, nullptr, 1, 0 },
        { "screen size as read",        "SCREEN_X = -5\n",            &SCREEN_X, nullptr, -5, 0 },
        { "texture size as read",       "MAX_TEXTURE_SIZE = 0\n",     &MAX_TEXTURE_SIZE, nullptr, 0, 0 },
        { "key code as read",           "IN_KB_JUMP = 32\n",          &IN_KB_JUMP, nullptr, 32, 0 },
        { "optional axis read",         "LEFT_STICK_X_AXIS = 4\n",    &LEFT_STICK_X_AXIS, nullptr, 4, 0 },
        { "pacing 70 kept",             "WAIT_TIME_DELAY = 70\n",     &WAIT_TIME_DELAY, nullptr, 70, 0 },
        { "pacing 0 kept",              "WAIT_TIME_DELAY = 0\n",      &WAIT_TIME_DELAY, nullptr, 0, 0 },
        { "pacing 288 kept",            "WAIT_TIME_DELAY = 288\n",    &WAIT_TIME_DELAY, nullptr, 288, 0 },
        { "pacing -60000 clamps to 0",  "WAIT_TIME_DELAY = -60000\n", &WAIT_TIME_DELAY, nullptr, 0, 0 },
        { "pacing 2^31-1 clamps to 288", "WAIT_TIME_DELAY = 2147483647\n", &WAIT_TIME_DELAY, nullptr, 288, 0 },
        { "music 1.7 clamps to 1",      "SND_MUSIC_VOL = 1.7\n",      nullptr, &SND_MUSIC_VOL, 1.0f, 0 },
        { "music -0.3 clamps to 0",     "SND_MUSIC_VOL = -0.3\n",     nullptr, &SND_MUSIC_VOL, 0.0f, 0 },
        { "sfx 0.25 kept",              "SND_SFX_VOL = 0.25\n",       nullptr, &SND_SFX_VOL, 0.25f, 0 },
        { "volume NaN keeps setting",   "SND_SFX_VOL = nan\n",        nullptr, &SND_SFX_VOL, 1.0f, 0 },
        { "deadzone 10 gives 0.5",      "JOYSTICK_DEADZONE = 10\n",   nullptr, &JOYSTICK_DEADZONE, 0.5f, 0 },
        { "deadzone 3 gives 0.15",      "JOYSTICK_DEADZONE = 3\n",    nullptr, &JOYSTICK_DEADZONE, 0.15f, 0 },
        { "debug 1 sets the flag",      "DEBUG_FLAG = 1\n",           &DEBUG_FLAG, nullptr, 1, 0 },
        { "debug 0 leaves it set",      "DEBUG_FLAG = 0\n",           &DEBUG_FLAG, nullptr, 1, 1 },
        { "debug 2 leaves it clear",    "DEBUG_FLAG = 2\n",           &DEBUG_FLAG, nullptr, 0, 0 },
        { "debug 1 clears the overlay", "DEBUG_FLAG = 1\n",           &debugOverlay, nullptr, 0, 0 },
        { "unknown key is dropped",     "NOT_A_KEY = 5\nSCREEN_X = 800\n", &SCREEN_X, nullptr, 800, 0 },
        { "keys are case-sensitive",    "screen_x = 800\n",           &SCREEN_X, nullptr, 1280, 0 },
        { "keys match in full",         "SCREEN_XX = 800\nSCREEN = 800\n", &SCREEN_X, nullptr, 1280, 0 },
        { "sign word not examined",     "SCREEN_X : 800\n",           &SCREEN_X, nullptr, 800, 0 },
        { "later line wins",            "SCREEN_X = 800\nSCREEN_X = 640\n", &SCREEN_X, nullptr, 640, 0 },
        { "bad value keeps setting",    "SCREEN_X = 800\nSCREEN_X = wide\n", &SCREEN_X, nullptr, 800, 0 },
        { "bad value resyncs",          "SCREEN_X = wide\nSCREEN_Y = 600\n", &SCREEN_Y, nullptr, 600, 0 },
        { "fraction is no whole number", "SCREEN_X = 1.5\n",          &SCREEN_X, nullptr, 1280, 0 },
        { "int overflow keeps setting", "SCREEN_X = 99999999999\n",   &SCREEN_X, nullptr, 1280, 0 },
        { "missing value skipped",      "SCREEN_X =\nSCREEN_Y = 600\n", &SCREEN_X, nullptr, 1280, 0 },
        { "missing value resyncs",      "SCREEN_X =\nSCREEN_Y = 600\n", &SCREEN_Y, nullptr, 600, 0 },
        { "trailing word ignored",      "SCREEN_X = 800 wide\nSCREEN_Y = 600\n", &SCREEN_X, nullptr, 800, 0 },
        { "trailing word resyncs",      "SCREEN_X = 800 wide\nSCREEN_Y = 600\n", &SCREEN_Y, nullptr, 600, 0 },
        { "blank lines and indents",    "\n\n   SCREEN_X \t=  800  \n\n", &SCREEN_X, nullptr, 800, 0 },
        { "CRLF line ends",             "SCREEN_X = 800\r\nSCREEN_Y = 600\r\n", &SCREEN_Y, nullptr, 600, 0 },
        { "no final line break",        "FORCE_30FPS = 1",            &FORCE_30FPS, nullptr, 1, 0 },
        { "NUL inside a key",           std::string("SCREEN_X\0Z = 800\n", 17), &SCREEN_X, nullptr, 1280, 0 },
        { "10000-char key skipped",     longWord + " = 5\nSCREEN_X = 800\n", &SCREEN_X, nullptr, 800, 0 },
        { "10000-char key with a key's prefix", "SCREEN_X" + longWord + " = 5\n", &SCREEN_X, nullptr, 1280, 0 },
        { "10000-char value skipped",   "SCREEN_X = " + std::string(10000, '7') + "\nSCREEN_Y = 600\n", &SCREEN_X, nullptr, 1280, 0 },
        { "10000-char value resyncs",   "SCREEN_X = " + std::string(10000, '7') + "\nSCREEN_Y = 600\n", &SCREEN_Y, nullptr, 600, 0 },
        { "10000-char sign word",       "SCREEN_X " + longWord + " 800\n", &SCREEN_X, nullptr, 800, 0 },
    };
    for (const ReaderCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in every row because a read leaves settings it does not find as they are:
        // SCREEN_X 640 from one row would still be there when a later row expects 1280.
        config_Reset();
        DEBUG_FLAG = c.debugBefore;
        debugOverlay = 1;
        ReadText(c.text);
        if (c.intSetting) EXPECT_EQ(*c.intSetting, (int)c.expected);
        else EXPECT_EQ(*c.floatSetting, (float)c.expected);
    }
}

TEST_F(ConfigTest, DebugFlagListsTheSettingsInTheLog)
{
    ReadText("DEBUG_FLAG = 1\nSCREEN_X = 800\nSND_SFX_VOL = 0.5\nSTANDALONE_FLAG = 1\n");
    std::string log = ReadFileText(logPath);
    const std::string head = "\n\n\nCurrent Time:  ";
    ASSERT_EQ(log.compare(0, head.size(), head), 0) << log;
    // The asctime form: "Www Mmm dd hh:mm:ss yyyy\n", then the line break of the log line.
    size_t timeEnd = log.find("\n\n", head.size());
    ASSERT_NE(timeEnd, std::string::npos);
    EXPECT_EQ(timeEnd - head.size(), 24u);
    // The remainder has to match in full, order included. DEBUG_FLAG itself is not listed, nor is
    // STANDALONE_FLAG, although the file set it to 1.
    EXPECT_EQ(log.substr(timeEnd + 2),
              "FIT_TO_SCREEN:  0\nFULLSCREEN:  1\nSCREEN_X:  800\nSCREEN_Y:  720\nVSYNCH_FLAG:  1\n"
              "SHADER_FLAG:  2\nDRAW_PAPER_TEXTURE:  1\nDO_RUMBLE:  1\nSOUND_FLAG:  1\nPARALLAX_FLAG:  1\n"
              "MAX_TEXTURE_SIZE:  4096\nRESTART_WARNING_FLAG:  1\nSND_MUSIC_VOL:  1.000000\n"
              "SND_SFX_VOL:  0.500000\nIN_GP_MOVE:  0\nIN_GP_CAM:  2\nIN_GP_ATTACK:  1\nIN_GP_JUMP:  0\n"
              "IN_KB_M_UP:  1073741906\nIN_KB_M_DN:  1073741905\nIN_KB_M_LF:  1073741904\n"
              "IN_KB_M_RT:  1073741903\nIN_KB_ATTACK:  120\nIN_KB_JUMP:  122\nIN_KB_C_UP:  119\n"
              "IN_KB_C_DN:  115\nIN_KB_C_LF:  97\nIN_KB_C_RT:  100\nJOYSTICK_DEADZONE:  0.500000\n"
              "LEFT_STICK_X_AXIS:  0\nLEFT_STICK_Y_AXIS:  1\nRIGHT_STICK_X_AXIS:  2\nRIGHT_STICK_Y_AXIS:  3\n"
              "JOYSTICK_PAUSE_BUTTON:  8\nWAIT_TIME_DELAY:  62\nFORCE_30FPS:  0\n");
}

TEST_F(ConfigTest, WriteOfDefaultsHasNoOptionalLines)
{
    config_Write();
    std::string expected = kDefaultFile;
    // The first-start file has 1.0 for the volumes while a save prints six decimals; these two
    // lines are the only difference. 20 and 18 are the lengths of the replaced lines, line break
    // included.
    expected.replace(expected.find("SND_MUSIC_VOL = 1.0\n"), 20, "SND_MUSIC_VOL = 1.000000\n");
    expected.replace(expected.find("SND_SFX_VOL = 1.0\n"), 18, "SND_SFX_VOL = 1.000000\n");
    EXPECT_EQ(ReadFileText(configPath), expected);
    EXPECT_FALSE(FileExists(configPath + ".tmp"));
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
}

TEST_F(ConfigTest, WriteAddsOptionalLinesInTableOrderAndNeverStandalone)
{
    // An optional line appears once its value leaves the default: axis 5 instead of 3 is written,
    // the left stick at its default is not. The search text spans the neighbouring lines, so it
    // also fixes the place between dead zone and pacing. STANDALONE_FLAG is left out even at 1.
    RIGHT_STICK_Y_AXIS = 5;
    DEBUG_FLAG = 1;
    STANDALONE_FLAG = 1;
    config_Write();
    std::string text = ReadFileText(configPath);
    EXPECT_NE(text.find("JOYSTICK_DEADZONE = 10\nRIGHT_STICK_Y_AXIS = 5\nDEBUG_FLAG = 1\nWAIT_TIME_DELAY = 62\n"),
              std::string::npos) << text;
    EXPECT_EQ(text.find("LEFT_STICK_X_AXIS"), std::string::npos);
    EXPECT_EQ(text.find("STANDALONE_FLAG"), std::string::npos);
}

TEST_F(ConfigTest, WriteThenReadGivesBackEverySetting)
{
    // Each value here differs from its default, so after the reset below a setting that was not
    // written or not read back would show up as its default.
    FIT_TO_SCREEN = 2; FULLSCREEN = 0; SCREEN_X = 1920; SCREEN_Y = 1080; VSYNCH_FLAG = 0;
    SHADER_FLAG = 1; DRAW_PAPER_TEXTURE = 0; DO_RUMBLE = 0; SOUND_FLAG = 0; PARALLAX_FLAG = 0;
    MAX_TEXTURE_SIZE = 2048; RESTART_WARNING_FLAG = 0; SND_MUSIC_VOL = 0.3f; SND_SFX_VOL = 0.75f;
    IN_GP_MOVE = 1; IN_GP_CAM = 0; IN_GP_ATTACK = 2; IN_GP_JUMP = 3;
    IN_KB_M_UP = 119; IN_KB_M_DN = 115; IN_KB_M_LF = 97; IN_KB_M_RT = 100; IN_KB_ATTACK = 107; IN_KB_JUMP = 32;
    IN_KB_C_UP = 105; IN_KB_C_DN = 107; IN_KB_C_LF = 106; IN_KB_C_RT = 108;
    JOYSTICK_DEADZONE = 0.15f;
    LEFT_STICK_X_AXIS = 3; LEFT_STICK_Y_AXIS = 4; RIGHT_STICK_X_AXIS = 0; RIGHT_STICK_Y_AXIS = 5;
    JOYSTICK_PAUSE_BUTTON = 9; DEBUG_FLAG = 1; WAIT_TIME_DELAY = 70; FORCE_30FPS = 1;
    config_Write();
    std::string text = ReadFileText(configPath);
    // The dead zone is stored in steps of 0.05, so 0.15 is written as 3 and read back as the same
    // float. The volumes can be compared exactly further down because 0.3 and 0.75 fit into six
    // decimals; a value with more digits could come back changed.
    EXPECT_NE(text.find("JOYSTICK_DEADZONE = 3\n"), std::string::npos);
    EXPECT_NE(text.find("SND_MUSIC_VOL = 0.300000\n"), std::string::npos);

    config_Reset();
    config_Read();
    EXPECT_EQ(FIT_TO_SCREEN, 2); EXPECT_EQ(FULLSCREEN, 0); EXPECT_EQ(SCREEN_X, 1920); EXPECT_EQ(SCREEN_Y, 1080);
    EXPECT_EQ(VSYNCH_FLAG, 0); EXPECT_EQ(SHADER_FLAG, 1); EXPECT_EQ(DRAW_PAPER_TEXTURE, 0); EXPECT_EQ(DO_RUMBLE, 0);
    EXPECT_EQ(SOUND_FLAG, 0); EXPECT_EQ(PARALLAX_FLAG, 0); EXPECT_EQ(MAX_TEXTURE_SIZE, 2048);
    EXPECT_EQ(RESTART_WARNING_FLAG, 0); EXPECT_EQ(SND_MUSIC_VOL, 0.3f); EXPECT_EQ(SND_SFX_VOL, 0.75f);
    EXPECT_EQ(IN_GP_MOVE, 1); EXPECT_EQ(IN_GP_CAM, 0); EXPECT_EQ(IN_GP_ATTACK, 2); EXPECT_EQ(IN_GP_JUMP, 3);
    EXPECT_EQ(IN_KB_M_UP, 119); EXPECT_EQ(IN_KB_M_DN, 115); EXPECT_EQ(IN_KB_M_LF, 97); EXPECT_EQ(IN_KB_M_RT, 100);
    EXPECT_EQ(IN_KB_ATTACK, 107); EXPECT_EQ(IN_KB_JUMP, 32);
    EXPECT_EQ(IN_KB_C_UP, 105); EXPECT_EQ(IN_KB_C_DN, 107); EXPECT_EQ(IN_KB_C_LF, 106); EXPECT_EQ(IN_KB_C_RT, 108);
    EXPECT_EQ(JOYSTICK_DEADZONE, 0.15f);
    EXPECT_EQ(LEFT_STICK_X_AXIS, 3); EXPECT_EQ(LEFT_STICK_Y_AXIS, 4);
    EXPECT_EQ(RIGHT_STICK_X_AXIS, 0); EXPECT_EQ(RIGHT_STICK_Y_AXIS, 5);
    EXPECT_EQ(JOYSTICK_PAUSE_BUTTON, 9); EXPECT_EQ(DEBUG_FLAG, 1); EXPECT_EQ(WAIT_TIME_DELAY, 70);
    EXPECT_EQ(FORCE_30FPS, 1);
    EXPECT_EQ(STANDALONE_FLAG, 0);   // never written, so never read back
}

TEST_F(ConfigTest, PacingBudgetOutsideItsRangeIsWrittenClamped)
{
    const struct { int value; const char *line; } cases[] = {
        { -60000, "WAIT_TIME_DELAY = 0\n" },
        { 289, "WAIT_TIME_DELAY = 288\n" },
        { 2147483647, "WAIT_TIME_DELAY = 288\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // The global takes any int, so the limit has to hold on writing as well: 289 goes out as
        // 288 and -60000 as 0. Each write replaces the file, so the text searched is this row's.
        WAIT_TIME_DELAY = c.value;
        config_Write();
        EXPECT_NE(ReadFileText(configPath).find(c.line), std::string::npos) << ReadFileText(configPath);
    }
}

TEST_F(ConfigTest, FileWithoutOptionalKeyStaysWithoutItAfterASave)
{
    // LEFT_STICK_Y_AXIS stands in the file, but 1 is its default, so the save drops the line: the
    // value decides, not whether the key was there before.
    ReadText("LEFT_STICK_Y_AXIS = 1\nSCREEN_X = 800\n");
    EXPECT_EQ(LEFT_STICK_X_AXIS, 0);
    config_Write();
    std::string text = ReadFileText(configPath);
    EXPECT_EQ(text.find("LEFT_STICK_X_AXIS"), std::string::npos);
    EXPECT_EQ(text.find("LEFT_STICK_Y_AXIS"), std::string::npos);
    EXPECT_NE(text.find("SCREEN_X = 800\n"), std::string::npos);
}

TEST_F(ConfigTest, FailedWriteIsFatalAndLeavesTheOldFileWhole)
{
    // block prepares the failure and returns whether that worked. As a plain function pointer it
    // takes only lambdas without captures, hence the temporary path as an argument.
    struct FailCase {
        const char *name;
        bool (*block)(const std::string &tmpPath);
    };
    const FailCase cases[] = {
        // The temporary file cannot be created.
        { "temp path is a directory", [](const std::string &tmp) { return mkdir(tmp.c_str(), 0755) == 0; } },
        // Created, but the disk fills after the first bytes.
        { "disk full part-way", [](const std::string &) {
              bytesWriteCall = [](int fd, const void *p, size_t n) -> ssize_t {
                  // Even calls write at most 10 bytes and odd calls fail with ENOSPC, so a save
                  // first gets a short write and then, when it tries the rest, a full disk. The
                  // counter is static because it has to survive from one call to the next.
                  static int calls = 0;
                  if (calls++ % 2 == 0) return write(fd, p, n < 10 ? n : 10);
                  errno = ENOSPC;
                  return -1;
              };
              return true;   // the half-written temporary file is removed again
          } },
    };
    const std::string old = "SCREEN_X = 640\nMY_OWN_NOTE = 1\n";
    for (const FailCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own directory, since the first one leaves a directory at the
        // temporary path. Assigning to the two strings may move their buffers, so both pointers
        // are taken again.
        TempDir caseDir;
        configPath = caseDir.path + "/config.txt";
        logPath = caseDir.path + "/errorLog.txt";
        configFilePath = configPath.c_str();
        logFilePath = logPath.c_str();
        gameState = GAME_STATE_FRONT_END;
        ASSERT_TRUE(WriteFileText(configPath, old));
        ASSERT_TRUE(c.block(configPath + ".tmp"));
        SCREEN_X = 800;
        config_Write();
        EXPECT_EQ(ReadFileText(configPath), old);
        EXPECT_EQ(ReadFileText(logPath), "Can't write to config.txt! ARGH!!!\n");
        EXPECT_EQ(gameState, quitState);
        // The real write comes back before the next case and the tests after it; the replacement
        // would go on failing every second call.
        bytesWriteCall = ::write;
    }
}

TEST_F(ConfigTest, WriteIntoMissingDirectoryIsFatal)
{
    std::string path = dir.path + "/no/such/dir/config.txt";
    configFilePath = path.c_str();
    config_Write();
    EXPECT_EQ(ReadFileText(logPath), "Can't write to config.txt! ARGH!!!\n");
    EXPECT_EQ(gameState, quitState);
}

}  // namespace

// A write killed between creating its temporary file and the rename leaves
// "config.txt.tmp" behind; the next write must neither trip over it nor
// follow a link put in its place.
TEST(ConfigWrite, StaleTemporaryFileIsReplacedNotFollowed)
{
    TempDir dir;
    std::string path = dir.path + "/config.txt";
    std::string tmp = path + ".tmp";
    std::string victim = dir.path + "/victim.txt";
    ASSERT_TRUE(WriteFileText(victim, "keep me"));
    // The link stands where the temporary file goes. If the write opened it as it is, the settings
    // would land in victim.txt; the unchanged "keep me" shows that a new file was made instead.
    ASSERT_EQ(symlink(victim.c_str(), tmp.c_str()), 0);
    config_Reset();
    configFilePath = path.c_str();
    config_Write();
    configFilePath = "config.txt";
    EXPECT_EQ(ReadFileText(victim), "keep me");
    EXPECT_FALSE(FileExists(tmp));
    EXPECT_NE(ReadFileText(path).find("WAIT_TIME_DELAY = 62"), std::string::npos) << ReadFileText(path);
}
