// The size caps of the files the game reads whole: a file one byte over its
// cap (sparse, so it costs no disk) is refused with a line that says why,
// before anything the size of the file is allocated; a directory in place
// of a file is refused the same way.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include <SDL.h>

#include "graphics/image.h"
#include "platform/vidplay.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "support/temp_dir.h"

namespace {

long MaxRssKb()
{
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

bool MakeSparse(const std::string &path, off_t size)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = ftruncate(fileno(f), size) == 0;
    return fclose(f) == 0 && ok;
}

struct CapCase {
    const char *name;
    const char *file;            // in the scratch directory
    off_t capBytes;              // the largest size still read
    std::function<bool(const std::string &path)> load;   // true when the file was taken
    const char *line;            // what errorLog.txt must hold
};

} // namespace

TEST(LoaderCaps, FilesOverTheirCapAreRefusedUnread)
{
    TempDir dir;
    std::string log = dir.path + "/errorLog.txt";
    logFilePath = log.c_str();
    const CapCase cases[] = {
        { "PNG picture", "big.png", IMAGE_FILE_MAX,
          [](const std::string &p) {
              uint8_t *px = nullptr; int32_t w, h, uw, uh;
              bool ok = image_Load(p.c_str(), &px, &w, &h, &uw, &uh) == 0;
              free(px);
              return ok;
          },
          "refused: larger than 67108864 bytes" },
        { "JPEG picture", "big.jpg", IMAGE_FILE_MAX,
          [](const std::string &p) {
              uint8_t *px = nullptr; int32_t w, h, uw, uh;
              bool ok = image_Load(p.c_str(), &px, &w, &h, &uw, &uh) == 0;
              free(px);
              return ok;
          },
          "Unable to JPG file open(" },
        { "video", "big.bik", VID_FILE_MAX,
          [](const std::string &p) {
              VidPlay *v = vid_Open(p.c_str());
              vid_Close(v);
              return v != nullptr;
          },
          "Video file refused:" },
        { "settings", "config.txt", CONFIG_FILE_MAX,
          [](const std::string &p) {
              config_Reset();
              configFilePath = p.c_str();
              config_Read();
              configFilePath = "config.txt";
              return false;   // the file is never taken; the line tells
          },
          "Settings file not read, defaults kept:" },
    };
    for (const CapCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.path + "/" + c.file;
        ASSERT_TRUE(MakeSparse(path, c.capBytes + 1));
        unlink(log.c_str());
        long before = MaxRssKb();
        EXPECT_FALSE(c.load(path));
        // Reading the file would have taken at least its size in memory;
        // below a few megabytes that is lost in the process's own noise.
        if (c.capBytes >= (off_t)(4 << 20)) {
            EXPECT_LT(MaxRssKb() - before, (long)(c.capBytes / 1024 / 2)) << "the file was read";
        }
        std::string text = ReadFileText(log);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        EXPECT_NE(text.find("larger than"), std::string::npos) << text;
        EXPECT_NE(text.find(c.file), std::string::npos) << text;
        // The settings file that was refused is left as it was.
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, c.capBytes + 1);
        unlink(path.c_str());
    }
    gameState = GAME_STATE_FRONT_END;
    logFilePath = "errorLog.txt";
}

TEST(LoaderCaps, DirectoryInPlaceOfAFileIsRefusedWithItsReason)
{
    TempDir dir;
    std::string log = dir.path + "/errorLog.txt";
    logFilePath = log.c_str();
    std::string path = dir.path + "/Content.png";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    uint8_t *px = nullptr; int32_t w, h, uw, uh;
    EXPECT_NE(image_Load(path.c_str(), &px, &w, &h, &uw, &uh), 0);
    EXPECT_EQ(px, nullptr);
    uint8_t *data = nullptr; size_t size = 0;
    EXPECT_FALSE(bytes_LoadFile(path.c_str(), &data, &size, 1024));
    EXPECT_STREQ(bytes_LoadFailure(), "refused: not a regular file");
    EXPECT_EQ(std::string(bytes_FailureDetail("x")), "x (refused: not a regular file)");
    EXPECT_NE(ReadFileText(log).find("not a regular file"), std::string::npos) << ReadFileText(log);
    gameState = GAME_STATE_FRONT_END;
    logFilePath = "errorLog.txt";
}

TEST(LoaderCaps, PictureLinesCarryNoStaleSdlError)
{
    TempDir dir;
    std::string log = dir.path + "/errorLog.txt";
    logFilePath = log.c_str();
    SDL_SetError("an unrelated earlier failure");
    uint8_t *px = nullptr; int32_t w, h, uw, uh;
    EXPECT_NE(image_Load((dir.path + "/missing.png").c_str(), &px, &w, &h, &uw, &uh), 0);
    std::string text = ReadFileText(log);
    EXPECT_NE(text.find("Unable to PNG IMG_Load("), std::string::npos) << text;
    EXPECT_EQ(text.find("unrelated"), std::string::npos) << text;
    gameState = GAME_STATE_FRONT_END;
    logFilePath = "errorLog.txt";
}
