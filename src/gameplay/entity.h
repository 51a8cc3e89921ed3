// entity.h — the one record of every object in a level, the list of each
// kind and the spatial grid through which every neighbourhood query runs.
#pragma once
#include <cstdint>

enum ObjectType {
    OBJ_GIRL = 0,
    OBJ_SHAMBLER = 1,
    OBJ_UPSTRIKER = 2,
    OBJ_INERT = 3,
    OBJ_SAW = 4,
    OBJ_SPIKES = 5,
    OBJ_PLATFORM = 6,
    OBJ_PAGE = 7,
    OBJ_SAVESPOT = 8,
    OBJ_DECOR = 9,
    OBJ_GOAL = 10,
    OBJ_DASHER = 11,
    OBJ_BREAKABLE_DOOR = 12,
    OBJ_FLOOR_SWITCH = 13,
    OBJ_WALL_SWITCH = 14,
    OBJ_DOOR_V = 15,
    OBJ_DOOR_H = 16,
    OBJ_DOOR_H_BACK = 17,
    OBJ_BUBBLE = 18,
    OBJ_BOMBER = 19,
    OBJ_STABBY = 20,
    OBJ_GHOST = 21,
    OBJ_TIMER = 22,
    OBJ_SENSOR = 23,
    OBJ_PARALLAX_POINT = 24,
    OBJ_RELAY = 25,
    OBJ_GIB = 26,
    OBJ_TYPE_COUNT = 27,
};

enum {
    GRID_CELLS = 256,          // cells per axis
    GRID_CELL_SHIFT = 9,       // a cell is 512 world units
    MAX_LEVEL_ENTITIES = 2048, // attack tables are sized for this many ids
};

// Indexes of Entity.contacts, in the order contact sensing fills them.
enum {
    CONTACT_WALL_ABOVE = 0,    // a wall cell 33 units above the head
    CONTACT_CEIL_TOUCH = 1,
    CONTACT_CEIL_OVERLAP = 2,
    CONTACT_LEFT_TOUCH = 3,
    CONTACT_LEFT_OVERLAP = 4,
    CONTACT_RIGHT_TOUCH = 5,
    CONTACT_RIGHT_OVERLAP = 6,
    CONTACT_FLOOR_TOUCH = 7,
    CONTACT_FLOOR_OVERLAP = 8,
    CONTACT_WALL_GRAB = 9,
    CONTACT_COUNT = 10,
};

struct Entity {
    int32_t active;            // awake; enemies' think steps do nothing while 0
    int32_t id;                // index in entityArray; indexes attackSerial and hitLog
    int32_t type;              // ObjectType
    // Derived, never state of its own: the next entity of its cell's body
    // list (see GRID_PASSIVE_KINDS), kept by grid_Relink and grid_Unlink
    // beside the cell list; placed beside the kind and the position, which
    // the walks of that list read with it. Replays and checkpoints leave it
    // out, as they do the other derived links at the end of the record.
    Entity *bodyNext;
    Entity *refBody;           // heroine: platform dropped through; impaled bodies: the spikes holding them
    float   x, y;              // position (frame boxes are relative to the truncated position)
    float   prevX, prevY;      // position at the start of the update
    Entity *next, *prev;       // type list links
    Entity *gridNext, *gridPrev; // grid cell list links
    int32_t cellX, cellY;      // cell last linked into
    float   vx, vy;
    float   prevVx, prevVy;
    float   angle;             // radians
    float   spin;              // gibs: angular velocity; heroine: vertical speed of her platform
    Entity *chainNext;         // temporary singly linked chain, rebuilt by whoever needs one
    int32_t *pathX, *pathY;    // the object record's lists (waypoints, target ids, home)
    int32_t pathIndex;
    int32_t pathCount;
    Entity *platform;          // moving platform stood on
    int32_t param;             // object-file parameter (meaning per kind)
    float   maxSpeed;
    float   accel;
    float   decel;
    float   iceAccel;
    float   slideDecel;
    float   maxRise;
    float   knockSpeed;
    float   jumpImpulse;
    float   maxFall;
    float   riseGravity;       // gravity while rising (falling always uses 0.75)
    float   airDrag;           // the dasher's per-step speed factor
    int32_t hitDir;            // +1/-1 of the last incoming hit
    int32_t kickDir;           // +-2 down kick, +-3 side kick (sign: the kicker's facing)
    int32_t pendingHits;       // hits not yet taken in by the victim's update
    int32_t chargeFrames;      // heroine: frames in the charged down attack
    int32_t stateTimer;        // per-kind timer
    int32_t stun;              // hit-stun frames
    float   hitOffsetX, hitOffsetY; // where the last hit landed, relative to the victim
    float   hitSprayX, hitSprayY;   // velocity for the blood of the last hit
    int32_t aiTimer;           // per-kind AI counter
    int32_t dashTimer;         // heroine: 68 at a dash start, counts down
    Entity *impalingSaw;       // the saw that impaled this shambler
    int32_t canDoubleJump;
    int32_t jumpHold;          // steps a held jump keeps its impulse
    int32_t health;            // 0 or less is dead; pickups 0 = taken; gibs: age, 0 = free
    int32_t moveX;             // horizontal intent -1, 0, +1
    int32_t moveY;             // vertical intent (up = +1); devices: their state
    int32_t attack;            // attack intent
    int32_t jump;              // jump intent
    int32_t attackArmed;       // heroine: a buffered attack press
    int32_t jumpPuff;          // heroine: a jump began this step
    int32_t lastMoveX;         // horizontal intent latched for this step
    int32_t lastMoveY;         // vertical intent latched for this step (below 0 = down)
    int32_t attackPhase;       // per-kind attack progress
    int32_t jumpPhase;         // 0 on the ground; counts held-jump steps
    int32_t prevMoveX;
    int32_t stateSeen;         // actors: previous lastMoveY; devices: state at the last propagation
    int32_t prevAttackPhase;
    int32_t prevJumpPhase;
    int32_t counter;           // per-kind counter
    int32_t cooldown;          // per-kind cool-down
    int32_t latchFlag;         // per-kind one-shot flag
    int32_t action;            // animation index 0..72 and state of the kind's machine
    int32_t facing;            // 0 left, 1 right
    int32_t frame;             // frame index within the action
    int32_t frameTicks;        // whole ticks spent in the frame
    float   frameTime;         // tick accumulator
    int32_t contacts[CONTACT_COUNT];
    int32_t embedded[4];       // body corners inside solids: TL, TR, BL, BR
    int32_t footLeft, footRight;
    int32_t onIce;
    int32_t spikeContacts[4];  // spikes left, right, above, below
    int32_t prevContacts[CONTACT_COUNT];
    float   spikeVx, spikeVy;  // velocity when a spike contact was sensed
    int32_t hitTally;          // per-kind tally
    int32_t swingHits;         // heroine: enemies finished by the current attack
    int32_t pendingPoints;     // points waiting to become a score popup
    float   comboFade;
    int32_t combo;
    float   comboPulse;
    float   savedRingTimer;
    int32_t comboTimer;
    int32_t stateFlag;
    int32_t kickedByGirl;
    // Derived like bodyNext: its back link, and the fixture list's links
    // (GRID_FIXTURE_KINDS).
    Entity *bodyPrev;
    Entity *fixtureNext, *fixturePrev;
};

// Level state: built by the level start, rebuilt by a checkpoint restore.
extern Entity *entityArray;                       // entityCount records, index = id
extern int32_t entityCount;
extern Entity *entityLists[OBJ_TYPE_COUNT];       // head of each kind's list
extern Entity *entityGrid[GRID_CELLS * GRID_CELLS]; // head of each cell (cellY * 256 + cellX)
// The same cells holding only the entities of body kinds, in their cell
// list's order: the neighbourhood walks of the movement, the contact model
// and the enemies, which never take a passive kind, pass the rest unseen.
extern Entity *entityBodyGrid[GRID_CELLS * GRID_CELLS];
// And holding only the doors and platforms, for the contact model's walks.
extern Entity *entityFixtureGrid[GRID_CELLS * GRID_CELLS];
extern Entity *girl;                              // the heroine
extern Entity  entityPrev;                        // scratch copy of the entity being updated
extern Entity  girlAtLoad;                        // the heroine as built, action 39
extern Entity  checkpointMarker;                  // the save-spot marker, in no list or cell

// The cell helpers and the two conversions below are inline: the
// neighbourhood walks call them for every body they meet.
// Arithmetic shift of the truncated coordinate: -1..-511 give -1 and so lie
// outside the grid; values far outside int range are clamped so the
// conversion stays defined.
inline int grid_CellOf(float v)
{
    if (!(v > -1.0e9f)) return -1;
    if (v > 1.0e9f) return GRID_CELLS;
    return (int)v >> GRID_CELL_SHIFT;
}
// Both 0..255.
inline bool grid_CellInside(int cx, int cy) { return cx >= 0 && cx < GRID_CELLS && cy >= 0 && cy < GRID_CELLS; }
// The head of a cell, or null outside the grid.
inline Entity **grid_Cell(int cx, int cy)
{
    if (!grid_CellInside(cx, cy)) return nullptr;
    return &entityGrid[cy * GRID_CELLS + cx];
}
// Kinds that no body, door, platform or hazard walk takes: pickups, scenery,
// signal devices without a body, markers and gibs (which live in no cell).
constexpr uint32_t GRID_PASSIVE_KINDS =
    (1u << OBJ_PAGE) | (1u << OBJ_SAVESPOT) | (1u << OBJ_DECOR) | (1u << OBJ_GOAL) | (1u << OBJ_BUBBLE) |
    (1u << OBJ_TIMER) | (1u << OBJ_SENSOR) | (1u << OBJ_PARALLAX_POINT) | (1u << OBJ_RELAY) | (1u << OBJ_GIB);
// Every kind but the passive ones (a mask over the kind bits 0..26).
constexpr uint32_t GRID_BODY_KINDS = ((1u << OBJ_TYPE_COUNT) - 1u) & ~GRID_PASSIVE_KINDS;
inline bool grid_IsBodyKind(int32_t type)
{
    return type >= 0 && type < OBJ_TYPE_COUNT && ((GRID_BODY_KINDS >> (uint32_t)type) & 1u);
}
// The head of a cell's body list, or null outside the grid.
inline Entity **grid_BodyCell(int cx, int cy)
{
    if (!grid_CellInside(cx, cy)) return nullptr;
    return &entityBodyGrid[cy * GRID_CELLS + cx];
}
// Doors and platforms: what the contact model senses besides tiles.
constexpr uint32_t GRID_FIXTURE_KINDS = (1u << OBJ_BREAKABLE_DOOR) | (1u << OBJ_DOOR_V) | (1u << OBJ_DOOR_H) |
                                        (1u << OBJ_DOOR_H_BACK) | (1u << OBJ_PLATFORM);
inline bool grid_IsFixtureKind(int32_t type)
{
    return type >= 0 && type < OBJ_TYPE_COUNT && ((GRID_FIXTURE_KINDS >> (uint32_t)type) & 1u);
}
// The head of a cell's fixture list, or null outside the grid.
inline Entity **grid_FixtureCell(int cx, int cy)
{
    if (!grid_CellInside(cx, cy)) return nullptr;
    return &entityFixtureGrid[cy * GRID_CELLS + cx];
}
void grid_Unlink(Entity *e);                      // out of its cell list
void grid_Relink(Entity *e);                      // into the cell of its current position
void grid_Clear();                                // every cell head and list head null
void entity_Remove(Entity *e);                    // out of its cell and its type list; keeps its own next
void entity_PushList(Entity *e);                  // becomes the head of its type list

// The 2 x 2 block nearest a point: first cell of each axis (the other is +1).
void grid_Near2x2(float x, float y, int *cx0, int *cy0);

float math_MinF(float a, float b);                // b when equal
// Float to int toward zero for positions and speeds, clamped to +-1e9 (NaN
// gives the low end), so no conversion of a wild value is undefined.
inline int32_t math_TruncF(float v)
{
    if (!(v > -1.0e9f)) return -1000000000;
    if (v > 1.0e9f) return 1000000000;
    return (int32_t)v;
}
int32_t math_TruncD(double v);
// base + offset clamped to +-2^28: box edges stay far outside any map
// without overflowing.
inline int32_t math_EdgeAt(int32_t base, int32_t offset)
{
    const int64_t limit = 1 << 28;
    int64_t v = (int64_t)base + offset;
    if (v < -limit) return (int32_t)-limit;
    if (v > limit) return (int32_t)limit;
    return (int32_t)v;
}
int   math_MaxI(int a, int b);
int   math_MinI(int a, int b);
