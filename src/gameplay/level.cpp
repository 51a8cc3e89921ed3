// level.cpp — object files, the per-kind defaults of a placed object, and
// the level start.
#include "gameplay/level.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/pause.h"
#include "frontend/progress.h"
#include "frontend/results.h"
#include "frontend/screens.h"
#include "gameplay/checkpoint.h"
#include "gameplay/combat.h"
#include "gameplay/gib.h"
#include "gameplay/girl.h"
#include "gameplay/hud.h"
#include "gameplay/score.h"
#include "gameplay/world.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/labels.h"
#include "graphics/map.h"
#include "graphics/parallax.h"
#include "graphics/postfx.h"
#include "graphics/theme.h"
#include "runtime/bytes.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "runtime/rand.h"
#include "runtime/replay.h"
#include "runtime/save.h"

// Run state.
ObjectRecord *tutObjectRecords[OBJ_TUT_LEVELS];
int32_t       tutObjectCounts[OBJ_TUT_LEVELS];
ObjectRecord *easyObjectRecords[OBJ_EASY_LEVELS];
int32_t       easyObjectCounts[OBJ_EASY_LEVELS];
ObjectRecord *objectRecords[OBJ_NORMAL_LEVELS];
int32_t       objectCounts[OBJ_NORMAL_LEVELS];
int32_t easyMode = 0;
int32_t currentLevel = 0;

// Level state.
LevelStats levelStats;
Entity *entityArraySnapshot = nullptr;
Entity *entityArrayCheckpoint = nullptr;
float   parallaxAnchor[2];
int32_t noDamageFlag = 0;

// The sliding doors' home positions, two words per entity slot, so every
// door has its own one-entry x and y lists for as long as the level's arrays.
static int32_t *doorHomes = nullptr;

static_assert((int)PROGRESS_LEVELS >= (int)OBJ_NORMAL_LEVELS, "every normal level has a level record");

// An object file is a count and at most 2,048 records of 24 bytes and their
// lists; this bounds what the loader reads into memory.
static const size_t OBJECT_FILE_MAX = (size_t)64 << 20;

// ---- object files -------------------------------------------------------

void objects_FreeTable(ObjectRecord *records, int32_t count)
{
    if (!records) return;
    for (int32_t i = 0; i < count; i++) {
        free(records[i].xs);
        free(records[i].ys);
    }
    free(records);
}

static bool objects_Fail(const char *path, const char *what, ObjectRecord *records, int32_t made)
{
    char detail[1280];
    snprintf(detail, sizeof detail, "%s: %s", path, what);
    log_Fatal("OBJECT LOAD", detail);
    objects_FreeTable(records, made);
    return false;
}

// The kinds whose list holds target ids rather than waypoints.
static bool objects_SendsSignals(int32_t type)
{
    return type == OBJ_FLOOR_SWITCH || type == OBJ_WALL_SWITCH || type == OBJ_TIMER || type == OBJ_SENSOR ||
           type == OBJ_RELAY;
}

bool objects_Parse(const uint8_t *data, size_t size, const char *path,
                   ObjectRecord **records, int32_t *count)
{
    *records = nullptr;
    *count = 0;
    char what[160];
    ByteReader r = bytes_Reader(data, size);
    int32_t n = 0;
    if (!bytes_ReadI32(&r, &n)) return objects_Fail(path, "file ends before the record count", nullptr, 0);
    if (n < 0 || n > MAX_LEVEL_ENTITIES) {
        snprintf(what, sizeof what, "record count %d outside 0..%d", (int)n, (int)MAX_LEVEL_ENTITIES);
        return objects_Fail(path, what, nullptr, 0);
    }
    // Every record takes at least 24 bytes, so a count the file cannot hold
    // is refused before anything is allocated.
    if ((size_t)n > bytes_Remaining(&r) / 24) {
        snprintf(what, sizeof what, "record count %d does not fit the file", (int)n);
        return objects_Fail(path, what, nullptr, 0);
    }
    ObjectRecord *table = (ObjectRecord *)calloc(n > 0 ? (size_t)n : 1, sizeof(ObjectRecord));
    if (!table) return objects_Fail(path, "out of memory", nullptr, 0);

    bool heroine = false;
    for (int32_t i = 0; i < n; i++) {
        ObjectRecord *o = &table[i];
        int32_t listLen = 0;
        bytes_ReadI32(&r, &o->type);
        bytes_ReadI32(&r, &o->facing);
        bytes_ReadI32(&r, &o->x);
        bytes_ReadI32(&r, &o->y);
        bytes_ReadI32(&r, &listLen);
        if (r.failed) {
            snprintf(what, sizeof what, "file ends inside record %d", (int)i);
            return objects_Fail(path, what, table, i);
        }
        if (o->type < 0 || o->type >= OBJ_TYPE_COUNT) {
            snprintf(what, sizeof what, "record %d has kind %d outside 0..%d", (int)i, (int)o->type, OBJ_TYPE_COUNT - 1);
            return objects_Fail(path, what, table, i);
        }
        // The lists and the param must still fit: 8 bytes per entry plus 4.
        size_t left = bytes_Remaining(&r);
        if (listLen < 0 || left < 4 || (size_t)listLen > (left - 4) / 8) {
            snprintf(what, sizeof what, "record %d has a list length %d that does not fit the file", (int)i, (int)listLen);
            return objects_Fail(path, what, table, i);
        }
        // At least one zeroed entry, so an entity whose list is empty still
        // points at readable memory.
        size_t slots = listLen > 0 ? (size_t)listLen : 1;
        o->xs = (int32_t *)calloc(slots, sizeof(int32_t));
        o->ys = (int32_t *)calloc(slots, sizeof(int32_t));
        if (!o->xs || !o->ys) return objects_Fail(path, "out of memory", table, i + 1);
        o->count = listLen;
        for (int32_t k = 0; k < listLen; k++) bytes_ReadI32(&r, &o->xs[k]);
        for (int32_t k = 0; k < listLen; k++) bytes_ReadI32(&r, &o->ys[k]);
        bytes_ReadI32(&r, &o->param);
        if (r.failed) {
            snprintf(what, sizeof what, "file ends inside record %d", (int)i);
            return objects_Fail(path, what, table, i + 1);
        }
        if (o->type == OBJ_GIRL) heroine = true;
        // A signal sender's targets are ids of this file's records: every
        // usable one (the list ends at the first value below 1) must name one.
        if (objects_SendsSignals(o->type)) {
            for (int32_t k = 0; k < o->count && o->xs[k] >= 1; k++) {
                if (o->xs[k] < n) continue;
                snprintf(what, sizeof what, "record %d targets id %d, outside the %d records", (int)i, (int)o->xs[k], (int)n);
                return objects_Fail(path, what, table, i + 1);
            }
        }
    }
    if (!heroine) return objects_Fail(path, "no heroine in the level", table, n);
    *records = table;
    *count = n;
    return true;
}

// Reads one file into a set's slot (released first); a failure leaves the
// slot empty. Returns false when the file is missing or malformed.
static bool objects_LoadFile(const char *path, ObjectRecord **slot, int32_t *slotCount)
{
    objects_FreeTable(*slot, *slotCount);
    *slot = nullptr;
    *slotCount = 0;
    uint8_t *data = nullptr;
    size_t size = 0;
    if (!bytes_LoadFile(path, &data, &size, OBJECT_FILE_MAX)) {
        log_Fatal("Could not open file", bytes_FailureDetail(path));
        return false;
    }
    bool ok = objects_Parse(data, size, path, slot, slotCount);
    bytes_FreeFile(data);
    return ok;
}

void objects_LoadAll()
{
    char path[256];
    for (int32_t level = 0; level < OBJ_TUT_LEVELS; level++) {
        snprintf(path, sizeof path, "Content/Objects/tutobjectData%d.bin", (int)level);
        objects_LoadFile(path, &tutObjectRecords[level], &tutObjectCounts[level]);
    }
    for (int32_t level = 1; level < OBJ_EASY_LEVELS; level++) {
        snprintf(path, sizeof path, "Content/Objects/easyobjectData%d.bin", (int)level);
        objects_LoadFile(path, &easyObjectRecords[level], &easyObjectCounts[level]);
    }
    for (int32_t level = 1; level < OBJ_NORMAL_LEVELS; level++) {
        snprintf(path, sizeof path, "Content/Objects/objectData%d.bin", (int)level);
        // A file that cannot be opened (or is refused) keeps the level's
        // page total.
        if (!objects_LoadFile(path, &objectRecords[level], &objectCounts[level])) continue;
        int32_t pages = 0;
        for (int32_t i = 0; i < objectCounts[level]; i++) {
            if (objectRecords[level][i].type == OBJ_PAGE) pages++;
        }
        levelRecords[level].pagesTotal = pages;
    }
}

static void level_FreeArrays();

void objects_FreeAll()
{
    // The last level's world goes with the tables it was built from.
    grid_Clear();
    level_FreeArrays();
    girl = nullptr;
    for (int32_t level = 0; level < OBJ_TUT_LEVELS; level++) {
        objects_FreeTable(tutObjectRecords[level], tutObjectCounts[level]);
        tutObjectRecords[level] = nullptr;
        tutObjectCounts[level] = 0;
    }
    for (int32_t level = 1; level < OBJ_EASY_LEVELS; level++) {
        objects_FreeTable(easyObjectRecords[level], easyObjectCounts[level]);
        easyObjectRecords[level] = nullptr;
        easyObjectCounts[level] = 0;
    }
    for (int32_t level = 1; level < OBJ_NORMAL_LEVELS; level++) {
        objects_FreeTable(objectRecords[level], objectCounts[level]);
        objectRecords[level] = nullptr;
        objectCounts[level] = 0;
    }
}

const ObjectRecord *level_Records(int32_t level, int32_t *count)
{
    *count = 0;
    if (tutorialMode) {
        if (level < 0 || level >= OBJ_TUT_LEVELS) return nullptr;
        *count = tutObjectCounts[level];
        return tutObjectRecords[level];
    }
    if (easyMode) {
        if (level < 1 || level >= OBJ_EASY_LEVELS) return nullptr;
        *count = easyObjectCounts[level];
        return easyObjectRecords[level];
    }
    if (level < 1 || level >= OBJ_NORMAL_LEVELS) return nullptr;
    *count = objectCounts[level];
    return objectRecords[level];
}

// ---- building the world -------------------------------------------------

// The motion constants of the actors; every other kind keeps zeros.
struct MotionDefaults {
    int32_t type, action;
    float maxSpeed, accel, decel, iceAccel, slideDecel, maxRise, knockSpeed, jumpImpulse, maxFall, riseGravity, airDrag;
    int32_t health;
};

static const MotionDefaults motionDefaults[] = {
    // type           act  maxSp accel decel  ice  slide rise knock jump  fall riseG drag  health
    { OBJ_GIRL,       67,  12,   1,    1,     0.2f, 0.4f, 20,  5,    5,    18,  0.85f, 0.2f,  100 },   // 67: appearing
    { OBJ_SHAMBLER,    1,  1,    0.25f, 1,    0.2f, 0.4f, 30,  5,    5,    18,  1,     0.2f,  100 },
    { OBJ_UPSTRIKER,   1,  0.45f, 0.1f, 0.05f, 0,   0.2f, 20,  7,    5,    9,   0,     0,     100 },
    { OBJ_BOMBER,      1,  6,    1,    0.25f, 0.2f, 0.4f, 30,  25,   5,    18,  1,     0.2f,  100 },
    { OBJ_STABBY,      1,  6,    1,    0.25f, 0.1f, 0.2f, 30,  25,   8,    18,  1,     0.2f,  100 },
    { OBJ_GHOST,       1,  6,    1,    0.75f, 0.1f, 0.2f, 30,  25,   8,    18,  1,     0.2f,  66 },
    { OBJ_DASHER,      3,  12,   2,    0.75f, 0,    0,    12,  0,    0,    0,   0,     0.95f, 50 },
};

// Truncation toward zero of a position; positions from a file may lie far
// outside the world, and the conversion must stay defined for them too.
static int32_t level_Trunc(double v)
{
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return (int32_t)v;
}

// (param with the given bits cleared) x 3 / 100, in world units per step.
static float level_PathSpeed(int32_t param, int32_t clearBits)
{
    int64_t v = (int64_t)(param & ~clearBits);
    return (float)(v * 3) / 100.0f;
}

void level_ApplyLoadStats(Entity *e)
{
    for (const MotionDefaults &m : motionDefaults) {
        if (m.type != e->type) continue;
        e->action = m.action;
        e->maxSpeed = m.maxSpeed;
        e->accel = m.accel;
        e->decel = m.decel;
        e->iceAccel = m.iceAccel;
        e->slideDecel = m.slideDecel;
        e->maxRise = m.maxRise;
        e->knockSpeed = m.knockSpeed;
        e->jumpImpulse = m.jumpImpulse;
        e->maxFall = m.maxFall;
        e->riseGravity = m.riseGravity;
        e->airDrag = m.airDrag;
        e->health = m.health;
    }
}

static void level_ApplyDefaults(Entity *e, const ObjectRecord *o, int32_t id)
{
    memset(e, 0, sizeof *e);
    e->id = id;
    e->type = o->type;
    e->x = (float)o->x;
    e->y = (float)o->y;
    e->pathX = o->xs;
    e->pathY = o->ys;
    int32_t usable = 0;
    while (usable < o->count && o->xs[usable] >= 1) usable++;
    e->pathCount = usable;
    e->param = o->param;
    e->facing = o->facing;
    e->action = 1;
    e->health = 100;
    e->moveX = o->facing == 0 ? -1 : 1;
    e->lastMoveX = e->moveX;

    level_ApplyLoadStats(e);

    switch (o->type) {
    case OBJ_GIRL:
        e->combo = 1;
        break;
    case OBJ_INERT:
        e->action = 0;
        break;
    case OBJ_SAW:
        e->maxSpeed = level_PathSpeed(o->param, 0x8000);
        if (e->pathCount >= 2) {
            e->pathIndex = 1;
            if (o->param & 0x8000) e->moveY = 1;   // starts stopped
        }
        break;
    case OBJ_SPIKES:
        e->action = 47;
        break;
    case OBJ_PLATFORM:
        e->maxSpeed = level_PathSpeed(o->param, 0xC000);
        break;
    case OBJ_GOAL:
        e->action = o->param == 0 ? 2 : o->param == 1 ? 1 : 3;   // 3: the heart of level 11
        break;
    case OBJ_FLOOR_SWITCH:
        e->action = 23;
        e->frame = 6;
        break;
    case OBJ_WALL_SWITCH:
        e->action = 23;
        e->frame = 11;
        break;
    case OBJ_DOOR_V:
    case OBJ_DOOR_H:
    case OBJ_DOOR_H_BACK:
        // The home position replaces the record's lists; the count follows,
        // so nothing reads past the one entry.
        doorHomes[2 * id] = level_Trunc(e->x);
        doorHomes[2 * id + 1] = level_Trunc(e->y);
        e->pathX = &doorHomes[2 * id];
        e->pathY = &doorHomes[2 * id + 1];
        e->pathCount = 1;
        e->moveY = o->param;
        break;
    case OBJ_TIMER: {
        int32_t present = usable < 2 ? usable : 2;
        for (int32_t k = 0; k < present; k++) {
            if (o->xs[k] == id) e->moveY = 1;
        }
        e->counter = o->param;
        break;
    }
    default:
        break;
    }
}

static void level_FreeArrays()
{
    free(entityArray);
    free(entityArraySnapshot);
    free(entityArrayCheckpoint);
    free(doorHomes);
    entityArray = nullptr;
    entityArraySnapshot = nullptr;
    entityArrayCheckpoint = nullptr;
    doorHomes = nullptr;
    entityCount = 0;
}

void level_SpawnObjects(int32_t level)
{
    grid_Clear();
    level_FreeArrays();
    girl = nullptr;
    sprites_ClearRings();   // dash trail, death ghosts, trailIndex and trailPhase

    int32_t count = 0;
    const ObjectRecord *records = level_Records(level, &count);
    if (count > 0 && records) {
        entityArray = (Entity *)calloc((size_t)count, sizeof(Entity));
        entityArraySnapshot = (Entity *)calloc((size_t)count, sizeof(Entity));
        entityArrayCheckpoint = (Entity *)calloc((size_t)count, sizeof(Entity));
        doorHomes = (int32_t *)calloc((size_t)count * 2, sizeof(int32_t));
        if (!entityArray || !entityArraySnapshot || !entityArrayCheckpoint || !doorHomes) {
            level_FreeArrays();
            log_Fatal("LEVEL START", "out of memory for the entity arrays");
            count = 0;
        }
    }
    entityCount = count;

    for (int32_t i = 0; i < count; i++) {
        Entity *e = &entityArray[i];
        const ObjectRecord *o = &records[i];
        e->id = i;
        if (o->type == OBJ_PARALLAX_POINT) {
            parallaxAnchor[0] = (float)o->x;
            parallaxAnchor[1] = (float)o->y;
            continue;
        }
        level_ApplyDefaults(e, o, i);
        if (o->type == OBJ_GIRL) girl = e;
        grid_Relink(e);
        entity_PushList(e);
    }

    // The marker is rebuilt whole: nothing of the previous level's world
    // (links into freed arrays) survives in it.
    memset(&girlAtLoad, 0, sizeof girlAtLoad);
    memset(&checkpointMarker, 0, sizeof checkpointMarker);
    checkpointMarker.type = OBJ_SAVESPOT;
    checkpointMarker.health = 100;
    checkpointMarker.action = 1;
    if (girl) {
        girlAtLoad = *girl;
        girlAtLoad.action = 39;
        checkpointMarker.x = girl->x;
        checkpointMarker.y = girl->y - 80.0f;
    } else {
        char detail[64];
        snprintf(detail, sizeof detail, "no heroine in level %d", (int)level);
        log_Fatal("LEVEL START", detail);
    }

    ringTimer = 0.9f;
    checkpointPos.x = checkpointMarker.x;
    checkpointPos.y = checkpointMarker.y;

    // The camera starts on the heroine.
    if (girl) {
        cameraFollowX = (float)level_Trunc((double)girl->x - 853.3333333333334);
        cameraFollowY = (float)level_Trunc(girl->y - 80.0f - 480.0f);
        cameraX = cameraFollowX;
        cameraY = cameraFollowY;
    }

    memset(&levelStats, 0, sizeof levelStats);
    noDamageFlag = 1;
    snapshotScore = score;
    checkpointScore = score;

    if (count > 0) {
        memcpy(entityArraySnapshot, entityArray, (size_t)count * sizeof(Entity));
        memcpy(entityArrayCheckpoint, entityArraySnapshot, (size_t)count * sizeof(Entity));
    }
}

void level_StartReplay(int32_t level)
{
    gameState = GAME_STATE_REPLAY;
    timeScale = 1.0f;
    GIRL_POWER = 0;
    girlPowerShown = 0;
    girlPowerPreview = 0;
    girlPowerPending = 0;
    music_Play(level);
    level_Start(level, 1);
}

void level_Start(int32_t level, int32_t noResume)
{
    // Every way into a level comes through here, so the level being played
    // is recorded here too (tutorial lessons and replays included).
    currentLevel = level;
    levelTimer = 0;
    GIRL_POWER = 0;
    randCount = 0;
    checkpointLoaded = 0;
    // A restart from the pause menu keeps the cursor on Restart.
    if (menuScreen != SCREEN_PAUSE) pauseCursor = 0;
    if (gameState == GAME_STATE_REPLAY) {
        replayPos = 0;
    } else {
        replayLevel = level;
        replayFrames = 0;
    }
    randIndex = 0;   // every run of a level draws the same random sequence

    score_Clear();
    fx_Reset();
    // Ids restart from 0 in every level, so swings logged in an earlier run
    // would make a first swing miss victims; a replay must meet the tables
    // its recording met.
    combat_ClearTables();
    sprites_ClearRings();
    gib_Reset();
    parallax_SetLevel(level);
    // The decals select the level here, before the map.
    labels_SelectLevel(level);
    map_Load(level);
    level_SpawnObjects(level);
    if (noResume == 0 && !tutorialMode) level_ResumeSaved();
    theme_Set(!tutorialMode && !easyMode && level >= 12 && level <= 16 ? level : 0);
    if (!tutorialMode && !easyMode && level == 1) runTimer = 0;

    timeScale = 1.0f;
    slowMoFrames = 0;
    // The heroine's own level state starts afresh too, so a replay begins
    // where its recording began whatever was played before it.
    deathCountdown = 0;
    respawnPrompt = 0;
    girlInvulnTimer = 0;
    girlPrevHealth = 0;
    memset(moveXHistory, 0, sizeof moveXHistory);
    moveXHistoryIndex = 0;
    comboHold = 0;
    savePlacing = 0;
    // A level left in the middle of a dash or a hurt flash must not carry
    // them into the next one: the shambler reads the dash, the replay hashes both.
    girlDashing = 0;
    girlDashFrames = 0;
    dashTrailLength = 0;
    hurtFlashTimer = 0;
    rippleTimer = 1.0f;
    rippleSize = 0.36666667f;
    ripplePos.x = 0.0f;
    ripplePos.y = 0.0f;
    memset(&cameraLook, 0, sizeof cameraLook);

    int32_t enemies = 0;
    static const int32_t enemyKinds[] = { OBJ_BOMBER, OBJ_SHAMBLER, OBJ_DASHER, OBJ_UPSTRIKER, OBJ_STABBY, OBJ_GHOST };
    for (int32_t kind : enemyKinds) {
        for (Entity *e = entityLists[kind]; e; e = e->next) {
            if (e->health > 0) enemies++;
        }
    }
    // The page total is the normal set's in every mode. While a replay is
    // watched both counts belong to the replay's own figures.
    int32_t pages = (level >= 0 && level < PROGRESS_LEVELS) ? levelRecords[level].pagesTotal : 0;
    if (gameState != GAME_STATE_REPLAY) {
        levelStats.enemiesTotal = enemies;
        levelStats.pagesTotal = pages;
    } else {
        replayStats.enemiesTotal = enemies;
        replayStats.pagesTotal = pages;
    }
}
