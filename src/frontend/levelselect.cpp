// levelselect.cpp — the level select, the launch of a story level and its
// intro card.
#include "frontend/levelselect.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "frontend/assets.h"
#include "frontend/leaderboards.h"
#include "frontend/progress.h"
#include "frontend/screens.h"
#include "frontend/sheets.h"
#include "gameplay/level.h"
#include "gameplay/tutorial.h"
#include "graphics/font.h"
#include "gameplay/hud.h"
#include "graphics/image.h"
#include "graphics/video.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/save.h"
#include "services/audio.h"
#include "services/movie.h"

// Run state.
int32_t levelSelectCursor = 1;
int32_t checkpointPromptOpen = 0;
float   levelListScroll = 0.0f;
float   tutStripScroll = 0.0f;
float   tutArrowTimerLeft = 0.0f, tutArrowTimerRight = 0.0f;
int32_t introTimer = 0;
float   cardOffset = 0.0f;

// The wider gaps, such as 296 to 517 and 646 to 757, leave room for the headings that
// levelSelect_Draw shows with entries 2, 5, 8 and 11.
const float levelEntryY[LEVEL_SELECT_ENTRIES] = { 196, 296, 517, 584, 646, 757, 819, 881, 998, 1061, 1123, 1246 };
const float tutCardX[TUT_STRIP_LESSONS] = { 70, 279, 478, 663, 884, 1097, 1235, 1394, 1600, 1830, 2034 };

static const float RECORD_COLOUR[3] = { 46.0f / 255.0f, 43.0f / 255.0f, 35.0f / 255.0f };

void levelSelect_Register()
{
    screen_Register(SCREEN_LEVEL_SELECT, levelSelect_Update, levelSelect_Draw);
    screen_Register(SCREEN_LEVEL_INTRO, levelIntro_Update, levelIntro_Draw);
}

int32_t levelSelect_ReplayKeyAllowed()
{
    return gameState == GAME_STATE_FRONT_END && menuScreen == SCREEN_LEVEL_SELECT && levelSelectCursor == 0;
}

// The checkpoint marks of the current difficulty, indexed by story level.
static int32_t *levelSelect_Slots()
{
    // Chosen anew at each call, so the marks follow easyMode at once. The array itself is
    // returned, and levelSelect_DropSlot writes through it.
    return easyMode ? hasEasyCheckpoint : hasCheckpoint;
}

// The range is tested before the array is read, so entry 0 (the strip) and levels outside the
// slots count as unmarked.
static bool levelSelect_SlotMarked(int32_t level)
{
    return level >= 1 && level < SAVE_SLOT_LEVELS && levelSelect_Slots()[level] != 0;
}

void levelSelect_SlotPath(int32_t level, char *out, int32_t size)
{
    // The level is padded to two digits: level 3 on novice gives "checkpointeasy03.bin" under
    // saveDir. A path longer than size is cut, still terminated.
    snprintf(out, (size_t)size, easyMode ? "%s/checkpointeasy%02d.bin" : "%s/checkpoint%02d.bin", saveDir, level);
}

// ---------------------------------------------------------------------------
// Update

// Restart from the prompt: the slot is forgotten, on disk and in the marks.
static void levelSelect_DropSlot()
{
    // Works on currentLevel, which levelSelect_Update sets before it opens the prompt. Without a
    // mark there is no file to remove, so nothing is touched.
    if (!levelSelect_SlotMarked(currentLevel)) return;
    char path[1100];
    levelSelect_SlotPath(currentLevel, path, sizeof path);
    // A file that can't be removed is only logged. The mark below is cleared either way, so the
    // list stops showing the checkpoint.
    if (remove(path) != 0) {
        char detail[1200];
        snprintf(detail, sizeof detail, "FileNameIn: %s", path);
        log_Debug("*.bin FILE IO remove error:", detail);
    }
    levelSelect_Slots()[currentLevel] = 0;
}

// Confirm continues without the intro, alt drops the checkpoint and starts over with the intro,
// back only closes the prompt. The cursor can't move while the prompt is open, so the currentLevel
// used for the slot and the cursor used by level_Launch name the same level.
static void levelSelect_UpdatePrompt()
{
    if (menu_Confirm()) {
        menu_SoundSelected();
        // Cleared before the launch, because the flag outlives the screen: left at 1, it would
        // show the prompt again on the next visit.
        checkpointPromptOpen = 0;
        level_Launch(0);
    } else if (menu_Alt()) {
        menu_SoundSelected();
        checkpointPromptOpen = 0;
        // The slot goes before the launch, so the level is started with its mark already cleared.
        levelSelect_DropSlot();
        level_Launch(1);
    } else if (menu_Back()) {
        menu_SoundSelected();
        checkpointPromptOpen = 0;
    }
}

static void levelSelect_StartLesson()
{
    // A lesson number out of range falls back to 0 before it is used as an index into
    // tutorialState.
    if (tutLesson < 0 || tutLesson >= PROGRESS_TUTORIALS) tutLesson = 0;
    tutorialState[tutLesson] = PROGRESS_SEEN;
    // level_Launch sets this back to 0 for story levels, so each way into a level states which
    // kind it starts.
    tutorialMode = 1;
    music_Play(MUSIC_MENU);
    level_Start(tutLesson, 0);
    gameState = GAME_STATE_LEVEL;
}

// The last entry the list offers: the open levels of the current
// difficulty, never past the levels it has (novice 1..10, the tale 1..11),
// whatever the progress says.
static int32_t levelSelect_Top()
{
    // Example for the tale: progress 4 gives 4, progress 14 is held at 11, and a negative progress
    // gives 0, which leaves only the strip.
    int32_t top = easyMode ? PROGRESS_EASY_LEVELS - 1 : LEVEL_SELECT_ENTRIES - 1;
    if (levelSelectMax < top) top = levelSelectMax < 0 ? 0 : levelSelectMax;
    return top;
}

void levelSelect_Update()
{
    // A cursor left beyond the list (the other difficulty's) comes back into it.
    if (levelSelectCursor > levelSelect_Top()) levelSelectCursor = levelSelect_Top();
    // The prompt takes the whole step. Returning here keeps the keys below from moving the cursor
    // or opening another screen behind it.
    if (checkpointPromptOpen) {
        levelSelect_UpdatePrompt();
        return;
    }
    // The branches below form one chain, so a step carries out one action at most, and confirm
    // wins over alt, back and the directions.
    int32_t entry = levelSelectCursor;
    if (menu_Confirm()) {
        menu_SoundSelected();
        if (entry == 0) {
            levelSelect_StartLesson();
        } else {
            // Set before the prompt can open, since a restart reads currentLevel to find the slot
            // to drop.
            currentLevel = entry;
            if (levelSelect_SlotMarked(entry)) checkpointPromptOpen = 1;
            else level_Launch(1);
        }
    } else if (menu_Alt() && entry == 0 && DEBUG_FLAG && debugOverlay) {
        // Debug shortcut on the strip's entry: opens the full list of the current difficulty. Only
        // the limit changes here; the levels' own states stay as they are.
        levelSelectMax = easyMode ? 10 : 11;
    } else if (menu_Alt() && entry > 0 && !easyMode) {
        // Only the tale's levels lead to the boards. On novice, alt does nothing here, and the
        // novice panel is drawn without the alt glyph.
        menu_SoundSelected();
        leaderboard_Open(entry, SCREEN_LEVEL_SELECT);
    } else if (menu_Back()) {
        menu_SoundSelected();
        screen_Transition(SCREEN_MAIN_MENU, MOVIE_PAGEBACK, TRANSITION_FADE, MUSIC_KEEP);
    } else if (menu_UpStep()) {
        // The cursor stops at the strip instead of wrapping; the sound plays even when it can't
        // move further.
        if (levelSelectCursor > 0) levelSelectCursor--;
        menu_SoundUpLeft();
    } else if (menu_DownStep()) {
        if (levelSelectCursor < levelSelect_Top()) levelSelectCursor++;
        menu_SoundDownRight();
    } else if (entry == 0 && menu_LeftStep()) {
        // At the first lesson the number stays, but the sound and the arrow's push-out still
        // answer the key.
        if (tutLesson > 0) tutLesson--;
        menu_SoundUpLeft();
        // levelSelect_Ease lowers this by 1 per drawn frame, so the arrow is back after nine.
        // Until then levelSelect_DrawStrip also draws the card two places to the right, which is
        // still sliding out of view.
        tutArrowTimerLeft = 9.0f;
    } else if (entry == 0 && menu_RightStep()) {
        if (tutLesson < TUT_STRIP_LESSONS - 1) tutLesson++;
        menu_SoundDownRight();
        tutArrowTimerRight = 9.0f;
    }
}

// ---------------------------------------------------------------------------
// Launch and intro card

// Copies a picture into the intro card's texture; a larger picture gives
// only its top-left 1280 x 720.
static void levelSelect_UploadCard(const uint8_t *pixels, int32_t w, int32_t h)
{
    // The smaller of picture and card on each axis: 1920 x 1080 uploads 1280 x 720, while 800 x
    // 600 uploads whole and leaves the rest of the texture unchanged.
    int32_t uw = w < VIRTUAL_W ? w : VIRTUAL_W;
    int32_t uh = h < VIRTUAL_H ? h : VIRTUAL_H;
    glBindTexture(GL_TEXTURE_2D, introCardTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The source rows are w pixels apart even when fewer are taken. With w 1920, GL reads 1280
    // pixels and skips 640; without this each row would start inside the previous one.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, uw, uh, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The row length is context state, not part of the texture, so it must go back to 0 or later
    // uploads would be read with this picture's stride.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool level_LoadIntroCard(int32_t level)
{
    char path[64];
    snprintf(path, sizeof path, "Content/Screens/scr_start_lv%d.jpg", level);
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, uw = 0, uh = 0;
    if (image_Load(path, &pixels, &w, &h, &uw, &uh) != 0) return false;
    // Without a texture the upload is skipped, but the pixels are still freed and the clock is
    // still reset.
    if (introCardTexture) levelSelect_UploadCard(pixels, uw, uh);
    free(pixels);
    // Reached only after a successful read. levelIntro_Update counts from here, so a second launch
    // doesn't inherit the slid-away card of the first.
    introTimer = 0;
    cardOffset = 0.0f;
    return true;
}

void level_Launch(int32_t withIntro)
{
    // The level comes from the cursor, not from currentLevel, which is overwritten here. Callers
    // must have the cursor on the level they want.
    int32_t level = levelSelectCursor;
    currentLevel = level;
    tutorialMode = 0;
    // The card is loaded even when no intro is asked for. A failure leaves before the level is
    // marked as seen or started.
    if (!level_LoadIntroCard(level)) return;
    if (easyMode) {
        // Each difficulty keeps its own states, and the range is tested because the two lists
        // differ in length.
        if (level >= 0 && level < PROGRESS_EASY_LEVELS) easyLevelState[level] = PROGRESS_SEEN;
    } else if (level >= 0 && level < PROGRESS_LEVELS) {
        levelState[level] = PROGRESS_SEEN;
    }

    if (withIntro) {
        music_Play(MUSIC_SILENCE);
        level_Start(level, 0);
        // The level is built under the video and waits, frozen, behind the card.
        int32_t movie = level >= 0 && level < LEVEL_INTRO_VIDEOS ? levelIntroVideo[level] : MOVIE_PAGEFLIP;
        // The last argument is the music for the screen being opened; a level's number doubles as
        // its track number, as in the direct start below. That is why the music is silenced first
        // and not started here.
        screen_Transition(SCREEN_LEVEL_INTRO, movie, TRANSITION_FADE, level);
    } else {
        music_Play(level);
        level_Start(level, 0);
        // Play begins at once. The intro path leaves this switch to levelIntro_Update, once the
        // card has gone.
        gameState = GAME_STATE_LEVEL;
    }
}

void levelIntro_Update()
{
    int32_t t = ++introTimer;
    if (t >= INTRO_HOLD_STEPS) {
        // Tests the offset left by the previous step. The offset reaches 720 at step 690 and play
        // starts at step 691, so the card is fully away before the state changes.
        if (cardOffset >= 720.0f) gameState = GAME_STATE_LEVEL;
        if (t >= INTRO_HOLD_STEPS + INTRO_SLIDE_STEPS) {
            // Set outright, because the curve below turns back after its half period and would
            // bring the card down again; the test above also needs a full 720.
            cardOffset = 720.0f;
        } else {
            const float pi = 3.14159265f;
            // Half a cosine wave, slow at both ends: at step 600 s is 1 and the offset 0, at step
            // 645 s is 0 and the offset 360, and towards step 690 s nears -1.
            float s = sinf((float)(t - INTRO_HOLD_STEPS) / (float)INTRO_SLIDE_STEPS * pi + pi / 2.0f);
            cardOffset = (1.0f - s) / 2.0f * 720.0f;
        }
    }
    // Moves the clock instead of the card, so a skipped card slides like any other. The next step
    // counts to 601 and finds the first small offset.
    if (menu_Confirm() && t >= INTRO_SKIP_FROM && t < INTRO_HOLD_STEPS) introTimer = INTRO_HOLD_STEPS;
}

void levelIntro_Draw()
{
    glPushMatrix();
    glTranslatef(0.0f, -cardOffset, 0.0f);
    if (!transitionActive && renderScene) {
        glPushMatrix();
        // One less than the card's height, so the level overlaps the card's last row and no gap
        // opens between them. With the card at 360 the level begins at y 359.
        glTranslatef(0.0f, 719.0f, 0.0f);
        renderScene();
        glPopMatrix();
        // Popping the matrix doesn't restore the colour, so a tint left by the scene would
        // otherwise colour the card.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    glBindTexture(GL_TEXTURE_2D, introCardTexture);
    ui_DrawSprite(1280.0f, 720.0f, 0.0f, 0.0f, 1280.0f, 720.0f, 0.0f, 0.0f, 1280.0f, 720.0f);
    // Appears at step 61, the first on which confirm skips, and goes once the slide has moved the
    // card by a full unit.
    if (introTimer > 60 && cardOffset < 1.0f) hud_DrawPromptIcon();
    glPopMatrix();
}

// ---------------------------------------------------------------------------
// Level select drawing

static void levelSelect_Glyph(int32_t role, float x, float y)
{
    // An unknown pad kind draws nothing instead of reading outside the lists. The role isn't
    // checked, so callers pass the GLYPH_ constants.
    if (padKind >= 0 && padKind < PAD_KINDS) ui_DrawListAt(x, y, buttonLists[padKind][role]);
}

static void levelSelect_RecordText(char *text, float y, float scale, float x)
{
    font_DrawText(text, FONT_BOLD, x, y, levelSelectTexture, RECORD_COLOUR[0], RECORD_COLOUR[1], RECORD_COLOUR[2],
                  1.0f, scale);
}

// The selected level's best results, in the panel's own frame.
static void levelSelect_DrawRecord(int32_t level)
{
    // The level is used as an index unchecked; levelSelect_Draw passes its clamped cursor, and
    // only when it is above 0.
    const LevelRecord *rec = &levelRecords[level];
    char text[64];
    snprintf(text, sizeof text, "%s", rank_Name(rec->bestRank));
    levelSelect_RecordText(text, 12, 1.0f, 261);
    snprintf(text, sizeof text, "%d", rec->highScore);
    levelSelect_RecordText(text, 50, 1.0f, 261);

    // Times count 60 steps to the second, and a negative one shows as zero. Example: 7530 is 125
    // seconds and 30 steps, drawn as "2:05." followed by "50".
    int32_t t = rec->bestTime < 0 ? 0 : rec->bestTime;
    int32_t hours = t / 216000, minutes = (t / 3600) % 60, seconds = (t / 60) % 60;
    if (hours > 0) snprintf(text, sizeof text, "%d:%02d:%02d.", hours, minutes, seconds);
    else snprintf(text, sizeof text, "%d:%02d.", minutes, seconds);
    char measured[64];
    snprintf(measured, sizeof measured, "%s", text);
    // Leaves its result in the shared textWidth, which is read straight away, before another text
    // is measured. It gives the place where the small hundredths begin.
    font_MeasureText(measured, 1.0f);
    float after = 261.0f + textWidth;
    levelSelect_RecordText(text, 88, 1.0f, 261);
    // The steps left over from the last full second, turned into hundredths: 30 of 60 give 50, and
    // 59 give 98.
    snprintf(text, sizeof text, "%02d", t % 60 * 100 / 60);
    levelSelect_RecordText(text, 93, 0.5f, after);

    snprintf(text, sizeof text, "%d/%d", rec->bestPages, rec->pagesTotal);
    levelSelect_RecordText(text, 126, 1.0f, 261);
    levelSelect_Glyph(GLYPH_ALT, 439, 77);
}

void levelSelect_DrawTutorialCard(int32_t lesson)
{
    if (lesson < 0 || lesson >= TUT_STRIP_LESSONS) return;
    float width = STRIP_CARD_WIDTH[lesson];
    // Position within the strip's window, whose left edge is at 795 in the scrolled list.
    float x = tutCardX[lesson] - tutStripScroll;
    float e = x + width;
    float srcX = SelectSheet::CARD_X, w = width;
    if (x < 0.0f) {
        if (e < 0.0f) return;
        // Cuts the part left of the window: a card 200 wide at x -50 starts 50 further into its
        // picture, is 150 wide and is drawn at 0. The right side is not cut here.
        srcX -= x;
        w += x;
        x = 0.0f;
    }
    float alpha = tutorialState[lesson] == PROGRESS_LOCKED ? 0.5f : 1.0f;
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glBindTexture(GL_TEXTURE_2D, levelSelectTexture);
    ui_DrawSprite((float)levelSelectSize[0], (float)levelSelectSize[1], srcX,
                  SelectSheet::CARD_Y0 + SelectSheet::CARD_PITCH * (float)lesson, w, SelectSheet::CARD_H, 795.0f + x,
                  269.0f, w, SelectSheet::CARD_H);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Uses e, worked out before the cut, so the marker stays at the card's true right end.
    if (tutorialState[lesson] == PROGRESS_NEW) ui_DrawListAt(795.0f + e - 24.0f, 245.0f, selectNewMarkerList);
}

static void levelSelect_DrawStrip()
{
    const SheetRect px = SelectSheet::rulePixel;
    glBindTexture(GL_TEXTURE_2D, levelSelectTexture);
    ui_DrawSprite((float)levelSelectSize[0], (float)levelSelectSize[1], px.x, px.y, px.w, px.h, 795, 236, 386, 2);
    glCallList(stripBackdropList);
    int32_t l = tutLesson;
    // Only the chosen card and its neighbours are drawn at rest. The backdrop comes before the
    // cards and the frame after them, so this order decides what covers what.
    levelSelect_DrawTutorialCard(l);
    if (l > 0) levelSelect_DrawTutorialCard(l - 1);
    if (l < TUT_STRIP_LESSONS - 1) levelSelect_DrawTutorialCard(l + 1);
    // After a step from lesson 4 to 5, card 3 was a neighbour a moment ago and is still sliding
    // out, so it is kept while the arrow's timer runs.
    if (tutArrowTimerRight > 0.0f && l > 1) levelSelect_DrawTutorialCard(l - 2);
    if (tutArrowTimerLeft > 0.0f && l < TUT_STRIP_LESSONS - 2) levelSelect_DrawTutorialCard(l + 2);
    glCallList(stripFrameList);
    if (l > 0) ui_DrawListAt(794.0f - tutArrowTimerLeft, 246, stripArrowLists[0]);
    if (l < TUT_STRIP_LESSONS - 1) ui_DrawListAt(1181.0f + tutArrowTimerRight, 246, stripArrowLists[1]);
}

void levelSelect_Ease()
{
    int32_t c = levelSelectCursor < 0 ? 0 : levelSelectCursor >= LEVEL_SELECT_ENTRIES ? LEVEL_SELECT_ENTRIES - 1 : levelSelectCursor;
    float target = levelEntryY[c] + 20.0f;
    // Covers a quarter of the way per drawn frame towards having the entry at mid-screen (360).
    // Entry 5 aims at 777, so from 0 the scroll goes to 104.25 and settles near 417.
    levelListScroll += (target - (levelListScroll + 360.0f)) * 0.25f;
    // The ends of the list don't centre: entry 1 would ask for -44 and stays at 0, entry 11 would
    // ask for 906 and stops at 720.
    if (levelListScroll < 0.0f) levelListScroll = 0.0f;
    if (levelListScroll > 720.0f) levelListScroll = 720.0f;
    if (tutArrowTimerLeft > 0.0f) tutArrowTimerLeft -= 1.0f;
    if (tutArrowTimerRight > 0.0f) tutArrowTimerRight -= 1.0f;
    int32_t lesson = tutLesson >= 0 && tutLesson < TUT_STRIP_LESSONS ? tutLesson : 0;
    float t = tutCardX[lesson] - 115.0f;
    // Keeps 85 percent of the distance, cut to a whole number so that it ends at exactly zero in
    // either direction. From lesson 0 to 1 the scroll goes from -45 towards 164: 209 becomes 177,
    // giving -13.
    tutStripScroll = t - truncf((t - tutStripScroll) * 0.85f);
}

void levelSelect_Draw()
{
    // The cursor is clamped here as well as in the update, because it indexes the entry lists and
    // positions below and a frame may be drawn before the next step.
    int32_t maxEntry = levelSelect_Top();
    if (levelSelectCursor > maxEntry) levelSelectCursor = maxEntry;
    if (levelSelectCursor < 0) levelSelectCursor = 0;
    int32_t cursor = levelSelectCursor;
    int32_t novice = easyMode ? 1 : 0;

    glPushMatrix();
    glTranslatef(0.0f, -levelListScroll, 0.0f);
    glCallList(selectBackgroundLists[novice]);
    if (newTutorialFlag) ui_DrawListAt(SELECT_TUT_NEW_X, SELECT_TUT_NEW_Y, selectNewMarkerList);
    for (int32_t i = 1; i <= maxEntry; i++) {
        bool selected = i == cursor;
        if (levelSelect_SlotMarked(i))
            ui_DrawListAt(310, levelEntryY[i] + 2.0f, selected ? markerLargeList : markerSmallList);
        ui_DrawListAt(SELECT_LABEL_X + (selected ? 68.0f : 0.0f), levelEntryY[i], selectLabelLists[i]);
        // A heading is tied to the first level of its group, so it appears only once that level is
        // open.
        if (i == 2) glCallList(selectHeadingLists[0]);
        if (i == 5) glCallList(selectHeadingLists[1]);
        if (i == 8) glCallList(selectHeadingLists[2]);
        if (i == 11) glCallList(selectHeadingLists[3]);
    }
    glPopMatrix();

    // Drawn between the two scrolled parts, so the entry's picture and the back glyph stay fixed
    // while the list moves.
    glCallList(selectEntryLists[cursor]);
    if (padKind >= 0 && padKind < PAD_KINDS) ui_DrawListAt(35, 650, backGlyphLists[padKind]);

    glPushMatrix();
    glTranslatef(0.0f, -levelListScroll, 0.0f);
    const SheetRect px = SelectSheet::rulePixel;
    glBindTexture(GL_TEXTURE_2D, levelSelectTexture);
    // The rules run across the list's page only: the entry picture and the
    // record panel fill the right half, which a rule would cross.
    ui_DrawSprite((float)levelSelectSize[0], (float)levelSelectSize[1], px.x, px.y, px.w, px.h, 72, 155, SELECT_RULE_W, 4);
    ui_DrawSprite((float)levelSelectSize[0], (float)levelSelectSize[1], px.x, px.y, px.w, px.h, 72, 1354, SELECT_RULE_W, 4);
    glCallList(selectDifficultyHeadingLists[novice]);

    if (cursor > 0) {
        // Laid over the label drawn in the loop, at the same shifted position, so the two must be
        // moved together.
        ui_DrawPulsing(SELECT_LABEL_X + 68.0f, levelEntryY[cursor], selectLabelHighlightLists[cursor]);
        glPushMatrix();
        // Puts the origin at the panel's corner; levelSelect_DrawRecord's fixed coordinates count
        // from here and follow the selected entry.
        glTranslatef(717.0f, levelEntryY[cursor] - 70.0f, 0.0f);
        if (novice) {
            glCallList(novicePanelList);
        } else {
            glCallList(recordPanelList);
            levelSelect_DrawRecord(cursor);
        }
        glPopMatrix();
    } else {
        levelSelect_DrawStrip();
    }
    glPopMatrix();

    // Runs after the list is drawn, so this frame shows the old scroll and the next one the new.
    // It is tied to drawn frames, not to logic steps.
    levelSelect_Ease();

    // Drawn last and outside the scrolled matrix, so the prompt lies over everything at a fixed
    // place.
    if (checkpointPromptOpen) {
        glCallList(continuePromptList);
        levelSelect_Glyph(GLYPH_CONFIRM, 374, 235);
        levelSelect_Glyph(GLYPH_ALT, 409, 318);
        levelSelect_Glyph(GLYPH_BACK, 409, 406);
    }
}
