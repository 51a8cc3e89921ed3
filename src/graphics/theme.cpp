// theme.cpp — the level art themes: which skins, sheets and colours each of
// the guest levels (12..16) switches to, and the way back to the default.
#include "graphics/theme.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/assets.h"
#include "gameplay/entity.h"
#include "gameplay/hud.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/tiles.h"
#include "runtime/log.h"

enum {
    THEME_FIRST = 12,
    THEME_LAST = 16,
    THEME_RESKINS_MAX = 19,
    SKIN_FIRST = 27,
};

// Run state.
int32_t levelTheme = 0;
float themeColours[4][4] = {
    { 147.0f / 255.0f, 70.0f / 255.0f, 60.0f / 255.0f, 1.0f },
    { 232.0f / 255.0f, 219.0f / 255.0f, 187.0f / 255.0f, 0.75f },
    { 255.0f / 255.0f, 0.0f, 0.0f, 1.0f },
    { 50.0f / 255.0f, 47.0f / 255.0f, 38.0f / 255.0f, 1.0f },
};
float themeResultColours[2][4] = {
    { 155.0f / 255.0f, 45.0f / 255.0f, 37.0f / 255.0f, 1.0f },
    { 44.0f / 255.0f, 41.0f / 255.0f, 34.0f / 255.0f, 1.0f },
};
void (*themeUploadRecorder)(const ThemeUpload *upload) = nullptr;

// Colours as bytes (value / 255) and a plain alpha: four HUD rows, then the
// two results colours.
struct ThemeColours {
    uint8_t rgb[6][3];
    float alpha[6];
};

static const ThemeColours defaultColours = {
    { { 147, 70, 60 }, { 232, 219, 187 }, { 255, 0, 0 }, { 50, 47, 38 }, { 155, 45, 37 }, { 44, 41, 34 } },
    { 1.0f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f },
};

struct Reskin {
    int32_t skin;
    int32_t type;
};

// One guest theme: its skins in order, the sheets it takes from its own
// variant files (bit i = sheet i of themeSheets), and its colours.
struct Theme {
    Reskin reskins[THEME_RESKINS_MAX];
    int32_t reskinCount;
    uint32_t variantSheets;
    ThemeColours colours;
};

static const Theme guestThemes[THEME_LAST - THEME_FIRST + 1] = {
    // 12
    { { { 55, OBJ_BUBBLE }, { 56, OBJ_PAGE }, { 57, OBJ_GIRL }, { 58, OBJ_DASHER }, { 59, OBJ_SAW } }, 5, 0x7fu,
      { { { 255, 255, 255 }, { 255, 255, 255 }, { 252, 231, 147 }, { 255, 253, 255 }, { 255, 255, 255 }, { 252, 231, 147 } },
        { 1.0f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f } } },
    // 13
    { { { 36, OBJ_BUBBLE }, { 37, OBJ_BOMBER }, { 38, OBJ_BREAKABLE_DOOR }, { 39, OBJ_FLOOR_SWITCH }, { 40, OBJ_GHOST },
        { 41, OBJ_GIB }, { 42, OBJ_GIRL }, { 43, OBJ_DOOR_H }, { 44, OBJ_DOOR_H_BACK }, { 45, OBJ_GOAL },
        { 46, OBJ_PAGE }, { 47, OBJ_SAW }, { 48, OBJ_SPIKES }, { 49, OBJ_UPSTRIKER }, { 50, OBJ_DASHER },
        { 51, OBJ_STABBY }, { 52, OBJ_SHAMBLER }, { 53, OBJ_DOOR_V }, { 54, OBJ_WALL_SWITCH } }, 19, 0x7fu,
      { { { 78, 184, 245 }, { 78, 184, 245 }, { 244, 77, 213 }, { 80, 78, 239 }, { 78, 184, 245 }, { 244, 77, 213 } },
        { 1.0f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f } } },
    // 14
    { { { 27, OBJ_BOMBER }, { 28, OBJ_GIB }, { 29, OBJ_GIRL }, { 30, OBJ_GOAL }, { 31, OBJ_PAGE }, { 32, OBJ_SAW },
        { 33, OBJ_DASHER }, { 34, OBJ_STABBY }, { 35, OBJ_SHAMBLER } }, 9, 0x7fu,
      { { { 0, 0, 0 }, { 0, 0, 0 }, { 255, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 1, 0, 0 } },
        { 1.0f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f } } },
    // 15: only the HUD details
    { { { 60, OBJ_BOMBER }, { 61, OBJ_GOAL }, { 62, OBJ_PAGE } }, 3, 0x02u, defaultColours },
    // 16: HUD details and both tile sheets
    { { { 63, OBJ_BOMBER }, { 64, OBJ_BREAKABLE_DOOR }, { 65, OBJ_FLOOR_SWITCH }, { 66, OBJ_GHOST }, { 67, OBJ_GIB },
        { 68, OBJ_DOOR_H }, { 69, OBJ_DOOR_H_BACK }, { 70, OBJ_GOAL }, { 71, OBJ_PAGE }, { 72, OBJ_PLATFORM },
        { 73, OBJ_SPIKES }, { 74, OBJ_UPSTRIKER }, { 75, OBJ_DASHER }, { 76, OBJ_STABBY }, { 77, OBJ_SHAMBLER },
        { 78, OBJ_DOOR_V }, { 79, OBJ_WALL_SWITCH }, { 80, OBJ_SAVESPOT }, { 81, OBJ_SAW } }, 19, 0x1au,
      defaultColours },
};

// The re-skinnable sheets in the order a theme writes them; a variant is
// "Content/LevelSpecific/<stem><theme>.png".
struct ThemeSheet {
    const char *stem;
    GLuint *texture;
    LoadedImage *kept;
};

static const ThemeSheet themeSheets[THEME_SHEETS] = {
    { "effect_sheet", &effectTexture, &effectSheet },
    { "hudDetails", &hudDetailsTex, &hudDetailsImage },
    { "hudFrame", &hudFrameTex, &hudFrameImage },
    { "tileset-image", &tileImageTexture, &tileImageSheet },
    { "tileset-outline", &tileOutlineTexture, &tileOutlineSheet },
    { "particle_sheet", &particleTexture, &particleSheet },
    { "ranks", &ranksTexture, &ranksImage },
};

static void theme_SetColours(const ThemeColours &c)
{
    for (int i = 0; i < 6; i++) {
        float *out = i < 4 ? themeColours[i] : themeResultColours[i - 4];
        for (int k = 0; k < 3; k++) out[k] = (float)c.rgb[i][k] / 255.0f;
        out[3] = c.alpha[i];
    }
}

// The size of a texture as GL holds it: the upload size after any shrink,
// which a kept LoadedImage does not record.
static bool tex_Size(GLuint texture, GLint *w, GLint *h)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    *w = *h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, h);
    return *w > 0 && *h > 0;
}

void tex_ReloadFromFile(const char *path, GLuint texture)
{
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, uw = 0, uh = 0;
    if (image_Load(path, &pixels, &w, &h, &uw, &uh) != 0) return;
    GLint tw = 0, th = 0;
    if (!tex_Size(texture, &tw, &th) || tw != uw || th != uh) {
        // The display lists were built on the default sheet's size; a
        // variant of another size would be drawn cut or stretched.
        log_Fatal("THEME: sheet size differs from the default:", path);
        free(pixels);
        return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, uw, uh, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    free(pixels);
}

static void theme_RestoreSheet(const ThemeSheet &s)
{
    if (!s.kept->pixels) return;
    GLint w = 0, h = 0;
    if (!tex_Size(*s.texture, &w, &h)) return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, s.kept->pixels);
}

// One sheet to its variant (path set) or back to its kept picture.
static void theme_WriteSheet(const ThemeSheet &s, int32_t theme, bool variant)
{
    char path[96];
    if (variant) snprintf(path, sizeof path, "Content/LevelSpecific/%s%d.png", s.stem, (int)theme);
    if (themeUploadRecorder) {
        ThemeUpload u = { *s.texture, variant ? path : nullptr, variant ? nullptr : s.kept };
        themeUploadRecorder(&u);
        return;
    }
    if (!*s.texture) return;   // never loaded (headless), nothing to write
    if (variant) tex_ReloadFromFile(path, *s.texture);
    else theme_RestoreSheet(s);
    if (s.texture == &hudFrameTex) hud_MeasureFrame();
}

void theme_ReskinSprites(int32_t src, int32_t dst)
{
    if (src < SKIN_FIRST || src >= FR_MAX_TYPES || dst < 0 || dst >= OBJ_TYPE_COUNT) return;
    for (int32_t a = 0; a < AN_ACTION_MAX; a++) {
        int32_t s = src * AN_ACTION_MAX + a, d = dst * AN_ACTION_MAX + a;
        for (int32_t facing = 0; facing < 2; facing++) {
            if (!frameListsBackup[s][facing]) continue;
            frameLists[d][facing] = frameListsBackup[s][facing];
            frameTable[d] = frameTableBackup[s];
            frameCounts[d] = frameCountsBackup[s];
        }
    }
}

void theme_Set(int32_t theme)
{
    if (theme == levelTheme) return;
    memcpy(frameLists, frameListsBackup, sizeof frameLists);
    memcpy(frameTable, frameTableBackup, sizeof frameTable);
    memcpy(frameCounts, frameCountsBackup, sizeof frameCounts);

    const Theme *t = theme >= THEME_FIRST && theme <= THEME_LAST ? &guestThemes[theme - THEME_FIRST] : nullptr;
    if (theme == 0 || t) {
        if (t) {
            for (int32_t i = 0; i < t->reskinCount; i++) theme_ReskinSprites(t->reskins[i].skin, t->reskins[i].type);
        }
        theme_SetColours(t ? t->colours : defaultColours);
        uint32_t variants = t ? t->variantSheets : 0u;
        for (int32_t i = 0; i < THEME_SHEETS; i++) theme_WriteSheet(themeSheets[i], theme, (variants >> i) & 1u);
    }
    levelTheme = theme;
}
