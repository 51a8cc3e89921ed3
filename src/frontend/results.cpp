// results.cpp — the level-end scoring, records, badges and unlocks.
#include "frontend/results.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/assets.h"
#include "frontend/levelselect.h"
#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/tutorial.h"
#include "graphics/gfx.h"
#include "graphics/image.h"
#include "graphics/video.h"
#include "platform/steamworks.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/save.h"
#include "services/audio.h"
#include "services/steam.h"

// Level tables. Columns: par time in steps, deaths, kills, checkpoints,
// pages, best combo. Kills and pages are the level's own, set at each end.
int32_t levelTarget[PROGRESS_LEVELS][RESULT_CRITERIA] = {
    { 0, 0, 0, 0, 0, 0 },
    { 9000, 0, 1, 0, 1, 20 },  { 6300, 0, 1, 0, 1, 20 },  { 6300, 0, 1, 0, 1, 20 },  { 9000, 0, 1, 0, 1, 20 },
    { 10800, 0, 1, 0, 1, 20 }, { 15300, 0, 1, 0, 1, 20 }, { 31500, 0, 1, 0, 1, 20 }, { 23400, 0, 1, 0, 1, 20 },
    { 22500, 0, 1, 0, 1, 20 }, { 25200, 0, 1, 0, 1, 20 }, { 23400, 0, 1, 0, 1, 20 }, { 24300, 0, 1, 0, 1, 20 },
    { 19800, 0, 1, 0, 1, 20 }, { 36000, 0, 1, 0, 1, 20 }, { 18000, 0, 1, 0, 1, 20 }, { 25200, 0, 1, 0, 1, 20 },
};

#define QG_BONUS_ROW { 500, 500, 500, 500, 500, 500 }
const int32_t levelBonus[PROGRESS_LEVELS][RESULT_CRITERIA] = {
    QG_BONUS_ROW, QG_BONUS_ROW, QG_BONUS_ROW, QG_BONUS_ROW, QG_BONUS_ROW, QG_BONUS_ROW,
    QG_BONUS_ROW, QG_BONUS_ROW, QG_BONUS_ROW, QG_BONUS_ROW, QG_BONUS_ROW, QG_BONUS_ROW,
    QG_BONUS_ROW, QG_BONUS_ROW, QG_BONUS_ROW, QG_BONUS_ROW, QG_BONUS_ROW,
};
#undef QG_BONUS_ROW

// Lowest scores for ranks S, A, B, C and D in that order. Values must not rise from left to right,
// since results_Rank takes the first one reached, and the 0 under D catches every score from zero
// up.
const int32_t rankThreshold[PROGRESS_LEVELS][RESULT_CRITERIA] = {
    { 0, 0, 0, 0, 0, 0 },
    { 7500, 3750, 2000, 1000, 0, 0 },   { 5000, 2500, 1500, 750, 0, 0 },   { 3500, 2000, 1500, 1000, 0, 0 },
    { 3000, 2000, 1500, 1000, 0, 0 },   { 5000, 2500, 1250, 1000, 0, 0 },  { 3500, 2000, 1500, 1000, 0, 0 },
    { 5000, 2500, 1500, 1000, 0, 0 },   { 6000, 3000, 1500, 1000, 0, 0 },  { 4500, 2500, 1500, 1000, 0, 0 },
    { 7000, 3500, 1750, 1000, 0, 0 },   { 10000, 5000, 2500, 1250, 0, 0 }, { 3000, 1500, 1500, 375, 0, 0 },
    { 7000, 3500, 1750, 875, 0, 0 },    { 5000, 4000, 3000, 2000, 0, 0 },  { 24000, 18000, 9000, 4500, 0, 0 },
    { 11000, 8000, 5000, 3000, 0, 0 },
};

// Results state.
ResultTexts resultTexts;
// A watched run writes its own texts and stats, so the results of the player's last real run stay
// intact.
ResultTexts replayResultTexts;
ReplayStats replayStats;
int32_t bonusCount = 0;
int32_t resultRank = RANK_D;
int32_t earnedBadges[EARNED_BADGES_SHOWN];
// Counts every award and may go past EARNED_BADGES_SHOWN, so anyone walking earnedBadges must stop
// at the smaller of the two.
int32_t earnedBadgeCount = 0;
int32_t bannerTutorial = 0, bannerArtwork = 0, bannerGuest = 0;
int32_t resultsTimer = 0;
int32_t endPictureTimer = -1;

// Counts a finish during a replay too, because the counter goes up before results_FinishLevel
// hands over to results_FinishReplay.
int32_t resultsFinishLevelCalls = 0;
int32_t resultsFinishEasyCalls = 0;

enum { STORY_LEVELS = 11, NOVICE_LEVELS = 10, GUEST_FIRST = 12 };

void results_ResetLog()
{
    resultsFinishLevelCalls = 0;
    resultsFinishEasyCalls = 0;
}

void results_FormatTime(int32_t steps, char *out, int32_t size)
{
    int32_t t = steps < 0 ? 0 : steps;
    // Sixty steps make a second, 3600 a minute and 216000 an hour. For 5025 steps this gives 1
    // minute, 23 seconds and 45 steps over, 45 * 100 / 60 = 75, so the text is "1:23.75".
    int32_t hours = t / 216000, minutes = (t / 3600) % 60, seconds = (t / 60) % 60, hundredths = (t % 60) * 100 / 60;
    if (hours > 0) snprintf(out, (size_t)size, "%d:%02d:%02d.%02d", hours, minutes, seconds, hundredths);
    else snprintf(out, (size_t)size, "%d:%02d.%02d", minutes, seconds, hundredths);
}

static bool results_HasSecondPicture(int32_t level)
{
    return level == 1 || level == 4 || level == 7 || level == 10 || level == 11;
}

// Replaces the contents of an existing texture, which must already have storage for at least the
// clipped size. On a failed load the texture keeps its former picture.
static void results_LoadInto(const char *path, GLuint texture)
{
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, uw = 0, uh = 0;
    if (image_Load(path, &pixels, &w, &h, &uw, &uh) != 0) return;   // the loader has logged it
    // A picture larger than the virtual screen is cut at the right and at the end of its rows, so
    // the upload stays inside that size.
    int32_t cw = uw < VIRTUAL_W ? uw : VIRTUAL_W;
    int32_t ch = uh < VIRTUAL_H ? uh : VIRTUAL_H;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The rows in memory are still uw pixels wide after clipping; without this the upload would
    // step by cw and shear the picture.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, uw);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Back to the default, or later uploads elsewhere would read their rows with this picture's
    // width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    free(pixels);
}

void results_LoadEndPictures()
{
    // Without the front end's textures (no window) there is nowhere to put them.
    if (!endPictureTexture) return;
    int32_t level = currentLevel;
    char path[64];
    snprintf(path, sizeof path, "Content/Screens/scr_end_lv%d.jpg", (int)level);
    results_LoadInto(path, endPictureTexture);
    if (results_HasSecondPicture(level) && endPictureTexture2) {
        snprintf(path, sizeof path, "Content/Screens/scr_end_b_lv%d.jpg", (int)level);
        results_LoadInto(path, endPictureTexture2);
    }
}

// Moves a badge from locked to new and returns 1 only when that happened, which callers use to
// decide whether the scores file needs writing. A bad index, a replay or a badge already earned
// gives 0 and changes nothing.
int32_t badge_AwardAtLevelEnd(int32_t badge)
{
    if (badge < 0 || badge >= BADGE_COUNT) return 0;
    // On novice only the ten novice badges, BADGE_NOVICE_BASE + 1 to + 10, can be earned.
    if (easyMode && (badge <= (int32_t)BADGE_NOVICE_BASE || badge > (int32_t)BADGE_NOVICE_BASE + (int32_t)NOVICE_LEVELS)) return 0;
    if (gameState == GAME_STATE_REPLAY || badgeState[badge] != PROGRESS_LOCKED) return 0;
    if (!STANDALONE_FLAG) {
        char name[16];
        // The achievement name is the badge's group of seven and its place in it: badge 26 gives
        // 26 / 7 = 3 and 26 % 7 = 5, hence "BB_03_5".
        snprintf(name, sizeof name, "BB_%02d_%01d", (int)(badge / 7), (int)(badge % 7));
        if (steamOn) {
            steamStats_SetAchievement(name);
            steamStats_StoreStats();
        }
    }
    // Every award counts; the list keeps the first ten, which is all the
    // results screen can present.
    if (earnedBadgeCount < EARNED_BADGES_SHOWN) earnedBadges[earnedBadgeCount] = badge;
    earnedBadgeCount++;
    badgeState[badge] = PROGRESS_NEW;
    return 1;
}

// Does nothing for a run resumed from a checkpoint, a replay, novice play, a lesson or a level
// outside 1 to 16, so only whole normal runs reach the boards.
void results_SubmitScores(int32_t finalScore)
{
    int32_t level = currentLevel;
    if (checkpointLoaded || gameState == GAME_STATE_REPLAY || level < 1 || level > 16 || easyMode || tutorialMode)
        return;
    char name[SAVE_PATH_MAX + 16];
    // The digit after the three-digit level tells the two files apart: level 7 has 0071.dat for
    // the time and 0072.dat for the score.
    snprintf(name, sizeof name, "%s%03d1.dat", saveDir, (int)level);
    steam_UploadScore(BOARD_BEST_TIME, level, levelStats.time, name);
    snprintf(name, sizeof name, "%s%03d2.dat", saveDir, (int)level);
    steam_UploadScore(BOARD_HIGH_SCORE, level, finalScore, name);
}

// ---- The common opening -----------------------------------------------------

static int32_t results_Living(const int32_t *kinds, int32_t count)
{
    // Only entries with health above 0 count, because a list may still hold dead ones.
    // results_Count subtracts this from the total: 12 enemies with 3 alive make 9 kills, so an
    // enemy that died by any cause is a kill.
    int32_t n = 0;
    for (int32_t k = 0; k < count; k++)
        for (Entity *e = entityLists[kinds[k]]; e; e = e->next)
            if (e->health > 0) n++;
    return n;
}

// results_Count passes the length of this list as a literal 6, so adding or removing a kind means
// changing that number too.
static const int32_t enemyKinds[] = { OBJ_BOMBER, OBJ_SHAMBLER, OBJ_DASHER, OBJ_UPSTRIKER, OBJ_STABBY, OBJ_GHOST };
static const int32_t pageKinds[] = { OBJ_PAGE };

static void results_Count(int32_t *kills, int32_t enemies, int32_t *pagesFound, int32_t pages)
{
    *kills = enemies - results_Living(enemyKinds, 6);
    *pagesFound = pages - results_Living(pageKinds, 1);
}

static void results_WriteTexts(ResultTexts *t, int32_t kills, int32_t enemies, int32_t found, int32_t pages)
{
    // Clearing first leaves the bonus and total texts empty; results_Bonuses then fills only the
    // criteria that were met. The time shown comes from levelStats.time, which the caller must
    // have set by now.
    memset(t, 0, sizeof *t);
    snprintf(t->score, sizeof t->score, "%d", (int)score);
    results_FormatTime(levelStats.time, t->time, sizeof t->time);
    results_FormatTime(runTimer, t->runTime, sizeof t->runTime);
    snprintf(t->deaths, sizeof t->deaths, "%d", (int)levelStats.deaths);
    snprintf(t->kills, sizeof t->kills, "%d/%d", (int)kills, (int)enemies);
    snprintf(t->checkpoints, sizeof t->checkpoints, "%d", (int)levelStats.checkpointsUsed);
    snprintf(t->pages, sizeof t->pages, "%d/%d", (int)found, (int)pages);
    snprintf(t->combo, sizeof t->combo, "%d", (int)levelStats.bestCombo);
}

// The shared start of a normal and a novice finish. It must run before any badge is awarded, since
// it empties the earned list, and before bonuses are added, since the score text is to show the
// run without them.
static void results_Opening()
{
    results_LoadEndPictures();
    endPictureTimer = -1;
    resultsTimer = 0;
    cardOffset = 720.0f;
    earnedBadgeCount = 0;
    memset(earnedBadges, 0, sizeof earnedBadges);
    score_BankPopups();
    results_Count(&levelStats.kills, levelStats.enemiesTotal, &levelStats.pagesFound, levelStats.pagesTotal);
    bonusCount = 0;
    // Must come before results_WriteTexts, which formats levelStats.time and not the timer itself.
    levelStats.time = levelTimer;
    results_WriteTexts(&resultTexts, levelStats.kills, levelStats.enemiesTotal, levelStats.pagesFound,
                       levelStats.pagesTotal);
}

// The six criteria of a run, each met one adding its bonus to score. The
// time criterion also awards the level's Swiftness badge (refused in a
// replay). Returns the criteria met.
static int32_t results_Bonuses(int32_t level, int32_t group, int32_t time, int32_t kills, int32_t found,
                               ResultTexts *t)
{
    // The caller has just put the level's own totals into the kills and pages columns, so those
    // two criteria mean all of them; in a level without enemies 0 >= 0 counts as met.
    const int32_t *target = levelTarget[level];
    // Time, deaths and checkpoints must stay at or below their target, the others must reach it.
    // Time, kills and pages are passed in because a replay keeps its own; deaths, checkpoints and
    // combo come from levelStats in either case.
    const bool met[RESULT_CRITERIA] = {
        time <= target[0],
        levelStats.deaths <= target[1],
        kills >= target[2],
        levelStats.checkpointsUsed <= target[3],
        found >= target[4],
        levelStats.bestCombo >= target[5],
    };
    int32_t count = 0;
    for (int32_t k = 0; k < RESULT_CRITERIA; k++) {
        if (!met[k]) continue;
        if (k == 0) badge_AwardAtLevelEnd(7 * group + BADGE_K_SWIFTNESS);
        score += levelBonus[level][k];
        // Holds the running score after this bonus, not the bonus alone: from 4000 with the first
        // two criteria met, the texts are "4500" and "5000".
        snprintf(t->bonusTotal[k], sizeof t->bonusTotal[k], "%d", (int)score);
        snprintf(t->bonus[k], sizeof t->bonus[k], "BONUS +%d!", (int)levelBonus[level][k]);
        count++;
    }
    return count;
}

static int32_t results_Rank(int32_t level, int32_t s)
{
    // Goes from the best rank down and stops at the first threshold reached. On level 1 a score of
    // 4000 misses 7500 but reaches 3750, which is rank A. A negative score falls through to D.
    for (int32_t i = RANK_S; i <= RANK_D; i++)
        if (s >= rankThreshold[level][i]) return i;
    return RANK_D;
}

// The lessons a first finish opens: levels 1, 2, 5 and 7 open lessons 7..10.
static void results_LessonUnlocks(int32_t level, int32_t *banner, bool levelEndSound)
{
    *banner = 0;
    int32_t lesson = level == 1 ? 7 : level == 2 ? 8 : level == 5 ? 9 : level == 7 ? 10 : -1;
    // Opens a lesson only while it is locked, so finishing the level again neither marks it new a
    // second time nor raises the banner.
    if (lesson >= 0 && tutorialState[lesson] == PROGRESS_LOCKED) {
        tutorialState[lesson] = PROGRESS_NEW;
        tutLesson = lesson;
        *banner = 1;
    } else if (levelEndSound && level == STORY_LEVELS) {
        sfxRequest[SND_GIBBING] = 1;
    }
}

// ---- The three finishes -------------------------------------------------------

void results_FinishLevel()
{
    resultsFinishLevelCalls++;
    // Turns off before results_Opening, which would overwrite levelStats, the earned badges and
    // the texts of the real run.
    if (gameState == GAME_STATE_REPLAY) {
        results_FinishReplay();
        return;
    }
    results_Opening();
    int32_t level = currentLevel;
    // Every table below is indexed by level, so a number outside 1 to 16 has to leave here.
    if (level < 1 || level >= PROGRESS_LEVELS) {
        // No tables for it: the run's score stands alone.
        snprintf(resultTexts.total, sizeof resultTexts.total, "%d", (int)score);
        resultRank = RANK_D;
        return;
    }
    // Badges come in groups of seven. Story levels 1 to 11 use groups 4 to 14 and guest levels 12
    // to 16 use groups 16 to 20; group 15 is passed over because it starts with
    // BADGE_JOURNEYS_END, 105. Level 5 has group 8, badges 56 to 62.
    int32_t group = level < GUEST_FIRST ? level + 3 : level + 4;
    LevelRecord *rec = &levelRecords[level];
    levelTarget[level][2] = levelStats.enemiesTotal;
    levelTarget[level][4] = levelStats.pagesTotal;

    // Collects whether a badge or record changed. The |= form matters: it makes each award call
    // run, while a short-circuiting || would skip the rest after the first success.
    bool changed = false;
    if (noDamageFlag) changed |= badge_AwardAtLevelEnd(BADGE_BLOODLESS) != 0;
    changed |= badge_AwardAtLevelEnd(7 * group + BADGE_K_COMPLETED) != 0;
    // A normal finish of levels 1 to 10 earns the novice badge of that level as well.
    if (level <= NOVICE_LEVELS) changed |= badge_AwardAtLevelEnd(BADGE_NOVICE_BASE + level) != 0;
    if (levelStats.kills == levelStats.enemiesTotal) changed |= badge_AwardAtLevelEnd(7 * group + BADGE_K_FULL_HARVEST) != 0;
    if (levelStats.deaths == 0) changed |= badge_AwardAtLevelEnd(7 * group + BADGE_K_IMMORTALITY) != 0;
    if (levelStats.pagesFound == levelStats.pagesTotal) changed |= badge_AwardAtLevelEnd(7 * group + BADGE_K_ALL_PAGES) != 0;

    // results_Bonuses returns the criteria met, not the badges earned, so a Swiftness award is
    // noticed by the growth of the count, which goes on rising even when the list is full.
    int32_t before = earnedBadgeCount;
    bonusCount = results_Bonuses(level, group, levelStats.time, levelStats.kills, levelStats.pagesFound, &resultTexts);
    changed |= earnedBadgeCount != before;
    if (levelStats.time < rec->bestTime) {
        rec->bestTime = levelStats.time;
        changed = true;
    }
    if (levelStats.pagesFound > rec->bestPages) {
        rec->bestPages = levelStats.pagesFound;
        changed = true;
    }

    snprintf(resultTexts.total, sizeof resultTexts.total, "%d", (int)score);
    // Compared after the bonuses, so the stored high score includes them.
    if (score > rec->highScore) {
        rec->highScore = score;
        changed = true;
    }

    resultRank = results_Rank(level, score);
    // Rank S also earns the A badge, so a player who goes straight to S does not miss it.
    if (resultRank == RANK_S) {
        changed |= badge_AwardAtLevelEnd(7 * group + BADGE_K_A_RANK) != 0;
        changed |= badge_AwardAtLevelEnd(7 * group + BADGE_K_S_RANK) != 0;
    } else if (resultRank == RANK_A) {
        changed |= badge_AwardAtLevelEnd(7 * group + BADGE_K_A_RANK) != 0;
    }
    // A lower number is a better rank. Records start at RANK_D, so a first finish with D changes
    // nothing here.
    if (resultRank < rec->bestRank) {
        rec->bestRank = resultRank;
        changed = true;
    }

    // The whole-game badges: one item earned on every story level.
    for (int32_t k = 0; k < 7; k++) {
        bool all = true;
        // Groups 4 to 14 are the eleven story levels; guest levels do not count. This has to
        // follow the awards above, so that the badge just earned can complete a set.
        for (int32_t g = 4; g <= 14; g++)
            if (badgeState[7 * g + k] == PROGRESS_LOCKED) all = false;
        if (all) changed |= badge_AwardAtLevelEnd(BADGE_WHOLE_GAME_BASE + k) != 0;
    }

    results_SubmitScores(score);

    // The first finish of a level opens the next in both chains. After level 3, normal 4 and
    // novice 4 become new and novice 3 counts as seen. The inner bound keeps level 10 from
    // reaching easyLevelState[11], past the end of the array.
    if (level < STORY_LEVELS && levelState[level + 1] == PROGRESS_LOCKED) {
        easyLevelState[level] = PROGRESS_SEEN;
        if (level < NOVICE_LEVELS && easyLevelState[level + 1] == PROGRESS_LOCKED) easyLevelState[level + 1] = PROGRESS_NEW;
        levelState[level + 1] = PROGRESS_NEW;
        levelSelectMax = level + 1;
    }

    // Remembered before the recount, so a banner shows only when a flag goes from 0 to 1; a credit
    // or key left unspent from earlier raises none.
    int32_t artworkBefore = newArtworkFlag, guestBefore = newGuestFlag;
    progress_CountUnlocks();
    bannerArtwork = !artworkBefore && newArtworkFlag ? 1 : 0;
    bannerGuest = !guestBefore && newGuestFlag ? 1 : 0;

    if (changed) save_WriteScores();
    results_LessonUnlocks(level, &bannerTutorial, true);
}

// A novice finish adds no bonuses, keeps no records and submits no scores. It can award the
// level's novice badge, open the next novice level and open a lesson, and its rank is always D.
void results_FinishEasy()
{
    resultsFinishEasyCalls++;
    results_Opening();
    int32_t level = currentLevel;
    bool awarded = level >= 1 && level <= NOVICE_LEVELS && badge_AwardAtLevelEnd(BADGE_NOVICE_BASE + level) != 0;
    for (int32_t k = 0; k < RESULT_CRITERIA; k++) resultTexts.bonus[k][0] = 0;
    snprintf(resultTexts.total, sizeof resultTexts.total, "%d", (int)score);
    resultRank = RANK_D;
    if (easyMode && level >= 1 && level < NOVICE_LEVELS && easyLevelState[level + 1] == PROGRESS_LOCKED) {
        easyLevelState[level + 1] = PROGRESS_NEW;
        levelSelectMax = level + 1;
    }
    int32_t artworkBefore = newArtworkFlag;
    progress_CountUnlocks();
    bannerArtwork = !artworkBefore && newArtworkFlag ? 1 : 0;
    // Guest keys follow from levelState, which a novice finish leaves alone, so no key can be new
    // here.
    bannerGuest = 0;
    if (awarded) save_WriteScores();
    results_LessonUnlocks(level, &bannerTutorial, false);
}

// Scores a watched run into replayStats and replayResultTexts, without touching the level's record
// or opening the next level. The bonuses are still added to the shared score, so the total and the
// rank are taken after them.
void results_FinishReplay()
{
    results_LoadEndPictures();
    score_BankPopups();
    ReplayStats *rs = &replayStats;
    results_Count(&rs->kills, rs->enemiesTotal, &rs->pagesFound, rs->pagesTotal);
    rs->bonusCount = 0;
    rs->time = levelTimer;
    int32_t savedTime = levelStats.time;
    levelStats.time = rs->time;   // the texts and the time criterion read the replay's time
    results_WriteTexts(&replayResultTexts, rs->kills, rs->enemiesTotal, rs->pagesFound, rs->pagesTotal);
    // Put back at once, so the time of the player's own run survives the replay.
    levelStats.time = savedTime;
    int32_t level = currentLevel;
    if (level < 1 || level >= PROGRESS_LEVELS) {
        snprintf(replayResultTexts.total, sizeof replayResultTexts.total, "%d", (int)score);
        rs->rank = RANK_D;
        return;
    }
    levelTarget[level][2] = rs->enemiesTotal;
    levelTarget[level][4] = rs->pagesTotal;
    int32_t group = level < GUEST_FIRST ? level + 3 : level + 4;
    rs->bonusCount = results_Bonuses(level, group, rs->time, rs->kills, rs->pagesFound, &replayResultTexts);
    snprintf(replayResultTexts.total, sizeof replayResultTexts.total, "%d", (int)score);
    rs->rank = results_Rank(level, score);
    results_LessonUnlocks(level, &rs->tutorialBanner, true);
}
