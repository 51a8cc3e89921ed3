// score_test.cpp — scoring hits into popups, banking, the blood orbs' values
// and flight, and the filters of the in-play badges.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontend/progress.h"
#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "graphics/camera.h"
#include "graphics/fx.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/rand.h"
#include "services/audio.h"
#include "services/steam.h"

namespace {

// Drives the scoring, orb and badge routines directly and checks the globals they change. SetUp
// saves the globals it replaces, points girl at a heroine owned by the fixture and empties the
// pools; TearDown puts the saved values back. Most tests feed points through Hit, then follow the
// popup, the orbs and the score as DrawFrame or hud_UpdateOrbs advances them one step at a time.
// The expected numbers depend on the starting state, so a case that reuses a pool clears it first,
// and tests with exact random delays either rewind randIndex or read the draw back from randTable.
class ScoreTest : public ::testing::Test {
protected:
    Entity heroine = {};
    Entity enemy = {};
    Entity *savedGirl = nullptr;
    Entity *savedPages = nullptr;
    int32_t savedBadges[BADGE_COUNT];
    LevelStats savedStats = {};
    int32_t savedState = 0, savedTutorial = 0, savedLevel = 0, savedEasy = 0, savedStandalone = 0;
    float savedCamX = 0, savedCamY = 0;

    void SetUp() override
    {
        savedGirl = girl;
        savedPages = entityLists[OBJ_PAGE];
        // The size comes from the array being saved, so BADGE_COUNT entries are copied here and
        // the same number goes back in TearDown.
        memcpy(savedBadges, badgeState, sizeof savedBadges);
        savedStats = levelStats;
        savedState = gameState;
        savedTutorial = tutorialMode;
        savedLevel = currentLevel;
        savedEasy = easyMode;
        savedStandalone = STANDALONE_FLAG;
        savedCamX = cameraX;
        savedCamY = cameraY;

        heroine.type = OBJ_GIRL;
        // Badge awards are refused when the heroine's health is 0, so she has to start alive for
        // the combo badges to be earned.
        heroine.health = 100;
        heroine.combo = 1;
        girl = &heroine;
        // With the page list empty, the pages notice counts just the pages a test pushes itself.
        entityLists[OBJ_PAGE] = nullptr;
        for (int32_t &b : badgeState) b = PROGRESS_LOCKED;
        levelStats = LevelStats{};
        gameState = GAME_STATE_LEVEL;
        tutorialMode = 0;
        // Level 1 is an ordinary level; on 12 and 13 the combo badges would be refused.
        currentLevel = 1;
        easyMode = 0;
        STANDALONE_FLAG = 0;
        cameraX = 1000.0f;
        cameraY = 2000.0f;
        score_Clear();
        girlPowerShown = girlPowerPending = meterFlashTimer = 0;
        memset(badgeNoticeQueue, 0, sizeof badgeNoticeQueue);
        badgeNoticeWrite = 0;
        score_ResetLog();
        fx_Reset();
        memset(sfxRequest, 0, sizeof sfxRequest);

        enemy.type = OBJ_SHAMBLER;
        enemy.x = 1800.0f;
        enemy.y = 2500.0f;
        enemy.health = 0;
    }
    void TearDown() override
    {
        // heroine is a member of the fixture and dies with it, so the global pointer must be moved
        // off it before the next test runs.
        girl = savedGirl;
        // This also drops links to page entities that lived on a test's stack.
        entityLists[OBJ_PAGE] = savedPages;
        memcpy(badgeState, savedBadges, sizeof savedBadges);
        levelStats = savedStats;
        gameState = savedState;
        tutorialMode = savedTutorial;
        currentLevel = savedLevel;
        easyMode = savedEasy;
        STANDALONE_FLAG = savedStandalone;
        cameraX = savedCamX;
        cameraY = savedCamY;
        score_Clear();
        memset(badgeNoticeQueue, 0, sizeof badgeNoticeQueue);
        badgeNoticeWrite = 0;
        fx_Reset();
    }
    // Points and multiplier travel on the entity, as score_RegisterHit reads them from there and
    // zeroes them once they are taken. A timed popup waits 60 frames before banking, an untimed
    // one banks on the next frame; doubled multiplies the combo by two, and kill raises the
    // heroine's combo and launches orbs.
    void Hit(Entity *e, int32_t points, int32_t combo, int32_t timed, int32_t doubled, int32_t kill, int32_t big)
    {
        e->pendingPoints = points;
        e->combo = combo;
        score_RegisterHit(e, timed, doubled, kill, big);
    }
    // Writes the value of the last live orb found, which stands for all of them when one launch
    // shared its value evenly. With no live orb the caller's variable keeps its old content.
    int LiveOrbs(int32_t *value)
    {
        int n = 0;
        for (const BloodOrb &o : bloodOrbs) {
            // Zero alone marks a free slot: a freshly launched orb counts up from a negative
            // timer, such as -18, and is already live.
            if (o.timer == 0) continue;
            n++;
            *value = o.value;
        }
        return n;
    }
    // Advances every popup by one drawn frame, as the HUD does.
    void DrawFrame()
    {
        // The copy meant for drawing is thrown away; the tests look at what the step did to the
        // popup and the score.
        ScorePopup drawn;
        for (ScorePopup &p : scorePopups) score_StepPopup(&p, &drawn);
    }
};

// What a kill brings to the meter at each multiplier: one orb per 120
// points of value, the whole value shared between them.
TEST_F(ScoreTest, OrbValuesFollowThePopupMultiplier)
{
    // Both divisions drop the remainder. At multiplier 2, 342 / 120 gives 2 orbs of 171; at 5, 558
    // / 120 gives 4 orbs of 139. From 12 upward the value stays at 800, which makes 6 orbs of 133.
    struct Case { int32_t multiplier, value, orbs; };
    const Case cases[] = {
        { 1, 216, 1 }, { 2, 342, 2 }, { 3, 432, 3 }, { 4, 501, 4 }, { 5, 558, 4 }, { 6, 606, 5 },
        { 8, 685, 5 }, { 10, 747, 6 }, { 12, 800, 6 }, { 13, 800, 6 }, { 45, 800, 6 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.multiplier);
        // Orbs from the previous row would otherwise be counted too, and the new popup would not
        // land in slot 0.
        score_Clear();
        Hit(&enemy, 3, c.multiplier, 1, 0, 1, 0);
        int32_t each = 0;
        EXPECT_EQ(c.orbs, LiveOrbs(&each));
        EXPECT_EQ(c.value / c.orbs, each);
        EXPECT_EQ(c.multiplier, scorePopups[0].combo);
    }
    // A bubble always brings two orbs of 124.
    Entity bubble = {};
    bubble.type = OBJ_BUBBLE;
    score_Clear();
    // The multiplier of 9 has no influence on a bubble's orbs, unlike the shambler's above.
    Hit(&bubble, 3, 9, 0, 0, 1, 0);
    int32_t each = 0;
    EXPECT_EQ(2, LiveOrbs(&each));
    EXPECT_EQ(124, each);
    // A full meter launches none.
    score_Clear();
    GIRL_POWER = GIRL_POWER_FULL;
    Hit(&enemy, 3, 1, 1, 0, 1, 0);
    EXPECT_EQ(0, LiveOrbs(&each));
}

TEST_F(ScoreTest, DoubledBigKillAtComboThree)
{
    heroine.combo = 3;
    // randCount keeps running across tests, so the draws are measured as a difference from this
    // point.
    uint32_t draws = randCount;
    Hit(&enemy, 3, heroine.combo, 1, 1, 1, 1);
    const ScorePopup &p = scorePopups[0];
    // The heroine's 3 is doubled to 6 for this popup and for the best combo, while her own combo
    // merely steps from 3 to 4.
    EXPECT_EQ(6, p.combo);
    EXPECT_EQ(3, p.points);
    EXPECT_EQ(1, p.doubled);
    EXPECT_EQ(60, p.timer);
    EXPECT_FLOAT_EQ(1800.0f, p.x) << "a shambler's popup sits at its position";
    EXPECT_EQ(0, enemy.pendingPoints);
    EXPECT_EQ(0, enemy.combo);
    EXPECT_EQ(4, heroine.combo);
    EXPECT_EQ(90, heroine.comboTimer);
    EXPECT_EQ(6, levelStats.bestCombo);
    int32_t each = 0;
    // Multiplier 6 is worth 606 to the meter: 606 / 120 gives 5 orbs, and 606 / 5 gives 121 each.
    EXPECT_EQ(5, LiveOrbs(&each));
    EXPECT_EQ(121, each);
    EXPECT_EQ(1u + 10u, randCount - draws) << "the flash's turn, then two per orb";
    // This has to stop the test on failure, because the next lines read the first log entry.
    ASSERT_EQ(1, fxSpawnCount);
    EXPECT_EQ(FX_HIT_FLASH, fxSpawnLog[0].kind);
    EXPECT_EQ(nullptr, fxSpawnLog[0].owner);

    // 60 frames on display as multiplier and points, then the bank.
    for (int f = 0; f < 60; f++) DrawFrame();
    EXPECT_EQ(0, score);
    // The popup's timer of 60 has run out, so this 61st frame banks 3 points times 6, and the
    // displayed amount starts from the same 18.
    DrawFrame();
    EXPECT_EQ(18, score);
    EXPECT_FLOAT_EQ(18.0f, scorePopups[0].shown);
    // A big kill's amount dwindles over its last 50 frames; then the slot frees.
    for (int f = 0; f < 60; f++) DrawFrame();
    EXPECT_EQ(0, scorePopups[0].points);
    EXPECT_EQ(0.0f, scorePopups[0].shown);
    EXPECT_EQ(18, score) << "banked once";
}

TEST_F(ScoreTest, RegisterHitWithoutPointsChangesNothing)
{
    levelStats.bestCombo = 0;
    Hit(&enemy, 0, 7, 1, 1, 1, 1);
    EXPECT_EQ(0, levelStats.bestCombo);
    EXPECT_EQ(1, heroine.combo);
    // The entity's multiplier is left in place as well, since nothing was taken from it.
    EXPECT_EQ(7, enemy.combo);
    EXPECT_EQ(0, scorePopups[0].points);
    EXPECT_EQ(0, fxSpawnCount);
}

// Only popups still waiting bank at the level end; a kill banked before
// the goal is counted once.
TEST_F(ScoreTest, LevelEndBanksOnlyWaitingPopups)
{
    Hit(&enemy, 3, 2, 0, 0, 1, 0);    // banks at the next frame
    DrawFrame();
    EXPECT_EQ(6, score);
    Hit(&enemy, 5, 1, 1, 0, 1, 0);    // still waiting
    // The first popup has already added its 3 x 2 = 6, so just the waiting 5 x 1 is added here,
    // giving 11.
    score_BankPopups();
    EXPECT_EQ(11, score);
    // The HUD drawn under the results card does not bank it a second time.
    for (int i = 0; i < 70; i++) DrawFrame();
    EXPECT_EQ(11, score);
}

// Every popup taken: points wait on a living enemy for its next call, but a
// kill or a taken page leaves the world this step, so it banks at once.
TEST_F(ScoreTest, FullPopupsDoNotLosePoints)
{
    // Each filler is worth 1 point at multiplier 1 and has its full 60 frames left, so none gives
    // up its slot during the test.
    for (ScorePopup &p : scorePopups) p = ScorePopup{ 1, 1, 60, 0.0f, 0, 0, 0, 0, 0 };
    Hit(&enemy, 1, 2, 1, 0, 0, 0);
    EXPECT_EQ(1, enemy.pendingPoints) << "a hit that is no kill waits";
    EXPECT_EQ(2, enemy.combo);
    EXPECT_EQ(0, score);

    heroine.combo = 2;
    enemy.pendingPoints = 0;
    // The doubled 2 becomes 4, so 3 points are worth 12. With no slot free they go straight to the
    // score, yet the combo, the best combo and the orbs are handled as for a kill with a popup.
    Hit(&enemy, 3, 2, 1, 1, 1, 1);
    EXPECT_EQ(12, score) << "3 points at a doubled 2";
    EXPECT_EQ(0, enemy.pendingPoints);
    EXPECT_EQ(3, heroine.combo) << "the kill still counts for the combo";
    EXPECT_EQ(4, levelStats.bestCombo);
    int32_t each = 0;
    EXPECT_EQ(4, LiveOrbs(&each)) << "and still fills the meter";

    Entity page = {};
    page.type = OBJ_PAGE;
    // The kill flag is 0 here, so it is the entity's type that makes the points bank at once: 12 +
    // 100 = 112.
    Hit(&page, 100, 1, 0, 0, 0, 0);
    EXPECT_EQ(112, score);
    EXPECT_EQ(0, page.pendingPoints);
    score_BankPopups();
    EXPECT_EQ(128, score) << "the sixteen waiting popups";
}

TEST_F(ScoreTest, PopupAnchorsByKind)
{
    // dx and dy are the popup's offset from the entity's own position, so a page at (100, 200)
    // gets its popup at (89, 236).
    struct Case { int32_t type; float dx, dy; };
    const Case cases[] = { { OBJ_SHAMBLER, 0, 0 }, { OBJ_GHOST, 0, -4 }, { OBJ_PAGE, -11, 36 }, { OBJ_BOMBER, 0, 36 } };
    for (const Case &c : cases) {
        score_Clear();
        Entity e = {};
        e.type = c.type;
        e.x = 100.0f;
        e.y = 200.0f;
        Hit(&e, 1, 1, 0, 0, 0, 0);
        EXPECT_FLOAT_EQ(100.0f + c.dx, scorePopups[0].x) << c.type;
        EXPECT_FLOAT_EQ(200.0f + c.dy, scorePopups[0].y) << c.type;
    }
}

TEST_F(ScoreTest, ClampSlidesAlongTheLineFromTheCentre)
{
    // Scaling the offset from the centre (640, 360) keeps the direction. (875, -110) lies 235
    // right and 470 up; y may go up by 235 at most, half of that, so x keeps 117.5 and becomes
    // 757.5. (1720, 900) lies 1080 right and 540 down and ends at half of both, (1180, 630).
    struct Case { float x, y, ex, ey; };
    const Case cases[] = {
        { 640, 360, 640, 360 },        // inside: unchanged
        { 875, -110, 757.5f, 125 },    // far above: onto y 125 on the line through the centre
        { 640, 2000, 640, 650 },
        { -900, 360, 100, 360 },
        { 1720, 900, 1180, 630 },      // right and below: both passes
    };
    for (const Case &c : cases) {
        ScreenPoint p = { c.x, c.y };
        hud_ClampToScreen(&p);
        EXPECT_NEAR(c.ex, p.x, 1e-3f) << c.x << ", " << c.y;
        EXPECT_NEAR(c.ey, p.y, 1e-3f) << c.x << ", " << c.y;
    }
}

// Orbs burst out, then home on the meter's end and arrive exactly 25 steps
// after homing began, wherever the camera went; an orb that lifts the meter
// past full calls for the catch-fire sound once.
TEST_F(ScoreTest, OrbsFlyOutHomeAndArrive)
{
    GIRL_POWER = 2300;
    girlPowerShown = 2300;
    // Rewinding the table fixes the delays below. Each orb takes two draws and the second sets its
    // delay: 6 * 18467 / 32767 gives 3, and 6 * 26500 / 32767 gives 4.
    randIndex = 0;
    hud_LaunchOrbs(2, ScreenPoint{ 1500.0f, 2400.0f }, 342);
    // randTable[0..3] = 41, 18467, 6334, 26500: delays -10 - 5 - 3 and -18 - 5 - 4.
    EXPECT_EQ(-18, bloodOrbs[0].timer);
    // Delays build on one another: the second orb starts from the first one's -18, so the orbs
    // leave in sequence.
    EXPECT_EQ(-27, bloodOrbs[1].timer);
    EXPECT_FLOAT_EQ(4.0f, bloodOrbs[0].vy) << "slot 0 leaves straight down";
    EXPECT_EQ(171, bloodOrbs[0].value);

    int arrivedAt[2] = { -1, -1 };
    int catchFire = 0;
    for (int step = 1; step <= 80; step++) {
        // Cleared on each step so that a request is counted in the step that made it and not again
        // later.
        memset(sfxRequest, 0, sizeof sfxRequest);
        cameraX += 3.0f;   // the camera drifts; the orbs re-aim
        // An arrival shows only as a timer going from nonzero to 0, so the values before the
        // update are needed.
        int32_t before[2] = { bloodOrbs[0].timer, bloodOrbs[1].timer };
        hud_UpdateOrbs();
        catchFire += sfxRequest[SND_CATCHFIRE];
        for (int k = 0; k < 2; k++) {
            if (before[k] != 0 && bloodOrbs[k].timer == 0) {
                arrivedAt[k] = step;
                EXPECT_EQ(1, sfxRequest[SND_AUTO_SIGIL_METER_UP]);
                EXPECT_EQ(3, meterFlashTimer);
            }
        }
        if (step == 1) {
            // Both orbs are still in flight after the first step, so the pending amount is their
            // full 2 x 171.
            EXPECT_EQ(342, girlPowerPending);
        }
    }
    // From -18 the orb reaches -1 in 17 steps; homing begins in the 18th.
    EXPECT_EQ(18 + 25, arrivedAt[0]);
    EXPECT_EQ(27 + 25, arrivedAt[1]);
    // Each orb adds its 171 on arrival, and the sum is kept even though it has passed the full
    // mark.
    EXPECT_EQ(2300 + 342, GIRL_POWER) << "no cap here";
    EXPECT_EQ(GIRL_POWER, girlPowerShown);
    EXPECT_EQ(0, girlPowerPending);
    EXPECT_EQ(1, catchFire);
}

// A level that ends with orbs in flight and a filled meter leaves nothing
// behind: the next level's first orbs fly exactly as after a fresh start.
TEST_F(ScoreTest, LevelStartForgetsTheMeterOfTheLevelBefore)
{
    // Records a complete flight as numbers: the state of the orb slots plus the three meter
    // values. Both runs rewind randIndex and use the same start point and camera, so any
    // difference must come from state that score_Clear left behind.
    auto flight = [this]() {
        score_Clear();
        randIndex = 0;
        hud_LaunchOrbs(3, ScreenPoint{ 1500.0f, 2400.0f }, 432);
        // The first orb begins homing in step 18 and would arrive at step 43, so 30 steps include
        // the aim at the meter but stop before that arrival.
        for (int step = 0; step < 30; step++) hud_UpdateOrbs();
        std::vector<float> out;
        for (const BloodOrb &o : bloodOrbs) out.insert(out.end(), { o.x, o.y, o.vx, o.vy, (float)o.timer });
        out.insert(out.end(), { (float)girlPowerShown, (float)girlPowerPending, (float)meterFlashTimer });
        return out;
    };
    std::vector<float> fresh = flight();

    // The level before: orbs arrived (the meter shown far along, the glow
    // on) and others are still on their way.
    GIRL_POWER = 1800;
    hud_LaunchOrbs(4, ScreenPoint{ 900.0f, 2600.0f }, 800);
    for (int step = 0; step < 60; step++) hud_UpdateOrbs();
    // Set by hand to values a fresh start does not have, so a reset that forgot them would change
    // the second recording.
    girlPowerShown = 2200;
    meterFlashTimer = 3;
    hud_LaunchOrbs(2, ScreenPoint{ 900.0f, 2600.0f }, 342);
    hud_UpdateOrbs();
    // Makes sure orbs really are in flight; otherwise the comparison below could pass without
    // testing anything.
    ASSERT_GT(girlPowerPending, 0);

    // Exact float equality is fair here, because identical inputs go through identical arithmetic.
    EXPECT_EQ(fresh, flight());
}

TEST_F(ScoreTest, FullOrbPoolDropsTheRest)
{
    // Any nonzero timer marks a slot as taken, which leaves just the last one free.
    for (int i = 0; i < BLOOD_ORBS - 1; i++) bloodOrbs[i].timer = 5;
    uint32_t before = randCount;
    hud_LaunchOrbs(3, ScreenPoint{ 0, 0 }, 300);
    // The cast wraps the index, so the last draw is found even when randIndex has just returned to
    // 0.
    EXPECT_EQ(-10 - 5 - (6 * randTable[(uint8_t)(randIndex - 1)]) / 32767, bloodOrbs[BLOOD_ORBS - 1].timer);
    // The share is still 300 / 3: the value of the dropped orbs is lost and not moved to the one
    // that fits.
    EXPECT_EQ(100, bloodOrbs[BLOOD_ORBS - 1].value);
    EXPECT_EQ(2u, randCount - before) << "dropped orbs take no draws";
}

// Who may earn a badge, and when the notice is queued.
TEST_F(ScoreTest, BadgeAwardFilters)
{
    // already is the badge's state before the award; earned tells whether the state, the notice
    // queue and the achievement call should all change together.
    struct Case {
        const char *name;
        int32_t id;
        int32_t state, tutorial, level, easy, health, already;
        bool earned;
    };
    const Case cases[] = {
        { "combo badge in play", BADGE_COMBO_10, GAME_STATE_LEVEL, 0, 1, 0, 100, PROGRESS_LOCKED, true },
        { "nothing in a replay", BADGE_COMBO_10, GAME_STATE_REPLAY, 0, 1, 0, 100, PROGRESS_LOCKED, false },
        { "tutorial: only its own badges", BADGE_COMBO_10, GAME_STATE_LEVEL, 1, 1, 0, 100, PROGRESS_LOCKED, false },
        { "tutorial: the acolyte", BADGE_ACOLYTE, GAME_STATE_LEVEL, 1, 1, 0, 100, PROGRESS_LOCKED, true },
        { "tutorial: the scholar", BADGE_SCHOLAR, GAME_STATE_LEVEL, 1, 1, 0, 100, PROGRESS_LOCKED, true },
        { "guest level: no play badge", BADGE_COMBO_10, GAME_STATE_LEVEL, 0, 13, 0, 100, PROGRESS_LOCKED, false },
        { "guest level: up to 27", 27, GAME_STATE_LEVEL, 0, 12, 0, 100, PROGRESS_LOCKED, false },
        { "guest level: a level badge", 105, GAME_STATE_LEVEL, 0, 13, 0, 100, PROGRESS_LOCKED, true },
        { "level 11 is no guest", BADGE_COMBO_10, GAME_STATE_LEVEL, 0, 11, 0, 100, PROGRESS_LOCKED, true },
        { "already earned, new", BADGE_DROP_KILL, GAME_STATE_LEVEL, 0, 1, 0, 100, PROGRESS_NEW, false },
        { "already earned, seen", BADGE_DROP_KILL, GAME_STATE_LEVEL, 0, 1, 0, 100, PROGRESS_SEEN, false },
        { "a dead heroine", BADGE_DROP_KILL, GAME_STATE_LEVEL, 0, 1, 0, 0, PROGRESS_LOCKED, false },
        { "novice mode still earns", BADGE_SLIDE_STUN, GAME_STATE_LEVEL, 0, 1, 1, 1, PROGRESS_LOCKED, true },
        { "no such badge", BADGE_COUNT + 1, GAME_STATE_LEVEL, 0, 1, 0, 100, PROGRESS_LOCKED, false },
        { "negative id", -3, GAME_STATE_LEVEL, 0, 1, 0, 100, PROGRESS_LOCKED, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t &b : badgeState) b = PROGRESS_LOCKED;
        // Two rows use ids outside the table, one of them negative, so they must not index
        // badgeState here or in the check below.
        if (c.id >= 0 && c.id < BADGE_COUNT) badgeState[c.id] = c.already;
        memset(badgeNoticeQueue, 0, sizeof badgeNoticeQueue);
        badgeNoticeWrite = 0;
        gameState = c.state;
        tutorialMode = c.tutorial;
        currentLevel = c.level;
        easyMode = c.easy;
        heroine.health = c.health;
        int32_t calls = steamAchievementCalls;
        badge_Award(c.id);
        // An untouched queue slot holds 0, which is why a refused badge expects 0.
        EXPECT_EQ(c.earned ? c.id : 0, badgeNoticeQueue[0]);
        EXPECT_EQ(c.earned ? 1 : 0, badgeNoticeWrite);
        EXPECT_EQ(c.earned ? 1 : 0, steamAchievementCalls - calls);
        if (c.id >= 0 && c.id < BADGE_COUNT) {
            EXPECT_EQ(c.earned ? PROGRESS_NEW : c.already, badgeState[c.id]);
        }
    }
    // Badge 28 is group 4, item 0.
    for (int32_t &b : badgeState) b = PROGRESS_LOCKED;
    heroine.health = 100;
    currentLevel = 1;
    tutorialMode = 0;
    gameState = GAME_STATE_LEVEL;
    // The name is built from the group in two digits and the item within it, here 04 and 0.
    badge_Award(28);
    EXPECT_STREQ("BB_04_0", steamLastAchievement);
    STANDALONE_FLAG = 1;
    int32_t calls = steamAchievementCalls;
    badge_Award(29);
    EXPECT_EQ(calls, steamAchievementCalls) << "without Steam the badge is only earned";
    EXPECT_EQ(PROGRESS_NEW, badgeState[29]);
    // The table's last row queued nothing, so 28 took slot 0 and 29 follows in slot 1; the
    // standalone flag does not hold back the notice.
    EXPECT_EQ(29, badgeNoticeQueue[1]);
}

TEST_F(ScoreTest, ComboBadgesComeWithANewBest)
{
    // A jump from 0 to 21 passes two thresholds in one hit; both badges are awarded, the lower one
    // queued first.
    Hit(&enemy, 1, 21, 1, 0, 0, 0);
    EXPECT_EQ(21, levelStats.bestCombo);
    EXPECT_EQ(PROGRESS_NEW, badgeState[BADGE_COMBO_10]);
    EXPECT_EQ(PROGRESS_NEW, badgeState[BADGE_COMBO_20]);
    EXPECT_EQ(PROGRESS_LOCKED, badgeState[BADGE_COMBO_30]);
    EXPECT_EQ(BADGE_COMBO_10, badgeNoticeQueue[0]);
    EXPECT_EQ(BADGE_COMBO_20, badgeNoticeQueue[1]);
}

TEST_F(ScoreTest, PagesNoticeCountsTheFoundPagesAndQueuesOnce)
{
    Entity pages[3] = {};
    for (Entity &p : pages) {
        p.type = OBJ_PAGE;
        p.health = 1;
        entity_PushList(&p);
    }
    // A page with no health counts as found. Two of the three are still alive, so 11 - 2 gives the
    // 9 in the text.
    pages[1].health = 0;
    levelStats.pagesTotal = 11;
    badge_Award(BADGE_PAGES_NOTICE);
    badge_Award(BADGE_PAGES_NOTICE);
    EXPECT_STREQ("9/11", pagesText);
    // The widths of the four characters add up to 50, and half of that, 25, is taken off to centre
    // the text on 1212.
    EXPECT_FLOAT_EQ(1212.0f - (16 + 14 + 10 + 10) / 2, pagesTextX);
    EXPECT_EQ(BADGE_PAGES_NOTICE, badgeNoticeQueue[0]);
    EXPECT_EQ(1, badgeNoticeWrite);

    // The queue is emptied first because a notice already waiting would be refused anyway, which
    // would hide the effect of novice mode.
    memset(badgeNoticeQueue, 0, sizeof badgeNoticeQueue);
    badgeNoticeWrite = 0;
    easyMode = 1;
    badge_Award(BADGE_PAGES_NOTICE);
    EXPECT_EQ(0, badgeNoticeQueue[0]) << "no pages notice in novice mode";
}

TEST_F(ScoreTest, SeventeenthNoticeOverwritesTheOldest)
{
    // Ids 30 to 46 make 17 notices for 16 slots: 45 fills slot 15, then 46 wraps round onto 30 in
    // slot 0 and leaves the write position at 1.
    for (int id = 30; id < 47; id++) badge_Award(id);
    EXPECT_EQ(46, badgeNoticeQueue[0]);
    EXPECT_EQ(31, badgeNoticeQueue[1]);
    EXPECT_EQ(1, badgeNoticeWrite);
}

}  // namespace
