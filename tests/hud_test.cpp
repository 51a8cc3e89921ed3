// hud_test.cpp — the heads-up display's state, stepped without a window: the
// hearts, the time text, popup banking, the meter preview and the badge
// notice timing.
#include <gtest/gtest.h>

#include <cstring>

#include "gameplay/entity.h"
#include "gameplay/hud.h"
#include "gameplay/score.h"
#include "services/audio.h"

namespace {

// Steps the display through its globals, with a heroine owned by the fixture standing in as girl.
// Everything hud_Step carries from one frame to the next is reset before each test, and girl gets
// its old value back because heroine dies with the fixture.
class HudTest : public ::testing::Test {
protected:
    Entity heroine = {};
    Entity *savedGirl = nullptr;

    void SetUp() override
    {
        savedGirl = girl;
        grid_Clear();
        heroine.type = OBJ_GIRL;
        heroine.health = 100;
        heroine.combo = 1;
        girl = &heroine;
        score_Clear();
        displayScore = 0;
        girlPowerShown = 0;
        girlPowerPending = 0;
        girlPowerPreview = 0;
        // Equal to the heroine's combo, so the first frame does not take the difference for a lost
        // combo.
        comboSeen = 1;
        comboLostTimer = 0;
        badgeNoticeTimer = 0;
        memset(badgeNoticeQueue, 0, sizeof badgeNoticeQueue);
        badgeNoticeWrite = 0;
    }

    void TearDown() override
    {
        score_Clear();
        memset(badgeNoticeQueue, 0, sizeof badgeNoticeQueue);
        badgeNoticeTimer = 0;
        grid_Clear();
        girl = savedGirl;
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; i++) hud_Step(0, 0);
    }
};

// Above 50 there are at least two hearts, from 50 down to 2 one, and at 1 none. Bit 2 of the hurt
// flash hides the last heart at 65: 4 has the bit, 3 has not. At 30 the level time blinks the only
// heart in the same way, so 4 hides it and 8 shows it.
TEST_F(HudTest, HeartsFollowHealthAndBlink)
{
    struct Case {
        const char *name;
        int health, hurtFlash, levelTime;
        int hearts[3];
    } cases[] = {
        { "full health", 100, 0, 0, { 1, 1, 1 } },
        { "91", 91, 4, 4, { 1, 1, 1 } },
        { "65, no flash", 65, 0, 0, { 1, 1, 0 } },
        { "65 in the hurt flash", 65, 4, 0, { 1, 0, 0 } },
        { "65, flash bit clear", 65, 3, 4, { 1, 1, 0 } },
        { "51", 51, 0, 0, { 1, 1, 0 } },
        { "50", 50, 0, 0, { 1, 0, 0 } },
        { "30, timer bit 2 set", 30, 0, 4, { 0, 0, 0 } },
        { "30, timer bit 2 clear", 30, 0, 8, { 1, 0, 0 } },
        { "2", 2, 0, 0, { 1, 0, 0 } },
        { "1", 1, 0, 0, { 0, 0, 0 } },
        { "dead", -20, 0, 0, { 0, 0, 0 } },
    };
    for (const Case &c : cases) {
        int32_t out[3];
        hud_Hearts(c.health, c.hurtFlash, c.levelTime, out);
        for (int i = 0; i < 3; i++) EXPECT_EQ(out[i], c.hearts[i]) << c.name << " heart " << i;
    }
}

TEST_F(HudTest, TimeTextAndDigitWidths)
{
    char text[32];
    // Times are counted in frames, 60 to the second: 219661 is 3661 seconds and one frame, and
    // that frame is 100 / 60, cut to 01 hundredth. In the same way 59 frames give 98.
    hud_FormatTime(219661, text, sizeof text);
    EXPECT_STREQ(text, "1:01:01.01");
    hud_FormatTime(0, text, sizeof text);
    EXPECT_STREQ(text, "0:00:00.00");
    hud_FormatTime(59, text, sizeof text);
    EXPECT_STREQ(text, "0:00:00.98");
    EXPECT_EQ(hud_LargeWidth("1111"), 40) << "a score of 1111 ends at 777 from x 737";
    EXPECT_EQ(hud_LargeWidth("3/12"), 16 + 14 + 10 + 16);
    EXPECT_EQ(hud_SmallWidth("120"), 3 + 5 + 5);
    struct { int combo, word; } words[] = { { 3, 0 }, { 4, 1 }, { 6, 2 }, { 7, 3 }, { 11, 4 }, { 12, 5 },
                                            { 18, 6 }, { 22, 7 }, { 27, 8 }, { 32, 9 }, { 38, 10 },
                                            { 44, 11 }, { 45, 12 }, { 400, 12 } };
    for (const auto &w : words) EXPECT_EQ(hud_ComboWord(w.combo), w.word) << w.combo;
}

TEST_F(HudTest, TimedPopupBanksAfterItsDisplayAndTheScoreCountsUp)
{
    Entity e = {};
    e.type = OBJ_SHAMBLER;
    e.pendingPoints = 3;
    e.combo = 2;
    // The second argument makes the popup timed. It is worth 3 points times combo 2, and these 6
    // reach the score on the 61st frame, not at the hit.
    score_RegisterHit(&e, 1, 0, 0, 0);
    Frames(60);
    EXPECT_EQ(score, 0) << "still on display";
    Frames(1);
    EXPECT_EQ(score, 6);
    EXPECT_EQ(displayScore, 0) << "the drawn score follows from the next frame";
    Frames(6);
    EXPECT_EQ(displayScore, 6);
    Frames(60);
    EXPECT_EQ(scorePopups[0].points, 0) << "the slot is free again after its showing";
    EXPECT_EQ(scorePopups[0].shown, 0.0f);

    // An untimed popup banks at the very next frame.
    e.pendingPoints = 5;
    e.combo = 1;
    score_RegisterHit(&e, 0, 0, 0, 0);
    Frames(1);
    EXPECT_EQ(score, 11);
    // A lower score (a respawn) snaps the drawn one down at once.
    score = 2;
    Frames(1);
    EXPECT_EQ(displayScore, 2);
}

TEST_F(HudTest, MeterCatchesUpAndPreviewShowsPendingKills)
{
    GIRL_POWER = 100;
    Frames(1);
    EXPECT_EQ(girlPowerShown, 8);
    // At the first frame's pace of 8 the meter would overshoot 100 on the 13th frame (104), so the
    // last step has to be cut short.
    Frames(20);
    EXPECT_EQ(girlPowerShown, 100) << "never past the meter";

    Entity s = {};
    s.type = OBJ_SHAMBLER;
    s.health = 50;
    s.pendingPoints = 2;
    s.combo = 3;
    s.comboPulse = 1.0f;
    entity_PushList(&s);
    Frames(1);
    EXPECT_EQ(girlPowerPreview, 100 + 432);
    EXPECT_FLOAT_EQ(s.comboPulse, 0.95f);
    s.combo = 40;
    GIRL_POWER = 2300;
    girlPowerShown = 2300;
    Frames(1);
    EXPECT_EQ(girlPowerPreview, 2400) << "the preview stops at a full meter";
    // The preview is worked out anew each frame from the listed enemies, so it falls back to the
    // meter as soon as no points are pending.
    s.pendingPoints = 0;
    Frames(1);
    EXPECT_EQ(girlPowerPreview, 2300) << "gone with the last scoring enemy";
    // The list points at s on this test's stack, so it is emptied before s goes out of scope.
    grid_Clear();
}

// The loss shows only by comparison with the frame before, so one frame must first see the 5. The
// frame that sees the fall already counts down once, which leaves 59.
TEST_F(HudTest, ComboLostFlashRunsSixtyFrames)
{
    heroine.combo = 5;
    Frames(1);
    heroine.combo = 1;
    Frames(1);
    EXPECT_EQ(comboLostTimer, 59);
    Frames(59);
    EXPECT_EQ(comboLostTimer, 0);
}

TEST_F(HudTest, BadgeNoticeFadesInShowsAndLeaves)
{
    badgeNoticeQueue[1] = 13;   // the slot after the write cursor: the oldest
    int soundAt = -1;
    for (int f = 1; f <= 191; f++) {
        // Cleared before each step, so a request found afterwards belongs to frame f.
        sfxRequest[SND_ACHIEVEMENT] = 0;
        hud_Step(0, 0);
        if (sfxRequest[SND_ACHIEVEMENT]) {
            EXPECT_EQ(soundAt, -1) << "one sound per notice";
            soundAt = f;
        }
        if (f == 10) {
            EXPECT_EQ(badgeNoticeTimer, 10);
        }
        if (f == 190) {
            EXPECT_EQ(badgeNoticeShown, 13);
        }
    }
    EXPECT_EQ(soundAt, 11);
    EXPECT_EQ(badgeNoticeQueue[1], 0) << "emptied after 190 frames";
    EXPECT_EQ(badgeNoticeTimer, 10);
    Frames(10);
    EXPECT_EQ(badgeNoticeTimer, 0) << "then it fades out";

    // The pages notice plays no sound; two notices follow each other.
    badgeNoticeQueue[2] = BADGE_PAGES_NOTICE;
    badgeNoticeQueue[3] = 22;
    soundAt = -1;
    // The pages notice in slot 2 holds the display for its own 190 frames and leaves the timer at
    // 10 on frame 191. The badge in slot 3 goes on from there without a new fade-in, so its sound
    // comes on frame 192.
    for (int f = 1; f <= 400; f++) {
        sfxRequest[SND_ACHIEVEMENT] = 0;
        hud_Step(0, 0);
        if (sfxRequest[SND_ACHIEVEMENT] && soundAt < 0) soundAt = f;
    }
    EXPECT_EQ(soundAt, 191 + 1) << "only the badge after it, as soon as its timer passes 10 again";
    EXPECT_EQ(badgeNoticeQueue[2], 0);
}

}   // namespace
