// cg_levels.cpp — every level's map file and object file, built from the
// text sources in tools/contentgen/levels (see README.txt there), and the
// two tile sheets the maps draw with.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cg_image.h"
#include "contentgen.h"
#include "gameplay/entity.h"
#include "graphics/map.h"
#include "runtime/bytes.h"

#ifndef QG_LEVEL_SOURCE_DIR
#define QG_LEVEL_SOURCE_DIR "tools/contentgen/levels"
#endif

namespace {

// A screen of rock around the playable area: the camera and the tile
// window never reach past the map's edge while the heroine is inside.
const int MARGIN_X = 56;
const int MARGIN_Y = 32;

// Graphic values (tile g - 1 of the sheets). Spike pictures sit in the
// first stain row, where their shapes are; solid walls follow them; ice and
// barriers, which never take stains, use the sheet's first rows.
const int G_ICE = 1;          // + neighbour mask, 1..16
const int G_BARRIER = 21;     // + neighbour mask, 21..36
const int G_SPIKE_UP = 101;   // + 0..6 (shape 6)
const int G_SPIKE_RIGHT = 108; // + 0..6 (shape 8: base on the left)
const int G_SPIKE_DOWN = 115; // + 0..6 (shape 2)
const int G_SPIKE_LEFT = 122; // + 0..6 (shape 4: base on the right)
const int G_SOLID = 157;      // + neighbour mask, 157..172
const int G_SOLID_INNER = 173; // + 0..3, buried rock variants

// Neighbour mask bits: the cell above, right, below, left is of the same family.
enum { N_UP = 1, N_RIGHT = 2, N_DOWN = 4, N_LEFT = 8 };

struct Source {
    std::string name;                 // file name, for messages
    std::vector<std::string> rows;
    struct Obj {
        std::string name, kind;
        char at = 0;
        std::string path, targets;
        int32_t param = 0;
        int facing = -1;
        int line = 0;
    };
    std::vector<Obj> objects;
};

bool cg_Fail(const Source &s, int line, const char *what)
{
    fprintf(stderr, "contentgen: %s:%d: %s\n", s.name.c_str(), line, what);
    return false;
}

bool cg_ReadSource(const char *file, Source *s)
{
    s->name = file;
    std::string path = std::string(QG_LEVEL_SOURCE_DIR) + "/" + file;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        fprintf(stderr, "contentgen: cannot read %s\n", path.c_str());
        return false;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);

    enum { NONE, MAP, OBJECTS, LABELS } section = NONE;
    bool sawMap = false;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        lineNo++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (section == MAP) {
            if (line == "end") { section = NONE; continue; }
            s->rows.push_back(line);
            continue;
        }
        if (line.empty() || line[0] == ';') continue;
        // The labels section is cg_labels.cpp's; the level itself ignores it.
        if (section == LABELS) {
            if (line == "end") section = NONE;
            continue;
        }
        if (section == NONE) {
            if (line == "map") { section = MAP; sawMap = true; continue; }
            if (line == "objects") { section = OBJECTS; continue; }
            if (line == "labels") { section = LABELS; continue; }
            return cg_Fail(*s, lineNo, "expected \"map\", \"objects\" or \"labels\"");
        }
        // objects section
        if (line == "end") { section = NONE; continue; }
        Source::Obj o;
        o.line = lineNo;
        char word[256];
        int wordIndex = 0;
        const char *p = line.c_str();
        while (*p) {
            while (*p == ' ' || *p == '\t') p++;
            if (!*p) break;
            int len = 0;
            while (p[len] && p[len] != ' ' && p[len] != '\t') len++;
            if (len >= (int)sizeof word) return cg_Fail(*s, lineNo, "word too long");
            memcpy(word, p, (size_t)len);
            word[len] = 0;
            p += len;
            if (wordIndex == 0) o.name = word;
            else if (wordIndex == 1) o.kind = word;
            else if (!strncmp(word, "at=", 3) && strlen(word) == 4) o.at = word[3];
            else if (!strncmp(word, "path=", 5)) o.path = word + 5;
            else if (!strncmp(word, "targets=", 8)) o.targets = word + 8;
            else if (!strncmp(word, "param=", 6)) o.param = (int32_t)strtol(word + 6, nullptr, 0);
            else if (!strcmp(word, "facing=left")) o.facing = 0;
            else if (!strcmp(word, "facing=right")) o.facing = 1;
            else return cg_Fail(*s, lineNo, "unknown word");
            wordIndex++;
        }
        if (wordIndex < 3 || !o.at) return cg_Fail(*s, lineNo, "an object needs a name, a kind and at=");
        s->objects.push_back(o);
    }
    if (section != NONE) return cg_Fail(*s, lineNo, "section not closed by \"end\"");
    if (!sawMap || s->rows.empty()) return cg_Fail(*s, lineNo, "no map");
    return true;
}

// ---- the map ------------------------------------------------------------

struct Grid {
    int w = 0, h = 0;                 // whole map, margins included
    int srcW = 0, srcH = 0;           // the playable area drawn in the source
    std::vector<char> c;              // tile characters ('#' in the margins)
    char at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= w || y >= h) return '#';
        return c[(size_t)y * w + x];
    }
};

// What a source character is as a tile: a tile character, or ' ' for an
// empty cell (objects and markers stand in empty cells).
char cg_TileChar(char ch)
{
    switch (ch) {
    case '#': case '=': case '%': case '^': case 'v': case '>': case '<': return ch;
    default: return ' ';
    }
}

Grid cg_BuildGrid(const Source &s)
{
    Grid g;
    g.srcH = (int)s.rows.size();
    for (const std::string &r : s.rows) g.srcW = (int)r.size() > g.srcW ? (int)r.size() : g.srcW;
    g.w = g.srcW + 2 * MARGIN_X;
    g.h = g.srcH + 2 * MARGIN_Y;
    g.c.assign((size_t)g.w * g.h, '#');
    for (int y = 0; y < g.srcH; y++) {
        for (int x = 0; x < g.srcW; x++) {
            char ch = x < (int)s.rows[y].size() ? s.rows[y][x] : ' ';
            g.c[(size_t)(y + MARGIN_Y) * g.w + x + MARGIN_X] = cg_TileChar(ch);
        }
    }
    return g;
}

int cg_Mask(const Grid &g, int x, int y, char family)
{
    int m = 0;
    if (g.at(x, y - 1) == family) m |= N_UP;
    if (g.at(x + 1, y) == family) m |= N_RIGHT;
    if (g.at(x, y + 1) == family) m |= N_DOWN;
    if (g.at(x - 1, y) == family) m |= N_LEFT;
    return m;
}

void cg_Cell(const Grid &g, int x, int y, uint8_t *logic, uint8_t *graphic)
{
    uint32_t h = cg_Hash(x, y, 0x7a11u);
    switch (g.at(x, y)) {
    case '#': {
        *logic = TILE_SOLID;
        int m = cg_Mask(g, x, y, '#');
        *graphic = (uint8_t)(m == 15 && (h & 3) ? G_SOLID_INNER + (int)((h >> 2) & 3) : G_SOLID + m);
        return;
    }
    case '=': *logic = TILE_ICE; *graphic = (uint8_t)(G_ICE + cg_Mask(g, x, y, '=')); return;
    case '%': *logic = TILE_BARRIER; *graphic = (uint8_t)(G_BARRIER + cg_Mask(g, x, y, '%')); return;
    case '^': *logic = TILE_SPIKES; *graphic = (uint8_t)(G_SPIKE_UP + (int)(h % 7)); return;
    case '>': *logic = TILE_SPIKES; *graphic = (uint8_t)(G_SPIKE_RIGHT + (int)(h % 7)); return;
    case 'v': *logic = TILE_SPIKES; *graphic = (uint8_t)(G_SPIKE_DOWN + (int)(h % 7)); return;
    case '<': *logic = TILE_SPIKES; *graphic = (uint8_t)(G_SPIKE_LEFT + (int)(h % 7)); return;
    default: *logic = TILE_EMPTY; *graphic = 0; return;
    }
}

// One layer as (count, value) runs of at most 255 cells.
void cg_WriteRuns(ByteWriter *w, const std::vector<uint8_t> &cells)
{
    size_t i = 0;
    while (i < cells.size()) {
        size_t run = 1;
        while (i + run < cells.size() && run < 255 && cells[i + run] == cells[i]) run++;
        bytes_WriteU8(w, (uint8_t)run);
        bytes_WriteU8(w, cells[i]);
        i += run;
    }
}

bool cg_WriteMap(const Grid &g, const char *relative)
{
    std::vector<uint8_t> logic((size_t)g.w * g.h), graphic((size_t)g.w * g.h);
    for (int y = 0; y < g.h; y++) {
        for (int x = 0; x < g.w; x++) cg_Cell(g, x, y, &logic[(size_t)y * g.w + x], &graphic[(size_t)y * g.w + x]);
    }
    ByteWriter w;
    bytes_WriterInit(&w);
    bytes_WriteI32(&w, g.w);
    bytes_WriteI32(&w, g.h);
    cg_WriteRuns(&w, logic);
    cg_WriteRuns(&w, graphic);
    bool ok = !w.failed && cg_WriteFile(relative, w.data, w.size);
    bytes_WriterFree(&w);
    return ok;
}

// ---- the objects --------------------------------------------------------

struct KindInfo {
    const char *name;
    char letter;        // map letter, 0 when placed only by the objects section
    int type;
    bool floats;        // stands at the cell's centre rather than on its floor
};

const KindInfo kinds[] = {
    { "heroine", '@', OBJ_GIRL, false },
    { "shambler", 's', OBJ_SHAMBLER, false },
    { "upstriker", 'u', OBJ_UPSTRIKER, false },
    { "inert", 'i', OBJ_INERT, false },
    { "saw", 0, OBJ_SAW, true },
    { "spikes", 'x', OBJ_SPIKES, false },
    { "platform", 0, OBJ_PLATFORM, true },
    { "page", 'p', OBJ_PAGE, false },
    { "savespot", 0, OBJ_SAVESPOT, false },
    { "decor", 'c', OBJ_DECOR, false },
    { "goal", '*', OBJ_GOAL, false },
    { "dasher", 'd', OBJ_DASHER, true },
    { "breakable_door", 'w', OBJ_BREAKABLE_DOOR, false },
    { "floor_switch", 0, OBJ_FLOOR_SWITCH, false },
    { "wall_switch", 0, OBJ_WALL_SWITCH, true },
    { "door_v", 0, OBJ_DOOR_V, false },
    { "door_h", 0, OBJ_DOOR_H, true },
    { "door_h_back", 0, OBJ_DOOR_H_BACK, true },
    { "bubble", 'o', OBJ_BUBBLE, true },
    { "bomber", 'b', OBJ_BOMBER, false },
    { "stabby", 'k', OBJ_STABBY, false },
    { "ghost", 'g', OBJ_GHOST, false },
    { "timer", 0, OBJ_TIMER, true },
    { "sensor", 0, OBJ_SENSOR, true },
    { "relay", 0, OBJ_RELAY, true },
};

const KindInfo *cg_KindByLetter(char ch)
{
    for (const KindInfo &k : kinds) {
        if (k.letter && k.letter == ch) return &k;
    }
    return nullptr;
}

const KindInfo *cg_KindByName(const std::string &name)
{
    for (const KindInfo &k : kinds) {
        if (name == k.name) return &k;
    }
    return nullptr;
}

bool cg_IsEnemy(int type)
{
    return type == OBJ_SHAMBLER || type == OBJ_UPSTRIKER || type == OBJ_BOMBER || type == OBJ_STABBY ||
           type == OBJ_GHOST || type == OBJ_DASHER;
}

struct Placed {
    int32_t type, facing, x, y;
    std::vector<int32_t> xs, ys;
    int32_t param;
};

// World position of a source cell for a kind.
void cg_Position(int sx, int sy, bool floats, int32_t *x, int32_t *y)
{
    *x = (sx + MARGIN_X) * 32 + 16;
    *y = floats ? (sy + MARGIN_Y) * 32 + 16 : (sy + MARGIN_Y + 1) * 32;
}

bool cg_FindMarker(const Source &s, char m, int *sx, int *sy)
{
    for (int y = 0; y < (int)s.rows.size(); y++) {
        size_t x = s.rows[y].find(m);
        if (x != std::string::npos) {
            *sx = (int)x;
            *sy = y;
            return true;
        }
    }
    return false;
}

std::vector<std::string> cg_Split(const std::string &list)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= list.size() && !list.empty()) {
        size_t comma = list.find(',', pos);
        if (comma == std::string::npos) comma = list.size();
        out.push_back(list.substr(pos, comma - pos));
        pos = comma + 1;
    }
    return out;
}

bool cg_BuildObjects(const Source &s, std::vector<Placed> *out)
{
    std::vector<Placed> letters;
    Placed heroine = {};
    int heroines = 0, goals = 0;
    for (int y = 0; y < (int)s.rows.size(); y++) {
        for (int x = 0; x < (int)s.rows[y].size(); x++) {
            const KindInfo *k = cg_KindByLetter(s.rows[y][x]);
            if (!k) continue;
            Placed p = {};
            p.type = k->type;
            p.facing = cg_IsEnemy(k->type) ? 0 : 1;
            cg_Position(x, y, k->floats, &p.x, &p.y);
            if (k->type == OBJ_GIRL) {
                heroine = p;
                heroines++;
            } else {
                letters.push_back(p);
            }
            goals += k->type == OBJ_GOAL;
        }
    }
    for (const Source::Obj &o : s.objects) goals += o.kind == "goal";
    if (heroines != 1) return cg_Fail(s, 0, "the map needs exactly one heroine '@'");
    // A lesson ends by its own judgement, not at a goal.
    bool lesson = s.name.compare(0, 8, "tutorial") == 0;
    if (goals < 1 && !lesson) return cg_Fail(s, 0, "the level has no goal");

    out->clear();
    out->push_back(heroine);
    out->insert(out->end(), letters.begin(), letters.end());
    // Named objects get the ids that follow, in their order.
    int32_t firstNamed = (int32_t)out->size();
    for (const Source::Obj &o : s.objects) {
        const KindInfo *k = cg_KindByName(o.kind);
        if (!k) return cg_Fail(s, o.line, "unknown kind");
        int sx, sy;
        if (!cg_FindMarker(s, o.at, &sx, &sy)) return cg_Fail(s, o.line, "marker not in the map");
        Placed p = {};
        p.type = k->type;
        p.facing = o.facing >= 0 ? o.facing : cg_IsEnemy(k->type) ? 0 : 1;
        p.param = o.param;
        cg_Position(sx, sy, k->floats, &p.x, &p.y);
        for (const std::string &m : cg_Split(o.path)) {
            int mx, my;
            if (m.size() != 1 || !cg_FindMarker(s, m[0], &mx, &my)) return cg_Fail(s, o.line, "bad waypoint");
            int32_t wx, wy;
            cg_Position(mx, my, true, &wx, &wy);
            p.xs.push_back(wx);
            p.ys.push_back(wy);
        }
        for (const std::string &t : cg_Split(o.targets)) {
            int32_t id = -1;
            for (size_t i = 0; i < s.objects.size(); i++) {
                if (s.objects[i].name == t) id = firstNamed + (int32_t)i;
            }
            if (id < 1) return cg_Fail(s, o.line, "unknown target");
            p.xs.push_back(id);
            p.ys.push_back(0);
        }
        out->push_back(p);
    }
    Placed anchor = {};
    anchor.type = OBJ_PARALLAX_POINT;
    anchor.facing = 1;
    anchor.x = heroine.x;
    anchor.y = heroine.y;
    out->push_back(anchor);
    return true;
}

bool cg_WriteObjects(const std::vector<Placed> &objs, const char *relative)
{
    ByteWriter w;
    bytes_WriterInit(&w);
    bytes_WriteI32(&w, (int32_t)objs.size());
    for (const Placed &p : objs) {
        bytes_WriteI32(&w, p.type);
        bytes_WriteI32(&w, p.facing);
        bytes_WriteI32(&w, p.x);
        bytes_WriteI32(&w, p.y);
        bytes_WriteI32(&w, (int32_t)p.xs.size());
        for (int32_t v : p.xs) bytes_WriteI32(&w, v);
        for (int32_t v : p.ys) bytes_WriteI32(&w, v);
        bytes_WriteI32(&w, p.param);
    }
    bool ok = !w.failed && cg_WriteFile(relative, w.data, w.size);
    bytes_WriterFree(&w);
    return ok;
}

bool cg_Level(const char *source, const char *mapFile, const char *objectFile)
{
    Source s;
    if (!cg_ReadSource(source, &s)) return false;
    Grid g = cg_BuildGrid(s);
    std::vector<Placed> objs;
    if (!cg_BuildObjects(s, &objs)) return false;
    return cg_WriteMap(g, mapFile) && cg_WriteObjects(objs, objectFile);
}

// ---- the benchmark's stress level -----------------------------------------

// Seven sealed shelves five rows apart, all within the heroine's waking
// distance of the middle one she starts on: a run along it wakes every
// shambler of the shelves above and below, and a crowd waits at its far
// end. Bubbles and decorations fill the object file to its limit of 2,048,
// so every neighbourhood walk meets a full grid.
const int STRESS_W = 256;
const int STRESS_SHELVES = 7;
const int STRESS_PITCH = 5;            // rows from one shelf's floor to the next
const int STRESS_HEROINE_SHELF = 3;
const int STRESS_OBJECTS = 2048;       // the object file's limit, parallax point included

void cg_StressSource(Source *s)
{
    s->name = "stress level";
    const int rows = STRESS_SHELVES * STRESS_PITCH;
    s->rows.assign((size_t)rows, std::string((size_t)STRESS_W, ' '));
    auto floorRow = [](int shelf) { return STRESS_PITCH - 1 + STRESS_PITCH * shelf; };
    int placed = 1;   // the parallax point, which the object file adds last
    auto put = [&](int row, int col, char ch) {
        s->rows[(size_t)row][(size_t)col] = ch;
        if (ch != '#') placed++;
    };
    for (int shelf = 0; shelf < STRESS_SHELVES; shelf++) {
        int f = floorRow(shelf);
        for (int x = 0; x < STRESS_W; x++) put(f, x, '#');
        for (int x = 6; x < STRESS_W - 2; x += 8) put(f - 4, x, 'o');
        if (shelf == STRESS_HEROINE_SHELF) {
            put(f - 1, 2, '@');
            for (int x = 12; x < 192; x += 12) put(f - 1, x, 'p');
            for (int x = 196; x < STRESS_W - 2; x += 3) put(f - 1, x, 's');
        } else {
            for (int x = 4; x < STRESS_W - 2; x += 3) put(f - 1, x, 's');
        }
    }
    put(floorRow(0) - 1, 1, '*');   // on a sealed shelf: the run never ends at it
    for (int shelf = 0; shelf < STRESS_SHELVES && placed < STRESS_OBJECTS; shelf++) {
        for (int x = 1; x < STRESS_W - 1 && placed < STRESS_OBJECTS; x++) put(floorRow(shelf) - 2, x, 'c');
    }
}

// ---- the tile sheets ----------------------------------------------------

// One tile's 8 x 8 art pixels.
struct Art {
    CgColor px[8][8];   // [y][x]
};

void cg_ArtClear(Art *a)
{
    for (auto &row : a->px) {
        for (CgColor &c : row) c = { 0, 0, 0, 0 };
    }
}

// Blood on a tile, heavier at each level: drips running down from an
// exposed top, a few speckles on the face; on spikes, the teeth redden from
// their tips.
void cg_Stain(Art *a, int level, int mask, uint32_t seed, bool spike)
{
    if (level <= 0) return;
    for (int x = 0; x < 8; x++) {
        float h = cg_HashF(x, 99, seed);
        int drip = (!spike && !(mask & N_UP) && h < 0.3f + 0.2f * (float)level)
                       ? 1 + (int)((float)level * (0.6f + 1.4f * cg_HashF(x, 98, seed))) : 0;
        for (int y = 0; y < 8; y++) {
            CgColor &c = a->px[y][x];
            if (c.a <= 0.0f) continue;
            float r = cg_HashF(x, y, seed + 17u * (uint32_t)level);
            bool wet = y < drip || r < 0.035f * (float)level;
            if (spike) wet = (c.r > 0.6f && r < 0.3f * (float)level) || r < 0.05f * (float)level;
            if (!wet) continue;
            CgColor blood = cg_Mix(cgBlood, cgCrimson, cg_HashF(x, y, seed ^ 0x5151u) * 0.7f);
            c = cg_WithAlpha(cg_Mix(c, blood, 0.9f), c.a);
        }
    }
}

void cg_SolidArt(Art *a, int mask, int variant)
{
    uint32_t seed = 0x51d0u + (uint32_t)variant * 31u;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            // Staggered blocks of dark stone, 4 pixels a side.
            bool mortar = (y == 3 || y == 7) || (y < 4 ? x == 3 : x == 7);
            float n = cg_HashF(x, y, seed);
            CgColor c = cg_Mix(cgDusk, cgViolet, 0.1f + 0.35f * n);
            if (mortar) c = cg_Mix(cgInk, cgDusk, 0.45f);
            if (variant > 0 && n > 0.86f) c = cg_Mix(c, cgSoot, 0.6f);   // flecks in buried rock
            a->px[y][x] = c;
        }
    }
    // Exposed faces: a pale paper edge on top, lighter left, shadowed right and bottom.
    for (int i = 0; i < 8; i++) {
        if (!(mask & N_LEFT)) a->px[i][0] = cg_Mix(a->px[i][0], cgBone, 0.25f);
        if (!(mask & N_RIGHT)) a->px[i][7] = cg_Mix(a->px[i][7], cgInk, 0.55f);
        if (!(mask & N_DOWN)) a->px[7][i] = cg_Mix(a->px[7][i], cgInk, 0.7f);
    }
    if (!(mask & N_UP)) {
        for (int x = 0; x < 8; x++) {
            float n = cg_HashF(x, 0, seed ^ 0xabcdu);
            a->px[0][x] = cg_Mix(cgParchment, cgBone, n);
            a->px[1][x] = n > 0.55f ? cg_Mix(cgParchment, cgSoot, 0.5f) : cg_Mix(cgSoot, cgDusk, 0.4f);
        }
    }
}

void cg_IceArt(Art *a, int mask)
{
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            float n = cg_HashF(x, y, 0x1ceu);
            CgColor c = cg_Mix(cgDeepTeal, cgTeal, 0.4f + 0.4f * n);
            if ((x + y) % 5 == 0) c = cg_Mix(c, cgPaper, 0.45f);   // diagonal glints
            c.a = 0.92f;
            a->px[y][x] = c;
        }
    }
    if (!(mask & N_UP)) {
        for (int x = 0; x < 8; x++) a->px[0][x] = cg_WithAlpha(cgPaper, 1.0f);
    }
    for (int i = 0; i < 8; i++) {
        if (!(mask & N_DOWN)) a->px[7][i] = cg_WithAlpha(cgDeepTeal, 1.0f);
    }
}

void cg_BarrierArt(Art *a, int mask)
{
    cg_ArtClear(a);
    CgColor iron = cg_Mix(cgInkBlue, cgSoot, 0.5f);
    for (int y = 0; y < 8; y++) {
        a->px[y][1] = iron;
        a->px[y][5] = iron;
        a->px[y][2] = cg_Mix(iron, cgBone, 0.25f);
        a->px[y][6] = cg_Mix(iron, cgBone, 0.25f);
    }
    for (int x = 0; x < 8; x++) {
        if (!(mask & N_UP)) a->px[0][x] = iron;
        if (!(mask & N_DOWN)) a->px[7][x] = iron;
        a->px[4][x] = cg_Mix(iron, cgInk, 0.3f);
    }
}

// Spikes with their base on one side of the cell, reaching halfway in: two
// teeth 4 pixels wide. side: 0 bottom (pointing up), 1 top, 2 left, 3 right.
// corner restricts the teeth to one half along the base (-1 none, 0 first, 1 second).
void cg_Teeth(Art *a, int side, int corner, int variant)
{
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            float u = 0, v = 0;   // u along the base, v away from it
            switch (side) {
            case 0: u = x + 0.5f; v = 7.5f - y; break;
            case 1: u = x + 0.5f; v = y + 0.5f; break;
            case 2: u = y + 0.5f; v = x + 0.5f; break;
            default: u = y + 0.5f; v = 7.5f - x; break;
            }
            if (corner == 0 && u > 4.0f) continue;
            if (corner == 1 && u < 4.0f) continue;
            // A tooth is 4 pixels wide and rises to a point over its third pixel.
            static const float rise[4] = { 1.2f, 3.2f, 5.2f, 3.2f };
            int slot = (int)(u - 4.0f * cg_Floor(u * 0.25f));
            float reach = rise[slot & 3] - (slot == 2 && variant % 3 == 2 ? 1.0f : 0.0f);
            if (v > reach) continue;
            CgColor c = v < 1.0f ? cg_Mix(cgSoot, cgInk, 0.4f) : cg_Mix(cgParchment, cgBone, v / 5.0f);
            if (slot == 1) c = cg_Mix(c, cgSoot, 0.35f);                      // the shaded flank
            if (v > reach - 1.1f && v > 2.5f) c = cg_Mix(c, cgPaper, 0.6f);   // bright points
            a->px[y][x] = c;
        }
    }
}

void cg_SpikeArt(Art *a, int shape, int variant)
{
    cg_ArtClear(a);
    switch (shape) {
    case 6: cg_Teeth(a, 0, -1, variant); break;
    case 2: cg_Teeth(a, 1, -1, variant); break;
    case 8: cg_Teeth(a, 2, -1, variant); break;
    case 4: cg_Teeth(a, 3, -1, variant); break;
    case 9: cg_Teeth(a, 2, -1, variant); cg_Teeth(a, 1, -1, variant); break;    // left or top
    case 11: cg_Teeth(a, 3, -1, variant); cg_Teeth(a, 1, -1, variant); break;   // right or top
    case 10: cg_Teeth(a, 2, -1, variant); cg_Teeth(a, 0, -1, variant); break;   // left or bottom
    case 12: cg_Teeth(a, 3, -1, variant); cg_Teeth(a, 0, -1, variant); break;   // right or bottom
    case 1: cg_Teeth(a, 2, 0, variant); cg_Teeth(a, 1, 0, variant); break;      // top-left corner
    case 3: cg_Teeth(a, 3, 0, variant); cg_Teeth(a, 1, 1, variant); break;      // top-right corner
    case 7: cg_Teeth(a, 2, 1, variant); cg_Teeth(a, 0, 0, variant); break;      // bottom-left corner
    case 5: cg_Teeth(a, 3, 1, variant); cg_Teeth(a, 0, 1, variant); break;      // bottom-right corner
    default: break;
    }
}

// The art of sheet tile t (graphic value t + 1) before any stain, and the
// neighbour mask its stains read. False for tiles that hold nothing.
bool cg_TileArt(int t, Art *a, int *mask)
{
    cg_ArtClear(a);
    *mask = 0;
    int g = t + 1;
    if (g >= G_ICE && g < G_ICE + 16) { *mask = g - G_ICE; cg_IceArt(a, *mask); return true; }
    if (g >= G_BARRIER && g < G_BARRIER + 16) { *mask = g - G_BARRIER; cg_BarrierArt(a, *mask); return true; }
    int k = g % 100, level = g / 100;
    if (level < 1 || level > 4) return false;
    int base = 100 + k;   // the clean picture of this one
    if (k >= 1 && k <= 56) {
        cg_SpikeArt(a, spikeShape[base], k);
        *mask = -1;   // spikes: their own stain pattern
        return true;
    }
    if (base >= G_SOLID && base < G_SOLID + 16) { *mask = base - G_SOLID; cg_SolidArt(a, *mask, 0); return true; }
    if (base >= G_SOLID_INNER && base < G_SOLID_INNER + 4) { *mask = 15; cg_SolidArt(a, 15, base - G_SOLID_INNER + 1); return true; }
    return false;
}

bool cg_TileSheets()
{
    const int W = 20 * 11, H = 25 * 11;
    CgCanvas image = {}, outline = {};
    if (!cg_CanvasInit(&image, W, H) || !cg_CanvasInit(&outline, W, H)) {
        cg_CanvasFree(&image);
        cg_CanvasFree(&outline);
        return false;
    }
    for (int t = 0; t < TILE_COUNT; t++) {
        int g = t + 1;
        bool stainable = g > 100;
        Art a;
        int mask;
        if (!cg_TileArt(t, &a, &mask)) continue;
        // Rows of 100: the clean picture, then three stain levels.
        if (stainable) cg_Stain(&a, g / 100 - 1, mask < 0 ? 0 : mask, 0xb100du + (uint32_t)(g % 100), mask < 0);
        int col = t % 20, row = t / 20;
        int ix = 11 * col + 2, iy = 11 * row + 2;
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++) {
                float *p = cg_Pixel(&image, ix + x, iy + y);
                p[0] = a.px[y][x].r; p[1] = a.px[y][x].g; p[2] = a.px[y][x].b; p[3] = a.px[y][x].a;
            }
        }
        // The outline: the tile's silhouette grown by one pixel, in ink.
        for (int y = 0; y < 10; y++) {
            for (int x = 0; x < 10; x++) {
                bool on = false;
                for (int dy = -1; dy <= 1 && !on; dy++) {
                    for (int dx = -1; dx <= 1 && !on; dx++) {
                        int ax = x - 1 + dx, ay = y - 1 + dy;
                        on = ax >= 0 && ay >= 0 && ax < 8 && ay < 8 && a.px[ay][ax].a > 0.3f;
                    }
                }
                if (!on) continue;
                float *p = cg_Pixel(&outline, 11 * col + 1 + x, 11 * row + 1 + y);
                p[0] = cgInk.r; p[1] = cgInk.g; p[2] = cgInk.b; p[3] = 1.0f;
            }
        }
    }
    bool ok = cg_SavePng("Content/LevelSpecific/tileset-image0.png", &image) &&
              cg_SavePng("Content/LevelSpecific/tileset-outline0.png", &outline);
    cg_CanvasFree(&image);
    cg_CanvasFree(&outline);
    return ok;
}

}  // namespace

bool cg_Levels()
{
    char source[64], mapFile[96], objectFile[96];
    for (int n = 1; n <= 16; n++) {
        snprintf(source, sizeof source, "story%02d.txt", n);
        snprintf(mapFile, sizeof mapFile, "Content/Maps/mapData%d.bin", n);
        snprintf(objectFile, sizeof objectFile, "Content/Objects/objectData%d.bin", n);
        if (!cg_Level(source, mapFile, objectFile)) return false;
    }
    for (int n = 1; n <= 10; n++) {
        snprintf(source, sizeof source, "novice%02d.txt", n);
        snprintf(mapFile, sizeof mapFile, "Content/Maps/easymapData%d.bin", n);
        snprintf(objectFile, sizeof objectFile, "Content/Objects/easyobjectData%d.bin", n);
        if (!cg_Level(source, mapFile, objectFile)) return false;
    }
    for (int n = 0; n <= 10; n++) {
        snprintf(source, sizeof source, "tutorial%02d.txt", n);
        snprintf(mapFile, sizeof mapFile, "Content/Maps/tutmapData%d.bin", n);
        snprintf(objectFile, sizeof objectFile, "Content/Objects/tutobjectData%d.bin", n);
        if (!cg_Level(source, mapFile, objectFile)) return false;
    }
    return cg_TileSheets();
}

bool cg_BenchLevel()
{
    Source s;
    cg_StressSource(&s);
    Grid g = cg_BuildGrid(s);
    std::vector<Placed> objs;
    if (!cg_BuildObjects(s, &objs)) return false;
    if ((int)objs.size() != STRESS_OBJECTS) return cg_Fail(s, 0, "the stress level misses its object count");
    return cg_WriteMap(g, "Content/Bench/mapDataStress.bin") &&
           cg_WriteObjects(objs, "Content/Bench/objectDataStress.bin");
}
