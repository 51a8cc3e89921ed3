// extras.cpp — the extras book's five pages and the gallery viewer.
#include "frontend/extras.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "frontend/assets.h"
#include "frontend/badges.h"
#include "frontend/credits.h"
#include "frontend/leaderboards.h"
#include "frontend/levelselect.h"
#include "frontend/progress.h"
#include "frontend/screens.h"
#include "frontend/sheets.h"
#include "gameplay/hud.h"
#include "gameplay/level.h"
#include "gameplay/tutorial.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/video.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "services/audio.h"
#include "services/movie.h"

// Run state.
int32_t extrasTabFocus = 1;
// The page shown, 0 to EXTRAS_TAB_COUNT - 1. It indexes the label, fold and hint tables directly,
// so extras_KeepCursors puts an out-of-range value back to the guest page.
int32_t extrasTab = EXTRAS_TAB_GUESTS;
// The page sliding out. It is drawn only while extrasSlide is not zero.
int32_t extrasPrevTab = EXTRAS_TAB_GUESTS;
// Horizontal offset of the incoming page in screen units: +1280 when it comes from the right,
// -1280 from the left, 0 at rest. The tab bar sets it and extras_Draw eases it down.
float   extrasSlide = 0.0f;
int32_t guestCursor = 0;
float   guestScroll = 0.0f;
int32_t badgeCursor = 0;
float   badgeScroll = 0.0f;
int32_t galleryCursor = 0;
float   galleryScroll = 0.0f;
int32_t chapterCursor = 0;
float   chapterScroll = 0.0f;
// 0 shows the artwork fitted to the view; otherwise it is drawn at its own size, with its top left
// corner at galleryPanX, galleryPanY.
int32_t galleryZoom = 0;
float   galleryPanX = 0.0f, galleryPanY = 0.0f;
int32_t galleryCaption = 1;
// The picture's size as gallery_Draw lays it out. It comes from the first pair of sizes image_Load
// reports; the second pair goes only to the texture upload.
int32_t galleryWidth = 0, galleryHeight = 0;

// The hint alphas of each page's top and bottom (run state).
static float hintTop[EXTRAS_TAB_COUNT] = { 1, 1, 1, 1, 1 };
// Each page has its own pair of alphas, because two pages are drawn during a slide and each fades
// its own hints. extras_Hints moves them by 0.1 a draw.
static float hintBottom[EXTRAS_TAB_COUNT] = { 1, 1, 1, 1, 1 };

// Page geometry, screen units.
static const float GUEST_ROW = 267.0f, GUEST_MAX_SCROLL = 267.0f;
// The furthest scroll is the number of rows that do not fit, times the row height, so the last row
// stops at the foot of the grid.
static const float BADGE_ROW = 114.0f, BADGE_MAX_SCROLL = (BADGE_GRID_ROWS - BADGE_GRID_ROWS_SHOWN) * 114.0f;
static const float GALLERY_ROW = 117.0f, GALLERY_MAX_SCROLL = 117.0f;
static const float CHAPTER_ROW = 258.0f;
static const float TAB_LABEL_X[EXTRAS_TAB_COUNT] = { 128, 410, 591, 854, 1027 };
static const float TAB_LABEL_Y = 84;
// In the order guest levels, badges, gallery, matching the three flags tested at the end of
// extras_Draw.
static const float NEW_MARKER_X[3] = { 311, 492, 755 };
// Where each page's hint arrows sit: over the middle of its scrolling part.
static const float HINT_ARROW_X[EXTRAS_TAB_COUNT] = { 355, 493, 334, 600, 610 };

void extras_Register()
{
    screen_Register(SCREEN_EXTRAS, extras_Update, extras_Draw);
    screen_Register(SCREEN_GALLERY_VIEW, gallery_Update, gallery_Draw);
}

// Puts the book back to its first page with the tab bar focused. It touches only view state,
// including creditsScroll, which the credits roll shares; unlocks, keys and artwork credits stay
// as they are.
void extras_Reset()
{
    extrasTabFocus = 1;
    extrasTab = extrasPrevTab = EXTRAS_TAB_GUESTS;
    extrasSlide = 0.0f;
    extrasArrowTimerUp = extrasArrowTimerDown = 0;
    guestCursor = badgeCursor = galleryCursor = chapterCursor = 0;
    guestScroll = badgeScroll = galleryScroll = chapterScroll = creditsScroll = 0.0f;
    galleryZoom = 0;
    galleryPanX = galleryPanY = 0.0f;
    galleryCaption = 1;
    for (int32_t t = 0; t < EXTRAS_TAB_COUNT; t++) hintTop[t] = hintBottom[t] = 1.0f;
}

static float extras_Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

static int32_t extras_ClampInt(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Index of the last cut scene the page may offer. chaptersOpen is held to at least 1 first, so a
// count of 0 still gives index 0 and the page is not left without an entry.
static int32_t extras_LastChapter()
{
    int32_t open = extras_ClampInt(chaptersOpen, 1, CHAPTER_COUNT);
    return open - 1;
}

// Cursors brought back inside their pages: a recount or a reset between
// visits can leave fewer cut scenes open than the cursor remembers.
static void extras_KeepCursors()
{
    guestCursor = extras_ClampInt(guestCursor, 0, EXTRAS_GUESTS - 1);
    badgeCursor = extras_ClampInt(badgeCursor, 0, BADGE_GRID_CELLS - 1);
    galleryCursor = extras_ClampInt(galleryCursor, 0, GALLERY_PICTURES - 1);
    chapterCursor = extras_ClampInt(chapterCursor, 0, extras_LastChapter());
    // The current tab is repaired before the previous one, because the next line falls back to it
    // and needs a valid value.
    if (extrasTab < 0 || extrasTab >= EXTRAS_TAB_COUNT) extrasTab = EXTRAS_TAB_GUESTS;
    if (extrasPrevTab < 0 || extrasPrevTab >= EXTRAS_TAB_COUNT) extrasPrevTab = extrasTab;
}

// ---------------------------------------------------------------------------
// Update

static void extras_ToTabBar()
{
    // Only the focus moves. The page's cursor is kept, so going down into the page again resumes
    // at the same entry.
    extrasTabFocus = 1;
}

// Handles one input a step, in the order tested. Changing tabs keeps the focus on the bar; confirm
// or down enters the page, and back leaves the book.
static void extras_UpdateTabBar()
{
    if (menu_Confirm() || menu_DownStep()) {
        extrasTabFocus = 0;
        menu_SoundDownRight();
    } else if (menu_LeftStep()) {
        // The old tab has to be saved before extrasTab changes, or the slide would show the new
        // page moving out as well as in.
        extrasPrevTab = extrasTab;
        // Adding the count less one steps back without a negative remainder: with five tabs, tab 0
        // gives (0 + 4) % 5 = 4, the last one.
        extrasTab = (extrasTab + EXTRAS_TAB_COUNT - 1) % EXTRAS_TAB_COUNT;
        extrasSlide = -1280.0f;
        menu_SoundUpLeft();
    } else if (menu_RightStep()) {
        extrasPrevTab = extrasTab;
        extrasTab = (extrasTab + 1) % EXTRAS_TAB_COUNT;
        extrasSlide = 1280.0f;
        menu_SoundDownRight();
    } else if (menu_Back()) {
        menu_SoundSelected();
        screen_Transition(SCREEN_MAIN_MENU, MOVIE_PAGEBACK, TRANSITION_FADE, MUSIC_KEEP);
    }
}

// Starts guest level 12 + c with its intro card. A card that cannot be read
// has already ended the game through the fatal path; nothing starts.
static void extras_StartGuest(int32_t level)
{
    menu_SoundSelected();
    easyMode = 0;
    tutorialMode = 0;
    currentLevel = level;
    // Leaves before the level's state is changed, so a failed card does not mark the level as
    // seen. The modes and currentLevel have already been set by then.
    if (!level_LoadIntroCard(level)) return;
    levelState[level] = PROGRESS_SEEN;
    progress_RefreshMenus();
    music_Play(MUSIC_SILENCE);
    level_Start(level, 0);
    // The last argument, where the other transitions here pass a MUSIC_ value, gets the level
    // number.
    screen_Transition(SCREEN_LEVEL_INTRO, MOVIE_PAGEFLIP, TRANSITION_FADE, level);
}

// Returns true when the page started a transition (back is then not seen).
static bool extras_UpdateGuests()
{
    int32_t c = guestCursor;
    int32_t level = EXTRAS_FIRST_GUEST + c;
    if (menu_Confirm()) {
        // States below PROGRESS_LOCKED count as open, so new and seen levels both start on
        // confirm.
        if (levelState[level] < PROGRESS_LOCKED) {
            extras_StartGuest(level);
            // extras_StartGuest can return early without a transition, so the answer comes from
            // transitionActive rather than being assumed.
            return transitionActive != 0;
        }
        // Spending a key only opens the level. The cursor stays on it, and a second confirm is
        // needed to start it.
        if (guestKeys > 0 && levelState[level] == PROGRESS_LOCKED) {
            guestKeys--;
            menu_SoundSelected();
            levelState[level] = PROGRESS_SEEN;
            // Called after both the key count and the level's state have changed, so the recount
            // works on the new values.
            progress_CountUnlocks();
        } else {
            menu_SoundBlocked();
        }
    } else if (menu_UpStep()) {
        // The grid is two wide, so up is an index two lower: 4 goes to 2 and 3 to 1. Indexes 0 and
        // 1 are the top row, from where up leads to the tab bar.
        if (c > 1) {
            guestCursor = c - 2;
            extrasArrowTimerUp = EXTRAS_ARROW_PUSH;
        } else {
            extras_ToTabBar();
        }
        menu_SoundUpLeft();
    } else if (menu_LeftStep()) {
        if (c % 2 == 1) guestCursor = c - 1;
        menu_SoundUpLeft();
    } else if (menu_RightStep()) {
        // The last level sits alone on its row: right from it stays.
        if (c % 2 == 0 && c + 1 < EXTRAS_GUESTS) guestCursor = c + 1;
        menu_SoundDownRight();
    } else if (menu_DownStep()) {
        if (c < EXTRAS_GUESTS - 1) {
            // The clamp lets the right column reach the lone last entry. With five levels, down
            // from index 3 asks for 5 and gets 4.
            guestCursor = extras_ClampInt(c + 2, 0, EXTRAS_GUESTS - 1);
            extrasArrowTimerDown = EXTRAS_ARROW_PUSH;
        }
        menu_SoundDownRight();
    } else if (menu_Alt()) {
        menu_SoundSelected();
        // Opens the scores of the level under the cursor whether or not it is unlocked; no state
        // is tested here. Returning true keeps back from being read in the same step.
        leaderboard_Open(level, SCREEN_EXTRAS);
        return true;
    }
    return false;
}

// Moves a local copy of the cursor and stores it only after the corrections below, so badgeCursor
// does not rest on an empty cell. Confirm does nothing on this page.
static void extras_UpdateBadges()
{
    int32_t b = badgeCursor;
    if (menu_UpStep()) {
        if (b < BADGE_GRID_COLUMNS) {
            extras_ToTabBar();
        } else {
            b -= BADGE_GRID_COLUMNS;
            extrasArrowTimerUp = EXTRAS_ARROW_PUSH;
        }
        menu_SoundUpLeft();
    } else if (menu_LeftStep()) {
        if (b % BADGE_GRID_COLUMNS != 0) b--;
        menu_SoundUpLeft();
    } else if (menu_RightStep()) {
        if (b % BADGE_GRID_COLUMNS != BADGE_GRID_COLUMNS - 1) b++;
        menu_SoundDownRight();
    } else if (menu_DownStep()) {
        // True for every row but the last. With 154 cells in rows of seven the limit is 146: down
        // from 146 lands on 153, while 147 and beyond stay.
        if (b <= BADGE_GRID_CELLS - 1 - BADGE_GRID_COLUMNS) {
            b += BADGE_GRID_COLUMNS;
            extrasArrowTimerDown = EXTRAS_ARROW_PUSH;
        }
        menu_SoundDownRight();
    }
    b = extras_ClampInt(b, 0, BADGE_GRID_CELLS - 1);
    // The empty cells at the ends of rows 3 and 4 pass the cursor inward.
    if (b == 21 || b == 28) b++;
    else if (b == 27 || b == 34) b--;
    // Left from cell 22 reaches the empty 21 and is pushed back to 22. Down from 20 reaches 27 and
    // becomes 26, and up from 35 reaches 28 and becomes 29.
    badgeCursor = b;
    int32_t badge = badgeOrder[b];
    // A new badge counts as seen as soon as the cursor is on it, even without a key press, since
    // this runs on each step the page is updated. The range test comes first because badge 0
    // stands for an empty cell.
    if (badge > 0 && badge < BADGE_COUNT && badgeState[badge] == PROGRESS_NEW) {
        badgeState[badge] = PROGRESS_SEEN;
        progress_CountUnlocks();
    }
}

// Opens artwork g in the viewer: its picture becomes the gallery's texture.
static bool extras_OpenArtwork(int32_t g)
{
    galleryZoom = 0;
    galleryCaption = 1;
    // The previous artwork's texture is freed before the next is loaded, so at most one is held.
    // The id is then zeroed, so after a failed load gallery_Draw finds no texture and draws no
    // picture.
    if (galleryTexture && glContext) glDeleteTextures(1, &galleryTexture);
    galleryTexture = 0;
    char path[64];
    snprintf(path, sizeof path, "Content/Gallery/g_%d.jpg", g);
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, uw = 0, uh = 0;
    // On failure the book stays open without a sound or a transition, and the old width and height
    // remain.
    if (image_Load(path, &pixels, &w, &h, &uw, &uh) != 0) return false;
    if (glContext) {
        // OpenGL by default expects each pixel row to start on a four-byte boundary. Setting 1
        // lets rows of any width be read without padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        image_Upload(&galleryTexture, pixels, uw, uh, GL_CLAMP, GL_LINEAR);
    }
    // Outside the context test, so the pixel buffer is released even when nothing was uploaded.
    free(pixels);
    galleryWidth = w;
    galleryHeight = h;
    menu_SoundSelected();
    screen_Transition(SCREEN_GALLERY_VIEW, MOVIE_PAGEFLIP, TRANSITION_FADE, MUSIC_KEEP);
    return true;
}

// Returns true only when the viewer is being opened. Like the guest page, a locked picture takes
// one confirm to unlock and another to open.
static bool extras_UpdateGallery()
{
    int32_t g = galleryCursor;
    if (menu_Confirm()) {
        // Unlocking costs one artwork credit. Without credits a locked picture falls through to
        // the blocked sound.
        if (galleryState[g] == PROGRESS_LOCKED && artworkCredits > 0) {
            artworkCredits--;
            galleryState[g] = PROGRESS_SEEN;
            progress_CountUnlocks();
            menu_SoundSelected();
        } else if (galleryState[g] < PROGRESS_LOCKED) {
            return extras_OpenArtwork(g);
        } else {
            menu_SoundBlocked();
        }
    } else if (menu_LeftStep()) {
        if (g % GALLERY_COLUMNS != 0) g--;
        menu_SoundUpLeft();
    } else if (menu_RightStep()) {
        // Two limits: the end of a full row, and the last picture, whose row is shorter than the
        // others.
        if (g % GALLERY_COLUMNS != GALLERY_COLUMNS - 1 && g < GALLERY_PICTURES - 1) g++;
        menu_SoundDownRight();
    } else if (menu_UpStep()) {
        if (g < GALLERY_COLUMNS) {
            extras_ToTabBar();
        } else {
            g -= GALLERY_COLUMNS;
            extrasArrowTimerUp = EXTRAS_ARROW_PUSH;
        }
        menu_SoundUpLeft();
    } else if (menu_DownStep()) {
        // From the fourth row down into the short last one; the last row stays.
        if (g < (GALLERY_PICTURES - 1) / GALLERY_COLUMNS * GALLERY_COLUMNS) {
            // With 19 pictures in rows of four the last row starts at 18 / 4 * 4 = 16. Down from
            // 15 asks for 19, which has no picture, and is brought back to 18.
            g = extras_ClampInt(g + GALLERY_COLUMNS, 0, GALLERY_PICTURES - 1);
            extrasArrowTimerDown = EXTRAS_ARROW_PUSH;
        }
        menu_SoundDownRight();
    }
    galleryCursor = g;
    return false;
}

static bool extras_UpdateChapters()
{
    int32_t h = chapterCursor;
    if (menu_Confirm()) {
        menu_SoundSelected();
        music_Play(MUSIC_SILENCE);
        // The transition leads back to this same screen with a cut scene between. Adding the
        // cursor to MOVIE_CS_1 requires the cut scenes' movie numbers to be consecutive and in
        // chapter order. The menu music follows, since the line above silenced it.
        screen_Transition(SCREEN_EXTRAS, MOVIE_CS_1 + h, TRANSITION_FADE, MUSIC_MENU);
        return true;
    }
    if (menu_UpStep()) {
        if (h >= 1) {
            chapterCursor = h - 1;
            extrasArrowTimerUp = EXTRAS_ARROW_PUSH;
        } else {
            extras_ToTabBar();
        }
        menu_SoundUpLeft();
    } else if (menu_DownStep()) {
        // The limit is the last open chapter, not the last chapter of the table, so locked cut
        // scenes cannot be reached. Here the end of the list gives the blocked sound.
        if (h < extras_LastChapter()) {
            chapterCursor = h + 1;
            extrasArrowTimerDown = EXTRAS_ARROW_PUSH;
            menu_SoundDownRight();
        } else {
            menu_SoundBlocked();
        }
    }
    return false;
}

// Reads held keys rather than single steps, so the text moves on every step a key stays down.
static void extras_UpdateCredits()
{
    if (menu_UpHeld()) {
        if (creditsScroll > 0.0f) {
            extrasArrowTimerUp = EXTRAS_ARROW_PUSH;
            // The clamp ends the move exactly at the top: from 5, 5 - 11 = -6 becomes 0. If up is
            // still held on the next step, the branch below hands the focus to the tab bar.
            creditsScroll = extras_Clamp(creditsScroll - 11.0f, 0.0f, (float)EXTRAS_CREDITS_END);
        } else {
            menu_SoundUpLeft();
            extras_ToTabBar();
        }
    } else if (menu_DownHeld() && creditsScroll < (float)EXTRAS_CREDITS_END) {
        extrasArrowTimerDown = EXTRAS_ARROW_PUSH;
        creditsScroll = extras_Clamp(creditsScroll + 11.0f, 0.0f, (float)EXTRAS_CREDITS_END);
    }
}

void extras_Update()
{
    // Runs before any page code, since the handlers use the cursors as array indexes without
    // checking them.
    extras_KeepCursors();
    if (extrasTabFocus) {
        extras_UpdateTabBar();
        // Returning here means the press that enters a page is not also seen by that page in the
        // same step; otherwise one confirm could both enter and start a level.
        return;
    }
    // A move up out of the page's top lands on the tab bar; the back check
    // below then finds the bar already focused and does nothing more.
    bool left = false;
    switch (extrasTab) {
    case EXTRAS_TAB_GUESTS: left = extras_UpdateGuests(); break;
    case EXTRAS_TAB_BADGES: extras_UpdateBadges(); break;
    case EXTRAS_TAB_GALLERY: left = extras_UpdateGallery(); break;
    case EXTRAS_TAB_CHAPTERS: left = extras_UpdateChapters(); break;
    default: extras_UpdateCredits(); break;
    }
    // Back inside a page goes only as far as the tab bar; a second back, handled there, leaves the
    // book. A page that has started a transition skips this.
    if (!left && !extrasTabFocus && menu_Back()) {
        menu_SoundSelected();
        extrasTabFocus = 1;
    }
}

// ---------------------------------------------------------------------------
// Gallery viewer

void gallery_Update()
{
    if (galleryZoom && activeControls) {
        float mx = (float)activeControls->moveX, my = (float)activeControls->moveY;
        // Cubing keeps the sign but softens small movements: an input of 0.5 moves 0.125 * 25 =
        // 3.125 units a step, while 1 moves 25. Subtracting makes the picture go the opposite way,
        // as if the view moved over it.
        galleryPanX -= mx * mx * mx * 25.0f;
        galleryPanY -= my * my * my * 25.0f;
        // Not past the artwork's far edge; one smaller than the view sits at its right or bottom.
        if (galleryPanX > 0.0f) galleryPanX = 0.0f;
        // A 2000-unit-wide picture can pan from -720 to 0. For one 800 wide the limit is 1280 -
        // 800 = 480, and as this test comes after the one against 0, it wins.
        if (galleryPanX < 1280.0f - (float)galleryWidth) galleryPanX = 1280.0f - (float)galleryWidth;
        if (galleryPanY > 0.0f) galleryPanY = 0.0f;
        if (galleryPanY < 720.0f - (float)galleryHeight) galleryPanY = 720.0f - (float)galleryHeight;
    }
    if (menu_Confirm()) {
        menu_SoundSelected();
        // Tested before the flag is flipped, so the pan is reset only when zooming in. Zooming out
        // need not touch it, as the fitted view works out its own position.
        if (!galleryZoom) galleryPanX = galleryPanY = 0.0f;
        galleryZoom = !galleryZoom;
    } else if (menu_Alt()) {
        menu_SoundSelected();
        galleryCaption = !galleryCaption;
    } else if (menu_Back()) {
        menu_SoundSelected();
        screen_Transition(SCREEN_EXTRAS, MOVIE_PAGEBACK, TRANSITION_FADE, MUSIC_KEEP);
    }
}

// ---------------------------------------------------------------------------
// Drawing helpers

static void extras_Text(const char *text, int32_t font, float x, float y, float r, float g, float b, float a,
                        float scale)
{
    // Text longer than 159 characters is cut to fit the buffer. The string is passed through "%s",
    // so a percent sign in it is drawn as it stands.
    char buf[160];
    snprintf(buf, sizeof buf, "%s", text);
    font_DrawText(buf, font, x, y, extrasSheetTexture, r, g, b, a, scale);
}

static void extras_Black(const char *text, int32_t font, float x, float y, float scale)
{
    extras_Text(text, font, x, y, 0.0f, 0.0f, 0.0f, 1.0f, scale);
}

static void extras_Centred(const char *text, float cx, float y, float r, float g, float b, float scale)
{
    char buf[160];
    snprintf(buf, sizeof buf, "%s", text);
    // The width comes back in the global textWidth, so it has to be used before other text is
    // measured. Measuring and drawing must use the same scale or the line would sit off centre.
    font_MeasureText(buf, scale);
    extras_Text(text, FONT_BOLD, cx - textWidth * 0.5f, y, r, g, b, 1.0f, scale);
}

static void extras_Glyph(int32_t role, float x, float y, float scale)
{
    // padKind picks the row of buttonLists, so a value outside the table draws no glyph instead of
    // reading past it.
    if (padKind < 0 || padKind >= PAD_KINDS) return;
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glScalef(scale, scale, 1.0f);
    ui_DrawListAt(0.0f, 0.0f, buttonLists[padKind][role]);
    glPopMatrix();
}

// A list drawn stretched over the rectangle (the highlight frame fits every cell).
static void extras_ListFitted(GLuint list, float x, float y, float w, float h, float srcW, float srcH, bool pulsing)
{
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    // The scale is the wanted size over the list's own size: a list 135 wide fitted to 270 is
    // doubled. It follows the translation so that x and y themselves are not scaled.
    glScalef(w / srcW, h / srcH, 1.0f);
    if (pulsing) ui_DrawPulsing(0.0f, 0.0f, list);
    else ui_DrawListAt(0.0f, 0.0f, list);
    glPopMatrix();
}

static void extras_Highlight(float x, float y, float w, float h)
{
    extras_ListFitted(extrasHighlightList, x, y, w, h, ExtrasSheet::highlight.w, ExtrasSheet::highlight.h, true);
}

static void extras_Tinted(GLuint list, float x, float y, float grey)
{
    glColor4f(grey, grey, grey, 1.0f);
    ui_DrawListAt(x, y, list);
    // The colour is OpenGL state that outlasts the call, so it is set back to white; otherwise
    // later sprites would take the same grey.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// A thin ink rule from the sheet's solid block.
static void extras_Rule(float x, float y, float w, float h)
{
    const SheetRect px = ExtrasSheet::rulePixel;
    glBindTexture(GL_TEXTURE_2D, extrasSheetTexture);
    // The small source block is stretched to the wanted width and height, so one piece of the
    // sheet serves for rules of any size.
    ui_DrawSprite((float)extrasSheetSize[0], (float)extrasSheetSize[1], px.x, px.y, px.w, px.h, x, y, w, h);
}

// A count that pulses while there is something to spend.
static void extras_Count(int32_t n, float cx, float cy)
{
    char text[16];
    snprintf(text, sizeof text, "%d", n);
    const float pi = 3.14159265f;
    // One sine cycle lasts 60 frames and swings the scale between 0.875 and 1.125, with the peak
    // at frame 15. A count of zero is drawn still, at 0.75.
    float scale = n > 0 ? 1.0f + sinf(2.0f * pi * (float)(menuFrame % 60) / 60.0f) / 8.0f : 0.75f;
    char measured[16];
    snprintf(measured, sizeof measured, "%s", text);
    // Measured at the current pulse scale, so the number grows and shrinks about its centre
    // instead of about its corner.
    font_MeasureText(measured, scale);
    extras_Text(text, FONT_BOLD, cx - textWidth * 0.5f, cy - textHeight * 0.5f, 238.0f / 255.0f, 221.0f / 255.0f,
                187.0f / 255.0f, 1.0f, scale);
}

// Each call moves the page's two alphas one step towards shown or hidden, so a full fade takes
// about ten draws. It should be called once per drawn page, as a second call would double the
// speed.
static void extras_Hints(int32_t tab, bool more_above, bool more_below)
{
    float &top = hintTop[tab], &bottom = hintBottom[tab];
    top = extras_Clamp(top + (more_above ? 0.1f : -0.1f), 0.0f, 1.0f);
    bottom = extras_Clamp(bottom + (more_below ? 0.1f : -0.1f), 0.0f, 1.0f);
    float x = HINT_ARROW_X[tab];
    if (top > 0.0f) {
        glColor4f(1.0f, 1.0f, 1.0f, top);
        ui_DrawListAt(0.0f, 152.0f, extrasHintStripLists[0]);
        // The up arrow is pushed upwards by its timer and the lower one downwards. The timers are
        // set by the page handlers and counted down in extras_Draw.
        ui_DrawListAt(x, 156.0f - (float)extrasArrowTimerUp, extrasArrowLists[0]);
    }
    if (bottom > 0.0f) {
        glColor4f(1.0f, 1.0f, 1.0f, bottom);
        ui_DrawListAt(0.0f, 720.0f - ExtrasSheet::hintStripBottom.h, extrasHintStripLists[1]);
        ui_DrawListAt(x, 684.0f + (float)extrasArrowTimerDown, extrasArrowLists[1]);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

static void extras_RecordTime(int32_t frames, float x, float y)
{
    int32_t t = frames < 0 ? 0 : frames;
    // Times are kept in frames at 60 a second, so an hour is 60 * 3600 = 216000. For 5025 frames
    // this gives 0 hours, 1 minute and 23 seconds. Negative times were already turned to 0.
    int32_t hours = t / 216000, minutes = (t / 3600) % 60, seconds = (t / 60) % 60;
    char text[64];
    if (hours > 0) snprintf(text, sizeof text, "Best Time: %d:%02d:%02d.", hours, minutes, seconds);
    else snprintf(text, sizeof text, "Best Time: %d:%02d.", minutes, seconds);
    char measured[64];
    snprintf(measured, sizeof measured, "%s", text);
    font_MeasureText(measured, 0.9f);
    // Taken right after measuring, before further text calls can change textWidth. It marks where
    // the small hundredths begin.
    float after = x + textWidth;
    extras_Black(text, FONT_BOLD, x, y, 0.9f);
    // The leftover frames become hundredths, multiplied first so that the integer division keeps
    // the digits: 5025 % 60 = 45, and 45 * 100 / 60 = 75. The largest value is 98, from 59 frames.
    snprintf(text, sizeof text, "%02d", t % 60 * 100 / 60);
    extras_Black(text, FONT_BOLD, after, y + 5.0f, 0.45f);
}

// ---------------------------------------------------------------------------
// Pages

static bool extras_GuestOpen(int32_t k)
{
    return levelState[EXTRAS_FIRST_GUEST + k] < PROGRESS_LOCKED;
}

static bool extras_KeyUsable()
{
    return guestKeys > 0;
}

static void extras_DrawGuestPanel(bool inPage)
{
    int32_t c = guestCursor;
    // Looks only at the first two guest levels; the later ones do not affect which hint the panel
    // shows.
    bool eitherLocked = !extras_GuestOpen(0) || !extras_GuestOpen(1);
    if (!inPage) {
        if (!extras_KeyUsable() || !eitherLocked) {
            // The hint follows the keys earned so far, not those still held: 0 or less gives the
            // first page, 1 the second, and 2 or more the third.
            if (guestKeysEarned < 2) glCallList(hintPageLists[guestKeysEarned < 0 ? 0 : guestKeysEarned]);
            else glCallList(hintPageLists[2]);
        } else {
            glCallList(hintPageLists[2]);
            extras_Text("Select an envelope", FONT_BOLD, 739, 570, 1, 1, 1, 1, 1);
            extras_Text("to open.", FONT_BOLD, 814, 605, 1, 1, 1, 1, 1);
        }
    } else if (!extras_GuestOpen(c) && extras_KeyUsable()) {
        // This page serves as the backdrop for the question, so it has to be called before the
        // text is drawn over it.
        glCallList(hintPageLists[2]);
        extras_Text("Open this level?", FONT_BOLD, 765, 588, 1, 1, 1, 1, 1);
    } else {
        int32_t level = EXTRAS_FIRST_GUEST + c;
        // Reached for an open level, and also for a locked one when there is no key to spend, so
        // the level's page and record appear in both cases.
        glCallList(guestPageLists[c]);
        const LevelRecord *rec = &levelRecords[level];
        char text[64];
        snprintf(text, sizeof text, "Rank: %s", rank_Name(rec->bestRank));
        extras_Black(text, FONT_BOLD, 692, 519, 0.9f);
        snprintf(text, sizeof text, "High Score: %d", rec->highScore);
        extras_Black(text, FONT_BOLD, 692, 552, 0.9f);
        extras_RecordTime(rec->bestTime, 692, 585);
        // What the level's pages are called depends on its number. Guest level 14 has no entry of
        // its own and falls through to "Pages".
        const char *pages = level == 12 ? "Dreams" : level == 13 ? "Shimmerkins" : level == 15 ? "Candies"
                          : level == 16 ? "Bloodflakes" : "Pages";
        snprintf(text, sizeof text, "%s: %d/%d", pages, rec->bestPages, rec->pagesTotal);
        extras_Black(text, FONT_BOLD, 692, 618, 0.9f);
        extras_Glyph(GLYPH_ALT, 975, 548, 0.8f);
    }
    ui_DrawListAt(1111.0f - ExtrasSheet::keyPlate.w * 0.5f, 608.0f - ExtrasSheet::keyPlate.h * 0.5f, keyPlateList);
    extras_Count(guestKeys, 1111, 608);
}

static void extras_DrawGuests(bool inPage)
{
    int32_t c = guestCursor;
    glPushMatrix();
    // The scroll is applied to the whole grid through the matrix, so the positions below stay
    // fixed. It is undone before the side panel, which does not scroll.
    glTranslatef(0.0f, -guestScroll, 0.0f);
    for (int32_t k = 0; k < EXTRAS_GUESTS; k++) {
        float col = (float)(k % 2), row = (float)(k / 2);
        bool selected = inPage && k == c;
        if (extras_GuestOpen(k)) {
            float x = 128.0f + 267.0f * col, y = 163.0f + 241.0f * row;
            ui_DrawListAt(x, y, guestPortraitLists[k]);
            // The frame starts at 128 - 11 = 117 and 163 - 12 = 151, which is exactly where an
            // envelope of the same cell is drawn, so the highlight does not shift when a level is
            // opened.
            if (selected) extras_Highlight(x - 11.0f, y - 12.0f, 270.0f, 242.0f);
        } else {
            // Sealed: the envelope in the entry's own cell.
            float x = 117.0f + 267.0f * col, y = 151.0f + 241.0f * row;
            ui_DrawListAt(x, y, envelopeList);
            if (selected) {
                extras_Highlight(x, y, 270.0f, 242.0f);
                // The mark on a sealed entry tells whether confirm will work: the confirm glyph
                // with a key in hand, the lock without.
                if (extras_KeyUsable()) extras_Glyph(GLYPH_CONFIRM, 124.0f + 267.0f * col, 329.0f + 241.0f * row, 1.0f);
                else ui_DrawListAt(185.0f + 267.0f * col, 205.0f + 241.0f * row, lockList);
            }
        }
    }
    glPopMatrix();
    extras_DrawGuestPanel(inPage);
    extras_Hints(EXTRAS_TAB_GUESTS, c == EXTRAS_GUESTS - 1, c < EXTRAS_GUESTS - 1);
}

static void extras_DrawBadges(bool inPage)
{
    int32_t b = badgeCursor, row = b / BADGE_GRID_COLUMNS;
    // Rounds down to the row at the top edge; the loop then takes one more row above and one below
    // the view, so rows partly scrolled in are drawn too. At a scroll of 171 this is row 1, and
    // drawing starts at row 0.
    int32_t first = (int32_t)(badgeScroll / BADGE_ROW);
    for (int32_t r = first - 1; r <= first + BADGE_GRID_ROWS_SHOWN; r++) {
        if (r < 0 || r >= BADGE_GRID_ROWS) continue;
        for (int32_t col = 0; col < BADGE_GRID_COLUMNS; col++) {
            int32_t cell = r * BADGE_GRID_COLUMNS + col;
            int32_t badge = badgeOrder[cell];
            if (badge <= 0 || badge >= BADGE_COUNT) continue;
            float x = 136.0f + 113.0f * (float)col, y = 152.0f + 114.0f * (float)r - badgeScroll;
            // Selection alone decides the brightness, so the remembered badge stays bright while
            // the tab bar has the focus. Only the highlight frame also needs inPage.
            bool selected = cell == b;
            if (selected && inPage) extras_Highlight(x - 7.0f, y - 7.0f, 110.0f, 110.0f);
            float alpha = selected ? 1.0f : 0.4f;
            glColor4f(1.0f, 1.0f, 1.0f, alpha);
            bool earned = badgeState[badge] < PROGRESS_LOCKED;
            // A badge that is earned but has no icon list falls back to the blank, as an unearned
            // one does.
            ui_DrawListAt(x, y, earned && badgeIcons[badge] ? badgeIcons[badge] : badgeBlankList);
            // Opaque white is restored before the marker, so that "new" shows at full strength on
            // a dimmed badge.
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            if (badgeState[badge] == PROGRESS_NEW) ui_DrawListAt(x + 58.0f, y - 4.0f, newMarkerList);
        }
    }
    // The right panel: the selected badge large, its texts, the count toward the gallery.
    int32_t badge = badgeOrder[b];
    // The range checks have to come before badgeState is indexed. The order of the && operands
    // guarantees it.
    bool earned = badge > 0 && badge < BADGE_COUNT && badgeState[badge] < PROGRESS_LOCKED;
    glPushMatrix();
    glTranslatef(951.0f, 152.0f, 0.0f);
    glScalef(2.0f, 2.0f, 1.0f);
    if (earned && inPage && badgeIcons[badge]) {
        ui_DrawListAt(0.0f, 0.0f, badgeIcons[badge]);
    } else {
        glColor4f(1.0f, 1.0f, 1.0f, 0.4f);
        ui_DrawListAt(0.0f, 0.0f, badgeBlankList);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    glPopMatrix();
    if (inPage && badge > 0 && badge < BADGE_COUNT) {
        // A title with a second line is split over 350 and 376; a single line goes between them at
        // 365.
        if (badgeTitle[badge][1][0]) {
            extras_Black(badgeTitle[badge][0], FONT_BOLD, 950, 350, 0.8f);
            extras_Black(badgeTitle[badge][1], FONT_BOLD, 950, 376, 0.8f);
        } else {
            extras_Black(badgeTitle[badge][0], FONT_BOLD, 950, 365, 0.8f);
        }
        for (int32_t i = 0; i < 3; i++) extras_Black(badgeDesc[badge][i], FONT_BOLD, 950, 412.0f + 24.0f * (float)i, 0.7f);
    }
    char text[64];
    snprintf(text, sizeof text, "%d / 150", badgesEarned);
    extras_Centred(text, 1037, 520, 194.0f / 255.0f, 87.0f / 255.0f, 74.0f / 255.0f, 1.0f);
    snprintf(text, sizeof text, "Earn %d more Blood", badgesToNextArtwork);
    extras_Centred(text, 1037, 572, 0, 0, 0, 0.5f);
    // Only the noun changes with the count. Anything below 2 takes the singular, 0 included.
    extras_Centred(badgesToNextArtwork < 2 ? "Badge to open more" : "Badges to open more", 1037, 590, 0, 0, 0, 0.5f);
    extras_Centred("artwork in the Gallery.", 1037, 608, 0, 0, 0, 0.5f);
    extras_Hints(EXTRAS_TAB_BADGES, row > 0, b <= 142);
}

static void extras_UnlockTexts(float x, float y)
{
    if (artworkCredits > 0) {
        extras_Black("Select artwork to", FONT_BOLD, x, y, 0.8f);
        extras_Black("unlock.", FONT_BOLD, x, y + 30.0f, 0.8f);
    } else if (badgesEarned <= 56) {
        extras_Black("Unlock more", FONT_BOLD, x, y, 0.8f);
        extras_Black("artwork by earning", FONT_BOLD, x, y + 30.0f, 0.8f);
        char text[64];
        if (badgesToNextArtwork == 1) snprintf(text, sizeof text, "1 more Blood Badge.");
        else snprintf(text, sizeof text, "%d more Blood Badges.", badgesToNextArtwork);
        extras_Black(text, FONT_BOLD, x, y + 60.0f, 0.8f);
    }
}

static void extras_DrawGallery(bool inPage)
{
    int32_t g = galleryCursor;
    for (int32_t k = 0; k < GALLERY_PICTURES; k++) {
        float x = 140.0f + 119.0f * (float)(k % GALLERY_COLUMNS), y = 150.0f + 117.0f * (float)(k / GALLERY_COLUMNS) - galleryScroll;
        bool selected = inPage && k == g;
        bool locked = galleryState[k] == PROGRESS_LOCKED;
        if (selected) {
            extras_Highlight(x - 6.0f, y - 6.0f, ExtrasSheet::THUMB_W + 12.0f, ExtrasSheet::THUMB_H + 12.0f);
            ui_DrawListAt(x, y, galleryThumbLists[k]);
        } else {
            // Only unselected thumbnails are darkened, locked ones most. The selected one is drawn
            // at full brightness even when locked, with the lock over it.
            extras_Tinted(galleryThumbLists[k], x, y, locked ? 0.33f : 0.827f);
        }
        if (locked) {
            glPushMatrix();
            // The lock art is taken as 130 by 133 and drawn at half size, 65 by 66.5. Moving by
            // half of the space left over puts it in the middle of the thumbnail.
            glTranslatef(x + (ExtrasSheet::THUMB_W - 130.0f * 0.5f) * 0.5f, y + (ExtrasSheet::THUMB_H - 133.0f * 0.5f) * 0.5f, 0);
            glScalef(0.5f, 0.5f, 1.0f);
            ui_DrawListAt(0.0f, 0.0f, artworkCredits > 0 ? lockCreditList : lockList);
            glPopMatrix();
        }
    }
    // The panel has three states: how to unlock more when outside the page or out of credits, a
    // question when a locked picture can be paid for, and otherwise the preview with its text.
    if (!inPage || galleryState[g] == PROGRESS_LOCKED) {
        if (!inPage || artworkCredits <= 0) extras_UnlockTexts(700, 470);
        else extras_Black("Unlock this artwork?", FONT_BOLD, 700, 470, 0.8f);
    } else {
        ui_DrawListAt(622.0f, 150.0f, galleryPreviewLists[g]);
        extras_Glyph(GLYPH_CONFIRM, 632, 346, 1.0f);
        for (int32_t i = 0; i < GALLERY_ARTIST_LINES; i++) {
            const char *line = galleryArtistLines[g][i];
            // The notes differ in length, so the first empty or null line ends the text. An empty
            // line in the middle of a note would hide whatever follows it.
            if (!line || !line[0]) break;
            extras_Black(line, FONT_REGULAR, 622, 414.0f + 18.0f * (float)i, 0.5f);
        }
        extras_Black(galleryWebLine[g], FONT_REGULAR, 622, 657, 0.5f);
    }
    ui_DrawListAt(1120.0f - ExtrasSheet::creditPlate.w * 0.5f, 629.0f - ExtrasSheet::creditPlate.h * 0.5f, creditPlateList);
    extras_Count(artworkCredits, 1120, 629);
    // The half-unit margins keep a hint from showing when the scroll is as good as at its end.
    extras_Hints(EXTRAS_TAB_GALLERY, galleryScroll > 0.5f, galleryScroll < GALLERY_MAX_SCROLL - 0.5f);
}

static void extras_DrawChapters(bool inPage)
{
    int32_t h = chapterCursor, last = extras_LastChapter();
    for (int32_t k = 0; k <= last; k++) {
        float y = 200.0f + CHAPTER_ROW * (float)k - chapterScroll;
        // Skips entries wholly below the view or ending above 100, where only the tab bar would
        // be.
        if (y > 720.0f || y + ExtrasSheet::CUT_H < 100.0f) continue;
        ui_DrawListAt(420.0f, y, cutSceneLists[k]);
        if (inPage && k == h) {
            extras_Highlight(412.0f, y - 8.0f, ExtrasSheet::CUT_W + 16.0f, ExtrasSheet::CUT_H + 16.0f);
            extras_Glyph(GLYPH_CONFIRM, 430, y + ExtrasSheet::CUT_H - 76.0f, 1.0f);
        }
    }
    extras_Black(chapterName[h], FONT_BOLD, 870, 303, 1.0f);
    // The lines are passed on without a null check, so every chapter must fill all CHAPTER_LINES
    // entries, with empty strings where it has less text.
    for (int32_t i = 0; i < CHAPTER_LINES; i++) extras_Black(chapterText[h][i], FONT_BOLD, 871, 340.0f + 27.0f * (float)i, 0.75f);
    extras_Hints(EXTRAS_TAB_CHAPTERS, h > 0, h < last);
}

// The roll's own content, stopping where the libraries' notices begin.
static void extras_DrawCredits()
{
    credits_DrawContent(creditsScroll);
    // The lines pass under a margin of the background at the foot of the
    // page, clear of the back glyph, as they pass under the tab bar at the top.
    glBindTexture(GL_TEXTURE_2D, creditsTexture);
    // The source and target rectangles are the same, so the strip lines up with the background
    // around it. It has to come after the text it covers and before the hints, which would
    // otherwise be hidden.
    ui_DrawSprite((float)creditsSize[0], (float)creditsSize[1], 0.0f, 640.0f, 1280.0f, 80.0f, 0.0f, 640.0f, 1280.0f, 80.0f);
    extras_Hints(EXTRAS_TAB_CREDITS, creditsScroll > 0.0f, creditsScroll < (float)EXTRAS_CREDITS_END);
}

void extras_DrawPage(int32_t tab)
{
    // False for the outgoing page of a slide, so at most one page shows a highlight and its
    // prompts.
    bool inPage = !extrasTabFocus && tab == extrasTab;
    if (tab == EXTRAS_TAB_CREDITS) {
        glCallList(creditsList);
        extras_DrawCredits();
        // The credits page returns early because it uses its own background and has no fold; its
        // entry of 0 in the table below is just a filler.
        return;
    }
    glCallList(extrasPageList);
    // The spread's fold sits where each page's list meets its panel.
    static const float FOLD_X[EXTRAS_TAB_COUNT] = { 648, 924, 612, 850, 0 };
    extras_Rule(FOLD_X[tab], 160.0f, 3.0f, 540.0f);
    switch (tab) {
    case EXTRAS_TAB_GUESTS: extras_DrawGuests(inPage); break;
    case EXTRAS_TAB_BADGES: extras_DrawBadges(inPage); break;
    case EXTRAS_TAB_GALLERY: extras_DrawGallery(inPage); break;
    default: extras_DrawChapters(inPage); break;
    }
}

void extras_Ease()
{
    // The draw code indexes with the cursors too, and the open counts may have changed since the
    // last update, so they are checked again here.
    extras_KeepCursors();
    // Guest levels: the third row comes up while the cursor is on it.
    float guestTarget = guestCursor > 1 ? (float)(guestCursor / 2 - 1) * GUEST_ROW : 0.0f;
    // With the cursor on entry 4 the target is (4 / 2 - 1) * 267 = 267, and the scroll goes from 0
    // to 93.45, then about 154.2, covering 35 percent of the remaining way each draw. Entries 0 to
    // 3 give a target of 0.
    guestScroll = extras_Clamp(guestScroll + (guestTarget - guestScroll) * 0.35f, 0.0f, GUEST_MAX_SCROLL);
    // Badges: the selected row comes to the top once it leaves the view.
    float row = (float)(badgeCursor / BADGE_GRID_COLUMNS);
    // The scroll stays put while the selected row lies between the top and four rows below it.
    // With the cursor on row 5 and a scroll of 0, the lower limit is 114; one step of 570 * 0.35
    // gives 199.5, and the easing rests there.
    if (badgeScroll > row * BADGE_ROW || badgeScroll < (row - 4.0f) * BADGE_ROW)
        badgeScroll += (row * BADGE_ROW - badgeScroll) * 0.35f;
    badgeScroll = extras_Clamp(badgeScroll, 0.0f, BADGE_MAX_SCROLL);
    // The first row pulls the list up and the last row, from index 16, pulls it down; the rows
    // between leave it where it is. The full 117 units take ten draws.
    if (galleryCursor < GALLERY_COLUMNS) galleryScroll -= 11.7f;
    else if (galleryCursor > 15) galleryScroll += 11.7f;
    galleryScroll = extras_Clamp(galleryScroll, 0.0f, GALLERY_MAX_SCROLL);
    chapterScroll += ((float)chapterCursor * CHAPTER_ROW - chapterScroll) * 0.35f;
    // The limit follows the number of open chapters, so a list that has become shorter pulls the
    // scroll back with it.
    chapterScroll = extras_Clamp(chapterScroll, 0.0f, (float)extras_LastChapter() * CHAPTER_ROW);
    // creditsScroll is shared with the ending roll, which runs to CREDITS_ROLL_END, so a value
    // left by the roll is brought inside the book's own range here.
    creditsScroll = extras_Clamp(creditsScroll, 0.0f, (float)EXTRAS_CREDITS_END);
}

void extras_Draw()
{
    // The easing, the slide and the arrow timers all advance once per draw, not per logic step, so
    // their speed follows the drawing rate.
    extras_Ease();
    if (extrasSlide != 0.0f) {
        extrasSlide *= 0.75f;
        // Multiplying alone would not reach zero for a long time. From 1280 the offset runs 960,
        // 720, 540 and so on, and is set to 0 once below half a unit, after which only one page is
        // drawn.
        if (fabsf(extrasSlide) < 0.5f) extrasSlide = 0.0f;
    }
    if (extrasSlide != 0.0f) {
        // The two pages stay exactly one screen apart: at a slide of 960 the old page is at -320,
        // and at -960 it is at 320.
        float prevX = extrasSlide > 0.0f ? extrasSlide - 1280.0f : extrasSlide + 1280.0f;
        glPushMatrix();
        glTranslatef(prevX, 0.0f, 0.0f);
        extras_DrawPage(extrasPrevTab);
        glPopMatrix();
        glPushMatrix();
        glTranslatef(extrasSlide, 0.0f, 0.0f);
        extras_DrawPage(extrasTab);
        glPopMatrix();
    } else {
        extras_DrawPage(extrasTab);
    }
    // Drawn after the pages and outside their matrices, so it covers content scrolled up beneath
    // it and stands still while they slide.
    glCallList(extrasTabBarList);
    float lx = TAB_LABEL_X[extrasTab];
    if (extrasTabFocus) ui_DrawPulsing(lx, TAB_LABEL_Y, extrasTabLists[extrasTab]);
    else ui_DrawListAt(lx, TAB_LABEL_Y, extrasTabLists[extrasTab]);
    if (padKind >= 0 && padKind < PAD_KINDS) ui_DrawListAt(35, 650, backGlyphLists[padKind]);
    // Counted down after the pages have used the values. The handlers set a timer again on each
    // move, so a held key on the credits page keeps its arrow pushed out.
    if (extrasArrowTimerUp > 0) extrasArrowTimerUp--;
    if (extrasArrowTimerDown > 0) extrasArrowTimerDown--;
    if (newGuestFlag) ui_DrawListAt(NEW_MARKER_X[0], 67, newMarkerList);
    if (newBadgeFlag) ui_DrawListAt(NEW_MARKER_X[1], 67, newMarkerList);
    if (newArtworkFlag) ui_DrawListAt(NEW_MARKER_X[2], 67, newMarkerList);
}

void gallery_Draw()
{
    glCallList(extrasPageList);
    if (galleryTexture && galleryWidth > 0 && galleryHeight > 0) {
        float w = (float)galleryWidth, h = (float)galleryHeight, x = galleryPanX, y = galleryPanY;
        if (!galleryZoom) {
            // Fitted whole: the full width when wider than the view's 16:9, else the full height.
            if (w * 9.0f > h * 16.0f) {
                // The height is worked out before w is overwritten, since it needs the old width.
                // A 1600 by 800 picture becomes 1280 by 640 and sits 40 units down.
                h = h * 1280.0f / w;
                w = 1280.0f;
            } else {
                // Here the width comes first for the same reason: 1000 by 800 becomes 900 by 720,
                // centred 190 units from the left.
                w = w * 720.0f / h;
                h = 720.0f;
            }
            x = (1280.0f - w) * 0.5f;
            y = (720.0f - h) * 0.5f;
        }
        glBindTexture(GL_TEXTURE_2D, galleryTexture);
        // Giving the source size as 1 by 1 makes the rectangle 0 to 1 cover the whole texture,
        // whatever its size in pixels.
        ui_DrawSprite(1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, x, y, w, h);
    }
    if (galleryCaption) {
        glCallList(galleryCaptionList);
        // The viewer does not run extras_KeepCursors, so the index is limited here before it is
        // used in the caption tables.
        int32_t g = extras_ClampInt(galleryCursor, 0, GALLERY_PICTURES - 1);
        extras_Black(galleryCaptionArtist[g], FONT_BOLD, 107, 80, 0.5f);
        extras_Black(galleryCaptionWeb[g], FONT_BOLD, 107, 97, 0.5f);
        extras_Glyph(GLYPH_CONFIRM, 107, 122, 0.5f);
        extras_Glyph(GLYPH_ALT, 262, 122, 0.5f);
        extras_Glyph(GLYPH_BACK, 437, 122, 0.5f);
    }
}

// ---------------------------------------------------------------------------
// Texts and the badge grid

// Three rows of the badges earned in play and in the lessons, two rows of
// the novice tellings between empty end cells, then one row per story
// level, the whole tale and one per guest level.
const int32_t badgeOrder[BADGE_GRID_CELLS] = {
    7,   8,   9,   10,  11,  12,  13,
    14,  15,  16,  17,  18,  19,  20,
    21,  22,  23,  24,  25,  26,  27,
    0,   147, 148, 149, 150, 151, 0,
    0,   152, 153, 154, 155, 156, 0,
    28,  29,  30,  31,  32,  33,  34,
    35,  36,  37,  38,  39,  40,  41,
    42,  43,  44,  45,  46,  47,  48,
    49,  50,  51,  52,  53,  54,  55,
    56,  57,  58,  59,  60,  61,  62,
    63,  64,  65,  66,  67,  68,  69,
    70,  71,  72,  73,  74,  75,  76,
    77,  78,  79,  80,  81,  82,  83,
    84,  85,  86,  87,  88,  89,  90,
    91,  92,  93,  94,  95,  96,  97,
    98,  99,  100, 101, 102, 103, 104,
    105, 106, 107, 108, 109, 110, 111,
    112, 113, 114, 115, 116, 117, 118,
    119, 120, 121, 122, 123, 124, 125,
    126, 127, 128, 129, 130, 131, 132,
    133, 134, 135, 136, 137, 138, 139,
    140, 141, 142, 143, 144, 145, 146,
};

// In the order of the cut scenes: index h also selects the thumbnail, the text below and the movie
// MOVIE_CS_1 + h, so entries cannot be moved in one place alone.
const char *const chapterName[CHAPTER_COUNT] = {
    "Beginnings", "The Library", "Earth", "Water", "Fire", "The Ritual", "Daybreak", "Endings",
};

// Each line is drawn separately, 27 units apart and without wrapping, so the breaks are made by
// hand to suit the width of the panel.
const char *const chapterText[CHAPTER_COUNT][CHAPTER_LINES] = {
    { "A girl falls asleep over", "an unfinished book, and", "wakes in a graveyard", "written in its ink.", "" },
    { "The dream leads her to a", "library of quills where", "every page that is lost", "becomes a door.", "" },
    { "Beneath the mills the", "ground itself remembers", "the dead, and will not", "let them lie still.", "" },
    { "The bell of a drowned", "chapel rings under the", "water, calling up what", "the river kept.", "" },
    { "Lanterns burn on the", "moor though no hand lit", "them. She follows the", "smoke to its source.", "" },
    { "At the top of the stair", "the choir gathers to end", "the book in blood. She", "must reach the last page", "first." },
    { "The ink runs pale and", "the graves grow quiet.", "Morning comes through", "the binding.", "" },
    { "She wakes with ink on her", "fingers and a page she", "does not remember", "writing.", "" },
};

// The gallery's artists and their addresses are invented for this game; the
// addresses use the reserved ".example" ending so that none can lead anywhere.
const char *const galleryArtistLines[GALLERY_PICTURES][GALLERY_ARTIST_LINES] = {
    { "\"Moonrise over the Quiet Grave\"", "Ink and wash by Odile Marrowind.", "Odile painted the first graveyard of the",
      "book from a sketch she kept for years in", "the back of a hymnal.", "" },
    { "\"The Heroine, Resting\"", "Charcoal by Tamsin Vellacourt.", "Tamsin drew the heroine before she had a",
      "blade, sitting on a headstone with her", "hood down, waiting for the dream to begin.", "" },
    { "\"Ashen Lanes\"", "Gouache by Bram Oakhollow.", "Bram walked the chimneys of an imagined",
      "town at dusk and painted only what the", "smoke let through.", "" },
    { "\"The Drowned Bell\"", "Watercolour by Ines Tallowmere.", "Ines soaked the paper twice so the bell",
      "would seem to ring from under the page.", "" },
    { "\"Moth Orchard\"", "Ink by Corvin Ashgrove.", "Every moth in the orchard is a single",
      "stroke of Corvin's widest nib.", "" },
    { "\"Hollow Choir\"", "Oil on board by Petra Wick.", "Petra painted the choir in one night by",
      "candlelight, and kept the wax drops on", "the board as they fell.", "" },
    { "\"The Ink Mill\"", "Pen and sepia by Lucan Thistledown.", "The mill wheel turns ink instead of water;",
      "Lucan says the idea came from a leaking", "fountain pen.", "" },
    { "\"Saints of Rust\"", "Etching by Mirela Fenwright.", "Mirela etched the saints on an old copper",
      "plate and let the acid bite too long on", "purpose.", "" },
    { "\"Lantern Moor\"", "Pastel by Hollis Greymantle.", "Hollis works in the dark and only looks",
      "at a picture once the last lantern is lit.", "" },
    { "\"The Bone Loom\"", "Ink and gold leaf by Sabine Orrow.", "Sabine wove thread through the paper",
      "itself, so the loom stands out from the", "page when held to the light.", "" },
    { "\"Widow's Stair\"", "Graphite by Edwin Salt.", "Edwin counted the steps of the stair",
      "twice and drew one more than he counted.", "" },
    { "\"The Last Page\"", "Ink by Odile Marrowind.", "Odile's second picture for the book: the",
      "heart of the choir, drawn from below.", "" },
    { "\"Guests at the Gate\"", "Gouache by Wren Halloway.", "Wren gave each guest level its own",
      "lantern colour and painted them waiting", "together at the cemetery gate.", "" },
    { "\"Shimmerkins\"", "Watercolour by Tobiah Quell.", "The shimmerkins were Tobiah's idea: small",
      "lights that hide in the corners of a", "level and giggle when found.", "" },
    { "\"Candy Crypt\"", "Coloured pencil by Marguerite Pell.", "Marguerite drew the crypt in the colours",
      "of boiled sweets, then added the teeth.", "" },
    { "\"Bloodflake Peak\"", "Ink and salt by Anselm Frost.", "Anselm scattered salt on the wet ink so",
      "the snow would fall red and white at once.", "" },
    { "\"Study of Shamblers\"", "Pencil by Tamsin Vellacourt.", "A page of shambler sketches: how they",
      "stand, how they fall, and how they get", "back up again.", "" },
    { "\"The Binding\"", "Leather and ink by Rook Everly.", "Rook tooled the cover of the dream-book",
      "by hand; this is a rubbing of it.", "" },
    { "\"Daybreak\"", "Watercolour by Ines Tallowmere.", "The only picture in the gallery without",
      "a single drop of red.", "" },
};

// Indexed by picture, like the artists' lines, the thumbnails and the g_ number in the file name.
// A new picture needs an entry at the same place in all of them.
const char *const galleryWebLine[GALLERY_PICTURES] = {
    "www.marrowind.example", "www.vellacourt.example", "www.oakhollow.example", "www.tallowmere.example",
    "www.ashgrove.example", "www.petrawick.example", "www.thistledown.example", "www.fenwright.example",
    "www.greymantle.example", "www.orrow.example", "www.edwinsalt.example", "www.marrowind.example",
    "www.halloway.example", "www.tobiahquell.example", "www.pell.example", "www.anselmfrost.example",
    "www.vellacourt.example", "www.rookeverly.example", "www.tallowmere.example",
};

const char *const galleryCaptionArtist[GALLERY_PICTURES] = {
    "Artwork by Odile Marrowind", "Artwork by Tamsin Vellacourt", "Artwork by Bram Oakhollow",
    "Artwork by Ines Tallowmere", "Artwork by Corvin Ashgrove", "Artwork by Petra Wick",
    "Artwork by Lucan Thistledown", "Artwork by Mirela Fenwright", "Artwork by Hollis Greymantle",
    "Artwork by Sabine Orrow", "Artwork by Edwin Salt", "Artwork by Odile Marrowind",
    "Artwork by Wren Halloway", "Artwork by Tobiah Quell", "Artwork by Marguerite Pell",
    "Artwork by Anselm Frost", "Artwork by Tamsin Vellacourt", "Artwork by Rook Everly",
    "Artwork by Ines Tallowmere",
};

// Holds the same addresses as galleryWebLine but is read by the viewer's caption, while the other
// is read by the gallery page. A change to one has to be made in both.
const char *const galleryCaptionWeb[GALLERY_PICTURES] = {
    "www.marrowind.example", "www.vellacourt.example", "www.oakhollow.example", "www.tallowmere.example",
    "www.ashgrove.example", "www.petrawick.example", "www.thistledown.example", "www.fenwright.example",
    "www.greymantle.example", "www.orrow.example", "www.edwinsalt.example", "www.marrowind.example",
    "www.halloway.example", "www.tobiahquell.example", "www.pell.example", "www.anselmfrost.example",
    "www.vellacourt.example", "www.rookeverly.example", "www.tallowmere.example",
};
