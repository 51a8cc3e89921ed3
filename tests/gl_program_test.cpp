// Starts the real program in a scratch working directory with the generated
// content, lets it run its frame loop, closes it with a quit request (SDL
// turns SIGTERM into SDL_QUIT) and checks that it shut down cleanly.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/temp_dir.h"

extern char **environ;

namespace {

struct RunResult {
    bool exited;
    int code;
    std::string log;
    std::string config;
};

// Runs the game in dir for about runMs milliseconds (at least 120 frames at
// 60 Hz), then asks it to quit. A program that does not end within 20 s
// after that is killed and reported as not exited.
RunResult RunGame(const std::string &dir, int runMs)
{
    RunResult r = { false, -1, "", "" };
    std::string exe = QG_GAME_EXE;
    char *argv[] = { (char *)exe.c_str(), nullptr };
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return r;

    int status = 0;
    bool done = false;
    for (int waited = 0; waited < runMs && !done; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        done = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!done) {
        kill(pid, SIGTERM);
        for (int waited = 0; waited < 20000 && !done; waited += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            done = waitpid(pid, &status, WNOHANG) == pid;
        }
    }
    if (!done) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
        r.exited = true;
        r.code = WEXITSTATUS(status);
    }
    r.log = ReadFileText(dir + "/errorLog.txt");
    r.config = ReadFileText(dir + "/config.txt");
    return r;
}

const char *kDefaultConfig =
    "FIT_TO_SCREEN = 0\nFULLSCREEN = 1\nSCREEN_X = 1280\nSCREEN_Y = 720\nVSYNCH_FLAG = 1\n"
    "SHADER_FLAG = 2\nDRAW_PAPER_TEXTURE = 1\nDO_RUMBLE = 1\nSOUND_FLAG = 1\nPARALLAX_FLAG = 1\n"
    "MAX_TEXTURE_SIZE = 4096\nRESTART_WARNING_FLAG = 1\nSND_MUSIC_VOL = 1.0\nSND_SFX_VOL = 1.0\n"
    "IN_GP_MOVE = 0\nIN_GP_CAM = 2\nIN_GP_ATTACK = 1\nIN_GP_JUMP = 0\nIN_KB_M_UP = 1073741906\n"
    "IN_KB_M_DN = 1073741905\nIN_KB_M_LF = 1073741904\nIN_KB_M_RT = 1073741903\nIN_KB_ATTACK = 120\n"
    "IN_KB_JUMP = 122\nIN_KB_C_UP = 119\nIN_KB_C_DN = 115\nIN_KB_C_LF = 97\nIN_KB_C_RT = 100\n"
    "JOYSTICK_DEADZONE = 10\nWAIT_TIME_DELAY = 62\nFORCE_30FPS = 0\n";

} // namespace

TEST(Program, RunsFramesAndQuitsCleanly)
{
    TempDir dir;
    ASSERT_TRUE(CopyTree(std::string(QG_CONTENT_DIR) + "/Content", dir.path + "/Content"));
    RunResult r = RunGame(dir.path, 3000);
    ASSERT_TRUE(r.exited) << "the program did not end on its own after the quit request";
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.config, kDefaultConfig);
    EXPECT_EQ(r.log.find("Unable"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("Can't"), std::string::npos) << r.log;
}

TEST(Program, MissingFlameSpriteIsFatalAndShutsDownCleanly)
{
    TempDir dir;
    ASSERT_TRUE(CopyTree(std::string(QG_CONTENT_DIR) + "/Content", dir.path + "/Content"));
    ASSERT_EQ(unlink((dir.path + "/Content/sp_flame.png").c_str()), 0);
    RunResult r = RunGame(dir.path, 10000);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.code, 1) << "a fatal start-up must not report success";
    // The image loader's own line, then the window module's.
    size_t first = r.log.find("Content/sp_flame.png");
    ASSERT_NE(first, std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Unable to IMG_Load(Content/sp_flame.png):"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("sp_checkpointring"), std::string::npos) << "start-up went on past the failure:\n" << r.log;
}
