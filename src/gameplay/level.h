// level.h — the placed objects of every level, read once at start-up from
// the object files, and the level start that turns one level's objects into
// its world: the one way into a level, a tutorial lesson or a replay.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gameplay/entity.h"

enum {
    OBJ_TUT_LEVELS = 11,      // tutorial lessons 0..10
    OBJ_EASY_LEVELS = 11,     // novice levels 1..10 (slot 0 stays empty)
    OBJ_NORMAL_LEVELS = 17,   // story levels 1..11 and guest levels 12..16 (slot 0 stays empty)
};

// One placed object of an object file, as read.
struct ObjectRecord {
    int32_t  type;     // ObjectType
    int32_t  facing;   // 0 faces left, 1 right
    int32_t  x, y;     // world units, y down
    int32_t  count;    // entries of xs and ys
    int32_t *xs;       // waypoint x or target ids (owned by the table)
    int32_t *ys;       // waypoint y (owned by the table)
    int32_t  param;    // per kind
};

// The counters of the running level.
struct LevelStats {
    int32_t time;             // level time in logic steps (copied at the level end)
    int32_t deaths;
    int32_t kills;
    int32_t enemiesTotal;     // living enemies when the level was built
    int32_t checkpointsUsed;
    int32_t pagesFound;
    int32_t pagesTotal;       // pages placed in the level
    int32_t bestCombo;
};

// Run state: the three record sets, index = level number.
extern ObjectRecord *tutObjectRecords[OBJ_TUT_LEVELS];
extern int32_t       tutObjectCounts[OBJ_TUT_LEVELS];
extern ObjectRecord *easyObjectRecords[OBJ_EASY_LEVELS];
extern int32_t       easyObjectCounts[OBJ_EASY_LEVELS];
extern ObjectRecord *objectRecords[OBJ_NORMAL_LEVELS];
extern int32_t       objectCounts[OBJ_NORMAL_LEVELS];

// Run state set by the front end.
extern int32_t easyMode;        // the novice set is played
extern int32_t currentLevel;    // the level being played; level_Start sets it on every way in

// Level state.
extern LevelStats levelStats;
extern Entity *entityArraySnapshot;     // entityCount records: the snapshot of a save spot in progress
extern Entity *entityArrayCheckpoint;   // entityCount records: the committed checkpoint
extern float   parallaxAnchor[2];       // world position of the level's parallax point
extern int32_t noDamageFlag;            // 1 while the heroine has taken no damage

// Reads every object file (tutorial 0..10, novice 1..10, normal 1..16) and
// counts each normal level's pages into its levelRecords entry. A missing or
// malformed file is a fatal line naming it; that level keeps no records.
void objects_LoadAll();
// The load-time action, motion constants and health of e's kind (e->type),
// as the level start gives them; kinds without such stats are left alone.
void level_ApplyLoadStats(Entity *e);
// Frees every set's records and lists, every count 0, and the last level's
// entity arrays with its lists and grid (shutdown).
void objects_FreeAll();
// Parses one object file's bytes into a new table (free with
// objects_FreeTable). False, with a fatal line naming path, on a malformed
// file: a count outside 0..2048, a kind outside 0..26, a list that does not
// fit the file, a short file, a switch, timer, sensor or relay targeting an
// id beyond the file's records, or no heroine.
bool objects_Parse(const uint8_t *data, size_t size, const char *path,
                   ObjectRecord **records, int32_t *count);
void objects_FreeTable(ObjectRecord *records, int32_t count);

// Builds the world of a level from the set that tutorialMode / easyMode choose.
void level_SpawnObjects(int32_t level);
// Starts or restarts a level; noResume 1 never resumes a saved checkpoint.
void level_Start(int32_t level, int32_t noResume);
// Plays the decoded recording from its first step: replay state, normal
// speed, the meter and its companions empty, the level's music, a fresh start.
void level_StartReplay(int32_t level);
// The records and their count of a level in the set the current mode chooses
// (null and 0 for a level number outside that set).
const ObjectRecord *level_Records(int32_t level, int32_t *count);
