// The two large front-end sheets decoded on a thread during the opening:
// a missing one still stops start-up, a damaged one gives its line when the
// pixels are claimed, and the uploaded pixels are those of a plain load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "frontend/assets.h"
#include "frontend/sheets.h"
#include "graphics/image.h"
#include "runtime/game.h"
#include "runtime/log.h"
#include "support/game_window.h"

namespace {

class DeferredSheets : public GameWindowTest {
protected:
    void TearDown() override
    {
        frontend_Free();
        GameWindowTest::TearDown();
    }
};

} // namespace

TEST_F(DeferredSheets, UploadedPixelsAreThoseOfAPlainLoad)
{
    ASSERT_EQ(frontend_Load(), 0) << ReadFileText("errorLog.txt");
    assets_FinishDeferred(true);
    ASSERT_EQ(gameState, GAME_STATE_FRONT_END) << ReadFileText("errorLog.txt");
    uint8_t *want = nullptr;
    int32_t w, h, uw, uh;
    ASSERT_EQ(image_Load("Content/Screens/scr_03_selection.png", &want, &w, &h, &uw, &uh), 0);
    EXPECT_EQ(levelSelectSize[0], w);
    EXPECT_EQ(levelSelectSize[1], h);
    std::vector<uint8_t> got((size_t)uw * uh * 4, 7);
    glBindTexture(GL_TEXTURE_2D, levelSelectTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
    EXPECT_EQ(memcmp(got.data(), want, got.size()), 0);
    free(want);
}

TEST_F(DeferredSheets, MissingSheetStillStopsStartUp)
{
    ASSERT_EQ(unlink("Content/Screens/scr_04_extra.png"), 0);
    EXPECT_NE(frontend_Load(), 0);
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    EXPECT_NE(ReadFileText("errorLog.txt").find("Unable to PNG IMG_Load(Content/Screens/scr_04_extra.png)"),
              std::string::npos)
        << ReadFileText("errorLog.txt");
}

TEST_F(DeferredSheets, DamagedSheetIsFatalWhenItsPixelsAreClaimed)
{
    // The header stays whole, the picture data is cut short.
    std::string path = "Content/Screens/scr_03_selection.png";
    std::string data = ReadFileText(path);
    ASSERT_GT(data.size(), 4096u);
    ASSERT_TRUE(WriteFileText(path, data.substr(0, data.size() / 2)));
    ASSERT_EQ(frontend_Load(), 0) << ReadFileText("errorLog.txt");
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
    assets_FinishDeferred(true);
    EXPECT_EQ(gameState, GAME_STATE_QUIT);
    EXPECT_NE(ReadFileText("errorLog.txt").find("Unable to PNG IMG_Load(Content/Screens/scr_03_selection.png)"),
              std::string::npos)
        << ReadFileText("errorLog.txt");
}
