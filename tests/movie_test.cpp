// movie_test.cpp — the video player and our video runtime: the player off,
// the track volume, frame counting and the end, movie numbers out of range,
// the replaced video closed, a real decoded frame of the generated content,
// frames of other sizes scaled into the buffer, the sound track and the
// frame timing on the video's own rate.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/vidplay.h"
#include "platform/vidplay_testing.h"
#include "runtime/config.h"
#include "runtime/sysclock.h"
#include "services/movie.h"
#include "support/temp_dir.h"
#include "support/video_fixture.h"

namespace {

// Runs each test inside a directory holding Content/ (the generated content
// by default), with the player on and every frame due at once.
class MovieTest : public ::testing::Test {
protected:
    char oldCwd[4096] = {};

    void SetUp() override
    {
        ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
        config_Reset();
        MAX_TEXTURE_SIZE = 4096;
        ASSERT_EQ(movie_Init(), 1);
        vid_SetFrameByFrame(true);
        Enter(QG_CONTENT_DIR);
    }
    void TearDown() override
    {
        movie_Close();
        vid_SetFrameByFrame(false);
        sys_UseSdlClock();
        config_Reset();
        movieOn = 1;
        EXPECT_EQ(chdir(oldCwd), 0);
    }
    void Enter(const std::string &dir) { ASSERT_EQ(chdir(dir.c_str()), 0); }

    static const uint8_t *Pixel(int x, int y) { return moviePixels + ((size_t)y * MOVIE_W + (size_t)x) * 4; }
    static void ExpectColour(int x, int y, uint32_t rgb, int tolerance)
    {
        const uint8_t *p = Pixel(x, y);
        EXPECT_NEAR(p[0], (int)(rgb >> 16 & 0xff), tolerance) << "red at " << x << "," << y;
        EXPECT_NEAR(p[1], (int)(rgb >> 8 & 0xff), tolerance) << "green at " << x << "," << y;
        EXPECT_NEAR(p[2], (int)(rgb & 0xff), tolerance) << "blue at " << x << "," << y;
        EXPECT_EQ(p[3], 255) << "alpha at " << x << "," << y;
    }
};

TEST_F(MovieTest, TextureLimitBelow2048TurnsThePlayerOff)
{
    MAX_TEXTURE_SIZE = 1024;
    EXPECT_EQ(movie_Init(), 0);
    EXPECT_EQ(movieOn, 0);
    EXPECT_EQ(movie_Open(MOVIE_PAGEFLIP), -1);
    EXPECT_EQ(movieHandle, nullptr);
    EXPECT_EQ(vid_OpenCount(), 0);
    EXPECT_EQ(movie_NextFrame(), -1);
}

TEST_F(MovieTest, TrackVolumeFollowsTheEffectsVolume)
{
    struct Case { const char *name; int soundFlag; float sfxVol; int32_t volume; };
    const Case cases[] = {
        { "full", 1, 1.0f, 16633 },
        { "half", 1, 0.5f, 8316 },
        { "silent effects", 1, 0.0f, 0 },
        { "no sound at all", 0, 1.0f, 0 },
    };
    for (const Case &c : cases) {
        SOUND_FLAG = c.soundFlag;
        SND_SFX_VOL = c.sfxVol;
        ASSERT_EQ(movie_Open(MOVIE_PAGEFLIP), 30) << c.name;
        EXPECT_EQ(movie_TrackVolume(), c.volume) << c.name;
    }
}

TEST_F(MovieTest, PageFlipDecodesItsFirstFrame)
{
    ASSERT_EQ(movie_Open(MOVIE_PAGEFLIP), 30);
    memset(moviePixels, 0x7f, MOVIE_BYTES);
    EXPECT_EQ(movie_NextFrame(), 29);
    // The desk in the corner, the moon of the left page's picture, the
    // dark hill under it, and the bare parchment of the right page.
    ExpectColour(5, 5, 0x0a0b13, 24);
    ExpectColour(490, 210, 0xcfc6b6, 24);
    ExpectColour(300, 300, 0x0f0b13, 24);
    ExpectColour(900, 600, 0xcab792, 24);
    for (int i = 3; i < MOVIE_BYTES; i += 4) ASSERT_EQ(moviePixels[i], 255) << "alpha of byte " << i;
}

TEST_F(MovieTest, EndedVideoReportsMinusOneUntilAnotherOpens)
{
    ASSERT_EQ(movie_Open(MOVIE_PAGEBACK), 30);
    for (int left = 29; left >= 0; left--) ASSERT_EQ(movie_NextFrame(), left);
    for (int i = 0; i < 3; i++) EXPECT_EQ(movie_NextFrame(), -1);
    ASSERT_EQ(movie_Open(MOVIE_CS_1), 48);
    EXPECT_EQ(movie_NextFrame(), 47);
}

TEST_F(MovieTest, NumberOutsideOneToTenKeepsTheOpenVideo)
{
    EXPECT_EQ(movie_Open(0), -1);
    EXPECT_EQ(movie_Open(11), -1);
    ASSERT_EQ(movie_Open(MOVIE_CS_2), 48);
    VidPlay *open = movieHandle;
    movie_NextFrame();
    EXPECT_EQ(movie_Open(0), 48);
    EXPECT_EQ(movie_Open(11), 48);
    EXPECT_EQ(movie_Open(-3), 48);
    EXPECT_EQ(movieHandle, open);
    EXPECT_EQ(movie_NextFrame(), 46);
}

TEST_F(MovieTest, OpeningAVideoClosesTheOneItReplaces)
{
    ASSERT_EQ(movie_Open(MOVIE_PAGEFLIP), 30);
    ASSERT_EQ(movie_Open(MOVIE_PAGEBACK), 30);
    ASSERT_EQ(movie_Open(MOVIE_CS_8), 48);
    EXPECT_EQ(vid_OpenCount(), 1);
    // A number whose file is missing also closes the old one: nothing plays.
    TempDir dir;
    Enter(dir.path);
    EXPECT_EQ(movie_Open(MOVIE_CS_3), -1);
    EXPECT_EQ(movieHandle, nullptr);
    EXPECT_EQ(vid_OpenCount(), 0);
}

TEST_F(MovieTest, FileThatIsNotAVideoGivesMinusOne)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path + "/Content/Videos");
    ASSERT_TRUE(WriteFileText(dir.path + "/Content/Videos/cs_4.bik", std::string(4096, 'Q')));
    Enter(dir.path);
    EXPECT_EQ(movie_Open(MOVIE_CS_4), -1);
    EXPECT_EQ(movie_NextFrame(), -1);
}

// Frames that are not 1280 x 720 fill the whole buffer, scaled, and nothing
// is written past it (the sanitizer build checks the bounds).
TEST_F(MovieTest, FramesOfOtherSizesAreScaledIntoTheBuffer)
{
    struct Case { int w, h; };
    const Case cases[] = { { 640, 360 }, { 1920, 1080 }, { 321, 179 }, { 1280, 720 }, { 2600, 64 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TempDir dir;
        std::filesystem::create_directories(dir.path + "/Content/Videos");
        ASSERT_TRUE(WriteTestVideo(dir.path + "/Content/Videos/cs_5.bik", c.w, c.h, 3, 24, false));
        Enter(dir.path);
        ASSERT_EQ(movie_Open(MOVIE_CS_5), 3);
        EXPECT_EQ(vid_Width(movieHandle), c.w);
        EXPECT_EQ(movie_NextFrame(), 2);
        EXPECT_EQ(movie_NextFrame(), 1);
        // Frame 1: away from the middle seam each half is its flat colour.
        ExpectColour(8, 8, VideoFixtureLeft(1), 2);
        ExpectColour(560, 700, VideoFixtureLeft(1), 2);
        ExpectColour(720, 20, VideoFixtureRight(1), 2);
        ExpectColour(1279, 719, VideoFixtureRight(1), 2);
        movie_Close();
        Enter(QG_CONTENT_DIR);
    }
}

TEST_F(MovieTest, DecoderRefusesABufferTooSmallForTheSize)
{
    VidPlay *v = vid_Open("Content/Videos/tr_pageflip.bik");
    ASSERT_NE(v, nullptr);
    std::vector<uint8_t> buf(MOVIE_BYTES + 64, 0xAB);
    EXPECT_FALSE(vid_DecodeFrame(v, buf.data(), MOVIE_W, MOVIE_H, MOVIE_PITCH, MOVIE_BYTES - 1));
    EXPECT_FALSE(vid_DecodeFrame(v, buf.data(), MOVIE_W, MOVIE_H, MOVIE_PITCH - 4, MOVIE_BYTES));
    EXPECT_FALSE(vid_DecodeFrame(v, buf.data(), 0, MOVIE_H, MOVIE_PITCH, MOVIE_BYTES));
    EXPECT_EQ(vid_CurrentFrame(v), 0);
    for (uint8_t b : buf) ASSERT_EQ(b, 0xAB);
    EXPECT_TRUE(vid_DecodeFrame(v, buf.data(), MOVIE_W, MOVIE_H, MOVIE_PITCH, MOVIE_BYTES));
    for (int i = 0; i < 64; i++) EXPECT_EQ(buf[MOVIE_BYTES + i], 0xAB) << "past the end " << i;
    vid_Close(v);
}

TEST_F(MovieTest, SoundTrackIsQueuedOnTheAudioDevice)
{
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(movie_Open(MOVIE_CS_1), 48);
    EXPECT_TRUE(vid_HasSound(movieHandle));
    int64_t before = vid_QueuedAudioSamples();
    while (movie_NextFrame() >= 0) {}
    // Two seconds of sound at the device's 48000 Hz, all of it after the last picture.
    EXPECT_NEAR((double)(vid_QueuedAudioSamples() - before), 96000.0, 2000.0);
    movie_Close();
    vid_Shutdown();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint32_t fakeTicks = 0;
uint32_t FakeTicks() { return fakeTicks; }

TEST_F(MovieTest, FramesComeOnTheVideosOwnRate)
{
    vid_SetFrameByFrame(false);
    sysClock.getTicks = FakeTicks;
    fakeTicks = 5000;
    ASSERT_EQ(movie_Open(MOVIE_PAGEFLIP), 30);   // 30 frames a second
    EXPECT_EQ(movie_NextFrame(), 29);            // the first frame is due at once
    fakeTicks += 17;
    EXPECT_EQ(movie_NextFrame(), 29);
    fakeTicks += 16;
    EXPECT_EQ(movie_NextFrame(), 29);            // 33 ms in: the second frame is due at 33.3
    fakeTicks += 1;
    EXPECT_EQ(movie_NextFrame(), 28);
    fakeTicks += 32;
    EXPECT_EQ(movie_NextFrame(), 28);            // 66 ms: the third is due at 66.7
    fakeTicks += 1;
    EXPECT_EQ(movie_NextFrame(), 27);
    // A late caller gets one frame per call until it has caught up.
    fakeTicks += 1000;
    EXPECT_EQ(movie_NextFrame(), 26);
    EXPECT_EQ(movie_NextFrame(), 25);
}

} // namespace
