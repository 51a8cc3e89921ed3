// cg_themes.cpp — the guest levels' own sheets: each variant is the default
// sheet that the other groups wrote, recoloured through the theme's palette
// by brightness, so every variant keeps its default's size and layout.
// Blood-red pixels keep their colour in every theme.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include <lodepng.h>

#include "cg_image.h"
#include "contentgen.h"
#include "runtime/bytes.h"

namespace {

// Recolours finished art for guest themes 12 to 16 in two passes that share one palette table and
// one in-place pixel routine. The first pass extends the sprite sheet downwards with themed copies
// of default frames and rewrites the frame records so that the skin types point at them. The
// second reads the 0 variant of each listed level sheet and writes it again under the theme's
// number. Both need the default files on disk beforehand, and the sprite pass accepts only the
// 2048 by 1024 sheet, not its own taller output. The first failure ends the run.
enum { STOPS = 4 };

// A theme's palette from dark to light; invert maps dark art to the light
// end (the paper-white theme).
struct ThemeLook {
    int theme;
    uint32_t stops[STOPS];
    bool invert;
    // Stems of the sheets to vary; a shorter list leaves the remaining entries null, which
    // cg_Themes skips.
    const char *sheets[7];
};

const ThemeLook looks[] = {
    // 12: frost, pale ice on night blue
    { 12, { 0x0b1830, 0x3f6f9f, 0xbfe3f5, 0xffffff }, false,
      { "effect_sheet", "hudDetails", "hudFrame", "tileset-image", "tileset-outline", "particle_sheet", "ranks" } },
    // 13: neon, cyan and magenta out of violet black
    { 13, { 0x0a0514, 0x3a1060, 0xb02fb0, 0x4eb8f5 }, false,
      { "effect_sheet", "hudDetails", "hudFrame", "tileset-image", "tileset-outline", "particle_sheet", "ranks" } },
    // 14: paper, black ink on white
    { 14, { 0x15110f, 0x5a544c, 0xc8c0b0, 0xf4efe2 }, true,
      { "effect_sheet", "hudDetails", "hudFrame", "tileset-image", "tileset-outline", "particle_sheet", "ranks" } },
    // 15: moss, only the HUD details
    { 15, { 0x101a10, 0x2f4a26, 0x7a9a52, 0xd8e8b0 }, false, { "hudDetails" } },
    // 16: embers, the HUD details and both tile sheets
    { 16, { 0x1a0805, 0x7a2a12, 0xe08a3a, 0xffe0a0 }, false, { "hudDetails", "tileset-image", "tileset-outline" } },
};

float maxOf(float a, float b) { return a > b ? a : b; }

// Works in place on count RGBA pixels and leaves the alpha byte alone, so shapes and soft edges
// survive. A second pass would measure the brightness of already themed pixels, so callers hand it
// fresh default art.
void recolour(uint8_t *px, size_t count, const ThemeLook &look)
{
    CgColor stops[STOPS];
    for (int i = 0; i < STOPS; i++) stops[i] = cg_Rgb(look.stops[i], 1.0f);
    for (size_t i = 0; i < count; i++) {
        uint8_t *p = px + 4 * i;
        float r = (float)p[0] / 255.0f, g = (float)p[1] / 255.0f, b = (float)p[2] / 255.0f;
        // A pixel is kept when red leads both other channels by 64 or more steps of 255: (200, 40,
        // 40) leads by 160 and stays, while (200, 150, 120) leads by 50 and is recoloured.
        if (r - maxOf(g, b) > 0.25f) continue;   // blood stays red
        // The weights add up to 1, so brightness stays within the ramp's 0 to 1; grey 128 gives
        // about 0.50, and white gives 1, or 0 when inverted.
        float l = 0.299f * r + 0.587f * g + 0.114f * b;
        CgColor c = cg_Ramp(stops, STOPS, look.invert ? 1.0f - l : l);
        // Adding 0.5 before the cast rounds to the nearest step instead of cutting down.
        p[0] = (uint8_t)(cg_Clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
        p[1] = (uint8_t)(cg_Clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
        p[2] = (uint8_t)(cg_Clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
}

bool writeVariant(const char *stem, const ThemeLook &look)
{
    char from[128], to[128];
    // The stem hudDetails with theme 12 reads hudDetails0.png and writes hudDetails12.png.
    snprintf(from, sizeof from, "Content/LevelSpecific/%s0.png", stem);
    snprintf(to, sizeof to, "Content/LevelSpecific/%s%d.png", stem, look.theme);
    unsigned char *px = nullptr;
    unsigned w = 0, h = 0;
    unsigned err = lodepng_decode32_file(&px, &w, &h, cg_Path(from));
    if (err) {
        fprintf(stderr, "contentgen: cannot read %s: %s\n", from, lodepng_error_text(err));
        return false;
    }
    recolour(px, (size_t)w * h, look);
    unsigned char *png = nullptr;
    size_t size = 0;
    err = lodepng_encode32(&png, &size, px, w, h);
    free(px);
    if (err) {
        fprintf(stderr, "contentgen: PNG encoding of %s failed: %s\n", to, lodepng_error_text(err));
        return false;
    }
    bool ok = cg_WriteFile(to, png, size);
    free(png);
    return ok;
}

// ---- sprite skins -----------------------------------------------------------
// Each guest theme's skins (sprite types 27..81) are the object types' own
// frames, recoloured through the theme's palette into new rows of
// "Content/frames.png"; their records are the object types' records with the
// new sheet rectangles, so the boxes, durations and anchors stay the same.

const int FRAME_TYPES = 82, FRAME_ACTIONS = 73, FRAME_INTS = 30;
// The taller sheet keeps the width and has the default art at the top, so existing records stay
// valid; the 3072 rows below are room for the skins.
const int SHEET_W = 2048, SHEET_H = 1024, SKIN_SHEET_H = 4096;

// skin is the type number to fill and type the one whose frames it borrows. Sources stay at 26 or
// below and skins start at 27, so no skin is built from another.
struct Skin { int skin, type; };
struct ThemeSkins { int theme; std::vector<Skin> skins; };

const ThemeSkins themeSkins[] = {
    { 12, { { 55, 18 }, { 56, 7 }, { 57, 0 }, { 58, 11 }, { 59, 4 } } },
    { 13, { { 36, 18 }, { 37, 19 }, { 38, 12 }, { 39, 13 }, { 40, 21 }, { 41, 26 }, { 42, 0 }, { 43, 16 },
            { 44, 17 }, { 45, 10 }, { 46, 7 }, { 47, 4 }, { 48, 5 }, { 49, 2 }, { 50, 11 }, { 51, 20 },
            { 52, 1 }, { 53, 15 }, { 54, 14 } } },
    { 14, { { 27, 19 }, { 28, 26 }, { 29, 0 }, { 30, 10 }, { 31, 7 }, { 32, 4 }, { 33, 11 }, { 34, 20 }, { 35, 1 } } },
    { 15, { { 60, 19 }, { 61, 10 }, { 62, 7 } } },
    { 16, { { 63, 19 }, { 64, 12 }, { 65, 13 }, { 66, 21 }, { 67, 26 }, { 68, 16 }, { 69, 17 }, { 70, 10 },
            { 71, 7 }, { 72, 6 }, { 73, 5 }, { 74, 2 }, { 75, 11 }, { 76, 20 }, { 77, 1 }, { 78, 15 },
            { 79, 14 }, { 80, 8 }, { 81, 4 } } },
};

typedef std::vector<int32_t> Record;

// Each theme in themeSkins needs its row in looks, because writeSkins dereferences the result
// directly.
const ThemeLook *lookOf(int theme)
{
    for (const ThemeLook &l : looks) {
        if (l.theme == theme) return &l;
    }
    return nullptr;
}

bool writeSkins()
{
    unsigned char *old = nullptr;
    unsigned w = 0, h = 0;
    unsigned err = lodepng_decode32_file(&old, &w, &h, cg_Path("Content/frames.png"));
    if (err || w != (unsigned)SHEET_W || h != (unsigned)SHEET_H) {
        fprintf(stderr, "contentgen: frames.png for the skins: %s\n", err ? lodepng_error_text(err) : "unexpected size");
        free(old);
        return false;
    }
    uint8_t *data = nullptr;
    size_t size = 0;
    if (!bytes_LoadFile(cg_Path("Content/frameData.bin"), &data, &size, 64u << 20)) {
        fprintf(stderr, "contentgen: frameData.bin for the skins cannot be read\n");
        free(old);
        return false;
    }
    ByteReader r = bytes_Reader(data, size);
    int32_t types = 0, actions = 0;
    bytes_ReadI32(&r, &types);
    bytes_ReadI32(&r, &actions);
    // One list per type and action, in file order: type 2, action 5 is list 2 * 73 + 5 = 151.
    std::vector<std::vector<Record>> lists((size_t)FRAME_TYPES * FRAME_ACTIONS);
    for (int i = 0; i < FRAME_TYPES * FRAME_ACTIONS && !r.failed; i++) {
        int32_t n = 0;
        bytes_ReadI32(&r, &n);
        for (int32_t f = 0; f < n && !r.failed; f++) {
            Record rec(FRAME_INTS);
            for (int k = 0; k < FRAME_INTS; k++) bytes_ReadI32(&r, &rec[k]);
            lists[(size_t)i].push_back(rec);
        }
    }
    // The header is judged here, after the loops have stopped at a failed read or the last list.
    // Leftover bytes also reject the file, since they would mean a different layout.
    bool parsed = !r.failed && types == FRAME_TYPES && actions == FRAME_ACTIONS && bytes_Remaining(&r) == 0;
    bytes_FreeFile(data);
    if (!parsed) {
        fprintf(stderr, "contentgen: frameData.bin for the skins is not as written\n");
        free(old);
        return false;
    }

    std::vector<uint8_t> sheet((size_t)SHEET_W * SKIN_SHEET_H * 4, 0);
    memcpy(sheet.data(), old, (size_t)SHEET_W * SHEET_H * 4);
    free(old);
    // Shelves below the default sheet, one pixel apart.
    int shelfX = 0, shelfY = SHEET_H + 1, shelfH = 0;
    for (const ThemeSkins &ts : themeSkins) {
        const ThemeLook *look = lookOf(ts.theme);
        // Remembers where a source rectangle was put, so a frame used by several actions or types
        // is copied once. It starts empty for each theme because the same pixels need another
        // palette there.
        std::map<std::tuple<int, int, int, int>, std::pair<int, int>> placed;
        for (const Skin &sk : ts.skins) {
            for (int a = 0; a < FRAME_ACTIONS; a++) {
                const std::vector<Record> &from = lists[(size_t)(sk.type * FRAME_ACTIONS + a)];
                std::vector<Record> &to = lists[(size_t)(sk.skin * FRAME_ACTIONS + a)];
                // Whatever the skin's list held is replaced, not extended.
                to.clear();
                for (const Record &rec : from) {
                    int sx = rec[23], sy = rec[24], sw = rec[25], sh = rec[26];
                    auto key = std::make_tuple(sx, sy, sw, sh);
                    auto it = placed.find(key);
                    if (it == placed.end()) {
                        // A frame that would pass the right edge opens a new shelf below the
                        // tallest frame of the current one: at shelfX 2000 a width of 64 needs
                        // 2065 columns, so it wraps.
                        if (shelfX + sw + 1 > SHEET_W) { shelfX = 0; shelfY += shelfH + 1; shelfH = 0; }
                        // The source must lie within the default 1024 rows. That keeps it apart
                        // from the rows being written, so the copy never overlaps itself and no
                        // themed pixel is themed again.
                        if (shelfY + sh + 1 > SKIN_SHEET_H || sx < 0 || sy < 0 || sx + sw > SHEET_W || sy + sh > SHEET_H) {
                            fprintf(stderr, "contentgen: the sprite skins do not fit the sheet\n");
                            return false;
                        }
                        for (int y = 0; y < sh; y++) {
                            uint8_t *dst = &sheet[((size_t)(shelfY + y) * SHEET_W + (size_t)shelfX) * 4];
                            memcpy(dst, &sheet[((size_t)(sy + y) * SHEET_W + (size_t)sx) * 4], (size_t)sw * 4);
                            recolour(dst, (size_t)sw, *look);
                        }
                        it = placed.emplace(key, std::make_pair(shelfX, shelfY)).first;
                        shelfX += sw + 1;
                        if (sh > shelfH) shelfH = sh;
                    }
                    Record skin = rec;
                    // Field 0 takes the type number and fields 23 and 24 the new corner; the size
                    // in 25 and 26 is copied unchanged with the rest.
                    skin[0] = sk.skin;
                    skin[23] = it->second.first;
                    skin[24] = it->second.second;
                    to.push_back(skin);
                }
            }
        }
    }

    ByteWriter out;
    bytes_WriterInit(&out);
    bytes_WriteI32(&out, FRAME_TYPES);
    bytes_WriteI32(&out, FRAME_ACTIONS);
    for (const std::vector<Record> &l : lists) {
        bytes_WriteI32(&out, (int32_t)l.size());
        for (const Record &rec : l)
            for (int32_t v : rec) bytes_WriteI32(&out, v);
    }
    // The writer's failed flag is checked once here instead of after each write.
    bool ok = !out.failed && cg_WriteFile("Content/frameData.bin", out.data, out.size);
    bytes_WriterFree(&out);
    unsigned char *png = nullptr;
    size_t pngSize = 0;
    if (ok && lodepng_encode32(&png, &pngSize, sheet.data(), SHEET_W, SKIN_SHEET_H) != 0) ok = false;
    if (ok) ok = cg_WriteFile("Content/frames.png", png, pngSize);
    // Still null when an earlier step failed, which free accepts.
    free(png);
    return ok;
}

} // namespace

bool cg_Themes()
{
    if (!writeSkins()) return false;
    for (const ThemeLook &look : looks) {
        for (const char *stem : look.sheets) {
            if (stem && !writeVariant(stem, look)) return false;
        }
    }
    return true;
}
