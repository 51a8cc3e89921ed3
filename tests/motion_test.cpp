// motion_test.cpp — contact sensing, the walker step and the small motion
// helpers on maps and frame tables built here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gameplay/entity.h"
#include "gameplay/motion.h"
#include "gameplay/world.h"
#include "graphics/frames.h"
#include "graphics/map.h"

#include "support/frame_override.h"
namespace {

// Builds small maps, frame tables and entities by hand, runs the sensing, stepping, speed, body
// and waking code on them, and compares the results with numbers worked out from the boxes. Every
// test goes through one fixture, which swaps the global map, grid, heroine, time scale and hooks
// for its own before the test and puts them back or clears them after it. A typical walker test
// places an entity, marks its last step as standing, runs one step toward a target and reads back
// position, speed and contacts. The last tests compare two routes to the same answer: boxes kept
// within a pass against fresh ones, and probes against the entity chain.
constexpr int MAP_W = 40;
constexpr int MAP_H = 24;
constexpr int FLOOR_ROW = 10;                 // the ground of most fixtures
constexpr float GROUND = FLOOR_ROW * 32.0f;   // its surface y

// Edges are inclusive, so Box(-10, 9, ...) is 20 units wide. The mirrored edges repeat the plain
// ones, which makes the box the same for either facing; a test that wants facing to matter has to
// overwrite them afterwards.
FrameBox Box(int x1, int x2, int y1, int y2)
{
    FrameBox b = {};
    b.present = 1;
    b.x1 = x1;
    b.x2 = x2;
    b.x1Mirrored = x1;
    b.x2Mirrored = x2;
    b.y1 = y1;
    b.y2 = y2;
    return b;
}

// A walker's body: 20 wide, 60 tall, standing on its position.
const FrameBox WALKER = Box(-10, 9, -60, -1);

// The code under test works on globals, so each test borrows them. Whatever a test links into the
// grid usually lives in ents and dies with the fixture, which is why the grid has to be emptied at
// the end.
class MotionTest : public ::testing::Test {
protected:
    FrameOverrides frames;   // the test's own frames, put back after it
    Entity *savedGirl = nullptr;
    float savedTimeScale = 1.0f;
    MotionHooks savedHooks = {};
    // Value-initialised for each test, but not between the cases of one test: contacts, speeds and
    // facing carry over from case to case unless the test resets them.
    Entity ents[8] = {};

    void SetUp() override
    {
        savedGirl = girl;
        savedTimeScale = timeScale;
        savedHooks = motionHooks;
        girl = nullptr;
        timeScale = 1.0f;
        motionHooks = MotionHooks{};
        grid_Clear();
        // The map that is there goes before its two layer pointers are overwritten below. Both new
        // layers start as zeros, the value that tests also write with memset to empty the logic
        // layer between cases.
        map_Free();
        mapWidth = MAP_W;
        mapHeight = MAP_H;
        mapLogic = (int32_t *)calloc(MAP_W * MAP_H, sizeof(int32_t));
        mapGraphic = (int32_t *)calloc(MAP_W * MAP_H, sizeof(int32_t));
        for (int i = 0; i < 8; i++) {
            // The id matches the slot. Tests with entities of their own outside this array number
            // them from 8 on, so that ids stay distinct.
            ents[i].id = i;
            ents[i].health = 100;
        }
    }

    void TearDown() override
    {
        frames.Restore();
        map_Free();
        // The grid may still point at entities inside this fixture, so it is emptied before they
        // go out of existence.
        grid_Clear();
        girl = savedGirl;
        timeScale = savedTimeScale;
        motionHooks = savedHooks;
    }

    // Gives the action exactly one frame and replaces whatever the type had there. Boxes left at
    // their default have present = 0, so the frame then has no attack box and no platform box.
    void SetFrame(int type, int action, FrameBox body, FrameBox attack = {}, FrameBox platform = {})
    {
        SpriteFrame f = {};
        f.bodyBox = body;
        f.attackBox = attack;
        f.platformBox = platform;
        f.duration = 1;
        frames.Set(type, action, 1, f);
    }

    // Cells are stored row after row: (5, 5) is index 5 * 40 + 5 = 205. There is no bounds check,
    // so cx must stay in 0..39 and cy in 0..23. Leaving out graphic resets the cell's graphic to
    // 0.
    void Cell(int cx, int cy, int kind, int graphic = 0)
    {
        mapLogic[cy * MAP_W + cx] = kind;
        mapGraphic[cy * MAP_W + cx] = graphic;
    }
    // Both ends are included, so a full row runs from 0 to MAP_W - 1. Column works the same way,
    // and ending it at FLOOR_ROW - 1 leaves the floor row to its own kind.
    void Row(int cy, int cx0, int cx1, int kind)
    {
        for (int x = cx0; x <= cx1; x++) Cell(x, cy, kind);
    }
    void Column(int cx, int cy0, int cy1, int kind)
    {
        for (int y = cy0; y <= cy1; y++) Cell(cx, y, kind);
    }

    // A walker of the given kind in action 1 at (x, y), last step standing.
    Entity *Walker(int slot, int type, float x, float y)
    {
        // This overwrites action 1 of the type for every entity of that type. A test that wants
        // other boxes there must set them after calling Walker. Facing, speeds and contacts are
        // left as they were.
        SetFrame(type, 1, WALKER);
        Entity *e = &ents[slot];
        e->type = type;
        e->action = 1;
        e->x = x;
        e->y = y;
        e->maxRise = 30.0f;
        e->maxSpeed = 6.0f;
        e->maxFall = 18.0f;
        e->riseGravity = 1.0f;
        return e;
    }

    // Runs one walker step of e toward (x, y) with e's own pose as the saved one.
    MoveRecord Step(Entity *e, float x, float y, float vx, float vy)
    {
        // The copy is the pose a blocked step can return to. The last four arguments of the step
        // are the position and speeds that belong to it, here simply those of e before the step.
        Entity saved = *e;
        MoveRecord rec = { vx, vy };
        // The step writes the new position and contacts into e and the resulting speed into rec,
        // so callers check e for where it ended and the returned record for how fast it still
        // goes.
        move_StepWalker(e, &rec, &saved, x, y, e->x, e->y, e->vx, e->vy);
        return rec;
    }
};

// ---- Contact sensing ----------------------------------------------------

enum Edge { L, R, T, B };

// One row places the box so that a chosen edge lies in the spike cell. When partner equals found,
// the other axis keeps its default position and partnerInHalf has no effect.
struct SpikeCase {
    const char *name;
    int shape;          // spike shape 1..12 of the cell
    Edge found;         // the box edge that lies in the spike cell
    bool foundInHalf;   // that edge lies in the half its side hurts from
    Edge partner;       // the other edge whose half is set (same as found: none)
    bool partnerInHalf;
    int sides;          // expected spikeContacts: bit 0 left, 1 right, 2 above, 3 below
};

// Graphic values (blood level 1) that carry each shape.
int GraphicOfShape(int shape)
{
    // Returns the lowest graphic in the range that carries the shape. A shape without one gives 0,
    // and the ASSERT in the test then checks that the cell really has the wanted shape before
    // anything is sensed.
    for (int g = 101; g <= 156; g++)
        if (spikeShape[g] == shape) return g;
    return 0;
}

// Three groups of shapes follow different rules. Shapes 2, 4, 6 and 8 hurt one side, 9 to 12 hurt
// two sides as soon as the edge that finds the cell is in its half, and 1, 3, 5 and 7 hurt two
// sides only when both edges are in theirs.
TEST_F(MotionTest, SpikeShapesHurtOnlyFromTheirEdgesAndHalves)
{
    // The bits follow the index order of spikeContacts, so a corner shape can be expected as one
    // number: left and above together are 1 | 4 = 5.
    const int SL = 1, SR = 2, SA = 4, SB = 8;
    const SpikeCase cases[] = {
        { "8 left edge, left half", 8, L, true, L, false, SL },
        { "8 left edge, right half", 8, L, false, L, false, 0 },
        { "8 from the top edge", 8, T, true, T, false, 0 },
        { "4 right edge, right half", 4, R, true, R, false, SR },
        { "4 right edge, left half", 4, R, false, R, false, 0 },
        { "4 from the left edge", 4, L, true, L, false, 0 },
        { "2 top edge, upper half", 2, T, true, T, false, SA },
        { "2 top edge, lower half", 2, T, false, T, false, 0 },
        { "2 from the bottom edge", 2, B, true, B, false, 0 },
        { "6 bottom edge, lower half", 6, B, true, B, false, SB },
        { "6 bottom edge, upper half", 6, B, false, B, false, 0 },
        { "6 from the right edge", 6, R, true, R, false, 0 },
        { "9 left edge in half", 9, L, true, T, false, SL | SA },
        { "9 left edge out of half", 9, L, false, T, true, 0 },
        { "9 top edge in half", 9, T, true, L, false, SL | SA },
        { "9 top edge out of half", 9, T, false, L, true, 0 },
        { "11 right edge in half", 11, R, true, T, false, SR | SA },
        { "11 right edge out of half", 11, R, false, T, true, 0 },
        { "11 top edge in half", 11, T, true, R, false, SR | SA },
        { "11 top edge out of half", 11, T, false, R, true, 0 },
        { "10 left edge in half", 10, L, true, B, false, SL | SB },
        { "10 left edge out of half", 10, L, false, B, true, 0 },
        { "10 bottom edge in half", 10, B, true, L, false, SL | SB },
        { "10 bottom edge out of half", 10, B, false, L, true, 0 },
        { "12 right edge in half", 12, R, true, B, false, SR | SB },
        { "12 right edge out of half", 12, R, false, B, true, 0 },
        { "12 bottom edge in half", 12, B, true, R, false, SR | SB },
        { "12 bottom edge out of half", 12, B, false, R, true, 0 },
        { "1 left and top in", 1, L, true, T, true, SL | SA },
        { "1 left in, top out", 1, L, true, T, false, 0 },
        { "1 left out, top in", 1, L, false, T, true, 0 },
        { "1 found from top, both in", 1, T, true, L, true, SL | SA },
        { "1 found from top, left out", 1, T, true, L, false, 0 },
        { "3 right and top in", 3, R, true, T, true, SR | SA },
        { "3 right in, top out", 3, R, true, T, false, 0 },
        { "3 found from top, right out", 3, T, true, R, false, 0 },
        { "7 left and bottom in", 7, L, true, B, true, SL | SB },
        { "7 left in, bottom out", 7, L, true, B, false, 0 },
        { "7 found from bottom, left out", 7, B, true, L, false, 0 },
        { "5 right and bottom in", 5, R, true, B, true, SR | SB },
        { "5 right in, bottom out", 5, R, true, B, false, 0 },
        { "5 found from bottom, both in", 5, B, true, R, true, SR | SB },
    };
    // A 70 x 70 box: the spike cell (5, 5) lies on one edge, in the middle
    // of the perpendicular extent, so only that edge's scan finds it.
    SetFrame(OBJ_SHAMBLER, 1, Box(0, 69, 0, 69));
    const int S = 160;   // the spike cell spans 160..191 on both axes
    for (const SpikeCase &c : cases) {
        SCOPED_TRACE(c.name);
        memset(mapLogic, 0, sizeof(int32_t) * MAP_W * MAP_H);
        Cell(5, 5, TILE_SPIKES, GraphicOfShape(c.shape));
        ASSERT_EQ(spikeShape[mapGraphic[5 * MAP_W + 5]], c.shape);

        // With 132 the box covers 132..201, which is cells 4, 5 and 6. Cell 5 is then in the
        // middle and neither end of the box on that axis touches it.
        int left = 132, top = 132;   // defaults: the cell is in the middle column and row
        // Edges sit right at the middle of their cell: offset 15 is the
        // lower half, 16 the upper.
        auto low = [](bool lowerHalf) { return lowerHalf ? 15 : 16; };
        // For a left edge in its half this gives 160 + 15 = 175, the last unit of the cell's left
        // half. For a right edge the half is the other one, so the flag is negated: the right edge
        // lands on 160 + 16 = 176 and left is 176 - 69 = 107.
        if (c.found == L) left = S + low(c.foundInHalf);
        if (c.found == R) left = S + low(!c.foundInHalf) - 69;
        if (c.found == T) top = S + low(c.foundInHalf);
        if (c.found == B) top = S + low(!c.foundInHalf) - 69;
        // The partner edge lies in the neighbouring cell, 128..159 or 192..223, because the spike
        // cell must stay in the middle of this axis. Only its offset within its own 32 units is
        // varied: a top edge in its half sits at 128 + 15 = 143.
        if (c.partner != c.found) {
            if (c.partner == L) left = 128 + low(c.partnerInHalf);
            if (c.partner == R) left = 192 + low(!c.partnerInHalf) - 69;
            if (c.partner == T) top = 128 + low(c.partnerInHalf);
            if (c.partner == B) top = 192 + low(!c.partnerInHalf) - 69;
        }
        Entity &e = ents[0];
        e.type = OBJ_SHAMBLER;
        e.action = 1;
        // The frame's box starts at 0, 0, so the position passed in is the box's left and top edge
        // directly.
        collide_SenseContacts(&e, (float)left, (float)top, nullptr);
        int sides = (e.spikeContacts[0] ? SL : 0) | (e.spikeContacts[1] ? SR : 0) |
                    (e.spikeContacts[2] ? SA : 0) | (e.spikeContacts[3] ? SB : 0);
        EXPECT_EQ(sides, c.sides);
        // A hurting side also counts as a touch of that side; spikes never overlap.
        EXPECT_EQ(e.contacts[CONTACT_LEFT_TOUCH], (c.sides & SL) ? 1 : 0);
        EXPECT_EQ(e.contacts[CONTACT_RIGHT_TOUCH], (c.sides & SR) ? 1 : 0);
        EXPECT_EQ(e.contacts[CONTACT_CEIL_TOUCH], (c.sides & SA) ? 1 : 0);
        EXPECT_EQ(e.contacts[CONTACT_FLOOR_TOUCH], (c.sides & SB) ? 1 : 0);
        EXPECT_EQ(e.contacts[CONTACT_LEFT_OVERLAP] | e.contacts[CONTACT_RIGHT_OVERLAP] |
                      e.contacts[CONTACT_CEIL_OVERLAP] | e.contacts[CONTACT_FLOOR_OVERLAP],
                  0);
    }
}

// The contact itself is reported in both calls; what depends on the direction of movement is
// whether the speed of the hit is stored.
TEST_F(MotionTest, SpikeSpeedIsKeptOnlyWhenMovingIntoTheSpikes)
{
    SetFrame(OBJ_SHAMBLER, 1, Box(0, 69, 0, 69));
    Cell(5, 5, TILE_SPIKES, GraphicOfShape(6));
    Entity &e = ents[0];
    e.type = OBJ_SHAMBLER;
    e.action = 1;
    // 99 marks the two fields as untouched. Neither call could produce it from the speeds used
    // here, so finding it again shows that nothing was written.
    e.spikeVx = 99.0f;
    e.spikeVy = 99.0f;
    e.vx = 2.0f;
    e.vy = -3.0f;   // rising away from floor spikes
    // The bottom edge comes to 111 + 69 = 180, offset 20 in the cell 160..191. That is the lower
    // half, where shape 6 hurts.
    collide_SenseContacts(&e, 132.0f, 180.0f - 69.0f, nullptr);
    EXPECT_EQ(e.spikeContacts[3], 1);
    EXPECT_EQ(e.spikeVx, 99.0f);
    e.vy = 4.0f;    // falling onto them
    collide_SenseContacts(&e, 132.0f, 180.0f - 69.0f, nullptr);
    EXPECT_EQ(e.spikeVx, 2.0f);
    EXPECT_EQ(e.spikeVy, 4.0f);
}

// A touch looks one unit past the edge, an overlap at the edge itself. With the right edge on 383
// the next unit, 384, is wall: touch without overlap. On 384 both are set.
TEST_F(MotionTest, SideTouchAndOverlapAgainstAWall)
{
    Entity *e = Walker(0, OBJ_SHAMBLER, 0, 0);
    Row(FLOOR_ROW, 0, MAP_W - 1, TILE_SOLID);
    Column(12, 0, FLOOR_ROW - 1, TILE_SOLID);   // a wall from x 384 on
    struct { const char *name; float x; int touch, overlap, floor; } cases[] = {
        { "two units off", 372.0f, 0, 0, 1 },    // right edge 381
        { "one unit off", 374.0f, 1, 0, 1 },     // right edge 383
        { "edge in the wall", 375.0f, 1, 1, 1 },  // right edge 384
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Sensing works from the position passed in. The entity itself stays at 0, 0 for all three
        // cases.
        collide_SenseContacts(e, c.x, GROUND, nullptr);
        EXPECT_EQ(e->contacts[CONTACT_RIGHT_TOUCH], c.touch);
        EXPECT_EQ(e->contacts[CONTACT_RIGHT_OVERLAP], c.overlap);
        EXPECT_EQ(e->contacts[CONTACT_FLOOR_TOUCH], c.floor);
        // An edge inside the wall column also puts the top and bottom rows' end cells in it.
        EXPECT_EQ(e->contacts[CONTACT_FLOOR_OVERLAP], c.overlap);
        EXPECT_EQ(e->contacts[CONTACT_CEIL_OVERLAP], c.overlap);
        EXPECT_EQ(e->contacts[CONTACT_LEFT_TOUCH], 0);
        EXPECT_EQ(e->contacts[CONTACT_LEFT_OVERLAP], 0);
    }
}

// Barriers are neutral: beside ice they leave the floor slippery, alone they do not make it so. A
// single solid cell anywhere under the body is enough to give firm footing.
TEST_F(MotionTest, IceFloorSlipperyUnlessASolidCellIsUnderfoot)
{
    // A 70-wide body spans three cells of the floor row.
    SetFrame(OBJ_SHAMBLER, 1, Box(0, 69, -60, -1));
    Entity &e = ents[0];
    e.type = OBJ_SHAMBLER;
    e.action = 1;
    struct { const char *name; int a, b, c; int ice; } cases[] = {
        { "all ice", TILE_ICE, TILE_ICE, TILE_ICE, 1 },
        { "ice and barrier", TILE_ICE, TILE_BARRIER, TILE_BARRIER, 1 },
        { "one solid cell", TILE_ICE, TILE_SOLID, TILE_ICE, 0 },
        { "barriers only", TILE_BARRIER, TILE_BARRIER, TILE_BARRIER, 0 },
        { "ice over a gap", TILE_ICE, TILE_EMPTY, TILE_EMPTY, 1 },
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes the same three cells, so nothing of the case before is left under the
        // body.
        Cell(4, FLOOR_ROW, c.a);
        Cell(5, FLOOR_ROW, c.b);
        Cell(6, FLOOR_ROW, c.c);
        collide_SenseContacts(&e, 130.0f, GROUND, nullptr);   // x 130..199: cells 4..6
        EXPECT_EQ(e.contacts[CONTACT_FLOOR_TOUCH], 1);
        EXPECT_EQ(e.onIce, c.ice);
    }
}

// The wall has to be touched, be of the solid kind and lie on the side faced, and the feet must be
// free. The touch is expected in every case, so a missing grab can't come from standing too far
// away.
TEST_F(MotionTest, WallGrabOnlyOnSolidWallsInTheAir)
{
    Entity *e = Walker(0, OBJ_GIRL, 0, 0);
    // At y 200 the feet end on 199, and the row below them is empty, ten cells above nothing but
    // air down to the floor row. Facing 1 looks right, toward the wall.
    struct { const char *name; int wall; int facing; float y; int grab; } cases[] = {
        { "solid wall, facing it", TILE_SOLID, 1, 200.0f, 1 },
        { "solid wall, facing away", TILE_SOLID, 0, 200.0f, 0 },
        { "ice wall", TILE_ICE, 1, 200.0f, 0 },
        { "barrier wall", TILE_BARRIER, 1, 200.0f, 0 },
        { "standing on the floor", TILE_SOLID, 1, GROUND, 0 },
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        memset(mapLogic, 0, sizeof(int32_t) * MAP_W * MAP_H);
        Row(FLOOR_ROW, 0, MAP_W - 1, TILE_SOLID);
        Column(12, 0, FLOOR_ROW - 1, c.wall);
        e->facing = c.facing;
        collide_SenseContacts(e, 374.0f, c.y, nullptr);
        EXPECT_EQ(e->contacts[CONTACT_RIGHT_TOUCH], 1);
        EXPECT_EQ(e->contacts[CONTACT_WALL_GRAB], c.grab);
    }
}

// Cell numbers become negative here: the first box starts at x -5 and y -30. In the second the
// left edge is 0, so only the unit next to it, -1, is outside, which makes a touch and no overlap.
TEST_F(MotionTest, CellsOutsideTheMapAreSolid)
{
    Entity *e = Walker(0, OBJ_SHAMBLER, 0, 0);
    // Straddling the left border and the top of the map: no cell read
    // leaves the layer, and the outside reads as wall.
    collide_SenseContacts(e, 5.0f, 30.0f, nullptr);
    EXPECT_EQ(e->contacts[CONTACT_LEFT_OVERLAP], 1);
    EXPECT_EQ(e->contacts[CONTACT_CEIL_OVERLAP], 1);
    collide_SenseContacts(e, 10.0f, 100.0f, nullptr);
    EXPECT_EQ(e->contacts[CONTACT_LEFT_TOUCH], 1);
    EXPECT_EQ(e->contacts[CONTACT_LEFT_OVERLAP], 0);
}

TEST_F(MotionTest, HeroineStandsOnAPlatformOrDropsThroughIt)
{
    Entity *g = Walker(0, OBJ_GIRL, 300.0f, 200.0f);
    // The surface is the lower edge of the platform box: 195 + 8 = 203. It spans x 260..340, well
    // past her body at 290..309, so both feet find it.
    SetFrame(OBJ_PLATFORM, 1, Box(0, 0, 0, 0), FrameBox{}, Box(-40, 40, 0, 8));
    Entity *p = &ents[1];
    p->type = OBJ_PLATFORM;
    p->action = 1;
    p->x = 300.0f;
    p->y = 195.0f;   // surface 203 = her bottom (199) + 4
    grid_Relink(p);
    struct { const char *name; int jumpPhase, down; int floor; bool onIt, dropping; } cases[] = {
        { "standing", 0, 0, 1, true, false },
        { "jumping", 2, 0, 1, true, false },
        { "jumping with down held", 2, -1, 0, false, true },
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        g->jumpPhase = c.jumpPhase;
        g->lastMoveY = c.down;
        // Cleared so that a drop seen after the call was set by that call. The platform pointer is
        // left alone on purpose of the check: the last case has to lose the platform that the case
        // before it found.
        g->refBody = nullptr;
        g->action = 1;
        collide_SenseContacts(g, 300.0f, 200.0f, nullptr);
        EXPECT_EQ(g->contacts[CONTACT_FLOOR_TOUCH], c.floor);
        EXPECT_EQ(g->platform == p, c.onIt);
        EXPECT_EQ(g->refBody == p, c.dropping);
        EXPECT_EQ(g->footLeft, 1);
        EXPECT_EQ(g->footRight, 1);
    }
    // One unit off the surface she is on no platform.
    g->jumpPhase = 0;
    // Her bottom is now 200, and 200 + 4 = 204 no longer meets the surface at 203. A single unit
    // is enough to lose the platform and the floor touch.
    collide_SenseContacts(g, 300.0f, 201.0f, nullptr);
    EXPECT_EQ(g->platform, nullptr);
    EXPECT_EQ(g->contacts[CONTACT_FLOOR_TOUCH], 0);
}

// Jumping with down held means dropping through, action 8, but only if the cell under the feet is
// free. Otherwise it turns into an ordinary jump, action 4, and the platform is let go.
TEST_F(MotionTest, PlatformDropBecomesAJumpOverSomethingSolid)
{
    Entity *g = Walker(0, OBJ_GIRL, 300.0f, 200.0f);
    // The drop switches her to action 8, so that action needs a frame too. It gets the same body,
    // which keeps her feet at the same height.
    SetFrame(OBJ_GIRL, 8, WALKER);
    Entity plat = {};
    struct { const char *name; int cellBelow; int action; bool keepsPlatform; } cases[] = {
        { "nothing below", TILE_EMPTY, 8, true },
        { "a solid cell below", TILE_SOLID, 4, false },
        { "spikes below", TILE_SPIKES, 4, false },
    };
    // The hook is a lambda without captures and can only reach static storage. A static keeps its
    // value when the test runs again in the same process, hence the reset.
    static int sounds;
    sounds = 0;
    motionHooks.soundRequest = [](Entity *, int32_t s) {
        EXPECT_EQ(s, MOTION_SND_JUMP);
        sounds++;
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        Cell(9, 6, c.cellBelow);   // row (199 + 1) >> 5 = 6, column 300 >> 5 = 9
        g->jump = 1;
        g->jumpPhase = 0;
        g->lastMoveY = -1;
        g->platform = &plat;
        girl_StartJump(g);
        EXPECT_EQ(g->action, c.action);
        EXPECT_EQ(g->platform == &plat, c.keepsPlatform);
        EXPECT_EQ(g->jumpPhase, 1);
    }
    // One request per case: the drop and both jumps make the same sound.
    EXPECT_EQ(sounds, 3);
}

// ---- The walker -----------------------------------------------------------

TEST_F(MotionTest, StepUpClimbsThirtyUnitsButNotThirtyOne)
{
    // The walker walks at a block whose top is 30 or 31 units above its feet. At 30 it ends on
    // top, at y 320 - 30 = 290 with its feet on 289; at 31 it stays at ground height.
    Row(FLOOR_ROW, 0, MAP_W - 1, TILE_SOLID);
    struct { int height; float expectY; } cases[] = {
        { 30, GROUND - 30.0f },
        { 31, GROUND },
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.height);
        // The door is linked again in every case with a body of another height, so the grid starts
        // out empty each time.
        grid_Clear();
        // A block body whose top stands c.height above the ground.
        SetFrame(OBJ_BREAKABLE_DOOR, 1, Box(0, 63, -c.height, 31));
        Entity *door = &ents[1];
        door->type = OBJ_BREAKABLE_DOOR;
        door->action = 1;
        door->x = 320.0f;
        door->y = GROUND;
        grid_Relink(door);
        Entity *e = Walker(0, OBJ_SHAMBLER, 309.0f, GROUND);   // right edge 318
        memset(e->prevContacts, 0, sizeof e->prevContacts);
        // Marks the previous step as standing on the floor. Walker does not touch prevContacts, so
        // the array is cleared first to drop what an earlier case left in it.
        e->prevContacts[CONTACT_FLOOR_TOUCH] = 1;
        MoveRecord rec = Step(e, 313.0f, GROUND, 4.0f, 0.0f);   // right edge 322, in the block
        EXPECT_EQ(e->y, c.expectY);
        EXPECT_EQ(rec.vy, 0.0f);
        // Only the climb has a fixed x. For the higher block the test settles height and vertical
        // speed and leaves open where the walker is stopped.
        if (c.height == 30) {
            EXPECT_EQ(e->x, 313.0f);
            EXPECT_EQ(e->contacts[CONTACT_FLOOR_TOUCH], 1);
            EXPECT_EQ(e->contacts[CONTACT_FLOOR_OVERLAP], 0);
        }
    }
}

// Each kind has its own reach downward: 18 units for the shambler and 66 for the stabby. One unit
// more and the walker stays at the target height, in the air.
TEST_F(MotionTest, FloorIsFollowedDownOnlyWithinTheLimit)
{
    Row(FLOOR_ROW, 0, MAP_W - 1, TILE_SOLID);
    struct { const char *name; int type; int drop; bool follows; } cases[] = {
        { "shambler 18", OBJ_SHAMBLER, 18, true },
        { "shambler 19", OBJ_SHAMBLER, 19, false },
        { "stabby 66", OBJ_STABBY, 66, true },
        { "stabby 67", OBJ_STABBY, 67, false },
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        Entity *e = Walker(0, c.type, 300.0f, GROUND);
        memset(e->prevContacts, 0, sizeof e->prevContacts);
        e->prevContacts[CONTACT_FLOOR_TOUCH] = 1;
        // Instead of lowering the floor, the target is raised above it. For a drop of 18 the
        // target is y 302, and following the floor brings the walker back down to 320.
        float target = GROUND - (float)c.drop;   // the ground fell away by c.drop
        Step(e, 300.0f, target, 0.0f, 0.0f);
        EXPECT_EQ(e->y, c.follows ? GROUND : target);
        EXPECT_EQ(e->contacts[CONTACT_FLOOR_TOUCH], c.follows ? 1 : 0);
    }
}

// The walker only touches the wall, so its position stands and just the speed changes. On ice 6
// comes back as -4.5, three quarters of it reversed; on a solid floor it is lost.
TEST_F(MotionTest, WallBounceOnIceSendsTheWalkerBack)
{
    Column(12, 0, FLOOR_ROW - 1, TILE_SOLID);   // wall from x 384
    struct { const char *name; int floor; float vx; } cases[] = {
        { "ice", TILE_ICE, -4.5f },
        { "solid floor", TILE_SOLID, 0.0f },
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        Row(FLOOR_ROW, 0, MAP_W - 1, c.floor);
        Entity *e = Walker(0, OBJ_SHAMBLER, 370.0f, GROUND);
        memset(e->prevContacts, 0, sizeof e->prevContacts);
        e->prevContacts[CONTACT_FLOOR_TOUCH] = 1;
        MoveRecord rec = Step(e, 374.0f, GROUND, 6.0f, 0.0f);   // right edge 383: touching
        EXPECT_EQ(e->x, 374.0f);
        EXPECT_EQ(rec.vx, c.vx);
    }
}

// The right edge lands on 384, the wall's first unit. One unit back puts it on 383, where the wall
// is still touched but no longer overlapped, and the speed into it is gone.
TEST_F(MotionTest, PushOutOfAWallOnTheRight)
{
    Row(FLOOR_ROW, 0, MAP_W - 1, TILE_SOLID);
    Column(12, 0, FLOOR_ROW - 1, TILE_SOLID);   // wall from x 384
    Entity *e = Walker(0, OBJ_SHAMBLER, 370.0f, GROUND);
    e->prevContacts[CONTACT_FLOOR_TOUCH] = 1;
    MoveRecord rec = Step(e, 375.0f, GROUND, 5.0f, 0.0f);   // right edge 384: one unit in
    EXPECT_EQ(e->x, 374.0f);
    EXPECT_EQ(e->y, GROUND);
    EXPECT_EQ(e->contacts[CONTACT_RIGHT_TOUCH], 1);
    EXPECT_EQ(e->contacts[CONTACT_RIGHT_OVERLAP], 0);
    EXPECT_EQ(rec.vx, 0.0f);
}

// Pushing the body one unit left out of the right wall would put its left edge on 351, inside the
// left wall. With no place that fits, the step has to give up and take back everything it changed.
TEST_F(MotionTest, PushIntoTheOppositeWallRestoresThePose)
{
    // A shaft one unit narrower than the body: x 352..383 free, walls either side.
    for (int y = 0; y <= FLOOR_ROW; y++) {
        for (int x = 0; x < MAP_W; x++) Cell(x, y, TILE_SOLID);
    }
    for (int y = 2; y < FLOOR_ROW; y++) Cell(11, y, TILE_EMPTY);
    SetFrame(OBJ_SHAMBLER, 1, Box(0, 32, -60, -1));   // 33 wide
    // Action 3 has the same body as action 1, so the new pose is not what makes the body stick;
    // the shaft is too narrow for either.
    SetFrame(OBJ_SHAMBLER, 3, Box(0, 32, -60, -1));
    Entity *e = &ents[0];
    e->type = OBJ_SHAMBLER;
    e->action = 1;
    e->prevContacts[CONTACT_FLOOR_TOUCH] = 1;
    e->prevContacts[CONTACT_LEFT_TOUCH] = 1;
    // Taken before the pose changes and after prevContacts is filled. Action 1 and frame time 0 in
    // the checks below come from this copy.
    Entity saved = *e;
    e->action = 3;   // this step's pose
    e->frameTime = 0.5f;
    MoveRecord rec = { 1.0f, 0.0f };
    // Left edge 352 is free, right edge 384 one unit inside the right wall.
    move_StepWalker(e, &rec, &saved, 352.0f, GROUND, 350.0f, GROUND, 0.5f, 0.25f);
    EXPECT_EQ(e->action, 1);
    EXPECT_EQ(e->frameTime, 0.0f);
    EXPECT_EQ(e->x, 350.0f);
    EXPECT_EQ(e->y, GROUND);
    EXPECT_EQ(e->vx, 0.5f);
    EXPECT_EQ(e->vy, 0.25f);
    EXPECT_EQ(rec.vx, 0.0f);
    EXPECT_EQ(rec.vy, 0.0f);
    // The contacts go back as well: after a step that is undone they equal those of the step
    // before, not what was sensed inside the wall.
    for (int i = 0; i < CONTACT_COUNT; i++) EXPECT_EQ(e->contacts[i], e->prevContacts[i]) << i;
}

// Every cell outside the map is wall: a body touching or poking past any of
// its four edges senses exactly the contacts that wall gives, and no others.
TEST_F(MotionTest, SensingAtTheMapsEdgesMeetsTheWallAroundIt)
{
    // One bit per contact, so a case can name its whole expected set in one number.
    enum { LT = 1 << CONTACT_LEFT_TOUCH, LO = 1 << CONTACT_LEFT_OVERLAP, RT = 1 << CONTACT_RIGHT_TOUCH,
           RO = 1 << CONTACT_RIGHT_OVERLAP, CT = 1 << CONTACT_CEIL_TOUCH, CO = 1 << CONTACT_CEIL_OVERLAP,
           FT = 1 << CONTACT_FLOOR_TOUCH, FO = 1 << CONTACT_FLOOR_OVERLAP, WA = 1 << CONTACT_WALL_ABOVE,
           WG = 1 << CONTACT_WALL_GRAB };
    const float W = MAP_W * 32.0f, H = MAP_H * 32.0f;
    // The walker's box is x - 10 .. x + 9 by y - 60 .. y - 1.
    struct Case {
        const char *name;
        float x, y;
        int facing, flags;
    } cases[] = {
        { "inside", 640.0f, 400.0f, 0, 0 },
        { "on the left edge", 10.0f, 400.0f, 1, LT },
        { "on the left edge, facing it", 10.0f, 400.0f, 0, LT | WG },
        { "past the left edge", 5.0f, 400.0f, 1, LT | LO | CO | CT | WA | FO | FT },
        { "on the right edge", W - 10.0f, 400.0f, 0, RT },
        { "past the right edge", W - 5.0f, 400.0f, 0, RT | RO | CO | CT | WA | FO | FT },
        { "on the top edge", 640.0f, 60.0f, 0, CT | WA },
        { "past the top edge", 640.0f, 50.0f, 0, LT | LO | RT | RO | CO | CT | WA },
        { "on the bottom edge", 640.0f, H, 0, FT },
        { "past the bottom edge", 640.0f, H + 2.0f, 0, LT | LO | RT | RO | FO | FT },
    };
    for (const Case &c : cases) {
        Entity *e = Walker(0, OBJ_SHAMBLER, c.x, c.y);
        e->facing = c.facing;
        collide_SenseContacts(e, c.x, c.y, nullptr);
        int got = 0;
        // Gathers every contact, so one that is set without being expected fails the case just as
        // a missing one does.
        for (int i = 0; i < CONTACT_COUNT; i++) got |= e->contacts[i] ? 1 << i : 0;
        EXPECT_EQ(got, c.flags) << c.name;
    }
}

// Start and target are both inside solid cells, so no push can find room. The step must still
// finish, put the walker back at its start and take its speed.
TEST_F(MotionTest, BuriedWalkerFallsBackToItsStart)
{
    for (int i = 0; i < MAP_W * MAP_H; i++) mapLogic[i] = TILE_SOLID;
    Entity *e = Walker(0, OBJ_SHAMBLER, 300.0f, 300.0f);
    MoveRecord rec = Step(e, 600.0f, 500.0f, 3.0f, 3.0f);
    EXPECT_EQ(e->x, 300.0f);
    EXPECT_EQ(e->y, 300.0f);
    EXPECT_EQ(rec.vx, 0.0f);
    EXPECT_EQ(rec.vy, 0.0f);
    // Far outside the map everything is wall too, and the walk still ends.
    map_Free();
    rec = Step(e, -5000.0f, -5000.0f, 3.0f, 3.0f);
    EXPECT_EQ(e->x, 300.0f);
}

// Runs the step over and over as in play, with a steady push to the left against the wall. The
// fall has to go on beside the wall and end exactly on the floor, without the side contact being
// taken for ground.
TEST_F(MotionTest, FallingWalkerLandsAndStops)
{
    Row(FLOOR_ROW, 0, MAP_W - 1, TILE_SOLID);
    Column(8, 0, FLOOR_ROW - 1, TILE_SOLID);               // a wall on the left, x 256..287
    Entity *e = Walker(0, OBJ_SHAMBLER, 298.0f, 100.0f);   // left edge 288: touching it
    MoveRecord v = { -2.0f, 0.0f };
    int steps = 0;
    // The limit turns a walker that never lands into a failed check instead of an endless loop.
    for (; steps < 60; steps++) {
        // The order matters: the contacts of the last step become the previous ones before the new
        // step overwrites them, and the saved pose is copied after that so that it carries them
        // too.
        memcpy(e->prevContacts, e->contacts, sizeof e->contacts);
        move_JumpArc(e, &v);   // no jump: gravity
        Entity saved = *e;
        // The step gets a copy of the speeds to change, while v still gives the target position.
        // Afterwards v takes over the result, so the next round's gravity builds on what the step
        // left.
        MoveRecord rec = v;
        move_StepWalker(e, &rec, &saved, e->x + v.vx, e->y + v.vy, e->x, e->y, e->vx, e->vy);
        v = rec;
        if (e->contacts[CONTACT_FLOOR_TOUCH]) break;
    }
    EXPECT_LT(steps, 60);
    EXPECT_EQ(e->y, GROUND);
    EXPECT_EQ(e->x, 298.0f);
    EXPECT_EQ(v.vy, 0.0f);
    EXPECT_EQ(v.vx, 0.0f);   // it pushed into the wall on the left
    EXPECT_EQ(e->contacts[CONTACT_LEFT_TOUCH], 1);
    EXPECT_EQ(e->contacts[CONTACT_LEFT_OVERLAP], 0);
    EXPECT_EQ(e->contacts[CONTACT_FLOOR_OVERLAP], 0);
}

// ---- Speed helpers ------------------------------------------------------------

TEST_F(MotionTest, IceSpeedAboveTheCapDropsGradually)
{
    // On ice, speed above maxSpeed is worn down by iceAccel instead of being cut. Here 7 gains 0.5
    // and loses 0.5 again, while 11.8 rises to 12.3 and is cut to 12, twice the maxSpeed of 6.
    Entity &e = ents[0];
    e.type = OBJ_SHAMBLER;
    e.maxSpeed = 6.0f;
    e.accel = 1.0f;
    e.iceAccel = 0.5f;
    e.onIce = 1;
    struct { float v; int move; float expect; } cases[] = {
        { 5.0f, 1, 5.5f },     // below maxSpeed: plain ice acceleration
        { 7.0f, 1, 7.0f },     // above maxSpeed: +0.5 then -0.5
        { 11.8f, 1, 12.0f },   // over the cap: cut to 12
        { -7.0f, 0, -6.5f },   // no intent, above maxSpeed the other way
    };
    for (auto &c : cases) {
        // The speed is changed through the pointer, so it works on a copy and the message can
        // still show the starting value.
        float v = c.v;
        e.lastMoveX = c.move;
        move_Accelerate(&v, &e);
        EXPECT_FLOAT_EQ(v, c.expect) << c.v;
    }
    // Off the ice the same 11.8 is cut to maxSpeed in a single call.
    e.onIce = 0;
    float v = 11.8f;
    e.lastMoveX = 1;
    move_Accelerate(&v, &e);
    EXPECT_EQ(v, 6.0f);
}

// ---- Bodies -------------------------------------------------------------------

TEST_F(MotionTest, LiveAttackBoxStopsOnlyUntilTheVictimIsHit)
{
    // The bodies are apart, 290..309 against 335..345, so only the attack box at 290..340 can stop
    // the walker. The answer then rests on whether the hook calls the swing fresh.
    Entity *e = Walker(0, OBJ_SHAMBLER, 300.0f, 300.0f);
    e->vx = 0.0f;
    Entity *a = &ents[1];
    a->type = OBJ_STABBY;
    a->action = 38;
    a->x = 340.0f;
    a->y = 300.0f;
    SetFrame(OBJ_STABBY, 38, Box(-5, 5, -60, -1), Box(-50, 0, -40, -20));
    // Ends the chain after this one entity, so the result can come from no other.
    a->chainNext = nullptr;
    static int fresh;
    motionHooks.swingIsFresh = [](const Entity *, const Entity *) { return (int32_t)fresh; };
    fresh = 1;
    EXPECT_EQ(actor_CollideBodies(e, a), 1);
    fresh = 0;
    EXPECT_EQ(actor_CollideBodies(e, a), 0);
    // A kick marks but does not stop; the bodies are apart.
    a->type = OBJ_GIRL;
    a->action = 31;
    SetFrame(OBJ_GIRL, 31, Box(-5, 5, -60, -1), Box(-50, 0, -40, -20));
    fresh = 1;
    EXPECT_EQ(actor_CollideBodies(e, a), 0);
}

// The bodies overlap from the start, 290..309 and 305..324, and the direction of movement decides.
// A plain stop leaves the walker's own speed to the caller; on ice 4 passes on as 3, three
// quarters, and the walker is left with 0.
TEST_F(MotionTest, BodyStopsAWalkerMovingTowardIt)
{
    Entity *e = Walker(0, OBJ_SHAMBLER, 300.0f, 300.0f);
    Entity *b = Walker(1, OBJ_SHAMBLER, 315.0f, 300.0f);
    b->chainNext = nullptr;
    struct { const char *name; float vx; int ice; int stopped; float eVx, bVx; } cases[] = {
        { "toward it", 4.0f, 0, 1, 4.0f, 0.0f },
        { "away from it", -4.0f, 0, 0, -4.0f, 0.0f },
        { "toward it on ice", 4.0f, 1, 1, 0.0f, 3.0f },
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both speeds are set again in each case because the ice case changes both of them.
        e->vx = c.vx;
        b->vx = 0.0f;
        b->onIce = c.ice;
        EXPECT_EQ(actor_CollideBodies(e, b), c.stopped);
        EXPECT_EQ(e->vx, c.eVx);
        EXPECT_EQ(b->vx, c.bVx);
    }
}

// A flying dead body hits the first enemy that is still up, sends it flying and bursts itself. The
// enemy already down overlaps it as well and is met first, so it has to be passed over rather than
// end the search.
TEST_F(MotionTest, DeadBodyBowlsOverAnEnemyAndBursts)
{
    Entity g = {};
    g.combo = 3;
    girl = &g;
    static struct { int gibs, scores; } calls;
    // The counters are static for the hooks, which capture nothing, and are zeroed here in case
    // the test runs more than once.
    calls = {};
    motionHooks.gibBurst = [](Entity *, float, float) { calls.gibs++; };
    motionHooks.scoreRegisterHit = [](Entity *, int32_t t, int32_t d, int32_t k, int32_t b) {
        EXPECT_EQ(t + d + k + b, 4);
        calls.scores++;
    };
    motionHooks.girlPower = []() { return (int32_t)2400; };
    // Actions 42 and 46 are used during the call, by the flying body and after its burst, and both
    // get a body the size of the walker's.
    SetFrame(OBJ_SHAMBLER, 42, WALKER);
    SetFrame(OBJ_SHAMBLER, 46, WALKER);
    Entity *e = Walker(0, OBJ_SHAMBLER, 300.0f, 300.0f);
    e->action = 42;
    e->health = -10;
    entity_PushList(e);
    grid_Relink(e);
    Entity *v = Walker(1, OBJ_SHAMBLER, 310.0f, 300.0f);
    v->param = 1;
    entity_PushList(v);
    grid_Relink(v);
    Entity *down = Walker(2, OBJ_SHAMBLER, 305.0f, 300.0f);   // already knocked down
    down->action = 41;
    entity_PushList(down);
    grid_Relink(down);   // the head of the cell: scanned first
    MoveRecord rec = { 10.0f, 4.0f };
    EXPECT_EQ(actor_BowlOver(e, &rec), 1);
    EXPECT_EQ(down->action, 41);
    EXPECT_EQ(down->vx, 0.0f);
    EXPECT_EQ(v->action, 42);
    EXPECT_EQ(v->param, 0);
    EXPECT_EQ(v->active, 1);
    EXPECT_EQ(v->counter, 240);
    // The victim takes 0.93 of the body's speed with the vertical part turned upward: 10 becomes
    // 9.3 and 4 becomes -3.72. The counter of 240 is a tenth of the 2400 given by the power hook.
    EXPECT_FLOAT_EQ(v->vx, 9.3f);
    EXPECT_FLOAT_EQ(v->vy, -3.72f);
    EXPECT_EQ(e->action, 46);
    EXPECT_EQ(e->health, 0);
    EXPECT_EQ(e->pendingPoints, 2);
    // The burst body takes over the heroine's combo, which is 3 here.
    EXPECT_EQ(e->combo, 3);
    EXPECT_EQ(calls.gibs, 1);
    EXPECT_EQ(calls.scores, 1);
    EXPECT_EQ(v->next, nullptr);   // the burst body left its list and cell
    EXPECT_NE(entityGrid[0], e);
    EXPECT_EQ(v->gridNext, nullptr);
}

// ---- Waking -------------------------------------------------------------------

TEST_F(MotionTest, WalkersWakeNearTheHeroineAndUpdateInsideTheZone)
{
    // Waking and updating have separate limits. The result says whether the entity is updated,
    // active whether it has woken; 900 to the side is inside the first limit and outside the
    // second.
    Entity g = {};
    g.x = 1000.0f;
    g.y = 1000.0f;
    girl = &g;
    // The zone is not the same above and below: 2300 above is still inside while 640 below is
    // already out. Negative dy is above her.
    struct { const char *name; float dx, dy; int result, active; } cases[] = {
        { "near", 800.0f, 400.0f, 1, 1 },
        { "too far sideways to wake, inside the zone", 900.0f, 0.0f, 1, 0 },
        { "far above, inside the zone", 0.0f, -2300.0f, 1, 0 },
        { "too far above", 0.0f, -2400.0f, 0, 0 },
        { "too far below", 0.0f, 640.0f, 0, 0 },
        { "out sideways", 1280.0f, 0.0f, 0, 0 },
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new entity for each case, since one that had woken before would stay active and spoil
        // the next check.
        Entity e = {};
        e.x = g.x + c.dx;
        e.y = g.y + c.dy;
        e.moveX = 1;
        e.counter = 5;
        EXPECT_EQ(actor_CheckActive(&e), c.result);
        EXPECT_EQ(e.active, c.active);
        // An entity that stays asleep also loses its intent to move, even when it lies inside the
        // zone and is updated.
        EXPECT_EQ(e.moveX, c.active ? 1 : 0);
    }
    Entity linked = {};
    linked.param = 2;   // woken only by a link
    linked.x = g.x;
    linked.y = g.y;
    // It stands right where the heroine is, so distance can't be the reason for the 0; param alone
    // holds it back.
    EXPECT_EQ(actor_CheckActive(&linked), 0);
}

} // namespace

// ---- Boxes kept within a pass ---------------------------------------------------

// Frames whose boxes differ by action, frame and facing, for the kept-pose
// and reach tests: two actions of three frames each.
void KindFrames(FrameOverrides &frames, int type)
{
    // The boxes grow with action and frame, so a box taken from the wrong pose shows up as a wrong
    // number. The last pose, action 2 and frame 2, has the widest: body half-reach 8 + 12 + 40 =
    // 60, attack edge 40 + 60 + 2 = 102.
    for (int action = 1; action <= 2; action++) {
        SpriteFrame proto = {};
        proto.duration = 1;
        SpriteFrame *f = frames.Set(type, action, 3, proto);
        for (int k = 0; k < 3; k++) {
            int w = 8 + 6 * k + 20 * action;
            f[k].bodyBox = Box(-w, w / 2, -60 - 10 * k, -1);
            // Mirroring swaps the edges and their signs: a body from -w to w / 2 becomes -w / 2 to
            // w. The box is lopsided so that a wrong facing can't go unnoticed.
            f[k].bodyBox.x1Mirrored = -w / 2;
            f[k].bodyBox.x2Mirrored = w;
            // The middle frame has no attack box, which lets the tests see one vanish and come
            // back.
            if (k != 1) {
                f[k].attackBox = Box(10, 40 + 30 * action + k, -50, -20 + k);
                f[k].attackBox.x1Mirrored = -40 - 30 * action - k;
                f[k].attackBox.x2Mirrored = -10;
            }
        }
    }
}

bool SameBox(const BodyBox &a, const BodyBox &b)
{
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

// Within a pass a pose's boxes are kept, and every change of what they
// depend on gives the boxes worked out afresh.
TEST_F(MotionTest, KeptPoseBoxesFollowEveryChangeWithinAPass)
{
    KindFrames(frames, OBJ_SHAMBLER);
    KindFrames(frames, OBJ_BOMBER);
    Entity *savedArray = entityArray;
    int32_t savedCount = entityCount;
    // The fixture does not handle these two globals, so the test points them at its own entities
    // and puts them back at the end.
    entityArray = ents;
    entityCount = 8;
    Entity *e = &ents[2];
    e->type = OBJ_SHAMBLER;
    e->action = 1;
    e->x = 300.5f;
    e->y = 300.0f;
    // The changes pile up, each applied on top of those before it. Boxes use the whole part of the
    // position: 300.5 and 300.75 both give 300, and the next half unit reaches 301.25 and moves
    // the box.
    struct Change { const char *name; void (*apply)(Entity *); } changes[] = {
        { "nothing", [](Entity *) {} },
        { "x within the unit", [](Entity *o) { o->x += 0.25f; } },
        { "x past the unit", [](Entity *o) { o->x += 0.5f; } },
        { "y", [](Entity *o) { o->y -= 7.0f; } },
        { "facing", [](Entity *o) { o->facing = 1 - o->facing; } },
        { "frame without attack box", [](Entity *o) { o->frame = 1; } },
        { "frame", [](Entity *o) { o->frame = 2; } },
        { "action", [](Entity *o) { o->action = 2; } },
        { "kind", [](Entity *o) { o->type = OBJ_BOMBER; } },
        { "frame past the last", [](Entity *o) { o->frame = 3; } },
    };
    collide_BeginPass();
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(e);
        // Asked twice without a change in between, so both the first answer after a change and the
        // one given again are compared with the fresh boxes.
        for (int twice = 0; twice < 2; twice++) {
            const PoseBoxes *p = collide_PoseOf(e);
            BodyBox body = {}, attack = {};
            bool hasBody = collide_BodyBoxAt(e, e->x, e->y, &body);
            const SpriteFrame *f = frames_Get(e->type, e->action, e->frame);
            bool hasAttack = f && f->attackBox.present;
            // The attack box is worked out here from the frame table itself, choosing the mirrored
            // edges by facing, so the kept box is not checked against its own code.
            if (hasAttack) {
                int32_t bx = (int32_t)e->x, by = (int32_t)e->y;
                attack = { bx + (e->facing ? f->attackBox.x1Mirrored : f->attackBox.x1),
                           bx + (e->facing ? f->attackBox.x2Mirrored : f->attackBox.x2), by + f->attackBox.y1,
                           by + f->attackBox.y2 };
            }
            ASSERT_EQ(p->hasBody, hasBody);
            ASSERT_EQ(p->hasAttack, hasAttack);
            if (hasBody) { EXPECT_TRUE(SameBox(p->body, body)); }
            if (hasAttack) { EXPECT_TRUE(SameBox(p->attack, attack)); }
        }
    }
    // A frame table changed between passes is read again by the next one.
    e->frame = 0;
    // The new table is set between two passes. The empty frame has no body, so a box kept from the
    // pass before would show up as hasBody still being true.
    collide_EndPass();
    frames.Set(OBJ_BOMBER, 2, 1, SpriteFrame{});
    collide_BeginPass();
    EXPECT_FALSE(collide_PoseOf(e)->hasBody);
    collide_EndPass();
    entityArray = savedArray;
    entityCount = savedCount;
}

// The reach box holds every edge of every body and attack box of the kind,
// either facing; outside a pass there is none, and a kind without boxes says so.
TEST_F(MotionTest, ReachBoxHoldsEveryBoxOfTheKind)
{
    Entity *e = Walker(3, OBJ_STABBY, 1000.75f, 700.0f);
    // After Walker, because Walker puts its own plain frame on action 1 and would leave that
    // action without the other frames.
    KindFrames(frames, OBJ_STABBY);
    BodyBox reach;
    // Starts as true so that the false expected below shows the call has written it: having no
    // pass is a different answer from having no boxes.
    bool empty = true;
    EXPECT_FALSE(collide_ReachOf(e, &reach, &empty)) << "outside a pass";
    EXPECT_FALSE(empty);
    collide_BeginPass();
    // Asked once, before the loops change the pose. The same box has to hold every action, frame
    // and facing that follows.
    ASSERT_TRUE(collide_ReachOf(e, &reach, &empty));
    for (int action = 1; action <= 2; action++)
        for (int frame = 0; frame < 3; frame++)
            for (int facing = 0; facing < 2; facing++) {
                e->action = action;
                e->frame = frame;
                e->facing = facing;
                const PoseBoxes *p = collide_PoseOf(e);
                ASSERT_TRUE(p->hasBody);
                // A frame without an attack box checks its body twice, which does no harm and
                // keeps the loop plain.
                for (const BodyBox *b : { &p->body, p->hasAttack ? &p->attack : &p->body }) {
                    EXPECT_GE(b->left, reach.left);
                    EXPECT_LE(b->right, reach.right);
                    // Both edges are tested against both bounds, so each lies inside the reach
                    // whichever of the two is the greater.
                    EXPECT_GE(b->right, reach.left);
                    EXPECT_LE(b->left, reach.right);
                    EXPECT_GE(b->top, reach.top);
                    EXPECT_LE(b->bottom, reach.bottom);
                }
            }
    // The widest box reaches the bound: it is not wider than it must be.
    EXPECT_EQ(reach.left, 1000 - 102);
    EXPECT_EQ(reach.right, 1000 + 102);
    EXPECT_EQ(reach.top, 700 - 80);
    EXPECT_EQ(reach.bottom, 700 - 1);
    Entity *d = Walker(4, OBJ_DOOR_V, 50.0f, 50.0f);
    // Every action is emptied, including action 1, which Walker has just given a body. The pass is
    // then ended and a new one begun so that the changed table is read.
    for (int a = 0; a < AN_ACTION_MAX; a++) frames.Set(OBJ_DOOR_V, a, 2, SpriteFrame{});
    collide_EndPass();
    collide_BeginPass();
    EXPECT_FALSE(collide_ReachOf(d, &reach, &empty));
    EXPECT_TRUE(empty) << "a kind without boxes";
    collide_EndPass();
}

// A crowd tested through reach boxes stops the walker on the same member as
// the chain does, with the same speeds, for walkers all around and inside it;
// so does the part of it in reach of a window around the walker's box.
TEST_F(MotionTest, CrowdThroughReachBoxesStopsOnTheSameMemberAsTheChain)
{
    static Entity crowd[24];
    static int fresh;
    // Freshness depends on the member's id and the round, so about two swings in three count and
    // each round picks others. It gives the same answer for the same pair, which the comparison of
    // two runs needs.
    motionHooks.swingIsFresh = [](const Entity *a, const Entity *) { return (int32_t)((a->id + fresh) % 3 != 0); };
    Entity *e = Walker(0, OBJ_SHAMBLER, 0.0f, 300.0f);
    KindFrames(frames, OBJ_SHAMBLER);
    int checked = 0, stopped = 0;
    for (int round = 0; round < 3; round++) {
        fresh = round;
        for (int i = 0; i < 24; i++) {
            Entity &o = crowd[i];
            o = Entity{};
            o.id = 8 + i;
            // Members 4, 9, 14 and 19 are of another kind, so one crowd mixes kinds with different
            // reach.
            o.type = i % 5 == 4 ? OBJ_FLOOR_SWITCH : OBJ_SHAMBLER;
            o.health = 100;
            o.action = 1 + (i + round) % 2;
            o.frame = (i * 7 + round) % 3;
            o.facing = (i / 2 + round) % 2;
            // The members stand 37.5 apart, closer than their boxes are wide, and on five heights
            // from 220 to 380. Several can be in reach at once, and the order in which they are
            // tested matters.
            o.x = 120.0f + 37.5f * (float)i - 9.0f * (float)round;
            o.y = 300.0f + (float)((i * 13) % 5 - 2) * 40.0f;
            o.onIce = i % 4 == 1;
            // The chain runs in array order, the same order in which the probes are filled. Both
            // routes stop at the first member that stops the walker, so the orders have to agree.
            o.chainNext = i + 1 < 24 ? &crowd[i + 1] : nullptr;
        }
        // Heights where its body's top or bottom lies on a member's bound.
        for (float y : { 300.0f, 319.0f, 261.0f })
        for (float x = 40.0f; x < 1100.0f; x += 1.0f) {
            for (float vx : { 3.0f, -3.0f }) {
                for (int facing = 0; facing < 2; facing++) {
                    // A collision can change the speed of a member on ice, so the crowd is saved
                    // first and put back before each further run. All runs start from the same
                    // state.
                    Entity saved[24];
                    memcpy(saved, crowd, sizeof saved);
                    e->x = x;
                    e->y = y;
                    e->vx = vx;
                    e->facing = facing;
                    e->onIce = 0;
                    int32_t byChain = actor_CollideBodies(e, &crowd[0]);
                    float eVx = e->vx;
                    Entity after[24];
                    memcpy(after, crowd, sizeof after);
                    memcpy(crowd, saved, sizeof saved);
                    // The walker's speed is put back too, as the run through the chain may have
                    // changed it.
                    e->vx = vx;

                    collide_BeginPass();
                    BodyProbe probes[24];
                    for (int i = 0; i < 24; i++) {
                        probes[i] = BodyProbe{};
                        probes[i].o = &crowd[i];
                        probes[i].kind = crowd[i].type;
                        // The base is the position cut to whole units, the same rounding the boxes
                        // use.
                        probes[i].baseX = (int32_t)crowd[i].x;
                        probes[i].baseY = (int32_t)crowd[i].y;
                        // Every other round through the one-by-one reach, which must agree.
                        if (round == 1) {
                            bool empty;
                            probes[i].hasReach = collide_ReachOf(&crowd[i], &probes[i].reach, &empty);
                        }
                    }
                    if (round != 1) collide_ReachProbes(probes, 24);
                    // No window means the probes stand for the whole crowd. The head of the chain
                    // is passed along as well.
                    int32_t byProbes = actor_CollideProbes(e, probes, 24, nullptr, &crowd[0]);
                    collide_EndPass();
                    ASSERT_EQ(byProbes, byChain) << "walker at " << x << "," << y << " vx " << vx << " facing " << facing;
                    ASSERT_EQ(e->vx, eVx);
                    for (int i = 0; i < 24; i++) ASSERT_EQ(crowd[i].vx, after[i].vx) << "member " << i;

                    // Kept to the members in reach of a window around the
                    // walker's box (or one that misses it by a unit on any
                    // side, which must send the test to the chain).
                    memcpy(crowd, saved, sizeof saved);
                    e->vx = vx;
                    collide_BeginPass();
                    BodyBox window;
                    ASSERT_TRUE(collide_BodyBoxHere(e, &window));
                    // Side 0 leaves the window at least as large as the box; sides 1 to 4 pull one
                    // edge in by a unit. For x 41 side is 1 and grow is 2: the left edge moves in
                    // by one and the other three move out by two.
                    int side = (int)x % 5;
                    int32_t grow = (int32_t)x % 3;
                    window.left -= side == 1 ? -1 : grow;
                    window.right += side == 2 ? -1 : grow;
                    window.top -= side == 3 ? -1 : grow;
                    window.bottom += side == 4 ? -1 : grow;
                    int32_t kept = 0;
                    for (int i = 0; i < 24; i++) {
                        // Starts without a reach, unlike the probes above, and is copied into the
                        // list only after the call, together with anything the call has filled in.
                        BodyProbe p = BodyProbe{};
                        p.o = &crowd[i];
                        p.kind = crowd[i].type;
                        p.baseX = (int32_t)crowd[i].x;
                        p.baseY = (int32_t)crowd[i].y;
                        // Writes over the probes of the run before. Those kept stay in chain
                        // order, so the first one that stops the walker is still the first.
                        if (collide_ProbeInReach(&p, window)) probes[kept++] = p;
                    }
                    // The window goes along with the shortened list because members outside it are
                    // missing from the probes. The full chain is there for a window that does not
                    // cover the walker's box.
                    byProbes = actor_CollideProbes(e, probes, kept, &window, &crowd[0]);
                    collide_EndPass();
                    ASSERT_EQ(byProbes, byChain) << "walker at " << x << "," << y << " vx " << vx << " facing " << facing;
                    ASSERT_EQ(e->vx, eVx);
                    for (int i = 0; i < 24; i++) ASSERT_EQ(crowd[i].vx, after[i].vx) << "member " << i;
                    checked++;
                    // The result is 0 or 1, so the sum counts the runs in which the walker was
                    // stopped.
                    stopped += byChain;
                }
            }
        }
    }
    EXPECT_GT(stopped, checked / 10) << "the walker meets the crowd often enough for the test to mean something";
    // Some positions must also leave the walker free, or the comparison would hold for code that
    // stops it everywhere.
    EXPECT_LT(stopped, checked);
}
