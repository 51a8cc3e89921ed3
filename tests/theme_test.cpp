// theme_test.cpp — the art themes: which sheets and colours each theme
// sets from whatever came before (recording seam, no GL), the sprite skins
// it swaps in and out, and the same switch on real textures in a window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <lodepng.h>

#include "frontend/assets.h"
#include "gameplay/entity.h"
#include "gameplay/hud.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/gfx.h"
#include "graphics/theme.h"
#include "graphics/tiles.h"
#include "runtime/game.h"
#include "support/game_window.h"

namespace {

std::vector<ThemeUpload> uploads;
std::vector<std::string> uploadPaths;
void Record(const ThemeUpload *u)
{
    uploads.push_back(*u);
    uploadPaths.push_back(u->path ? u->path : "");
}

struct SheetSlot {
    const char *stem;
    GLuint *texture;
    LoadedImage *kept;
};
const SheetSlot kSheets[THEME_SHEETS] = {
    { "effect_sheet", &effectTexture, &effectSheet },
    { "hudDetails", &hudDetailsTex, &hudDetailsImage },
    { "hudFrame", &hudFrameTex, &hudFrameImage },
    { "tileset-image", &tileImageTexture, &tileImageSheet },
    { "tileset-outline", &tileOutlineTexture, &tileOutlineSheet },
    { "particle_sheet", &particleTexture, &particleSheet },
    { "ranks", &ranksTexture, &ranksImage },
};

struct ThemeTables : ::testing::Test {
    void SetUp() override
    {
        for (int i = 0; i < THEME_SHEETS; i++) *kSheets[i].texture = 101 + (GLuint)i;
        themeUploadRecorder = Record;
    }
    void TearDown() override
    {
        theme_Set(0);
        themeUploadRecorder = nullptr;
        for (const SheetSlot &s : kSheets) *s.texture = 0;
        uploads.clear();
        uploadPaths.clear();
    }
};

uint8_t Byte(float v) { return (uint8_t)(v * 255.0f + 0.5f); }

} // namespace

// From each starting theme to the next: the seven sheets in their order,
// each either the variant file or the kept default, and the colours.
TEST_F(ThemeTables, EachThemeSetsItsSheetsAndColours)
{
    struct Row {
        int from, to;
        uint32_t variants;   // bit i: sheet i from "<stem><to>.png"; -1: no write at all
        bool writes;
        uint8_t hud[3], result[3];   // themeColours row 0, themeResultColours 1
        float popupAlpha;
    };
    const Row rows[] = {
        { 0, 12, 0x7f, true, { 255, 255, 255 }, { 252, 231, 147 }, 0.75f },
        { 12, 0, 0x00, true, { 147, 70, 60 }, { 44, 41, 34 }, 0.75f },
        { 0, 13, 0x7f, true, { 78, 184, 245 }, { 244, 77, 213 }, 0.75f },
        { 13, 14, 0x7f, true, { 0, 0, 0 }, { 1, 0, 0 }, 0.75f },
        { 13, 15, 0x02, true, { 147, 70, 60 }, { 44, 41, 34 }, 0.75f },
        { 12, 16, 0x1a, true, { 147, 70, 60 }, { 44, 41, 34 }, 0.75f },
        { 16, 0, 0x00, true, { 147, 70, 60 }, { 44, 41, 34 }, 0.75f },
        { 13, 13, 0x00, false, { 78, 184, 245 }, { 244, 77, 213 }, 0.75f },   // the same theme again: nothing
        { 0, 0, 0x00, false, { 147, 70, 60 }, { 44, 41, 34 }, 0.75f },
        { 12, 5, 0x00, false, { 255, 255, 255 }, { 252, 231, 147 }, 0.75f },  // no such theme: colours and sheets stay
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
        theme_Set(0);
        theme_Set(row.from);
        uploads.clear();
        uploadPaths.clear();
        theme_Set(row.to);
        EXPECT_EQ(levelTheme, row.to);
        if (!row.writes) {
            EXPECT_TRUE(uploads.empty());
        } else {
            ASSERT_EQ(uploads.size(), (size_t)THEME_SHEETS);
            for (int i = 0; i < THEME_SHEETS; i++) {
                SCOPED_TRACE(kSheets[i].stem);
                EXPECT_EQ(uploads[i].texture, 101u + (GLuint)i);
                if (row.variants & (1u << i)) {
                    EXPECT_EQ(uploadPaths[i], "Content/LevelSpecific/" + std::string(kSheets[i].stem) +
                                                  std::to_string(row.to) + ".png");
                    EXPECT_EQ(uploads[i].kept, nullptr);
                } else {
                    EXPECT_EQ(uploadPaths[i], "");
                    EXPECT_EQ(uploads[i].kept, kSheets[i].kept);
                }
            }
        }
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(Byte(themeColours[0][k]), row.hud[k]) << k;
            EXPECT_EQ(Byte(themeResultColours[1][k]), row.result[k]) << k;
        }
        EXPECT_FLOAT_EQ(themeColours[1][3], row.popupAlpha);
    }
}

// Skins replace an object type's frames only where the skin has them, and
// the next theme starts again from the tables as loaded.
TEST_F(ThemeTables, SkinsSwapInWhereTheyHaveFramesAndOutAgain)
{
    static SpriteFrame girlFrames[2], skin13[3], skin15[1], bomberFrames[1];
    static int32_t girlLists[2], skinLists[3], skinMirror[3], skin15Lists[1], bomberLists[1];
    auto at = [](int type, int action) { return type * AN_ACTION_MAX + action; };
    memset(frameTable, 0, sizeof frameTable);
    memset(frameCounts, 0, sizeof frameCounts);
    memset(frameLists, 0, sizeof frameLists);
    for (int a : { 3, 5 }) {
        frameTable[at(OBJ_GIRL, a)] = girlFrames;
        frameCounts[at(OBJ_GIRL, a)] = 2;
        frameLists[at(OBJ_GIRL, a)][0] = frameLists[at(OBJ_GIRL, a)][1] = girlLists;
    }
    frameTable[at(42, 3)] = skin13;               // theme 13's heroine: action 3 both ways...
    frameCounts[at(42, 3)] = 3;
    frameLists[at(42, 3)][0] = skinLists;
    frameLists[at(42, 3)][1] = skinMirror;
    frameTable[at(42, 4)] = skin13;               // ...action 4 only mirrored, no action 5
    frameCounts[at(42, 4)] = 3;
    frameLists[at(42, 4)][1] = skinMirror;
    frameTable[at(OBJ_BOMBER, 1)] = bomberFrames;
    frameCounts[at(OBJ_BOMBER, 1)] = 1;
    frameLists[at(OBJ_BOMBER, 1)][0] = bomberLists;
    frameTable[at(60, 1)] = skin15;               // theme 15's bomber
    frameCounts[at(60, 1)] = 1;
    frameLists[at(60, 1)][0] = skin15Lists;
    memcpy(frameTableBackup, frameTable, sizeof frameTable);
    memcpy(frameCountsBackup, frameCounts, sizeof frameCounts);
    memcpy(frameListsBackup, frameLists, sizeof frameLists);

    theme_Set(13);
    EXPECT_EQ(frameTable[at(OBJ_GIRL, 3)], skin13);
    EXPECT_EQ(frameCounts[at(OBJ_GIRL, 3)], 3);
    EXPECT_EQ(frameLists[at(OBJ_GIRL, 3)][0], skinLists);
    EXPECT_EQ(frameLists[at(OBJ_GIRL, 3)][1], skinMirror);
    EXPECT_EQ(frameLists[at(OBJ_GIRL, 4)][0], nullptr);   // only the mirrored list came across
    EXPECT_EQ(frameLists[at(OBJ_GIRL, 4)][1], skinMirror);
    EXPECT_EQ(frameTable[at(OBJ_GIRL, 5)], girlFrames);   // the skin lacks it: her own frames
    EXPECT_EQ(frameTable[at(OBJ_BOMBER, 1)], bomberFrames);

    theme_Set(15);
    EXPECT_EQ(frameTable[at(OBJ_GIRL, 3)], girlFrames);
    EXPECT_EQ(frameCounts[at(OBJ_GIRL, 3)], 2);
    EXPECT_EQ(frameLists[at(OBJ_GIRL, 4)][1], nullptr);
    EXPECT_EQ(frameTable[at(OBJ_BOMBER, 1)], skin15);
    EXPECT_EQ(frameLists[at(OBJ_BOMBER, 1)][0], skin15Lists);

    theme_Set(0);
    EXPECT_EQ(memcmp(frameTable, frameTableBackup, sizeof frameTable), 0);
    EXPECT_EQ(memcmp(frameLists, frameListsBackup, sizeof frameLists), 0);
    EXPECT_EQ(memcmp(frameCounts, frameCountsBackup, sizeof frameCounts), 0);
    memset(frameTable, 0, sizeof frameTable);
    memset(frameCounts, 0, sizeof frameCounts);
    memset(frameLists, 0, sizeof frameLists);
    memset(frameTableBackup, 0, sizeof frameTableBackup);
    memset(frameCountsBackup, 0, sizeof frameCountsBackup);
    memset(frameListsBackup, 0, sizeof frameListsBackup);
}

// ---------------------------------------------------------------------------
// Real textures

namespace {

class ThemeWindow : public GameWindowTest {
protected:
    std::vector<uint8_t> Texels(GLuint texture)
    {
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<uint8_t> out((size_t)w * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
    std::vector<uint8_t> File(const char *path)
    {
        unsigned char *px = nullptr;
        unsigned w = 0, h = 0;
        EXPECT_EQ(lodepng_decode32_file(&px, &w, &h, path), 0u) << path;
        std::vector<uint8_t> out(px, px + (size_t)w * h * 4);
        free(px);
        return out;
    }
};

} // namespace

TEST_F(ThemeWindow, GuestSheetsGoIntoTheTexturesAndTheDefaultsComeBack)
{
    std::vector<uint8_t> tiles0 = Texels(tileImageTexture), frame0 = Texels(hudFrameTex);
    std::vector<uint8_t> details0 = Texels(hudDetailsTex);
    ASSERT_EQ(tiles0, File("Content/LevelSpecific/tileset-image0.png"));

    theme_Set(16);
    EXPECT_EQ(Texels(tileImageTexture), File("Content/LevelSpecific/tileset-image16.png"));
    EXPECT_EQ(Texels(hudDetailsTex), File("Content/LevelSpecific/hudDetails16.png"));
    EXPECT_EQ(Texels(hudFrameTex), frame0);
    EXPECT_NE(Texels(tileImageTexture), tiles0);

    theme_Set(12);
    EXPECT_EQ(Texels(hudFrameTex), File("Content/LevelSpecific/hudFrame12.png"));
    theme_Set(0);
    EXPECT_EQ(Texels(tileImageTexture), tiles0);
    EXPECT_EQ(Texels(hudFrameTex), frame0);
    EXPECT_EQ(Texels(hudDetailsTex), details0);
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
}

// A variant of another size than its default would be drawn cut or
// stretched by the default's lists: it is refused with a line.
TEST_F(ThemeWindow, AVariantOfTheWrongSizeLeavesTheTextureAlone)
{
    std::vector<uint8_t> details0 = Texels(hudDetailsTex);
    std::vector<uint8_t> small(8 * 8 * 4, 200);
    ASSERT_EQ(lodepng_encode32_file("Content/LevelSpecific/hudDetails15.png", small.data(), 8, 8), 0u);
    theme_Set(15);
    EXPECT_EQ(Texels(hudDetailsTex), details0);
    EXPECT_NE(ReadFileText("errorLog.txt").find("Content/LevelSpecific/hudDetails15.png"), std::string::npos);
    theme_Set(0);
}

// Shutting down inside a guest theme puts the defaults back while the
// sheets and their kept pictures are still alive (the sanitizer build reads
// freed pixels otherwise).
TEST_F(ThemeWindow, ShutdownInAGuestThemeRestoresBeforeFreeing)
{
    theme_Set(13);
    gfx_FreeAll();
    EXPECT_EQ(levelTheme, 0);
    EXPECT_EQ(effectTexture, 0u);
    EXPECT_EQ(gameState, GAME_STATE_FRONT_END);
}

// The generated skins are the object types' own frames on new sheet rows:
// same boxes and timings, other pictures.
TEST_F(ThemeWindow, GeneratedSkinsKeepTheFramesBoxesAndChangeThePicture)
{
    struct Row { int theme, skin, type; };
    for (Row row : { Row{ 12, 57, OBJ_GIRL }, Row{ 13, 52, OBJ_SHAMBLER }, Row{ 14, 35, OBJ_SHAMBLER },
                     Row{ 15, 62, OBJ_PAGE }, Row{ 16, 81, OBJ_SAW } }) {
        SCOPED_TRACE(row.theme);
        theme_Set(row.theme);
        int skinned = 0;
        for (int a = 0; a < AN_ACTION_MAX; a++) {
            int own = row.type * AN_ACTION_MAX + a, skin = row.skin * AN_ACTION_MAX + a;
            ASSERT_EQ(frameCountsBackup[skin], frameCountsBackup[own]) << a;
            if (!frameCountsBackup[own]) continue;
            EXPECT_EQ(frameTable[own], frameTableBackup[skin]);
            for (int f = 0; f < frameCountsBackup[own]; f++) {
                const SpriteFrame &s = frameTableBackup[skin][f], &o = frameTableBackup[own][f];
                EXPECT_EQ(memcmp(&s.bodyBox, &o.bodyBox, sizeof s.bodyBox), 0);
                EXPECT_EQ(memcmp(&s.attackBox, &o.attackBox, sizeof s.attackBox), 0);
                EXPECT_EQ(s.duration, o.duration);
                EXPECT_EQ(s.srcW, o.srcW);
                EXPECT_GE(s.srcY, 1024);   // below the default sprites
            }
            skinned++;
        }
        EXPECT_GT(skinned, 0);
    }
    theme_Set(0);
    EXPECT_EQ(memcmp(frameTable, frameTableBackup, sizeof frameTable), 0);
}
