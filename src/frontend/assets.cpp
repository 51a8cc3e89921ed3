// assets.cpp — the front end's textures and display lists, made once at
// start-up and released at shutdown, and the opening transition.
#include "frontend/assets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "frontend/controls.h"
#include "frontend/credits.h"
#include "frontend/extras.h"
#include "frontend/leaderboards.h"
#include "frontend/levelselect.h"
#include "frontend/mainmenu.h"
#include "frontend/pause.h"
#include "frontend/results_screen.h"
#include "frontend/screens.h"
#include "frontend/videooptions.h"
#include "frontend/sheets.h"
#include "gameplay/tutorial.h"
#include "gameplay/world.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/video.h"
#include "runtime/bytes.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/save.h"
#include "services/audio.h"
#include "services/movie.h"

// Run state: textures.
GLuint globalSheetTexture = 0;     int32_t globalSheetSize[2];
// The help pages share one size pair, which each page's load overwrites. assets_BuildHelp cuts all
// of them with the last size stored, so the pictures must have equal dimensions.
GLuint helpPageTextures[HELP_PAGES]; int32_t helpPageSize[2];
GLuint mainMenuTexture = 0;        int32_t mainMenuSize[2];
GLuint levelSelectTexture = 0;     int32_t levelSelectSize[2];
GLuint bannerTexture = 0;          int32_t bannerSize[2];
GLuint ranksTexture = 0;           int32_t ranksSize[2];
// Keeps the rank sheet's pixels in memory after the upload. assets_LoadTexture hands over the
// malloc'd buffer and frontend_Free releases it.
LoadedImage ranksImage = { nullptr, 0, 0 };
GLuint optionsBackTexture = 0;     int32_t optionsBackSize[2];
GLuint optionsSheetTexture = 0;    int32_t optionsSheetSize[2];
GLuint videoSheetTexture = 0;      int32_t videoSheetSize[2];
GLuint extrasSheetTexture = 0;     int32_t extrasSheetSize[2];
GLuint creditsTexture = 0;         int32_t creditsSize[2];
GLuint easyEndTexture = 0;         int32_t easyEndSize[2];
// This texture and the two end pictures have no size pair because assets_BlankTexture makes them
// at the fixed virtual screen size.
GLuint introCardTexture = 0;
GLuint endPictureTexture = 0, endPictureTexture2 = 0;
// Not created here and never entered in madeTextures, so frontend_Free deletes it in a step of its
// own.
GLuint galleryTexture = 0;

// Run state: display lists.
GLuint buttonLists[PAD_KINDS][3];
GLuint backGlyphLists[PAD_KINDS];
GLuint newMarkerList = 0, bonusStampList = 0;
GLuint mainPageLists[4], mainHighlightLists[4];
GLuint difficultyPanelLists[2], difficultyHighlightLists[2];
GLuint mainQuitPromptList = 0, optionsCursorList = 0;
GLuint pausePanelLists[2];
GLuint pauseHighlightLists[2][PAUSE_ROWS];
GLuint pauseQuitPromptLists[2];
GLuint restartWarningList = 0, resetPromptList = 0, continuePromptList = 0;
GLuint helpPageLists[HELP_PAGES], helpArrowLists[2];
GLuint selectBackgroundLists[2];
GLuint selectEntryLists[SELECT_ENTRIES];
// Slot 0 of both label arrays stays 0, since assets_BuildLevelSelect fills them from entry 1.
// OpenGL ignores a call of list 0, so drawing that slot shows nothing.
GLuint selectLabelLists[SELECT_ENTRIES], selectLabelHighlightLists[SELECT_ENTRIES];
GLuint selectHeadingLists[SELECT_CHAPTERS], selectDifficultyHeadingLists[2];
GLuint markerLargeList = 0, markerSmallList = 0, selectNewMarkerList = 0;
GLuint recordPanelList = 0, novicePanelList = 0;
GLuint stripBackdropList = 0, stripFrameList = 0, stripArrowLists[2];
GLuint rankLists[RANK_COUNT], bannerLists[BANNER_COUNT];
GLuint extrasPageList = 0, extrasTabBarList = 0;
GLuint extrasTabLists[EXTRAS_TABS];
GLuint guestPageLists[GUEST_LEVELS], hintPageLists[HINT_PAGES], guestPortraitLists[GUEST_LEVELS];
GLuint envelopeList = 0, lockList = 0, lockCreditList = 0, badgeBlankList = 0, extrasHighlightList = 0;
GLuint extrasArrowLists[2], cutSceneLists[CUT_SCENES];
GLuint extrasHintStripLists[2], keyPlateList = 0, creditPlateList = 0;
GLuint galleryThumbLists[GALLERY_ARTWORK_LISTS], galleryPreviewLists[GALLERY_ARTWORK_LISTS], galleryCaptionList = 0;
GLuint optionsBackList = 0, controlsPanelLists[PAD_KINDS], optionsArrowLists[2];
GLuint controlsPageLists[2];
GLuint entryArrowList = 0, onLabelList = 0, offLabelList = 0;
GLuint keyIconLists[KEY_ICONS], padButtonIconLists[PAD_BUTTON_ICONS], joyButtonIconLists[JOY_BUTTON_ICONS];
GLuint buttonGlyphLists[DEVICE_GLYPHS];
GLuint videoPageList = 0, videoHighlightLists[8], videoLabelLists[VIDEO_LABELS], videoKeepPanelList = 0;
GLuint creditsList = 0, easyEndList = 0;
GLuint creditLogoLists[CREDIT_LOGOS];
GLuint boardPageList = 0, boardStripLists[2], boardArrowLists[2], boardFilterLists[3], boardHintList = 0;
GLuint boardLoadingList = 0, boardOfflineList = 0, boardDotList = 0, boardBandLists[3], boardReplayMarkList = 0;
// Indexed by level number, 1 to 16, which is why there are 17 slots; slot 0 is held at 0.
GLuint boardCursorList = 0, boardHeadingsList = 0, boardTitleLists[17];

// Every list and texture slot filled here, so that shutdown releases exactly
// what was made (run state).
enum { MAX_LISTS = 512, MAX_TEXTURES = 32 };
// Holds the addresses of the slots, not the list names, so frontend_Free can both delete a list
// and zero the variable that named it. Any slot entered here must therefore outlive the table, as
// the globals above do.
static GLuint *madeLists[MAX_LISTS];
static int32_t madeListCount = 0;
static GLuint *madeTextures[MAX_TEXTURES];
static int32_t madeTextureCount = 0;

// One sheet being cut: its texture and its size in the file.
struct Sheet { GLuint texture; float w, h; };

// The slot is filled even when the table is full, but frontend_Free deletes and zeroes only the
// slots recorded here. MAX_LISTS has to stay above the number of lists built, which grows with the
// icon, gallery and label counts.
static void assets_KeepList(GLuint *slot, GLuint list)
{
    *slot = list;
    if (madeListCount < MAX_LISTS) madeLists[madeListCount++] = slot;
}

// Start-up enters 17 slots: twelve pictures loaded at once, two deferred sheets and three blank
// textures. MAX_TEXTURES leaves room for 15 more.
static void assets_KeepTexture(GLuint *slot)
{
    if (madeTextureCount < MAX_TEXTURES) madeTextures[madeTextureCount++] = slot;
}

// A sprite list of one rectangle, drawn at (x, y).
static void assets_List(GLuint *slot, Sheet s, SheetRect r, float x, float y)
{
    // Positions and rectangles are in pixels of the picture file. The sheet's full size goes along
    // with them so the rectangle can be related to the whole texture.
    assets_KeepList(slot, ui_BuildSpriteList(r.x, r.y, r.w, r.h, s.w, s.h, s.texture, x, y));
}

// Composed lists: begin, any quads of any sheet, end.
static void assets_Begin(GLuint *slot)
{
    // OpenGL cannot nest glNewList, so every assets_Begin needs its glEndList before the next list
    // is started, including one made through assets_List. GL_COMPILE records the commands without
    // drawing them.
    GLuint list = glGenLists(1);
    assets_KeepList(slot, list);
    glNewList(list, GL_COMPILE);
}

// The texture bind is recorded inside the open list, so one list can mix quads from several sheets
// and does not depend on what was bound before it is called. The piece is drawn at its own size,
// one sheet pixel to one screen unit.
static void assets_Quad(Sheet s, SheetRect r, float x, float y)
{
    glBindTexture(GL_TEXTURE_2D, s.texture);
    ui_DrawSprite(s.w, s.h, r.x, r.y, r.w, r.h, x, y, r.w, r.h);
}

// Text compiled into a list: the drawing needs a writable copy.
static void assets_Text(const char *text, float x, float y, GLuint rebind)
{
    // Text longer than 127 characters is cut to fit with its terminator.
    char buf[128];
    snprintf(buf, sizeof buf, "%s", text);
    font_DrawText(buf, FONT_BOLD, x, y, rebind, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
}

// Loads one picture into a new texture; keepPixels hands the pixels out
// instead of freeing them. Returns the image loader's status.
static int32_t assets_LoadTexture(const char *path, GLuint *texture, int32_t size[2], LoadedImage *keepPixels)
{
    // The decoder reports two sizes: w by h is the picture as stored in the file, uw by uh is what
    // the buffer holds after any shrink to the texture limit. The upload must use the second pair,
    // while the sheet size keeps the first, so rectangles written in file pixels stay right. A
    // 2048-wide sheet uploaded at 1024 still has x = 1024 at its middle.
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, uw = 0, uh = 0;
    int32_t status = image_Load(path, &pixels, &w, &h, &uw, &uh);
    // A failed load returns before the slot is recorded or the size written, so the caller sees
    // the status and nothing is added for release.
    if (status != 0) return status;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    image_Upload(texture, pixels, uw, uh, GL_CLAMP, GL_NEAREST);
    assets_KeepTexture(texture);
    size[0] = w;
    size[1] = h;
    // With keepPixels the buffer changes owner and must be freed by whoever holds the LoadedImage;
    // otherwise it is finished with once uploaded.
    if (keepPixels) *keepPixels = { pixels, w, h };
    else free(pixels);
    return 0;
}

// A 1280x720 texture that a later upload fills; it starts black and clear.
static void assets_BlankTexture(GLuint *texture, const uint8_t *zeros)
{
    // The zeros buffer must hold VIRTUAL_W * VIRTUAL_H pixels of four bytes. It is only read, so
    // one buffer can serve several textures and stays the caller's to free.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    image_Upload(texture, zeros, VIRTUAL_W, VIRTUAL_H, GL_CLAMP, GL_NEAREST);
    assets_KeepTexture(texture);
}

static Sheet assets_Sheet(GLuint texture, const int32_t size[2])
{
    return { texture, (float)size[0], (float)size[1] };
}

// Rectangle k of a column of equal pieces. The pitch is the distance between tops and may exceed
// the height h where the sheet leaves gaps.
static SheetRect assets_Row(float x, float y0, float pitch, int32_t k, float w, float h)
{
    return { x, y0 + pitch * (float)k, w, h };
}

// ---------------------------------------------------------------------------
// The lists, group by group

static void assets_BuildGlobal()
{
    Sheet g = assets_Sheet(globalSheetTexture, globalSheetSize);
    using namespace GlobalSheet;
    // The sheet's glyph column runs controller, joystick, keyboard.
    static const int32_t sheetBlock[PAD_KINDS] = { 2, 0, 1 };   // by padKind: PAD_NONE, CONTROLLER, JOYSTICK
    // The row in the glyph column is block * 3 + role. PAD_NONE takes block 2 and so rows 6 to 8,
    // the controller rows 0 to 2 and the joystick rows 3 to 5. A new pad kind needs an entry in
    // sheetBlock as well as a block on the sheet.
    for (int32_t p = 0; p < PAD_KINDS; p++)
        for (int32_t role = 0; role < 3; role++)
            assets_List(&buttonLists[p][role], g,
                        assets_Row(GLYPH_X, GLYPH_Y0, GLYPH_PITCH, sheetBlock[p] * 3 + role, GLYPH_W, GLYPH_H), 0, 0);
    assets_List(&newMarkerList, g, newMarker, 0, 0);
    assets_List(&bonusStampList, g, bonusStamp, 0, 0);

    // Pause panels: the frame and five labels; variant 1 takes the wide Quit label.
    for (int32_t v = 0; v < 2; v++) {
        assets_Begin(&pausePanelLists[v]);
        assets_Quad(g, pauseFrame, PAUSE_FRAME_X, PAUSE_FRAME_Y);
        for (int32_t row = 0; row < PAUSE_ROWS; row++) {
            // Only the source label changes: in variant 1 screen row 3 is cut from label 5 of the
            // sheet. The screen position is still computed from row, so the label stays in the
            // fourth place of the panel.
            int32_t label = v == 1 && row == 3 ? 5 : row;
            assets_Quad(g, assets_Row(PAUSE_LABEL_X, 0, PAUSE_LABEL_PITCH, label, PAUSE_LABEL_W, PAUSE_LABEL_H),
                        PAUSE_LABEL_SCREEN_X, PAUSE_LABEL_SCREEN_Y0 + PAUSE_LABEL_SCREEN_PITCH * (float)row);
        }
        // The panel list has to be closed before the highlights, because each of those is compiled
        // as a list of its own.
        glEndList();
        for (int32_t row = 0; row < PAUSE_ROWS; row++) {
            // Must make the same choice as the panel loop above, or the highlight in row 3 would
            // show a different label from the one it covers.
            int32_t label = v == 1 && row == 3 ? 5 : row;
            assets_List(&pauseHighlightLists[v][row], g,
                        assets_Row(PAUSE_HIGHLIGHT_X, 0, PAUSE_LABEL_PITCH, label, PAUSE_LABEL_W, PAUSE_LABEL_H),
                        PAUSE_LABEL_SCREEN_X, PAUSE_LABEL_SCREEN_Y0 + PAUSE_LABEL_SCREEN_PITCH * (float)row);
        }
    }
    assets_List(&pauseQuitPromptLists[0], g, GlobalSheet::pauseQuitPrompt, PROMPT_X, PROMPT_Y);
    assets_List(&pauseQuitPromptLists[1], g, pauseQuitKeepPrompt, PROMPT_X, PROMPT_Y);
    assets_List(&restartWarningList, g, restartWarning, PROMPT_X, PROMPT_Y);
    assets_List(&resetPromptList, g, resetPrompt, PROMPT_X, PROMPT_Y);
    assets_List(&continuePromptList, g, continuePrompt, CONTINUE_PROMPT_X, CONTINUE_PROMPT_Y);
    assets_List(&mainQuitPromptList, g, mainQuitPrompt, PROMPT_X, PROMPT_Y);
}

static void assets_BuildMainMenu()
{
    Sheet m = assets_Sheet(mainMenuTexture, mainMenuSize);
    Sheet g = assets_Sheet(globalSheetTexture, globalSheetSize);
    using namespace MainSheet;
    for (int32_t i = 0; i < 3; i++) assets_List(&mainPageLists[i], m, pages[i], 0, 0);
    // The Quit page is the Play page with its picture covered by the farewell.
    assets_Begin(&mainPageLists[3]);
    assets_Quad(m, pages[0], 0, 0);
    // This piece comes from the global sheet while the page under it comes from the main menu
    // sheet; each quad binds its own texture, so the two can share a list.
    assets_Quad(g, GlobalSheet::quitPicture, QUIT_PICTURE_X, QUIT_PICTURE_Y);
    glEndList();
    for (int32_t i = 0; i < 4; i++) assets_List(&mainHighlightLists[i], m, itemHighlights[i], 0, 0);
    for (int32_t i = 0; i < 2; i++) {
        assets_List(&difficultyPanelLists[i], m, difficultyPanels[i], DIFFICULTY_PANEL_X, DIFFICULTY_PANEL_Y);
        assets_List(&difficultyHighlightLists[i], m, difficultyHighlights[i], 0, 0);
    }
    assets_List(&optionsCursorList, m, optionsMarker, 0, 0);
}

static void assets_BuildHelp()
{
    // The two arrows are cut from the first help page's picture, so that texture serves both as a
    // page and as a sheet.
    Sheet first = { helpPageTextures[0], (float)helpPageSize[0], (float)helpPageSize[1] };
    for (int32_t i = 0; i < HELP_PAGES; i++) {
        Sheet s = { helpPageTextures[i], (float)helpPageSize[0], (float)helpPageSize[1] };
        assets_List(&helpPageLists[i], s, { 0, 0, 1280, 720 }, 0, 0);
    }
    assets_List(&helpArrowLists[0], first, helpArrowLeft, HELP_ARROW_LEFT_X, HELP_ARROW_Y);
    assets_List(&helpArrowLists[1], first, helpArrowRight, HELP_ARROW_RIGHT_X, HELP_ARROW_Y);
}

static void assets_BuildLevelSelect()
{
    Sheet s = assets_Sheet(levelSelectTexture, levelSelectSize);
    using namespace SelectSheet;
    // Here the sheet rows already follow the padKind order, so p is used directly, without the
    // reordering that the button glyphs need in assets_BuildGlobal.
    for (int32_t p = 0; p < PAD_KINDS; p++)
        assets_List(&backGlyphLists[p], s, assets_Row(BACK_GLYPH_X, BACK_GLYPH_Y0, BACK_GLYPH_PITCH, p, BACK_GLYPH_W, BACK_GLYPH_H), 0, 0);
    for (int32_t i = 0; i < 2; i++) {
        assets_List(&selectBackgroundLists[i], s, backgrounds[i], 0, 0);
        assets_List(&selectDifficultyHeadingLists[i], s, difficultyHeadings[i], SELECT_DIFFICULTY_HEADING_X,
                    SELECT_DIFFICULTY_HEADING_Y);
    }
    for (int32_t e = 0; e < SELECT_ENTRIES; e++) {
        // Entries lie four to a row, so entry 5 is in column 1 of row 1, at (ENTRY_W, ENTRY_H).
        // They all draw at the same screen position, since they replace one another.
        SheetRect r = { ENTRY_W * (float)(e % 4), ENTRY_H * (float)(e / 4), ENTRY_W, ENTRY_H };
        assets_List(&selectEntryLists[e], s, r, SELECT_ENTRY_X, SELECT_ENTRY_Y);
    }
    // Entry 0 has no label on the sheet. The labels therefore start one row earlier than their
    // entries: entry 1 uses sheet row 0, entry 2 row 1.
    for (int32_t i = 1; i < SELECT_ENTRIES; i++) {
        assets_List(&selectLabelLists[i], s, assets_Row(LABEL_X, LABEL_Y0, LABEL_PITCH, i - 1, LABEL_W, LABEL_H), 0, 0);
        assets_List(&selectLabelHighlightLists[i], s,
                    assets_Row(LABEL_HIGHLIGHT_X, LABEL_Y0, LABEL_PITCH, i - 1, LABEL_W, LABEL_H), 0, 0);
    }
    for (int32_t c = 0; c < SELECT_CHAPTERS; c++)
        assets_List(&selectHeadingLists[c], s, assets_Row(HEADING_X, HEADING_Y0, HEADING_PITCH, c, HEADING_W, HEADING_H),
                    SELECT_HEADING_X, SELECT_HEADING_Y[c]);
    assets_List(&markerLargeList, s, markerLarge, 0, 0);
    assets_List(&markerSmallList, s, markerSmall, 0, 0);
    assets_List(&selectNewMarkerList, s, newMarker, 0, 0);
    assets_List(&recordPanelList, s, recordPanel, 0, 0);
    assets_List(&novicePanelList, s, novicePanel, 0, 0);
    assets_List(&stripBackdropList, s, stripBackdrop, STRIP_BACKDROP_X, STRIP_BACKDROP_Y);
    assets_List(&stripFrameList, s, stripFrame, STRIP_FRAME_X, STRIP_FRAME_Y);
    assets_List(&stripArrowLists[0], s, arrowLeft, 0, 0);
    assets_List(&stripArrowLists[1], s, arrowRight, 0, 0);
}

static void assets_BuildResults()
{
    Sheet r = assets_Sheet(ranksTexture, ranksSize);
    // The rank pieces are 128 high with a one-pixel gap between them and one above the first. Rank
    // 2 starts at 1 + 129 * 2 = 259.
    for (int32_t k = 0; k < RANK_COUNT; k++)
        assets_List(&rankLists[k], r, { 0, 1.0f + 129.0f * (float)k, 436, 128 }, RANK_X, RANK_Y);
    Sheet b = assets_Sheet(bannerTexture, bannerSize);
    for (int32_t k = 0; k < BANNER_COUNT; k++)
        assets_List(&bannerLists[k], b, { 0, BANNER_ROW * (float)k, BANNER_W, BANNER_ROW }, 0, 0);
}

static void assets_BuildExtras()
{
    Sheet x = assets_Sheet(extrasSheetTexture, extrasSheetSize);
    using namespace ExtrasSheet;
    assets_List(&extrasPageList, x, page, 0, 0);
    assets_List(&extrasTabBarList, x, tabBar, 0, 0);
    for (int32_t t = 0; t < EXTRAS_TABS; t++) assets_List(&extrasTabLists[t], x, { TAB_X[t], TAB_Y, TAB_W[t], TAB_H }, 0, 0);
    // Guest pages and hint pages share one grid of panels, three to a row, with the guest pages
    // first. Panel 4 is in column 1 of row 1. Adding a guest level moves every hint page one cell
    // on.
    for (int32_t k = 0; k < GUEST_LEVELS + HINT_PAGES; k++) {
        SheetRect r = { PANEL_X0 + PANEL_PITCH * (float)(k % 3), PANEL_PITCH * (float)(k / 3), PANEL_W, PANEL_H };
        if (k < GUEST_LEVELS) {
            assets_List(&guestPageLists[k], x, r, EXTRAS_PANEL_X, EXTRAS_PANEL_Y);
            continue;
        }
        // From here the hint pages count from 0. They are composed lists because text may have to
        // be laid over the panel.
        int32_t hint = k - GUEST_LEVELS;
        assets_Begin(&hintPageLists[hint]);
        assets_Quad(x, r, EXTRAS_PANEL_X, EXTRAS_PANEL_Y);
        // Only the first two hint pages get text added; later ones are the bare panel from the
        // sheet. The sheet's texture is passed along as the rebind argument of the font drawing.
        if (hint < 2) {
            assets_Text("Open next guest level", 712, 553, extrasSheetTexture);
            assets_Text("by completing:", 765, 588, extrasSheetTexture);
            if (hint == 0) assets_Text("Dream One - Prologue", 708, 623, extrasSheetTexture);
            else assets_Text("Dream Two - Chapter 3", 700, 623, extrasSheetTexture);
        }
        glEndList();
    }
    for (int32_t k = 0; k < GUEST_LEVELS; k++)
        assets_List(&guestPortraitLists[k], x, { PORTRAIT_X0 + PORTRAIT_PITCH * (float)k, PORTRAIT_Y, PORTRAIT_W, PORTRAIT_H }, 0, 0);
    assets_List(&envelopeList, x, envelope, 0, 0);
    assets_List(&lockList, x, lockPiece, 0, 0);
    assets_List(&lockCreditList, x, lockCreditPiece, 0, 0);
    assets_List(&badgeBlankList, x, badgeBlank, 0, 0);
    assets_List(&extrasHighlightList, x, highlight, 0, 0);
    assets_List(&extrasArrowLists[0], x, arrowUp, 0, 0);
    assets_List(&extrasArrowLists[1], x, arrowDown, 0, 0);
    for (int32_t k = 0; k < CUT_SCENES; k++)
        assets_List(&cutSceneLists[k], x,
                    { CUT_X0 + CUT_PITCH_X * (float)(k % 4), CUT_Y0 + CUT_PITCH_Y * (float)(k / 4), CUT_W, CUT_H }, 0, 0);
    assets_List(&extrasHintStripLists[0], x, hintStripTop, 0, 0);
    assets_List(&extrasHintStripLists[1], x, hintStripBottom, 0, 0);
    assets_List(&keyPlateList, x, keyPlate, 0, 0);
    assets_List(&creditPlateList, x, creditPlate, 0, 0);
    // Thumbnails lie in a single row, previews ten to a row. Picture 12 has its thumbnail at place
    // 12 and its preview in column 2 of row 1.
    for (int32_t k = 0; k < GALLERY_ARTWORK_LISTS; k++) {
        assets_List(&galleryThumbLists[k], x, { THUMB_X0 + THUMB_PITCH * (float)k, THUMB_Y, THUMB_W, THUMB_H }, 0, 0);
        assets_List(&galleryPreviewLists[k], x,
                    { PREVIEW_X0 + PREVIEW_PITCH_X * (float)(k % 10), PREVIEW_Y0 + PREVIEW_PITCH_Y * (float)(k / 10),
                      PREVIEW_W, PREVIEW_H }, 0, 0);
    }
    assets_List(&galleryCaptionList, x, captionPanel, CAPTION_X, CAPTION_Y);
}

// Icon n of the options sheet: 26 squares of 48 to a row.
static SheetRect assets_Icon(int32_t n)
{
    // Column is n % 26 and row is n / 26. Icon 61 is in column 9 of row 2, which puts its corner
    // at (432, 96).
    return { (float)(n % 26) * OptionsSheet::ICON, (float)(n / 26) * OptionsSheet::ICON, OptionsSheet::ICON, OptionsSheet::ICON };
}

static void assets_BuildOptions()
{
    Sheet back = assets_Sheet(optionsBackTexture, optionsBackSize);
    Sheet o = assets_Sheet(optionsSheetTexture, optionsSheetSize);
    using namespace OptionsSheet;
    assets_List(&optionsBackList, back, OptionsBack::optionsPage, 0, 0);
    assets_List(&controlsPageLists[0], back, OptionsBack::controlsKeyboardPage, 0, 0);
    assets_List(&controlsPageLists[1], back, OptionsBack::controlsPadPage, 0, 0);
    for (int32_t p = 0; p < PAD_KINDS; p++)
        assets_List(&controlsPanelLists[p], o, controlsPanels[p], CONTROLS_PANEL_X, CONTROLS_PANEL_Y);
    assets_List(&optionsArrowLists[0], o, arrowLeft, 0, 0);
    assets_List(&optionsArrowLists[1], o, arrowRight, 0, 0);
    assets_List(&entryArrowList, o, entryArrow, 0, 0);
    // Centred between the row's arrows (389 + 24 and 478), which the labels
    // would otherwise run under.
    assets_List(&onLabelList, o, onLabel, 430, 370);
    assets_List(&offLabelList, o, offLabel, 425, 370);
    for (int32_t n = 0; n < KEY_ICONS; n++) assets_List(&keyIconLists[n], o, assets_Icon(n), 0, 0);
    // Key, pad and joystick icons share one running number on the sheet, starting at 0, 61 and 70.
    // The starts are fixed by the picture, so they do not follow KEY_ICONS or PAD_BUTTON_ICONS if
    // those counts change.
    for (int32_t n = 0; n < PAD_BUTTON_ICONS; n++) assets_List(&padButtonIconLists[n], o, assets_Icon(61 + n), 0, 0);
    for (int32_t n = 0; n < JOY_BUTTON_ICONS; n++) assets_List(&joyButtonIconLists[n], o, assets_Icon(70 + n), 0, 0);
    // The device glyphs are not part of that numbering; they have a row of their own at
    // DEVICE_GLYPH_Y.
    for (int32_t n = 0; n < DEVICE_GLYPHS; n++)
        assets_List(&buttonGlyphLists[n], o, { (float)n * ICON, DEVICE_GLYPH_Y, ICON, ICON }, 0, 0);
}

static void assets_BuildLeaderboards()
{
    // The leaderboard has no sheet of its own and borrows from the global and level select sheets.
    // The latter may still be without pixels at this point, which does not matter: a list records
    // only the texture's name and coordinates.
    Sheet g = assets_Sheet(globalSheetTexture, globalSheetSize);
    Sheet s = assets_Sheet(levelSelectTexture, levelSelectSize);
    using namespace SelectSheet;
    assets_List(&boardPageList, g, GlobalSheet::boardPage, 0, 0);
    assets_List(&boardStripLists[0], s, boardTopStrip, 0, 0);
    assets_List(&boardStripLists[1], s, boardBottomStrip, 0, 664);
    assets_List(&boardArrowLists[0], s, boardArrowUp, 0, 0);
    assets_List(&boardArrowLists[1], s, boardArrowDown, 0, 0);
    for (int32_t f = 0; f < 3; f++)
        assets_List(&boardFilterLists[f], s, assets_Row(BOARD_FILTER_X, BOARD_FILTER_Y0, BOARD_FILTER_PITCH, f, BOARD_FILTER_W, BOARD_FILTER_H),
                    BOARD_FILTER_SCREEN_X, BOARD_FILTER_SCREEN_Y);
    assets_List(&boardHintList, s, boardHint, BOARD_HINT_SCREEN_X, BOARD_HINT_SCREEN_Y);
    assets_List(&boardLoadingList, s, SelectSheet::boardLoading, BOARD_PANEL_X, BOARD_PANEL_Y);
    assets_List(&boardOfflineList, s, boardOffline, BOARD_PANEL_X, BOARD_PANEL_Y);
    assets_List(&boardDotList, s, boardDot, 0, 0);
    for (int32_t b = 0; b < 3; b++)
        assets_List(&boardBandLists[b], s, assets_Row(BOARD_BAND_X, BOARD_BAND_Y0, BOARD_BAND_PITCH, b, BOARD_BAND_W, BOARD_BAND_H), 0, 0);
    assets_List(&boardReplayMarkList, s, boardReplayMark, 0, 0);
    assets_List(&boardCursorList, s, boardCursor, 0, 0);
    assets_Begin(&boardHeadingsList);
    for (int32_t c = 0; c < 2; c++) assets_Quad(s, boardHeadings[c], BOARD_HEADING_SCREEN_X[c], BOARD_HEADING_SCREEN_Y);
    // The rule is a tiny piece of the sheet stretched to BOARD_RULE_W by 3. assets_Quad always
    // draws at source size, so the bind and the draw are written out here.
    glBindTexture(GL_TEXTURE_2D, s.texture);
    ui_DrawSprite(s.w, s.h, rulePixel.x, rulePixel.y, rulePixel.w, rulePixel.h, BOARD_RULE_X, BOARD_RULE_Y, BOARD_RULE_W, 3);
    glEndList();
    boardTitleLists[0] = 0;
    for (int32_t l = 1; l <= 16; l++) {
        // The titles stand in two columns of eight. Subtracting 1 first makes level 8 the last of
        // the first column and level 9 the top of the second; level 10 is column 1, row 1.
        SheetRect r = { BOARD_TITLE_X0 + BOARD_TITLE_PITCH_X * (float)((l - 1) / 8),
                        BOARD_TITLE_Y0 + BOARD_TITLE_PITCH_Y * (float)((l - 1) % 8), BOARD_TITLE_W, BOARD_TITLE_H };
        assets_List(&boardTitleLists[l], s, r, BOARD_TITLE_SCREEN_X, BOARD_TITLE_SCREEN_Y);
    }
}

static void assets_BuildVideoOptions()
{
    Sheet v = assets_Sheet(videoSheetTexture, videoSheetSize);
    using namespace VideoSheet;
    assets_List(&videoPageList, v, page, 0, 0);
    // The screen position is derived from the options screen's row origin and pitch, so the
    // highlights follow the rows if that layout changes; VIDEO_HIGHLIGHT_DY is the fixed offset
    // within a row.
    for (int32_t row = 0; row < 8; row++)
        assets_List(&videoHighlightLists[row], v, assets_Row(HIGHLIGHT_X, HIGHLIGHT_Y0, HIGHLIGHT_PITCH, row, HIGHLIGHT_W, HIGHLIGHT_H),
                    VIDEO_HIGHLIGHT_SCREEN_X, OPTIONS_ROW_Y0 + OPTIONS_ROW_PITCH * (float)row + VIDEO_HIGHLIGHT_DY);
    for (int32_t k = 0; k < VIDEO_LABELS; k++)
        assets_List(&videoLabelLists[k], v, assets_Row(LABEL_X, LABEL_Y0, LABEL_PITCH, k, LABEL_W, LABEL_H), 0, 0);
    assets_List(&videoKeepPanelList, v, keepPanel, VIDEO_KEEP_PANEL_X, VIDEO_KEEP_PANEL_Y);
}

static void assets_BuildCredits()
{
    assets_List(&creditsList, assets_Sheet(creditsTexture, creditsSize), { 0, 0, 1280, 720 }, 0, 0);
    assets_List(&easyEndList, assets_Sheet(easyEndTexture, easyEndSize), { 0, 0, 1280, 720 }, 0, 0);
    Sheet g = assets_Sheet(globalSheetTexture, globalSheetSize);
    for (int32_t k = 0; k < CREDIT_LOGOS; k++) assets_List(&creditLogoLists[k], g, GlobalSheet::creditLogos[k], 0, 0);
}

// ---------------------------------------------------------------------------
// Sheets decoded ahead on a thread of their own. The two largest sheets are
// only shown past the main menu, and decoding them took most of the time to
// the first menu frame; their files are read and their headers checked at
// start-up as before (so a missing or damaged file stops the game there),
// their textures and lists are made at once, and the pixels arrive while
// the opening video plays. A screen that shows them waits for them.

struct DeferredPicture {
    // The pointer is kept, not the text, and the decoding thread reads it later. It must stay
    // valid until then, as a string literal does.
    const char *path;
    // Address of the global slot, so the upload can check whether the texture still exists at that
    // moment.
    GLuint *texture;
    int32_t *size;
    uint8_t *file;          // the file, read at start-up; freed by the thread
    size_t fileSize;
    // Belongs to the thread until it is joined. After that assets_FinishDeferred frees it after
    // the upload, or frontend_Free does if the upload never came.
    uint8_t *pixels;        // decoded by the thread
    int32_t uploadW, uploadH;
    int32_t status;
    ImageFailure failure;   // the line to log when the decoding failed
};

// Run state: from frontend_Load until the pixels are uploaded.
static DeferredPicture deferredPictures[2];
// Entries below this count are complete records. The thread reads it without a lock, so it must
// not change between the thread's start and its join.
static int32_t deferredCount = 0;
// Non-null from the thread's creation until it has been joined, so it also tells whether the
// records may still be in use by the thread.
static SDL_Thread *deferredThread = nullptr;
// Lets the main thread ask whether decoding has ended without blocking on it.
static SDL_atomic_t deferredDone;

// Makes no OpenGL calls, because the context belongs to the main thread; it leaves pixels, upload
// size and status in each record for assets_FinishDeferred. A failure does not stop the loop, so
// every record gets a status.
static int assets_DecodeDeferred(void *)
{
    for (int32_t i = 0; i < deferredCount; i++) {
        DeferredPicture *d = &deferredPictures[i];
        d->failure.failed = false;
        // While this points at the record, the text of a decoding failure is kept there, and the
        // main thread logs it after the join.
        imageFailureNote = &d->failure;
        int32_t w = 0, h = 0;
        d->status = image_Decode(d->file, d->fileSize, d->path, &d->pixels, &w, &h, &d->uploadW, &d->uploadH);
        imageFailureNote = nullptr;
        // The compressed file is released as soon as its picture is done, so it does not take up
        // memory while the next one decodes. Clearing the pointer keeps frontend_Free from
        // releasing it again.
        bytes_FreeFile(d->file);
        d->file = nullptr;
    }
    // Must remain the last step: once the flag reads 1, the main thread goes on to join and use
    // the records.
    SDL_AtomicSet(&deferredDone, 1);
    return 0;
}

// Reads the file, checks its header and makes its texture (empty until the
// pixels come); the lists can be cut from the size at once.
static int32_t assets_DeferTexture(const char *path, GLuint *texture, int32_t size[2])
{
    // Takes the next free record without checking for room. deferredPictures has two entries, so
    // deferring a third sheet means enlarging the array.
    DeferredPicture *d = &deferredPictures[deferredCount];
    *d = {};
    d->path = path;
    d->texture = texture;
    d->size = size;
    // The size comes from the PNG header, which is enough for the assets_Build functions to cut
    // their rectangles before any pixel is decoded.
    int32_t status = image_ReadPng(path, &d->file, &d->fileSize, &size[0], &size[1]);
    if (status != 0) return status;
    // The texture exists with its parameters at once; its pixels come later.
    glGenTextures(1, texture);
    // The lists compiled during start-up record this texture name, so the later upload has to fill
    // this same texture and not create another.
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    assets_KeepTexture(texture);
    // Counted only once everything has succeeded, so the thread and the clean-up never meet a
    // half-filled record.
    deferredCount++;
    return 0;
}

// Runs on the thread that owns the OpenGL context. With wait false it can be called repeatedly and
// returns at once while decoding goes on; with wait true it blocks until the pixels are ready, for
// a screen about to show them.
void assets_FinishDeferred(bool wait)
{
    if (!deferredThread) return;
    if (!wait && SDL_AtomicGet(&deferredDone) == 0) return;
    // Needed even when the flag is already set: the join frees the SDL thread and guarantees that
    // it no longer touches the records.
    SDL_WaitThread(deferredThread, nullptr);
    deferredThread = nullptr;
    for (int32_t i = 0; i < deferredCount; i++) {
        DeferredPicture *d = &deferredPictures[i];
        // The failure is reported here, on the main thread, and the loop moves on so the other
        // picture's pixels are still uploaded and freed.
        if (d->status != 0) {
            log_Fatal(d->failure.message, d->failure.detail);
            continue;
        }
        // The upload is skipped if the texture or the context has gone in the meantime, but the
        // pixels are freed either way.
        if (*d->texture && glContext) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            image_UploadInto(*d->texture, d->pixels, d->uploadW, d->uploadH, GL_CLAMP, GL_NEAREST);
        }
        free(d->pixels);
        d->pixels = nullptr;
    }
    // Empties the table so frontend_Free does not go over the same records again.
    deferredCount = 0;
}

// Returns 0 on success or the status of the first picture that failed. What was made before a
// failure stays recorded in the tables, so frontend_Free can release a partial load.
int32_t frontend_Load()
{
    mainMenu_Register();
    levelSelect_Register();
    pause_Register();
    results_Register();
    controls_Register();
    credits_Register();
    leaderboard_Register();
    extras_Register();
    videoOptions_Register();
    // Both hook tables get the address of the same variable, so the front end and the world see
    // one shared hold value.
    frontendHooks.tutHold = &tutHold;
    worldHooks.tutHold = &tutHold;
    frontendHooks.scanCheckpoints = save_ScanCheckpoints;
    replayKeyAllowed = levelSelect_ReplayKeyAllowed;

    struct Picture { const char *path; GLuint *texture; int32_t *size; LoadedImage *keep; };
    // The order of this table decides which picture's status is returned when several are missing.
    const Picture pictures[] = {
        { "Content/Screens/scr_01_global.png", &globalSheetTexture, globalSheetSize, nullptr },
        { "Content/Screens/scr_10_inst.jpg", &helpPageTextures[0], helpPageSize, nullptr },
        { "Content/Screens/scr_11_inst.jpg", &helpPageTextures[1], helpPageSize, nullptr },
        { "Content/Screens/scr_12_inst.jpg", &helpPageTextures[2], helpPageSize, nullptr },
        { "Content/Screens/scr_02_main.png", &mainMenuTexture, mainMenuSize, nullptr },
        { "Content/Screens/scr_98_rip.png", &bannerTexture, bannerSize, nullptr },
        { "Content/LevelSpecific/ranks0.png", &ranksTexture, ranksSize, &ranksImage },
        { "Content/Screens/scr_06_optionsback.jpg", &optionsBackTexture, optionsBackSize, nullptr },
        { "Content/Screens/scr_05_options.png", &optionsSheetTexture, optionsSheetSize, nullptr },
        { "Content/Screens/scr_09_video.png", &videoSheetTexture, videoSheetSize, nullptr },
        { "Content/Screens/scr_07_credits.jpg", &creditsTexture, creditsSize, nullptr },
        { "Content/Screens/scr_08_easyend.jpg", &easyEndTexture, easyEndSize, nullptr },
    };
    for (const Picture &p : pictures) {
        int32_t status = assets_LoadTexture(p.path, p.texture, p.size, p.keep);
        if (status != 0) return status;
        // The two sheets shown only past the main menu, in their place in
        // the loading order (a missing one stops start-up where it always did).
        if (p.texture == &mainMenuTexture) status = assets_DeferTexture("Content/Screens/scr_03_selection.png", &levelSelectTexture, levelSelectSize);
        // For every other picture status is still 0 from the load above, so the check below passes
        // and the loop continues.
        if (p.texture == &optionsSheetTexture) status = assets_DeferTexture("Content/Screens/scr_04_extra.png", &extrasSheetTexture, extrasSheetSize);
        if (status != 0) return status;
    }
    // Cleared before the thread exists. Done afterwards, it could wipe out the 1 set by a thread
    // that had already finished, and a caller that does not wait would then never see the end.
    SDL_AtomicSet(&deferredDone, 0);
    if (deferredCount > 0) {
        deferredThread = SDL_CreateThread(assets_DecodeDeferred, "qg-sheets", nullptr);
        if (!deferredThread) assets_DecodeDeferred(nullptr);   // no thread: decode here, as before
    }

    // Four bytes for each of 1280 * 720 pixels, 3,686,400 in all, shared by the three blank
    // textures and freed after the last upload.
    uint8_t *zeros = (uint8_t *)calloc((size_t)VIRTUAL_W * VIRTUAL_H, 4);
    assets_BlankTexture(&introCardTexture, zeros);
    assets_BlankTexture(&endPictureTexture, zeros);
    assets_BlankTexture(&endPictureTexture2, zeros);
    free(zeros);

    // The lists need texture names and sheet sizes, so they are built after the loading loop. The
    // groups do not use one another's lists; several cut from the same sheets.
    assets_BuildGlobal();
    assets_BuildMainMenu();
    assets_BuildHelp();
    assets_BuildLevelSelect();
    assets_BuildResults();
    assets_BuildExtras();
    assets_BuildOptions();
    assets_BuildVideoOptions();
    assets_BuildCredits();
    assets_BuildLeaderboards();

    // The game opens on the first cut scene, which reveals the main menu.
    screen_Transition(SCREEN_MAIN_MENU, MOVIE_CS_1, 0, MUSIC_MENU);
    return 0;
}

void frontend_Free()
{
    // A decoding still under way finishes first; nothing is uploaded at shutdown.
    if (deferredThread) {
        // The join has to come before the loop below, since the thread may still be writing the
        // very pointers that are freed there.
        SDL_WaitThread(deferredThread, nullptr);
        deferredThread = nullptr;
    }
    for (int32_t i = 0; i < deferredCount; i++) {
        // Records remain here only if their pixels were never handed over, because
        // assets_FinishDeferred sets the count to 0.
        free(deferredPictures[i].pixels);
        // Still set only when start-up stopped before any decoding ran; the decoder clears it
        // otherwise.
        bytes_FreeFile(deferredPictures[i].file);
    }
    deferredCount = 0;
    // Without a context there is nothing to delete names in, so the OpenGL calls are skipped, yet
    // every slot is still zeroed and no stale name is left behind.
    bool gl = glContext != nullptr;
    for (int32_t i = 0; i < madeListCount; i++) {
        if (gl && *madeLists[i]) glDeleteLists(*madeLists[i], 1);
        *madeLists[i] = 0;
    }
    // Resetting the count lets a later frontend_Load fill the table from the start, and makes a
    // second frontend_Free harmless for these slots.
    madeListCount = 0;
    for (int32_t i = 0; i < madeTextureCount; i++) {
        if (gl && *madeTextures[i]) glDeleteTextures(1, madeTextures[i]);
        *madeTextures[i] = 0;
    }
    madeTextureCount = 0;
    if (gl && galleryTexture) glDeleteTextures(1, &galleryTexture);
    galleryTexture = 0;
    free(ranksImage.pixels);
    // Clears the pointer along with the size, so a repeated call frees null, which does nothing.
    ranksImage = { nullptr, 0, 0 };
}
