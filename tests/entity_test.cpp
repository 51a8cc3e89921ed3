// Type lists and the spatial grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gameplay/entity.h"
#include "support/entity_check.h"

namespace {

// Tests with several cases call TestWorldBegin again for each one, which gives an empty world with
// ids counting from 0. An id is also the entity's index in entityArray.
struct EntityTest : ::testing::Test {
    void SetUp() override { TestWorldBegin(); }
    void TearDown() override { TestWorldEnd(); }
};

// Reads from the head, so the newest entity comes first.
std::vector<int> ListIds(int type)
{
    std::vector<int> ids;
    for (Entity *e = entityLists[type]; e; e = e->next) ids.push_back(e->id);
    return ids;
}

// The cell pointer is followed without a null check, so cx and cy must name a cell inside the
// grid.
std::vector<int> CellIds(int cx, int cy)
{
    std::vector<int> ids;
    for (Entity *e = *grid_Cell(cx, cy); e; e = e->gridNext) ids.push_back(e->id);
    return ids;
}

} // namespace

TEST_F(EntityTest, PushedEntitiesListInReverseOrder)
{
    // Cells are 512 units wide, so x 100 to 103 share cell (0, 0). Both the type list and the cell
    // list push at the front.
    for (int i = 0; i < 4; i++) TestWorldAdd(OBJ_SHAMBLER, 100.0f + i, 100.0f);
    EXPECT_EQ(ListIds(OBJ_SHAMBLER), (std::vector<int>{ 3, 2, 1, 0 }));
    EXPECT_EQ(CellIds(0, 0), (std::vector<int>{ 3, 2, 1, 0 }));
    EXPECT_EQ(CheckEntityWorld(), "");
}

// A walk that reads the successor after the step survives the step removing
// the entity it stands on, wherever that entity is in the list.
TEST_F(EntityTest, RemovalDuringAWalkVisitsEveryEntity)
{
    struct Case { const char *name; int removeId; std::vector<int> left; };
    const Case cases[] = {
        { "head", 4, { 3, 2, 1, 0 } },
        { "middle", 2, { 4, 3, 1, 0 } },
        { "tail", 0, { 4, 3, 2, 1 } },
    };
    for (const Case &c : cases) {
        TestWorldBegin();
        // x 0, 600, 1200, 1800 and 2400 fall in cells 0 to 4, one entity in each, so the removed
        // one must leave its cell empty.
        for (int i = 0; i < 5; i++) TestWorldAdd(OBJ_STABBY, 600.0f * i, 40.0f);
        std::vector<int> visited;
        // e->next is read after e may have been removed. This works only while entity_Remove
        // leaves the removed entity's own next pointer in place; clearing it would end the walk
        // early.
        for (Entity *e = entityLists[OBJ_STABBY]; e; e = e->next) {
            visited.push_back(e->id);
            if (e->id == c.removeId) entity_Remove(e);
        }
        EXPECT_EQ(visited, (std::vector<int>{ 4, 3, 2, 1, 0 })) << c.name;
        EXPECT_EQ(ListIds(OBJ_STABBY), c.left) << c.name;
        Entity *gone = &entityArray[c.removeId];
        EXPECT_EQ(gone->gridNext, nullptr) << c.name;
        // The removed entity keeps its cell numbers, which is how its old cell can still be looked
        // up here.
        EXPECT_EQ(*grid_Cell(gone->cellX, gone->cellY), nullptr) << c.name;
        EXPECT_EQ(CheckEntityWorld(), "") << c.name;
    }
}

TEST_F(EntityTest, RemovingEveryEntityEmptiesListsAndGrid)
{
    for (int i = 0; i < 6; i++) TestWorldAdd(i % 2 ? OBJ_PAGE : OBJ_BUBBLE, 10.0f * i, 10.0f);
    // Goes from the oldest up, so each removal takes the tail of both its type list and the shared
    // cell, down to the last one, which is head as well.
    for (int i = 0; i < 6; i++) entity_Remove(&entityArray[i]);
    EXPECT_EQ(entityLists[OBJ_PAGE], nullptr);
    EXPECT_EQ(entityLists[OBJ_BUBBLE], nullptr);
    EXPECT_EQ(*grid_Cell(0, 0), nullptr);
    EXPECT_EQ(CheckEntityWorld(), "");
}

TEST_F(EntityTest, RelinkWithinOneCellMovesToTheFront)
{
    Entity *a = TestWorldAdd(OBJ_SHAMBLER, 520.0f, 520.0f);
    TestWorldAdd(OBJ_SHAMBLER, 530.0f, 530.0f);
    TestWorldAdd(OBJ_SHAMBLER, 540.0f, 540.0f);
    ASSERT_EQ(CellIds(1, 1), (std::vector<int>{ 2, 1, 0 }));
    a->x = 1020.0f;   // still cell (1, 1)
    // The cell does not change, yet relinking still takes the entity out and pushes it at the
    // front. Code that depends on the order within a cell sees this.
    grid_Relink(a);
    EXPECT_EQ(CellIds(1, 1), (std::vector<int>{ 0, 2, 1 }));
    EXPECT_EQ(CheckEntityWorld(), "");
}

TEST_F(EntityTest, RelinkAcrossCellsMovesTheEntity)
{
    Entity *a = TestWorldAdd(OBJ_SAW, 511.0f, 0.0f);
    TestWorldAdd(OBJ_SAW, 100.0f, 0.0f);
    // 511 is the last whole unit of cell 0 and 512 the first of cell 1. Changing x moves nothing
    // by itself; the entity stays in its old cell until grid_Relink.
    a->x = 512.0f;
    grid_Relink(a);
    EXPECT_EQ(CellIds(0, 0), (std::vector<int>{ 1 }));
    EXPECT_EQ(CellIds(1, 0), (std::vector<int>{ 0 }));
    EXPECT_EQ(a->cellX, 1);
    EXPECT_EQ(CheckEntityWorld(), "");
}

TEST_F(EntityTest, UnlinkingTheHeadMakesItsSuccessorTheHead)
{
    TestWorldAdd(OBJ_GHOST, 5.0f, 5.0f);
    TestWorldAdd(OBJ_GHOST, 6.0f, 6.0f);
    Entity *head = TestWorldAdd(OBJ_GHOST, 7.0f, 7.0f);
    grid_Unlink(head);
    EXPECT_EQ(CellIds(0, 0), (std::vector<int>{ 1, 0 }));
    EXPECT_EQ(entityArray[1].gridPrev, nullptr);
    EXPECT_EQ(head->gridNext, nullptr);
    // grid_Unlink took entity 2 out of its cell only, so it still heads the type list. Removing it
    // now also shows that entity_Remove copes with an entity that is in no cell.
    entity_Remove(entityLists[OBJ_GHOST]);   // the head of the type list
    EXPECT_EQ(ListIds(OBJ_GHOST), (std::vector<int>{ 1, 0 }));
    EXPECT_EQ(entityArray[1].prev, nullptr);
    EXPECT_EQ(CheckEntityWorld(), "");
}

// An entity gone outside the grid keeps the cell numbers of its old cell;
// unlinking it again must not touch whoever heads that cell now.
TEST_F(EntityTest, UnlinkingAnEntityNotInItsClaimedCellChangesNothing)
{
    Entity *gone = TestWorldAdd(OBJ_BOMBER, 50.0f, 50.0f);
    TestWorldAdd(OBJ_BOMBER, 60.0f, 60.0f);
    TestWorldAdd(OBJ_BOMBER, 70.0f, 70.0f);
    gone->x = -10.0f;
    grid_Relink(gone);
    ASSERT_EQ(gone->cellX, 0);
    ASSERT_EQ(CellIds(0, 0), (std::vector<int>{ 2, 1 }));
    // An unlink that took any entity without a predecessor for the head would write an empty
    // successor into cell (0, 0) here and lose 2 and 1.
    grid_Unlink(gone);
    EXPECT_EQ(CellIds(0, 0), (std::vector<int>{ 2, 1 }));
    EXPECT_EQ(CheckEntityWorld(), "");
}

// The grid covers 0..131071 on each axis; a position outside leaves the
// entity in no cell (but in its list), and coming back links it again.
TEST_F(EntityTest, PositionsOutsideTheGridAreInNoCell)
{
    struct Case { const char *name; float x, y; bool inside; int cx, cy; };
    // The grid is 256 cells of 512 units, 131072 in all. Fractions are cut before the test, so
    // -0.5 counts as 0 and 131071.5 as 131071, in cell 255. The values of 3.0e9 do not fit a
    // 32-bit int, so they must be caught before any such conversion. For rows that are outside, cx
    // and cy are not used.
    const Case cases[] = {
        { "origin", 0.0f, 0.0f, true, 0, 0 },
        { "just below zero truncates to zero", -0.5f, -0.9f, true, 0, 0 },
        { "x -1", -1.0f, 300.0f, false, 0, 0 },
        { "y -1", 300.0f, -1.0f, false, 0, 0 },
        { "last unit", 131071.5f, 131071.0f, true, 255, 255 },
        { "x 131072", 131072.0f, 10.0f, false, 0, 0 },
        { "y 131072", 10.0f, 131072.0f, false, 0, 0 },
        { "far negative", -3.0e9f, 10.0f, false, 0, 0 },
        { "far positive", 10.0f, 3.0e9f, false, 0, 0 },
    };
    for (const Case &c : cases) {
        TestWorldBegin();
        Entity *e = TestWorldAdd(OBJ_DASHER, 700.0f, 1200.0f);   // cell (1, 2)
        e->x = c.x;
        e->y = c.y;
        grid_Relink(e);
        EXPECT_EQ(entityLists[OBJ_DASHER], e) << c.name;
        EXPECT_EQ(CheckEntityWorld(), "") << c.name;
        if (c.inside) {
            EXPECT_EQ(e->cellX, c.cx) << c.name;
            EXPECT_EQ(e->cellY, c.cy) << c.name;
            EXPECT_EQ(*grid_Cell(c.cx, c.cy), e) << c.name;
        } else {
            EXPECT_EQ(*grid_Cell(1, 2), nullptr) << c.name;
            EXPECT_EQ(e->cellX, 1) << c.name;   // keeps its last cell
            EXPECT_EQ(e->cellY, 2) << c.name;
            // The stale cell numbers (1, 2) must not hinder the return: relinking goes by the new
            // position.
            e->x = 40.0f;
            e->y = 40.0f;
            grid_Relink(e);
            EXPECT_EQ(*grid_Cell(0, 0), e) << c.name;
            EXPECT_EQ(CheckEntityWorld(), "") << c.name;
        }
    }
}

TEST_F(EntityTest, NearestBlockFollowsTheHalfOfTheCell)
{
    struct Case { const char *name; float x, y; int cx0, cy0; };
    // The result is the first cell of the 2x2 block nearest the point. 600 is 88 into cell 1, in
    // its first half, so the block starts at cell 0; 800 is 288 into it, past the middle at 256,
    // so it starts at 1. Near the border the start can be -1, so callers must check the cells they
    // get. The far rows match a coordinate held at 2^30 either way: 2^30 / 512 = 2^21, less one
    // for the first half.
    const Case cases[] = {
        { "first halves", 600.0f, 1100.0f, 0, 1 },
        { "second halves", 800.0f, 1300.0f, 1, 2 },
        { "just left of the grid", -1.0f, 10.0f, -1, -1 },
        { "far positive", 4.0e9f, 10.0f, (1 << 21) - 1, -1 },
        { "far negative", -4.0e9f, 10.0f, -(1 << 21) - 1, -1 },
    };
    for (const Case &c : cases) {
        int cx0 = 0, cy0 = 0;
        grid_Near2x2(c.x, c.y, &cx0, &cy0);
        EXPECT_EQ(cx0, c.cx0) << c.name;
        EXPECT_EQ(cy0, c.cy0) << c.name;
    }
}

TEST_F(EntityTest, AFullLevelOf2048EntitiesStaysConsistent)
{
    // Crowd a few cells, spread the rest, then move, leave and remove some.
    for (int i = 0; i < MAX_LEVEL_ENTITIES; i++) {
        // Every third entity crowds into x 100 to 106. The others are spread by 137 units, and
        // from index 958 on they lie past 131072, so many begin in no cell at all.
        float x = (i % 3 == 0) ? 100.0f + i % 7 : 137.0f * (float)i;
        ASSERT_NE(TestWorldAdd(OBJ_SHAMBLER + i % 5, x, 64.0f * (float)(i % 40)), nullptr);
    }
    // The array is full, so one more is refused with null.
    EXPECT_EQ(TestWorldAdd(OBJ_SHAMBLER, 0.0f, 0.0f), nullptr);
    ASSERT_EQ(CheckEntityWorld(), "");
    for (int i = 0; i < MAX_LEVEL_ENTITIES; i += 3) {
        Entity *e = &entityArray[i];
        // These are the crowded ones: the even indexes move to about x 1000, in cell 1, and the
        // odd ones leave the grid.
        e->x = (i % 2) ? -5.0f : e->x + 900.0f;
        grid_Relink(e);
    }
    for (int i = 1; i < MAX_LEVEL_ENTITIES; i += 11) entity_Remove(&entityArray[i]);
    EXPECT_EQ(CheckEntityWorld(), "");
    int listed = 0;
    for (int t = 0; t < OBJ_TYPE_COUNT; t++) listed += (int)ListIds(t).size();
    // The loop removed indexes 1, 12, 23 and so on, which is 2047 / 11 rounded up = 187, leaving
    // 1861. Entities outside the grid still count, since they stay in their type lists.
    EXPECT_EQ(listed, MAX_LEVEL_ENTITIES - (MAX_LEVEL_ENTITIES - 1 + 10) / 11);
}

// Like CellIds, but along the body links, so the two can be compared for order. The cell must be
// inside the grid here too.
std::vector<int> BodyIds(int cx, int cy)
{
    std::vector<int> ids;
    for (Entity *e = *grid_BodyCell(cx, cy); e; e = e->bodyNext) ids.push_back(e->id);
    return ids;
}

// The body lists are the cell lists with the passive kinds left out and the
// fixture lists their doors and platforms, in the same order, through every
// relink, move across cells, exit and removal (CheckEntityWorld compares
// them); an entity whose kind changed while linked still leaves them all.
TEST_F(EntityTest, BodyAndFixtureListsFollowTheirCells)
{
    // Entity i gets type i % OBJ_TYPE_COUNT, three rounds in one cell. The lookups further down
    // find a kind by that rule.
    for (int i = 0; i < 3 * OBJ_TYPE_COUNT; i++) TestWorldAdd(i % OBJ_TYPE_COUNT, 100.0f + i, 100.0f);
    ASSERT_EQ(CheckEntityWorld(), "");
    std::vector<int> expected;
    for (int id : CellIds(0, 0))
        if (grid_IsBodyKind(entityArray[id].type)) expected.push_back(id);
    EXPECT_EQ(BodyIds(0, 0), expected);
    EXPECT_FALSE(grid_IsBodyKind(OBJ_DECOR));
    EXPECT_TRUE(grid_IsBodyKind(OBJ_GIRL));
    // Type numbers off either end are answered with false.
    EXPECT_FALSE(grid_IsBodyKind(-1));
    EXPECT_FALSE(grid_IsBodyKind(OBJ_TYPE_COUNT));
    std::vector<int> fixtures;
    for (Entity *e = *grid_FixtureCell(0, 0); e; e = e->fixtureNext) fixtures.push_back(e->type);
    // Newest first means the last round comes first and the types run downward within each round.
    EXPECT_EQ(fixtures, (std::vector<int>{ OBJ_DOOR_H_BACK, OBJ_DOOR_H, OBJ_DOOR_V, OBJ_BREAKABLE_DOOR, OBJ_PLATFORM,
                                           OBJ_DOOR_H_BACK, OBJ_DOOR_H, OBJ_DOOR_V, OBJ_BREAKABLE_DOOR, OBJ_PLATFORM,
                                           OBJ_DOOR_H_BACK, OBJ_DOOR_H, OBJ_DOOR_V, OBJ_BREAKABLE_DOOR, OBJ_PLATFORM }));

    for (int i = 0; i < entityCount; i += 4) grid_Relink(&entityArray[i]);          // to the front
    // The strides overlap on purpose for the check: entity 16 is relinked, moved to the next cell
    // and then sent out of the grid, and entity 9 is removed while already outside.
    for (int i = 1; i < entityCount; i += 5) {                                       // to the next cell
        entityArray[i].x += 512.0f;
        grid_Relink(&entityArray[i]);
    }
    for (int i = 2; i < entityCount; i += 7) {                                       // out of the grid
        entityArray[i].y = -40.0f;
        grid_Relink(&entityArray[i]);
    }
    for (int i = 3; i < entityCount; i += 6) entity_Remove(&entityArray[i]);
    EXPECT_EQ(CheckEntityWorld(), "");

    // The door of the second round, which none of the loops above removes or sends out of the
    // grid.
    Entity *door = &entityArray[OBJ_DOOR_V + OBJ_TYPE_COUNT];
    bool listed = false;
    for (Entity *e = *grid_FixtureCell(door->cellX, door->cellY); e; e = e->fixtureNext) listed |= e == door;
    // Without this the search after the unlink would pass even if the door had never been listed.
    ASSERT_TRUE(listed);
    // A decor is in neither the body nor the fixture lists, so an unlink that chose its lists by
    // the current type would leave the door behind. It has to go by the links themselves.
    door->type = OBJ_DECOR;
    grid_Unlink(door);
    // The type is put back because the door is still in the OBJ_DOOR_V type list. The checker is
    // not run after this: an entity inside the grid but in no cell is one of the faults it
    // reports.
    door->type = OBJ_DOOR_V;
    for (Entity *e = *grid_FixtureCell(door->cellX, door->cellY); e; e = e->fixtureNext) EXPECT_NE(e, door);
    EXPECT_EQ(door->fixtureNext, nullptr);
    Entity *relabelled = &entityArray[OBJ_SHAMBLER];
    std::vector<int> before = BodyIds(relabelled->cellX, relabelled->cellY);
    ASSERT_NE(std::find(before.begin(), before.end(), relabelled->id), before.end());
    // The same change of kind for the body list, on an entity shown to be listed just before.
    relabelled->type = OBJ_DECOR;
    grid_Unlink(relabelled);
    relabelled->type = OBJ_SHAMBLER;
    for (Entity *e = *grid_BodyCell(relabelled->cellX, relabelled->cellY); e; e = e->bodyNext)
        EXPECT_NE(e, relabelled);
    EXPECT_EQ(relabelled->bodyNext, nullptr);
    EXPECT_EQ(relabelled->bodyPrev, nullptr);
}

// The checker itself must see the faults it is there for.
TEST_F(EntityTest, CheckerReportsBrokenLinks)
{
    // breakIt is a plain function pointer, so the lambdas can capture nothing and get both
    // entities as arguments. fault is a piece of the checker's message, not the whole of it.
    struct Case { const char *name; void (*breakIt)(Entity *a, Entity *b); const char *fault; };
    const Case cases[] = {
        { "moved without relink", [](Entity *a, Entity *) { a->x = 5000.0f; }, "not under its position" },
        { "wrong claimed cell", [](Entity *a, Entity *) { a->cellX = 3; }, "other than the one it claims" },
        { "broken back link", [](Entity *a, Entity *b) { (void)b; a->prev = a; }, "next->prev" },
        { "removed but still in a cell", [](Entity *a, Entity *) {
              // The links are saved first because entity_Remove clears them. b was added later and
              // stands before a in the cell, so savePrev is b and a goes back in behind it.
              Entity *saveNext = a->gridNext, *savePrev = a->gridPrev;
              entity_Remove(a);
              a->gridNext = saveNext;
              a->gridPrev = savePrev;
              if (savePrev) savePrev->gridNext = a; else *grid_Cell(a->cellX, a->cellY) = a;
              if (saveNext) saveNext->gridPrev = a;
          }, "in no list" },
        { "wrong kind", [](Entity *a, Entity *) { a->type = OBJ_GOAL; }, "another kind's list" },
        { "unlinked inside", [](Entity *a, Entity *) { grid_Unlink(a); }, "inside the grid but in no cell" },
        { "bodies out of order", [](Entity *a, Entity *b) {
              // b, a in the cell; a, b in the body list.
              Entity **bodies = grid_BodyCell(a->cellX, a->cellY);
              *bodies = a;
              // Both directions are rewritten to agree, so the body list is sound in itself and
              // differs from the cell in order alone.
              a->bodyPrev = nullptr;
              a->bodyNext = b;
              b->bodyPrev = a;
              b->bodyNext = nullptr;
          }, "body list differs" },
    };
    for (const Case &c : cases) {
        // Each case leaves its world damaged, so the next one starts from a new one.
        TestWorldBegin();
        Entity *a = TestWorldAdd(OBJ_SAW, 10.0f, 10.0f);
        Entity *b = TestWorldAdd(OBJ_SAW, 20.0f, 20.0f);
        // Shows the world is consistent beforehand, so the fault found below comes from breakIt.
        ASSERT_EQ(CheckEntityWorld(), "");
        c.breakIt(a, b);
        EXPECT_NE(CheckEntityWorld().find(c.fault), std::string::npos) << c.name << ": " << CheckEntityWorld();
    }
}
