/*
 * Builds a walled test map around a motionless heroine and steps enemies through the entity
 * passes. SetUp replaces the global world state and puts the heroine in slot 0; Spawn then fills
 * other slots and links them into the lists and grid that Step walks. Each Step first updates
 * audio, then thinks, acts and tallies the sound requests. The lists hold pointers into the
 * fixture's own ents array, so TearDown empties them before the fixture goes away.
 */
#include "support/enemy_world.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "gameplay/bomber.h"
#include "gameplay/combat.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "gameplay/ghost.h"
#include "gameplay/dasher.h"
#include "gameplay/shambler.h"
#include "gameplay/stabby.h"
#include "gameplay/upstriker.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "graphics/postfx.h"
#include "runtime/bytes.h"
#include "runtime/rand.h"
#include "runtime/rumble.h"
#include "services/audio.h"


void EnemyWorldTest::SetUp()
{
    std::string path = std::string(QG_CONTENT_DIR) + "/Content/frameData.bin";
    ASSERT_TRUE(bytes_LoadFile(path.c_str(), &frameData, &frameSize, 64u << 20)) << path;
    ASSERT_TRUE(frames_ParseChecked(frameData, frameSize, path.c_str()));
    savedGirl = girl;
    savedHooks = worldHooks;
    worldHooks = WorldHooks{};
    for (int k = 0; k < OBJ_TYPE_COUNT; k++) entityLists[k] = nullptr;
    grid_Clear();
    map_Free();
    mapWidth = MAP_W;
    mapHeight = MAP_H;
    mapLogic = (int32_t *)calloc(MAP_W * MAP_H, sizeof(int32_t));
    mapGraphic = (int32_t *)calloc(MAP_W * MAP_H, sizeof(int32_t));
    // Rows 30 to 39 become solid, so the floor surface lies at 30 * 32 = 960, which is GROUND. The
    // next loop closes columns 0 and 95 over the full height.
    for (int y = FLOOR_ROW; y < MAP_H; y++)
        for (int x = 0; x < MAP_W; x++) mapLogic[y * MAP_W + x] = TILE_SOLID;
    for (int y = 0; y < MAP_H; y++) {
        mapLogic[y * MAP_W] = TILE_SOLID;
        mapLogic[y * MAP_W + MAP_W - 1] = TILE_SOLID;
    }
    timeScale = 1.0f;
    motionHooks = MotionHooks{};
    // The hooks were just reset, so this one has to be set again afterwards.
    motionHooks.swingIsFresh = combat_SwingIsFresh;
    GIRL_POWER = 0;
    slowMoFrames = 0;
    comboHold = 0;
    girlInvulnTimer = 0;
    girlDashFrames = 0;
    rippleTimer = 1.0f;
    rippleSize = 0.0f;
    explosionTimer = 1.0f;
    teleportTimer = 0.0f;
    randIndex = 0;
    levelStats = LevelStats{};
    score_Clear();
    score_ResetLog();
    fx_Reset();
    combat_ClearTables();
    audio_Update();
    for (int i = 0; i < RUMBLE_PRESET_COUNT; i++) rumbleRequest[i] = 0;
    shambler_Register();
    upstriker_Register();
    bomber_Register();
    stabby_Register();
    ghost_Register();
    dasher_Register();

    // The heroine occupies slot 0, so tests must spawn enemies in slots 1 to 15.
    Entity *g = &ents[0];
    g->id = 0;
    g->type = OBJ_GIRL;
    g->active = 1;
    g->health = 100;
    g->action = GIRL_ACT_IDLE;
    g->facing = 1;
    g->combo = 1;
    g->knockSpeed = 5.0f;
    g->jumpImpulse = 5.0f;
    g->contacts[CONTACT_FLOOR_TOUCH] = 1;
    entity_PushList(g);
    girl = g;
}

void EnemyWorldTest::TearDown()
{
    fx_Reset();
    score_Clear();
    grid_Clear();
    for (int k = 0; k < OBJ_TYPE_COUNT; k++) entityLists[k] = nullptr;
    map_Free();
    frames_ReleaseTables(false);
    bytes_FreeFile(frameData);
    girl = savedGirl;
    worldHooks = savedHooks;
    motionHooks = MotionHooks{};
    timeScale = 1.0f;
    slowMoFrames = 0;
    girlInvulnTimer = 0;
    combat_ClearTables();
}

void EnemyWorldTest::PlaceGirl(float x, float y, int facing)
{
    girl->x = x;
    girl->y = y;
    girl->facing = facing;
    // The comparison is exact: only y == 960 counts as standing, and any other height leaves her
    // floating without floor contact.
    girl->contacts[CONTACT_FLOOR_TOUCH] = y == GROUND ? 1 : 0;
    grid_Relink(girl);
}

// Use a slot that is not already in a list: the memset wipes its links while its neighbours would
// still point at it.
Entity *EnemyWorldTest::Spawn(int kind, int slot, float x, float y, int facing)
{
    Entity *e = &ents[slot];
    memset(e, 0, sizeof *e);
    e->id = slot;
    e->type = kind;
    e->health = 100;
    e->action = 1;
    // Runs once the type is set, since the values depend on the kind, and before the facing and
    // active flag are written, so those two always end up as given here.
    level_ApplyLoadStats(e);   // the object loader's values for the kind
    e->facing = facing;
    e->active = 1;
    e->x = x;
    e->y = y;
    e->prevX = x;
    e->prevY = y;
    if (y == GROUND) {
        e->contacts[CONTACT_FLOOR_TOUCH] = 1;
        e->footLeft = e->footRight = 1;
    }
    entity_PushList(e);
    grid_Relink(e);
    return e;
}

void EnemyWorldTest::Step()
{
    audio_Update();
    entities_Think();
    entities_Update();
    // Counts steps, not requests: a sound asked for twice in one step adds 1. The 128 bound is the
    // size of soundCount.
    for (int i = 0; i < SND_COUNT && i < 128; i++)
        if (sfxRequest[i]) soundCount[i] += 1;
    steps++;
}

bool EnemyWorldTest::InWorld(const Entity *e) const
{
    // Searches only the list of e's current type and compares pointers, so e must still point at a
    // readable record, such as a slot of ents.
    for (Entity *o = entityLists[e->type]; o; o = o->next)
        if (o == e) return true;
    return false;
}

void EnemyWorldTest::SetTile(int cx, int cy, int32_t kind) { mapLogic[cy * MAP_W + cx] = kind; }

int EnemyWorldTest::SoundsRequested(int sound) const { return sfxRequest[sound]; }
