// score.cpp — scoring hits into popups, banking them, the blood orbs and the
// in-play badges.
#include "gameplay/score.h"

#include <cmath>
#include <cstdio>

#include "gameplay/entity.h"
#include "gameplay/level.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/rand.h"
#include "services/audio.h"
#include "services/steam.h"

// log10(13) in single precision: a multiplier of 12 is worth the whole 800.
static const float ORB_LOG_SCALE = 1.113943338394165f;

// Level state.
int32_t    score = 0;
int32_t    GIRL_POWER = 0;
ScorePopup scorePopups[SCORE_POPUPS];
BloodOrb   bloodOrbs[BLOOD_ORBS];
// Takes the meter's new value when an orb arrives, and hud_UpdateOrbs works out from it where the
// orbs fly to.
int32_t    girlPowerShown = 0;
int32_t    girlPowerPending = 0;
int32_t    meterFlashTimer = 0;
// Run state.
int32_t    badgeNoticeQueue[BADGE_NOTICE_SLOTS];
int32_t    badgeNoticeWrite = 0;
char       pagesText[16] = "";
float      pagesTextX = 0.0f;

// Test seams.
ScoreHitCall scoreHitLog[SCORE_LOG_SIZE];
// Goes on counting past SCORE_LOG_SIZE, so an index into scoreHitLog must be checked against both.
int32_t      scoreHitCount = 0;
int32_t      badgeLog[SCORE_LOG_SIZE];
int32_t      badgeCount = 0;

void score_ResetLog()
{
    scoreHitCount = 0;
    badgeCount = 0;
}

void score_Clear()
{
    score = 0;
    GIRL_POWER = 0;
    for (ScorePopup &p : scorePopups) p = ScorePopup{};
    for (BloodOrb &o : bloodOrbs) o = BloodOrb{};
    // The meter's companions go with it: left over from the level before,
    // they would aim the first orbs at the old meter's end and make a replay
    // start from other values than its recording did.
    girlPowerShown = 0;
    girlPowerPending = 0;
    meterFlashTimer = 0;
}

// Logarithmic, so each further combo step adds less: combo 1 gives 800 * 0.30103 / 1.11394, cut to
// 216, and combo 3 gives 432. When the conversion fails the result is ORB_VALUE_MAX.
int32_t score_OrbValue(int32_t combo)
{
    float v = 800.0f * log10f((float)combo + 1.0f) / ORB_LOG_SCALE;
    int32_t out;
    return fx_Trunc(v, &out) ? out : ORB_VALUE_MAX;
}

// Both fields must be zero: points alone means a popup still waiting to bank, and a nonzero shown
// means one already banked and on display.
static ScorePopup *score_FreePopup()
{
    for (ScorePopup &p : scorePopups)
        if (p.points == 0 && p.shown == 0.0f) return &p;
    return nullptr;
}

// The heroine's combo rose: a flash over the victim's head.
static void score_BigKillFlash(const Entity *e)
{
    float y = e->y;
    const SpriteFrame *f = frames_Get(e->type, e->action, e->frame);
    if (f) y -= (float)(f->bodyBox.y2 - f->bodyBox.y1);
    fx_Spawn(nullptr, FX_HIT_FLASH, e->x, y, 0.0f, 0.0f);
}

static void score_LaunchKillOrbs(const Entity *e, const ScorePopup *p)
{
    // The orbs start where the popup shows, kept on screen.
    ScreenPoint sp = { (p->x + 13.0f - cameraX) * 0.75f, (p->y - 110.0f - cameraY) * 0.75f };
    // The clamp works in screen units while orbs live in world units, hence the scaling by 0.75
    // before it and by 4/3 after.
    hud_ClampToScreen(&sp);
    ScreenPoint world = { sp.x * 4.0f / 3.0f + cameraX, sp.y * 4.0f / 3.0f + cameraY };
    int32_t v = score_OrbValue(p->combo);
    if (v > ORB_VALUE_MAX) v = ORB_VALUE_MAX;
    // Integer division sets the count, so combo 3 (432) launches 3 orbs of 144 unless the cap is
    // lower. A bubble ignores its combo and gives 2 orbs of 124.
    if (e->type == OBJ_BUBBLE) hud_LaunchOrbs(2, world, 248);
    else hud_LaunchOrbs(v / 120, world, v);
}

// Turns the points pending on e into a popup, which score_StepPopup banks later. The call is
// logged before any check, so calls that score nothing are counted too.
void score_RegisterHit(Entity *e, int32_t timed, int32_t doubled, int32_t kill, int32_t bigKill)
{
    if (scoreHitCount < SCORE_LOG_SIZE)
        scoreHitLog[scoreHitCount] = ScoreHitCall{ e, timed, doubled, kill, bigKill, e ? e->pendingPoints : 0 };
    if (scoreHitCount < INT32_MAX) scoreHitCount++;

    if (!e || e->pendingPoints <= 0) return;
    ScorePopup *slot = score_FreePopup();
    // With every popup taken the points wait on the entity for its next
    // call. A kill or a taken page has no next call (its entity leaves the
    // world in this step), so its points bank at once instead.
    bool bankNow = !slot && (kill || e->type == OBJ_PAGE);
    if (!slot && !bankNow) return;

    ScorePopup p{};
    switch (e->type) {
    case OBJ_SHAMBLER: p.x = e->x; p.y = e->y; break;
    case OBJ_GHOST: p.x = e->x; p.y = e->y - 4.0f; break;
    case OBJ_PAGE: p.x = e->x - 11.0f; p.y = e->y + 36.0f; break;
    default: p.x = e->x; p.y = e->y + 36.0f; break;
    }
    p.bigKill = bigKill;
    p.points = e->pendingPoints;
    // Raised to at least 1 before the doubling, so a doubled hit with combo 0 multiplies by 2 and
    // not by 0.
    p.combo = e->combo < 1 ? 1 : e->combo;
    // A timed popup waits through 60 calls of score_StepPopup and banks on the next; an untimed
    // one banks on the first.
    p.timer = timed ? 60 : 0;
    // Cleared only once a slot or the direct banking is certain, so points are neither lost nor
    // counted twice.
    e->pendingPoints = 0;
    e->combo = 0;
    p.doubled = doubled;
    if (doubled) p.combo *= 2;

    if (kill) {
        if (bigKill) {
            if (girl) {
                girl->combo += 1;
                girl->comboTimer = 90;
            }
            score_BigKillFlash(e);
        }
        score_LaunchKillOrbs(e, &p);
    }
    p.kill = kill;
    if (slot) *slot = p;
    else score += p.points * p.combo;

    if (p.combo > levelStats.bestCombo) {
        levelStats.bestCombo = p.combo;
        static const int32_t comboBadges[6][2] = {
            { 10, BADGE_COMBO_10 }, { 20, BADGE_COMBO_20 }, { 30, BADGE_COMBO_30 },
            { 40, BADGE_COMBO_40 }, { 50, BADGE_COMBO_50 }, { 60, BADGE_COMBO_60 },
        };
        // Tests the whole table whenever the best rises, so a jump from 5 to 25 asks for both the
        // 10 and the 20 badge. Later rises ask for them again.
        for (const auto &b : comboBadges)
            if (levelStats.bestCombo >= b[0]) badge_Award(b[1]);
    }
}

// A banked popup goes on as if the HUD had banked it, so the HUD drawn under
// the results card shows it and lets it go without counting it again.
void score_BankPopups()
{
    for (ScorePopup &p : scorePopups) {
        if (p.shown != 0.0f || p.points <= 0) continue;
        score += p.points * p.combo;
        // A nonzero shown is the mark of a banked popup; score_StepPopup then only displays it and
        // adds nothing to the score.
        p.shown = (float)(p.points * p.combo);
        p.timer = 60;
    }
}

// Moves one popup a step along: free, waiting, banked, showing, free again. drawn receives the
// state to display, copied before the slot is cleared, so the last step still has something to
// draw.
int32_t score_StepPopup(ScorePopup *p, ScorePopup *drawn)
{
    *drawn = *p;
    if (p->shown == 0.0f) {
        if (p->points <= 0) return POPUP_FREE;
        if (p->timer < 1) {
            p->shown = (float)(p->points * p->combo);
            p->timer = 60;
            score += p->points * p->combo;
            *drawn = *p;
            return POPUP_BANKED;
        }
        p->timer -= 1;
        return POPUP_WAITING;
    }
    if (p->timer <= 0) {
        // A banked popup whose time is up holds its slot no longer.
        *p = ScorePopup{};
        return POPUP_FREE;
    }
    // The factor timer / 50 compounds from step to step: 1000 stays 1000 at timer 50, then becomes
    // 980 and 940.8. It never reaches zero here, which would make the popup look unbanked and
    // score it again.
    if (p->bigKill && p->timer <= 50) p->shown = p->shown * (float)p->timer * 0.02f;
    p->timer -= 1;
    *drawn = *p;
    if (p->timer == 0) {
        p->shown = 0.0f;
        p->points = 0;
        p->combo = 0;
        p->timer = 0;
    }
    return POPUP_SHOWING;
}

// ---- blood orbs -------------------------------------------------------------

void hud_ClampToScreen(ScreenPoint *p)
{
    // Pulls the point along its line to the screen centre (640, 360), keeping its direction: (840,
    // -110) becomes (740, 125). The sideways clamp below only moves y closer to 360, so it cannot
    // undo this one.
    if (p->y < 125.0f) {
        p->x = 640.0f + (p->x - 640.0f) * -235.0f / (p->y - 360.0f);
        p->y = 125.0f;
    } else if (p->y > 650.0f) {
        p->x = 640.0f + (p->x - 640.0f) * 290.0f / (p->y - 360.0f);
        p->y = 650.0f;
    }
    if (p->x < 100.0f) {
        p->y = 360.0f + (p->y - 360.0f) * -540.0f / (p->x - 640.0f);
        p->x = 100.0f;
    } else if (p->x > 1180.0f) {
        p->y = 360.0f + (p->y - 360.0f) * 540.0f / (p->x - 640.0f);
        p->x = 1180.0f;
    }
}

// Shares total equally among count orbs and drops the remainder. Nothing is launched while the
// meter is full.
void hud_LaunchOrbs(int32_t count, ScreenPoint point, int32_t total)
{
    if (GIRL_POWER >= GIRL_POWER_FULL || count <= 0) return;
    int32_t delay = -10;
    for (int32_t i = 0; i < count; i++) {
        int32_t s = 0;
        while (s < BLOOD_ORBS && bloodOrbs[s].timer != 0) s++;
        if (s == BLOOD_ORBS) continue;   // no room: this orb is lost
        BloodOrb *o = &bloodOrbs[s];
        int32_t r1 = rand_Next();
        int32_t r2 = rand_Next();
        // Each orb waits at least 5 steps longer than the one before, so they leave in a stream.
        // With r2 at 0 the first two get -15 and -20.
        delay = delay - 5 - (6 * r2) / 32767;
        o->timer = delay;
        float angle = (float)(s + r1 / 32767) * 6.2831855f / (float)count;
        o->vx = 4.0f * sinf(angle);
        o->vy = 4.0f * cosf(angle);
        o->x = point.x;
        o->y = point.y;
        o->value = total / count;
    }
}

// An orb's timer is its phase: below zero it drifts outward and counts up, at -1 it turns to the
// meter with 25 steps to go, above zero it homes in, and 0 marks a free slot.
void hud_UpdateOrbs()
{
    // The meter's end moves one screen unit per 8 points, up to 300: a shown value of 800 aims at
    // 160 + 100 = 260, then scaled to world units.
    int32_t shown = girlPowerShown >> 3;
    int32_t tx = 160 + (shown < 300 ? shown : 300);
    float targetX = (float)tx * 4.0f / 3.0f + cameraX;
    float targetY = 140.0f / 3.0f + cameraY;

    if (meterFlashTimer > 0) meterFlashTimer -= 1;
    girlPowerPending = 0;
    // Summed locally so that several orbs arriving in one step build on each other, and only the
    // one that crosses the full mark requests the sound.
    int32_t power = GIRL_POWER;
    for (BloodOrb &o : bloodOrbs) {
        if (o.timer == 0) continue;
        float dx = targetX - o.x, dy = targetY - o.y;
        bool atTarget = dx * dx + dy * dy < 1.0f;
        bool arrived = atTarget;
        if (atTarget) {
        } else if (o.timer == -1) {
            o.timer = 25;
            o.vx = dx / 25.0f;
            o.vy = dy / 25.0f;
        } else if (o.timer > 0) {
            // Re-aimed every step, so it meets the meter however the camera moves.
            o.timer -= 1;
            if (o.timer > 0) {
                o.vx = dx / (float)o.timer;
                o.vy = dy / (float)o.timer;
            } else {
                // Time is up though the target was not quite met, as when the camera moved; the
                // orb still pays its value.
                arrived = true;
            }
        } else {
            o.timer += 1;
            // Brakes the burst over the last nine drifting steps, down to about 0.075 of its
            // speed, before the orb turns.
            if (o.timer > -10) {
                o.vx *= 0.75f;
                o.vy *= 0.75f;
            }
        }
        if (arrived) {
            if (power < GIRL_POWER_FULL && power + o.value >= GIRL_POWER_FULL) sfxRequest[SND_CATCHFIRE] = 1;
            power += o.value;
            meterFlashTimer = 3;
            girlPowerShown = power;
            o.timer = 0;
            sfxRequest[SND_AUTO_SIGIL_METER_UP] = 1;
        } else {
            girlPowerPending += o.value;
        }
        if (!atTarget) {
            o.x += o.vx;
            o.y += o.vy;
        }
    }
    GIRL_POWER = power;
}

// ---- badges -------------------------------------------------------------------

static void badge_Enqueue(int32_t id)
{
    // A ring without a full check: once it has wrapped, a new notice replaces the oldest.
    badgeNoticeQueue[badgeNoticeWrite] = id;
    badgeNoticeWrite = (badgeNoticeWrite + 1) % BADGE_NOTICE_SLOTS;
}

void score_BuildPagesText()
{
    int32_t alive = 0;
    for (const Entity *p = entityLists[OBJ_PAGE]; p; p = p->next)
        if (p->health > 0) alive++;
    snprintf(pagesText, sizeof pagesText, "%d/%d", levelStats.pagesTotal - alive, levelStats.pagesTotal);
    int32_t width = 0;
    // Adds up glyph widths to centre the text on 1212: "3/12" is 16 + 14 + 10 + 16 = 56 wide and
    // starts at 1184.
    for (int32_t i = 0; i < 10 && pagesText[i]; i++)
        width += pagesText[i] == '/' ? 14 : pagesText[i] == '1' ? 10 : 16;
    pagesTextX = (float)(1212 - width / 2);
}

static void badge_PagesNotice()
{
    if (easyMode) return;
    // Rebuilt even when a notice is already queued, so that one shows the current count.
    score_BuildPagesText();
    for (int32_t id : badgeNoticeQueue)
        if (id == BADGE_PAGES_NOTICE) return;
    badge_Enqueue(BADGE_PAGES_NOTICE);
}

// Logs the request first, then lets it through a series of gates; a refused badge changes neither
// its state nor the notice queue.
void badge_Award(int32_t id)
{
    if (badgeCount < SCORE_LOG_SIZE) badgeLog[badgeCount] = id;
    if (badgeCount < INT32_MAX) badgeCount++;

    if (gameState == GAME_STATE_REPLAY) return;
    if (tutorialMode && id != BADGE_ACOLYTE && id != BADGE_SCHOLAR) return;
    if (currentLevel >= 12 && currentLevel <= 16 && id <= 27) return;
    // Branches off before the state table and Steam are touched, as this id is only a notice.
    if (id == BADGE_PAGES_NOTICE) {
        badge_PagesNotice();
        return;
    }
    // Must come before the badgeState lookup, which it keeps in bounds.
    if (id < 0 || id >= BADGE_COUNT) return;
    if (badgeState[id] < PROGRESS_LOCKED) return;
    if (!girl || girl->health <= 0) return;
    badgeState[id] = PROGRESS_NEW;
    if (!STANDALONE_FLAG) {
        char name[16];
        // The name is built from the id in groups of seven: id 9 gives BB_01_2.
        snprintf(name, sizeof name, "BB_%02d_%01d", id / 7, id % 7);
        steam_SetAchievement(name);
        steam_StoreStats();
    }
    badge_Enqueue(id);
}
