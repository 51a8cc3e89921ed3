// entity.cpp — type lists and the spatial grid.
#include "gameplay/entity.h"

#include <cstring>

// Level state.
Entity *entityArray = nullptr;
int32_t entityCount = 0;
Entity *entityLists[OBJ_TYPE_COUNT];
Entity *entityGrid[GRID_CELLS * GRID_CELLS];
Entity *entityBodyGrid[GRID_CELLS * GRID_CELLS];
Entity *entityFixtureGrid[GRID_CELLS * GRID_CELLS];

// The sublists of a cell beside its cell list: each holds the cell's
// entities of some kinds, in the cell list's order. Both take a linked
// entity at their head, so the order is kept by construction.
namespace {

struct Sublist {
    Entity *Entity::*next;
    Entity *Entity::*prev;
    Entity **(*cell)(int cx, int cy);
    bool (*holds)(int32_t type);
};

const Sublist sublists[] = {
    { &Entity::bodyNext, &Entity::bodyPrev, grid_BodyCell, grid_IsBodyKind },
    { &Entity::fixtureNext, &Entity::fixturePrev, grid_FixtureCell, grid_IsFixtureKind },
};

// Out by its own links, whatever the entity's kind is now.
void sublistUnlink(const Sublist &l, Entity *e)
{
    Entity *next = e->*l.next, *prev = e->*l.prev;
    if (next) next->*l.prev = prev;
    if (prev) {
        prev->*l.next = next;
    } else {
        Entity **head = l.cell(e->cellX, e->cellY);
        if (head && *head == e) *head = next;
    }
    e->*l.next = nullptr;
    e->*l.prev = nullptr;
}

void sublistPush(const Sublist &l, Entity *e, int cx, int cy)
{
    if (!l.holds(e->type)) return;
    Entity **head = l.cell(cx, cy);
    e->*l.next = *head;
    e->*l.prev = nullptr;
    if (*head) (*head)->*l.prev = e;
    *head = e;
}

} // namespace
Entity *girl = nullptr;
Entity  entityPrev;
Entity  girlAtLoad;
Entity  checkpointMarker;

void grid_Unlink(Entity *e)
{
    if (e->gridNext) e->gridNext->gridPrev = e->gridPrev;
    if (e->gridPrev) {
        e->gridPrev->gridNext = e->gridNext;
    } else {
        Entity **head = grid_Cell(e->cellX, e->cellY);
        if (head && *head == e) *head = e->gridNext;
    }
    e->gridNext = nullptr;
    e->gridPrev = nullptr;
    for (const Sublist &l : sublists) sublistUnlink(l, e);
}

void grid_Relink(Entity *e)
{
    int cx = grid_CellOf(e->x);
    int cy = grid_CellOf(e->y);
    grid_Unlink(e);
    Entity **head = grid_Cell(cx, cy);
    if (!head) return;   // outside the grid: unlinked, keeps its old cell numbers
    e->gridNext = *head;
    e->gridPrev = nullptr;
    if (*head) (*head)->gridPrev = e;
    *head = e;
    e->cellX = cx;
    e->cellY = cy;
    for (const Sublist &l : sublists) sublistPush(l, e, cx, cy);
}

void grid_Clear()
{
    memset(entityGrid, 0, sizeof entityGrid);
    memset(entityBodyGrid, 0, sizeof entityBodyGrid);
    memset(entityFixtureGrid, 0, sizeof entityFixtureGrid);
    memset(entityLists, 0, sizeof entityLists);
}

void entity_Remove(Entity *e)
{
    grid_Unlink(e);
    if (e->next) e->next->prev = e->prev;
    if (e->prev) {
        e->prev->next = e->next;
    } else if (e->type >= 0 && e->type < OBJ_TYPE_COUNT && entityLists[e->type] == e) {
        entityLists[e->type] = e->next;
    }
    // e->next and e->prev stay, so a list walk standing on e can go on.
}

void entity_PushList(Entity *e)
{
    if (e->type < 0 || e->type >= OBJ_TYPE_COUNT) return;
    Entity *head = entityLists[e->type];
    e->next = head;
    e->prev = nullptr;
    if (head) head->prev = e;
    entityLists[e->type] = e;
}

// A coordinate beyond int range stands for one far outside the grid on its
// own side, so its block holds no cell of the grid.
static int grid_TruncFar(float v)
{
    if (v > -1.0e9f && v < 1.0e9f) return (int)v;
    return v > 0.0f ? (1 << 30) : -(1 << 30);
}

void grid_Near2x2(float x, float y, int *cx0, int *cy0)
{
    int tx = grid_TruncFar(x);
    int ty = grid_TruncFar(y);
    int cx = tx >> GRID_CELL_SHIFT;
    int cy = ty >> GRID_CELL_SHIFT;
    *cx0 = (tx & 0x100) ? cx : cx - 1;
    *cy0 = (ty & 0x100) ? cy : cy - 1;
}

float math_MinF(float a, float b) { return a < b ? a : b; }

int32_t math_TruncD(double v)
{
    if (!(v > -1.0e9)) return -1000000000;
    if (v > 1.0e9) return 1000000000;
    return (int32_t)v;
}

int math_MaxI(int a, int b) { return a > b ? a : b; }
int math_MinI(int a, int b) { return a < b ? a : b; }
