// map.h — a level's tile map: the logic layer that collision reads and the
// graphic layer that the tile drawing and the blood stains use. Loaded from
// the level's map file at every level start.
#pragma once
#include <cstddef>
#include <cstdint>

// What a cell is for collision (the logic layer's values).
enum TileKind {
    TILE_EMPTY = 0,
    TILE_SPIKES = 1,    // shape from spikeShape by the cell's graphic value; takes stains
    TILE_SOLID = 2,     // takes stains
    TILE_ICE = 3,       // slippery solid; no stains
    TILE_BARRIER = 4,   // solid for actors only; blood passes through
};

enum {
    MAP_CELL = 32,               // world units per cell
    MAP_MAX_SIDE = 4096,         // largest width or height in cells a map file may give
    TILE_COUNT = 500,            // pictures per tile sheet; graphic g in 1..500 shows tile g - 1
    TILE_STAIN_STEP = 100,       // a blood level moves a graphic value by this much
    SPIKE_SHAPE_COUNT = 501,     // spikeShape is indexed by graphic values 0..500
};

// Level state: valid from one map_Load to the next.
extern int32_t  mapWidth, mapHeight;   // size in cells; 0 while no map is loaded
extern int32_t *mapLogic;              // mapWidth x mapHeight TileKind, row-major; null when none
extern int32_t *mapGraphic;            // same shape; 0 draws nothing, 1..500 a tile picture

// Contact shape (1..12) of a spike cell by its graphic value; 0 for values
// that are no spike picture. Stained values keep their shape (constant data).
extern const int32_t spikeShape[SPIKE_SHAPE_COUNT];

// The file name of a level's map in the current mode (tutorial wins over
// novice), written into out.
void map_Path(int32_t level, char *out, size_t outSize);
// Reads the level's map file into both layers (any previous map is released
// first). A missing or malformed file is a fatal line; see map_Parse.
void map_Load(int32_t level);
// Builds both layers from a map file's bytes; path names the file in the log.
// Returns false on a malformed file (logged fatally): a bad size leaves no
// layers, runs that miss the layer's end keep the zero-filled layers.
bool map_Parse(const uint8_t *data, size_t size, int32_t level, const char *path);
void map_Free();                       // releases both layers; width and height 0

// The cell (cx, cy) lies in the map. Inline with the read below: contact
// sensing reads a few dozen cells per trial position.
inline bool map_CellInside(int32_t cx, int32_t cy)
{
    return mapLogic && cx >= 0 && cy >= 0 && cx < mapWidth && cy < mapHeight;
}
// The logic layer at cell (cx, cy); TILE_SOLID for every cell outside the
// map (and while no map is loaded). Every collision and effect read goes here.
inline int32_t map_LogicAt(int32_t cx, int32_t cy)
{
    if (!map_CellInside(cx, cy)) return TILE_SOLID;
    return mapLogic[(int64_t)cy * mapWidth + cx];
}
// The graphic layer's cell (cx, cy), or null outside the map: the blood
// stains read and write the layer through here only.
int32_t *map_GraphicCell(int32_t cx, int32_t cy);
