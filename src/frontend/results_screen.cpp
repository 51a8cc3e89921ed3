// results_screen.cpp — the results card. The level-end scoring (results.cpp)
// has filled the texts, the rank, the badges and the banner flags; this
// screen shows them over a timeline of logic steps (resultsTimer) and leads
// on. The badges and banners are paced by drawn frames, as the card was
// always drawn once per step.
#include "frontend/results_screen.h"

#include <GL/glew.h>

#include <cmath>
#include <cstring>

#include "frontend/assets.h"
#include "frontend/credits.h"
#include "frontend/leaderboards.h"
#include "frontend/levelselect.h"
#include "frontend/progress.h"
#include "frontend/results.h"
#include "frontend/screens.h"
#include "gameplay/hud.h"
#include "gameplay/level.h"
#include "graphics/font.h"
#include "graphics/postfx.h"
#include "graphics/theme.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "services/audio.h"
#include "services/movie.h"

// Run state.
int32_t bannerTimer = 0;

// Novice mode ends one level earlier than the story. Levels from 12 up return to the extras screen
// instead of leading to a next level.
enum { RESULTS_LAST_STORY = 11, RESULTS_LAST_NOVICE = 10, RESULTS_FIRST_GUEST = 12 };

void results_Register()
{
    screen_Register(SCREEN_RESULTS, results_Update, results_Draw);
    screen_Register(SCREEN_REPLAY_RESULTS, nullptr, replayResults_Draw);
}

// These levels put a second end picture between the confirm and the way on; on the others the
// confirm leads on in the same update.
static bool results_HasSecond(int32_t level)
{
    return level == 1 || level == 4 || level == 7 || level == 10 || level == 11;
}

// The worst case is 6 lines, 6 stamps, the total and the rank, which exactly fills
// RESULT_ITEMS_MAX; with two bonuses won the count is 10. The rank must stay last, because
// results_Draw takes count - 1 as its index.
int32_t results_Items(ResultItem out[RESULT_ITEMS_MAX])
{
    int32_t n = 0;
    for (int32_t k = 0; k < RESULT_CRITERIA; k++) {
        out[n++] = { RESULT_ITEM_LINE, k };
        if (resultTexts.bonus[k][0]) out[n++] = { RESULT_ITEM_STAMP, k };
    }
    out[n++] = { RESULT_ITEM_TOTAL, 0 };
    out[n++] = { RESULT_ITEM_RANK, 0 };
    return n;
}

int32_t results_ItemsShown(int32_t timer)
{
    if (timer < RESULTS_SLIDE_STEPS) return 0;
    ResultItem items[RESULT_ITEMS_MAX];
    int32_t count = results_Items(items);
    // The first item appears on the slide's last step: timer 90 to 119 gives 1, and 120 gives 2.
    // After a skip the quotient is far beyond the list, so it is capped at count.
    int32_t n = (timer - RESULTS_SLIDE_STEPS) / RESULTS_ITEM_STEPS + 1;
    return n < count ? n : count;
}

// ---------------------------------------------------------------------------
// Update

// Where a finished card leads.
static void results_Leave()
{
    int32_t level = currentLevel;
    // The 0 was just the signal to leave, so without a second picture the timer goes back to -1,
    // its value before a picture starts.
    if (!results_HasSecond(level)) endPictureTimer = -1;
    if (easyMode) {
        if (level >= RESULTS_LAST_NOVICE) {
            music_Play(MUSIC_SILENCE);
            creditsScroll = 0.0f;
            easyEndTimer = EASY_END_WAIT;
            screen_Transition(SCREEN_EASY_END, MOVIE_CS_6, TRANSITION_FADE, MUSIC_MENU);
            return;
        }
        int32_t next = level + 1;
        // The range tests come first so that easyLevelState is not indexed outside its table. A
        // next level already marked PROGRESS_SEEN leads to the level select instead of starting at
        // once.
        if (next < 1 || next >= PROGRESS_EASY_LEVELS || easyLevelState[next] == PROGRESS_SEEN) {
            screen_Transition(SCREEN_LEVEL_SELECT, MOVIE_PAGEBACK, TRANSITION_FADE, MUSIC_MENU);
            return;
        }
        currentLevel = levelSelectCursor = next;
        level_Launch(1);
        return;
    }
    if (level >= RESULTS_LAST_STORY) {
        music_Play(MUSIC_SILENCE);
        creditsScroll = 0.0f;
        screen_Transition(SCREEN_CREDITS, MOVIE_CS_7, TRANSITION_FADE, MUSIC_CREDITS);
        return;
    }
    int32_t next = level + 1;
    // The last story level has already left above, so next is at most 11 here.
    if (next < 1 || levelState[next] == PROGRESS_SEEN) {
        screen_Transition(SCREEN_LEVEL_SELECT, MOVIE_PAGEBACK, TRANSITION_FADE, MUSIC_MENU);
        return;
    }
    currentLevel = levelSelectCursor = next;
    level_Launch(1);
}

void results_Update()
{
    // A new card: a banner timer left over from the last one must not let
    // the first key skip the count or leave the screen.
    if (resultsTimer == 0) bannerTimer = 0;
    int32_t t = ++resultsTimer;
    if (cardOffset != 0.0f) {
        // Past the slide (also after a skip) the card is in place, so
        // confirm is live again.
        if (t >= RESULTS_SLIDE_STEPS) {
            cardOffset = 0.0f;
        } else {
            const float pi = 3.14159265f;
            // A cosine ease from 720 to 0: step 45 gives sin(pi) = 0, so half of 720, or 360, and
            // step 90 gives 0. The card starts and stops slowly.
            cardOffset = (1.0f - (1.0f - sinf((float)t / 90.0f * pi + pi / 2.0f)) / 2.0f) * 720.0f;
            if (cardOffset < 0.0f) cardOffset = 0.0f;
        }
    }

    // The leaderboards open only after the banners are done and while no second picture is
    // running, so returning to this screen does not cut into either.
    if (menu_Alt() && endPictureTimer < 1 && bannerTimer == -1) {
        // The level's leaderboards, in novice mode too.
        menu_SoundSelected();
        leaderboard_Open(currentLevel, SCREEN_RESULTS);
        return;
    }

    // Confirm waits until the card is in place, while back also works during the slide. Each press
    // does one thing, in order: finish the count, dismiss the banner on show, then lead on.
    if ((menu_Confirm() && cardOffset == 0.0f) || menu_Back()) {
        if (bannerTimer == 0) {
            menu_SoundSelected();
            // The jump passes the badges as well as the count. With 14 items the badges start at
            // step 510, so 10000 falls in slot (10000 - 510) / 60 = 158, past the ten slots, and
            // the next draw goes straight to the banners.
            resultsTimer = RESULTS_SKIP_TIMER;
        } else if (bannerTutorial) {
            menu_SoundSelected();
            bannerTutorial = 0;
            // Back at 0, the next draw looks for another flag that is still set. The guest banner
            // is last in that order, so dismissing it sets -1 directly.
            bannerTimer = 0;
        } else if (bannerArtwork) {
            menu_SoundSelected();
            bannerArtwork = 0;
            bannerTimer = 0;
        } else if (bannerGuest) {
            menu_SoundSelected();
            bannerGuest = 0;
            bannerTimer = -1;
        } else if (currentLevel >= RESULTS_FIRST_GUEST) {
            menu_SoundSelected();
            screen_Transition(SCREEN_EXTRAS, MOVIE_PAGEBACK, TRANSITION_FADE, MUSIC_MENU);
            return;
        } else if (endPictureTimer == -1) {
            if (results_HasSecond(currentLevel)) {
                // From here results_Draw counts the timer down, and presses have no effect until
                // it reaches 0 and the check at the end of this function leaves.
                endPictureTimer = RESULTS_SECOND_PICTURE;
                return;
            }
            endPictureTimer = 0;
        }
    }
    if (endPictureTimer == 0) results_Leave();
}

// ---------------------------------------------------------------------------
// Draw

static void results_Picture(GLuint texture, float alpha)
{
    if (!texture) return;
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glBindTexture(GL_TEXTURE_2D, texture);
    ui_DrawSprite(1280.0f, 720.0f, 0.0f, 0.0f, 1280.0f, 720.0f, 0.0f, 0.0f, 1280.0f, 720.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// The frozen level, as the capture target holds it, at y (its rows run bottom-up).
static void results_Capture(float y)
{
    if (!captureTexture) return;
    glBindTexture(GL_TEXTURE_2D, captureTexture);
    // The picture is opaque: the alpha the HUD left in it must not let the
    // last frame show through.
    glDisable(GL_BLEND);
    glBegin(GL_QUADS);
    // The top corners take viewRect[3] and the bottom ones viewRect[1], which turns the bottom-up
    // picture upright.
    glTexCoord2f(viewRect[0], viewRect[3]); glVertex2f(0.0f, y);
    glTexCoord2f(viewRect[2], viewRect[3]); glVertex2f(1280.0f, y);
    glTexCoord2f(viewRect[2], viewRect[1]); glVertex2f(1280.0f, y + 720.0f);
    glTexCoord2f(viewRect[0], viewRect[1]); glVertex2f(0.0f, y + 720.0f);
    glEnd();
    glEnable(GL_BLEND);
}

static void results_Text(const char *text, int32_t font, float x, float y, int32_t colour, float scale)
{
    char buf[RESULT_TEXT];
    strncpy(buf, text, sizeof buf - 1);
    // strncpy leaves no terminator when the text fills the buffer, so longer texts are cut to 31
    // characters.
    buf[sizeof buf - 1] = 0;
    const float *c = themeResultColours[colour];
    font_DrawText(buf, font, x, y, 0, c[0], c[1], c[2], c[3], scale);
}

static void results_Total(const char *text)
{
    char buf[RESULT_TEXT];
    strncpy(buf, text, sizeof buf - 1);
    buf[sizeof buf - 1] = 0;
    // The measured width arrives in the global textWidth, so this must come just before its use
    // and with the same scale as the drawing. The total is right-aligned at x 675: a width of 100
    // starts it at 575.
    font_MeasureText(buf, 1.2f);
    results_Text(buf, FONT_BOLD, 675.0f - textWidth, 458.0f, 1, 1.2f);
}

static void results_Stamp(int32_t k)
{
    const float *c = themeResultColours[0];
    glColor4f(c[0], c[1], c[2], c[3]);
    ui_DrawListAt(481.0f, 226.0f + 38.0f * (float)k, bonusStampList);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

static void results_Line(const ResultTexts &t, int32_t k)
{
    // The order must match the criteria columns, since k also selects the bonus text and the
    // stamp's row.
    const char *lines[RESULT_CRITERIA] = { t.time, t.deaths, t.kills, t.checkpoints, t.pages, t.combo };
    results_Text(lines[k], FONT_BOLD, 365.0f, 217.0f + 38.0f * (float)k, 0, 1.0f);
    if (k == 0 && RESTART_WARNING_FLAG == 0) results_Text(t.runTime, FONT_BOLD, 665.0f, 217.0f, 0, 1.0f);
}

static void results_Rank(int32_t rank)
{
    if (rank >= 0 && rank < RANK_COUNT && rankLists[rank]) glCallList(rankLists[rank]);
}

// The banner of flag k wiping in from the left over its first 30 frames.
static void results_Banner(int32_t k)
{
    if (!bannerTexture) return;
    // Multiplying before dividing keeps the integer steps fine: frame 15 gives 640. Source and
    // target share this width, so the banner is uncovered rather than squeezed.
    float w = bannerTimer < 30 ? (float)(bannerTimer * 1280 / 30) : 1280.0f;
    glBindTexture(GL_TEXTURE_2D, bannerTexture);
    ui_DrawSprite((float)bannerSize[0], (float)bannerSize[1], 0.0f, 150.0f * (float)k, w, 150.0f, 0.0f, 139.0f, w,
                  150.0f);
    if (bannerTimer >= 30) hud_DrawPromptIcon();
}

void results_Draw()
{
    // The level is redrawn into the capture target before anything goes to the screen. During a
    // transition this is skipped and the target keeps its last picture.
    if (!transitionActive && renderScene && fboReady && fboBindCapture) {
        fboBindCapture();
        glClear(GL_COLOR_BUFFER_BIT);   // nothing of an earlier picture shows through the HUD
        renderScene();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        fboUnbind();
    }
    if (resultsTimer < RESULTS_SLIDE_STEPS) {
        glPushMatrix();
        // At offset 720 the end picture lies just above the screen and the level fills it; at 360
        // each covers half, the picture pushing the level down.
        glTranslatef(0.0f, -cardOffset, 0.0f);
        results_Picture(endPictureTexture, 1.0f);
        if (fboReady) {
            results_Capture(720.0f);
        } else if (!transitionActive && renderScene) {
            // No render targets: the level drawn in place of its picture.
            glTranslatef(0.0f, 720.0f, 0.0f);
            renderScene();
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        }
        glPopMatrix();
        return;
    }
    results_Picture(endPictureTexture, 1.0f);

    ResultItem items[RESULT_ITEMS_MAX];
    int32_t count = results_Items(items);
    int32_t rankIndex = count - 1;
    int32_t n = (resultsTimer - RESULTS_SLIDE_STEPS) / RESULTS_ITEM_STEPS;
    // The total starts at the score before bonuses and each stamp shown replaces it with its own
    // running figure. From 3000, with 500 a bonus, the second stamp shows 4000.
    const char *total = resultTexts.score;
    for (int32_t i = 0; i < count && i <= n; i++) {
        const ResultItem &it = items[i];
        if (it.kind == RESULT_ITEM_LINE) results_Line(resultTexts, it.line);
        else if (it.kind == RESULT_ITEM_STAMP) {
            results_Stamp(it.line);
            total = resultTexts.bonusTotal[it.line];
        } else if (it.kind == RESULT_ITEM_TOTAL) total = resultTexts.total;
        else if (!easyMode) results_Rank(resultRank);
    }
    results_Total(total);
    // The second picture fades in over the whole card, figures included,
    // so none of them float over the closing picture.
    if (endPictureTimer >= 0 && endPictureTimer <= 120) {
        // The timer runs down, so 120 gives alpha 0, 90 gives 0.5, and from 60 on the picture is
        // opaque.
        float a = endPictureTimer > 60 ? 1.0f - (float)(endPictureTimer - 60) / 60.0f : 1.0f;
        results_Picture(endPictureTexture2, a);
    }
    // Holding 0 through the count makes a press skip it. The rank gets a full 30-step slot before
    // the first badge.
    if (n <= rankIndex) {
        bannerTimer = 0;
        return;
    }

    int32_t t0 = RESULTS_SLIDE_STEPS + RESULTS_ITEM_STEPS * (rankIndex + 1);
    int32_t j = (resultsTimer - t0) / RESULTS_BADGE_STEPS;
    int32_t f = (resultsTimer - t0) - RESULTS_BADGE_STEPS * j;
    // A zero entry ends the badges early: with three earned, slot 3 is empty and the banners
    // follow at once.
    if (j < EARNED_BADGES_SHOWN && earnedBadges[j] != 0) {
        int32_t b = earnedBadges[j];
        if (f == 4) sfxRequest[SND_ACHIEVEMENT] = 1;
        // The icon is steady for 30 steps, blinks on even steps up to 49, then stays dark for the
        // last ten, which separates it from the next badge.
        bool shown = f < 30 || (f < 50 && (f & 1) == 0);
        if (shown && b > 0 && b < BADGE_ICON_COUNT && badgeIcons[b]) ui_DrawListAt(633.0f, 536.0f, badgeIcons[b]);
        return;
    }

    if (bannerTimer >= 0) {
        // This order must match both the rows of the banner texture and the order in which
        // results_Update clears the flags, or a press would dismiss a banner other than the one on
        // show.
        int32_t *flags[BANNER_COUNT] = { &bannerTutorial, &bannerArtwork, &bannerGuest };
        int32_t k = 0;
        while (k < BANNER_COUNT && !*flags[k]) k++;
        if (k == BANNER_COUNT) {
            bannerTimer = -1;
            return;
        }
        results_Banner(k);
        if (bannerTimer >= RESULTS_BANNER_FRAMES) {
            bannerTimer = 0;
            *flags[k] = 0;
        } else {
            bannerTimer += 1;
        }
        return;
    }
    if (endPictureTimer > 0) {
        endPictureTimer -= 1;
    } else if (endPictureTimer == -1) {
        if (!easyMode) ui_DrawButtonGlyph(GLYPH_ALT, 661.0f, 586.0f);
        hud_DrawPromptIcon();
    }
}

// There is no timeline here: each line, stamp and the final total are drawn on every frame, from
// the replay's own texts and rank, so the player's results stay untouched.
void replayResults_Draw()
{
    results_Picture(endPictureTexture, 1.0f);
    const ResultTexts &t = replayResultTexts;
    for (int32_t k = 0; k < RESULT_CRITERIA; k++) {
        results_Line(t, k);
        if (t.bonus[k][0]) results_Stamp(k);
    }
    results_Rank(replayStats.rank);
    results_Total(t.total);
    hud_DrawPromptIcon();
}
