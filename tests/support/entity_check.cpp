// entity_check.cpp — walks every list and cell of the entity world.
#include "support/entity_check.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Static storage shared by all users of the test world; entityArray points at it between
// TestWorldBegin and TestWorldEnd.
Entity testWorld[MAX_LEVEL_ENTITIES];

std::string Fault(const char *what, const Entity *e)
{
    char line[160];
    snprintf(line, sizeof line, "%s (entity %d, type %d, at %g,%g)", what, e ? e->id : -1, e ? e->type : -1,
             e ? e->x : 0.0, e ? e->y : 0.0);
    return line;
}

// A record counts only if it lies within the first entityCount slots; with a null entityArray
// nothing does.
bool InArray(const Entity *e)
{
    return entityArray && e >= entityArray && e < entityArray + entityCount;
}

} // namespace

// Returns an empty string for a consistent world, else the first fault found. The lists are walked
// first, then the grid cells, then the records in no cell; listOf and cellOf carry what each walk
// found, by array index, with -1 for not seen.
std::string CheckEntityWorld()
{
    if (entityCount < 0 || (entityCount > 0 && !entityArray)) return "no entity array";
    std::vector<int> listOf(entityCount, -1);
    std::vector<int> cellOf(entityCount, -1);

    for (int t = 0; t < OBJ_TYPE_COUNT; t++) {
        const Entity *e = entityLists[t];
        if (e && e->prev) return Fault("list head with a prev link", e);
        for (int steps = 0; e; e = e->next, steps++) {
            if (!InArray(e)) return Fault("list holds a record outside the array", e);
            if (e->type != t) return Fault("entity in another kind's list", e);
            int i = (int)(e - entityArray);
            // Marking each record on its first visit also ends a cyclic walk, because coming back
            // to it finds the mark already set.
            if (listOf[i] >= 0) return Fault("entity twice in the lists (or a cycle)", e);
            listOf[i] = t;
            if (e->next && e->next->prev != e) return Fault("list next->prev does not lead back", e);
            if (steps > entityCount) return Fault("list longer than the array", e);
        }
    }

    for (int c = 0; c < GRID_CELLS * GRID_CELLS; c++) {
        const Entity *e = entityGrid[c];
        if (e && e->gridPrev) return Fault("cell head with a gridPrev link", e);
        for (; e; e = e->gridNext) {
            if (!InArray(e)) return Fault("cell holds a record outside the array", e);
            int i = (int)(e - entityArray);
            if (cellOf[i] >= 0) return Fault("entity twice in the grid (or a cycle)", e);
            cellOf[i] = c;
            if (e->gridNext && e->gridNext->gridPrev != e) return Fault("cell gridNext->gridPrev does not lead back", e);
            // The index alone is not enough: cellX = GRID_CELLS with cellY = 0 gives the same c as
            // cellX = 0 with cellY = 1, so the coordinates must also be inside the grid.
            if (e->cellY * GRID_CELLS + e->cellX != c || !grid_CellInside(e->cellX, e->cellY))
                return Fault("entity in a cell other than the one it claims", e);
            // Catches an entity that was moved without being relinked: its stored cell no longer
            // matches its x and y.
            int cx = grid_CellOf(e->x), cy = grid_CellOf(e->y);
            if (cx != e->cellX || cy != e->cellY) return Fault("entity in a cell not under its position", e);
            // Relies on the list walk above having finished, so listOf is complete here.
            if (listOf[i] < 0) return Fault("entity in the grid but in no list", e);
        }
        // The body list is the cell list without the passive kinds, the
        // fixture list the cell's doors and platforms, both in order.
        const Entity *b = entityBodyGrid[c];
        if (b && b->bodyPrev) return Fault("body list head with a bodyPrev link", b);
        for (e = entityGrid[c]; e; e = e->gridNext) {
            // b advances only when the cell walk meets a body kind, so both lists must name the
            // same entities in the same order. If b runs out early, the fault names the cell's
            // entity instead.
            if (!grid_IsBodyKind(e->type)) continue;
            if (b != e) return Fault("body list differs from its cell's bodies", b ? b : e);
            if (b->bodyNext && b->bodyNext->bodyPrev != b) return Fault("body bodyNext->bodyPrev does not lead back", b);
            b = b->bodyNext;
        }
        // Anything left in b after the cell is exhausted is an extra entry.
        if (b) return Fault("body list holds more than its cell's bodies", b);
        const Entity *f = entityFixtureGrid[c];
        if (f && f->fixturePrev) return Fault("fixture list head with a fixturePrev link", f);
        for (e = entityGrid[c]; e; e = e->gridNext) {
            if (!grid_IsFixtureKind(e->type)) continue;
            if (f != e) return Fault("fixture list differs from its cell's fixtures", f ? f : e);
            if (f->fixtureNext && f->fixtureNext->fixturePrev != f)
                return Fault("fixture fixtureNext->fixturePrev does not lead back", f);
            f = f->fixtureNext;
        }
        if (f) return Fault("fixture list holds more than its cell's fixtures", f);
    }

    // Only records that no cell walk reached remain to be checked; they must have no grid, body or
    // fixture links left.
    for (int i = 0; i < entityCount; i++) {
        const Entity *e = &entityArray[i];
        if (cellOf[i] >= 0) continue;
        if (e->gridNext || e->gridPrev) return Fault("entity in no cell keeps grid links", e);
        if (e->bodyNext || e->bodyPrev || e->fixtureNext || e->fixturePrev)
            return Fault("entity in no cell keeps body or fixture links", e);
        // A listed entity may be in no cell only while its position is outside the grid. An
        // unlisted one may be in no cell anywhere.
        if (listOf[i] >= 0 && grid_CellInside(grid_CellOf(e->x), grid_CellOf(e->y)))
            return Fault("listed entity inside the grid but in no cell", e);
    }
    return "";
}

void TestWorldBegin()
{
    memset(testWorld, 0, sizeof testWorld);
    grid_Clear();
    entityArray = testWorld;
    entityCount = 0;
    girl = nullptr;
}

// Returns null once MAX_LEVEL_ENTITIES records are in use. Call TestWorldBegin first, since the
// record is taken from testWorld while the checks go through entityArray.
Entity *TestWorldAdd(int type, float x, float y)
{
    if (entityCount >= MAX_LEVEL_ENTITIES) return nullptr;
    Entity *e = &testWorld[entityCount];
    memset(e, 0, sizeof *e);
    // The id equals the array index, and the count grows before the entity is linked.
    e->id = entityCount++;
    e->type = type;
    e->x = x;
    e->y = y;
    e->action = 1;
    e->health = 100;
    // Type and position must be set by now, because the cell follows from x and y and the list
    // from the type.
    grid_Relink(e);
    entity_PushList(e);
    // With several heroines added, the last one becomes girl.
    if (type == OBJ_GIRL) girl = e;
    return e;
}

void TestWorldEnd()
{
    // The grid is emptied before the array is detached, so no cell keeps pointing into testWorld.
    grid_Clear();
    entityArray = nullptr;
    entityCount = 0;
    girl = nullptr;
}
