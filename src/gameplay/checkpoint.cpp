// checkpoint.cpp — the pending level actions, the snapshot and commit of a
// save spot, the world restore and the checkpoint entity block.
#include "gameplay/checkpoint.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frontend/levelselect.h"
#include "gameplay/combat.h"
#include "gameplay/entity.h"
#include "gameplay/gib.h"
#include "gameplay/girl.h"
#include "gameplay/hud.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "graphics/camera.h"
#include "graphics/frames.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "graphics/postfx.h"
#include "runtime/bytes.h"
#include "runtime/log.h"
#include "runtime/save.h"
#include "services/audio.h"

// Level state.
int32_t levelAction = LEVEL_ACTION_NONE;
// Kept apart from checkpointScore until the commit, so a placement that is never completed leaves
// the respawn score alone.
int32_t snapshotScore = 0;
int32_t checkpointScore = 0;

// Points at an empty literal or at failureText, never at null. The text of a refusal lasts until
// the next read clears or replaces it.
static const char *readFailure = "";

const char *checkpoint_ReadFailure() { return readFailure; }

// ---- the actions --------------------------------------------------------------

static void checkpoint_Snapshot()
{
    // Only the snapshot side is written here. The checkpoint array and its score stay as they
    // were, so a respawn before the commit still goes back to the older checkpoint.
    snapshotScore = score;
    if (entityCount > 0 && entityArray && entityArraySnapshot)
        memcpy(entityArraySnapshot, entityArray, (size_t)entityCount * sizeof(Entity));
}

// The save spot is placed: the snapshot of its start becomes the checkpoint.
static void checkpoint_Commit()
{
    levelStats.checkpointsUsed += 1;
    if (girl) girl->health = 100;
    // The marker holds the committed position. level_RestoreCheckpoint copies it back into
    // checkpointPos.
    checkpointMarker.x = checkpointPos.x;
    checkpointMarker.y = checkpointPos.y;
    savePlacing = 0;
    saveNoticeTimer = 100;
    GIRL_POWER = 0;
    sfx_Request(girl, SND_SAVESPOTREACHED);
    // Points earned between the snapshot and the commit are not part of the checkpoint: with 500
    // at the snapshot and 650 now, a respawn returns to 500.
    checkpointScore = snapshotScore;
    checkpointMarker.health = 100;
    checkpointMarker.action = 68;   // its appear animation, then it stands
    checkpointMarker.frame = 0;
    checkpointMarker.frameTicks = 0;
    checkpointMarker.frameTime = 0.0f;
    // Copied from the snapshot, not from the live array, so the world comes back as it was when
    // placing began. The health given above is therefore not in this copy; the restore sets it
    // again itself.
    if (entityCount > 0 && entityArraySnapshot && entityArrayCheckpoint)
        memcpy(entityArrayCheckpoint, entityArraySnapshot, (size_t)entityCount * sizeof(Entity));
}

int32_t level_DoPendingAction()
{
    int32_t respawned = 0;
    int32_t action = levelAction;
    // Cleared before the action runs, so that a new action requested while it runs is not wiped
    // and waits for the next call.
    levelAction = LEVEL_ACTION_NONE;
    switch (action) {
    case LEVEL_ACTION_SNAPSHOT: checkpoint_Snapshot(); break;
    case LEVEL_ACTION_COMMIT: checkpoint_Commit(); break;
    case LEVEL_ACTION_RESPAWN:
        level_RestoreCheckpoint();
        badge_Award(BADGE_PAGES_NOTICE);
        respawned = 1;
        break;
    case LEVEL_ACTION_RESTART: level_Start(currentLevel, 1); break;
    default: break;
    }
    // A restart also returns 0; only the checkpoint respawn reports 1.
    return respawned;
}

// ---- the restore ----------------------------------------------------------------

// A stained tile keeps its first stain level: values above 200 come down
// in steps of 100 to 101..200.
static void checkpoint_LowerStains()
{
    if (!mapGraphic || mapWidth <= 0 || mapHeight <= 0) return;
    // Widened before multiplying, so that the product of two 32-bit sizes cannot overflow.
    int64_t cells = (int64_t)mapWidth * mapHeight;
    for (int64_t i = 0; i < cells; i++) {
        int64_t g = mapGraphic[i];
        if (g <= 200) continue;
        // Division rounded up: 201 takes one step to 101, 300 one step to 200, and 301 two steps
        // to 101. Rounding down would leave 201 where it is.
        int64_t steps = (g - 200 + 99) / 100;
        mapGraphic[i] = (int32_t)(g - 100 * steps);
    }
}

// Picks out shamblers by action because health alone does not tell: hazard_CheckSpikes leaves an
// impaled one (action 48) with a negative health, which would pass the zero test in the restore
// and be linked again.
static bool checkpoint_StaysDead(const Entity *e)
{
    if (e->type != OBJ_SHAMBLER) return false;
    return e->action == 48 || e->action == 63 || e->action == 64 || e->action == 65;
}

void level_RestoreCheckpoint()
{
    for (ScorePopup &p : scorePopups) p = ScorePopup{};
    for (BloodOrb &o : bloodOrbs) o = BloodOrb{};
    // Serials and log entries both become 0 and so compare equal: no pair counts as fresh until
    // the attacker's serial changes.
    combat_ClearTables();
    // Emptied before the records are copied back, since grid_Relink below fills the grid again
    // from the restored positions.
    grid_Clear();
    fx_Reset();
    gib_Reset();
    checkpoint_LowerStains();

    score = checkpointScore;
    // The displayed score is set along with the real one, so that it does not go on showing the
    // points just lost.
    displayScore = checkpointScore;
    GIRL_POWER = 0;
    girlPowerShown = 0;
    girlPowerPreview = 0;
    girlPowerPending = 0;

    if (entityCount > 0 && entityArray && entityArrayCheckpoint) {
        // Each record returns to its own index in the same array, so the refBody and platform
        // addresses it carries, which point into entityArray, still name the right entities.
        memcpy(entityArray, entityArrayCheckpoint, (size_t)entityCount * sizeof(Entity));
        // The copied links describe lists of the moment of the commit; every
        // record is linked afresh from empty ones.
        for (int32_t i = 0; i < entityCount; i++) {
            Entity *e = &entityArray[i];
            // Done for every record, including those the next loop skips, so that no entity keeps
            // a neighbour from the old lists.
            e->next = e->prev = nullptr;
            e->gridNext = e->gridPrev = nullptr;
            e->bodyNext = e->bodyPrev = nullptr;
            e->fixtureNext = e->fixturePrev = nullptr;
        }
        for (int32_t i = 0; i < entityCount; i++) {
            Entity *e = &entityArray[i];
            if (checkpoint_StaysDead(e)) e->health = 0;
            // Only a health of exactly 0 leaves an entity out of the grid and lists; a negative
            // one, such as the -10 a saw blade leaves, is still linked. The type test comes before
            // entity_PushList because entityLists is indexed by type.
            if (e->health == 0 || e->type < 0 || e->type >= OBJ_TYPE_COUNT) continue;
            grid_Relink(e);
            entity_PushList(e);
        }
    }

    if (girl) {
        // Overrides what the copied record says of her, so she appears with full health and her
        // animation at its start, whatever she was doing at the snapshot.
        girl->combo = 1;
        girl->health = 100;
        girl->action = GIRL_ACT_APPEAR;
        girl->frame = 0;
        girl->frameTicks = 0;
        girl->frameTime = 0.0f;
    }
    // While this is above zero, spike objects and enemy swings pass her by, which covers her
    // arrival among restored enemies.
    girlInvulnTimer = 60;
    savePlacing = 0;
    ringTimer = 0.9f;
    // The reverse of the copy in checkpoint_Commit: the position of a placement still under way is
    // dropped for the committed one.
    checkpointPos.x = checkpointMarker.x;
    checkpointPos.y = checkpointMarker.y;

    if (girl) {
        // The view is placed from her position and cut to whole units: x 2000 gives 1146, y 1000
        // gives 440. The camera and its follow target get the same values, so it does not travel
        // over from where she died.
        cameraFollowX = (float)math_TruncD((double)girl->x - 853.3333333333334);
        cameraFollowY = (float)math_TruncF(girl->y - 80.0f - 480.0f);
        cameraX = cameraFollowX;
        cameraY = cameraFollowY;
    }
}

// ---- the slot file's entity block ---------------------------------------------------

static int32_t checkpoint_IdOf(const Entity *p)
{
    // Links in the checkpoint array point into the live array, so the offset is measured from
    // entityArray. Null and addresses outside the array become -1, the id for no link.
    if (!p || !entityArray || p < entityArray || p >= entityArray + entityCount) return -1;
    return (int32_t)(p - entityArray);
}

// Stores a flag in one byte: any nonzero value is written as 1 and so reads back as 1.
static void put8(ByteWriter *w, int32_t v) { bytes_WriteU8(w, v != 0 ? 1 : 0); }

bool checkpoint_WriteEntities(ByteWriter *w)
{
    memset(entityLists, 0, sizeof entityLists);   // the level is being left
    // Without a checkpoint array the block is just a count of 0.
    int32_t n = entityArrayCheckpoint ? entityCount : 0;
    bytes_WriteI32(w, n);
    for (int32_t i = 0; i < n; i++) {
        const Entity *e = &entityArrayCheckpoint[i];
        // A mismatch is logged but the record is still written; checkpoint_Check refuses such a
        // record when the block is read.
        if (e->id != i) log_Debug("WFT", "id != i!!!");
        put8(w, e->active);
        bytes_WriteI32(w, e->id);
        bytes_WriteI32(w, e->type);
        // Links go out as indexes because an address means nothing once the level has been built
        // again.
        bytes_WriteI32(w, checkpoint_IdOf(e->refBody));
        bytes_WriteF32(w, e->x);
        bytes_WriteF32(w, e->y);
        bytes_WriteF32(w, e->vx);
        bytes_WriteF32(w, e->vy);
        bytes_WriteI32(w, checkpoint_IdOf(e->platform));
        bytes_WriteI32(w, e->pathIndex);
        bytes_WriteI32(w, e->param);
        const float motion[] = { e->maxSpeed, e->accel, e->decel, e->iceAccel, e->slideDecel, e->maxRise,
                                 e->knockSpeed, e->jumpImpulse, e->maxFall, e->riseGravity, e->airDrag };
        for (float f : motion) bytes_WriteF32(w, f);
        const int32_t hits[] = { e->hitDir, e->kickDir, e->pendingHits, e->chargeFrames, e->stateTimer, e->stun };
        for (int32_t v : hits) bytes_WriteI32(w, v);
        bytes_WriteF32(w, e->hitOffsetX);
        bytes_WriteF32(w, e->hitOffsetY);
        bytes_WriteF32(w, e->hitSprayX);
        bytes_WriteF32(w, e->hitSprayY);
        bytes_WriteI32(w, e->aiTimer);
        put8(w, e->canDoubleJump);
        bytes_WriteI32(w, e->jumpHold);
        bytes_WriteI32(w, e->health);
        bytes_WriteI32(w, e->moveX);
        bytes_WriteI32(w, e->moveY);
        put8(w, e->attack);
        put8(w, e->jump);
        put8(w, e->attackArmed);
        put8(w, e->jumpPuff);
        const int32_t state[] = { e->lastMoveX, e->lastMoveY, e->attackPhase, e->jumpPhase, e->prevMoveX,
                                  e->stateSeen, e->prevAttackPhase, e->prevJumpPhase, e->counter, e->cooldown,
                                  e->latchFlag, e->action, e->facing, e->frame, e->frameTicks };
        for (int32_t v : state) bytes_WriteI32(w, v);
        bytes_WriteF32(w, e->frameTime);
        // The fields outside the four contact arrays take 217 bytes, so these arrays must fill the
        // other 28 of CHECKPOINT_RECORD_SIZE. Adding a field or resizing an array changes the
        // record size and the file format.
        for (int32_t v : e->contacts) put8(w, v);
        for (int32_t v : e->embedded) put8(w, v);
        put8(w, e->footLeft);
        put8(w, e->footRight);
        put8(w, e->onIce);
        for (int32_t v : e->spikeContacts) put8(w, v);
        for (int32_t v : e->prevContacts) put8(w, v);
    }
    // Single writes are not checked; the writer's flag is looked at once, at the end.
    return !w->failed;
}

// One record as it lies in the block (links still ids).
struct CheckpointRecord {
    Entity e;
    // The links wait here as plain indexes, so that no pointer is formed before checkpoint_Check
    // has tested their range.
    int32_t refBody, platform;
};

static int32_t get8(ByteReader *r)
{
    // The three getters report no failure to their caller: the value starts at zero, and
    // checkpoint_ReadEntities tests the reader's flag after a whole record.
    uint8_t b = 0;
    bytes_ReadU8(r, &b);
    return b != 0 ? 1 : 0;
}

static int32_t getI32(ByteReader *r)
{
    int32_t v = 0;
    bytes_ReadI32(r, &v);
    return v;
}

static float getF32(ByteReader *r)
{
    float v = 0.0f;
    bytes_ReadF32(r, &v);
    return v;
}

// The stored fields of one record over rec.e (which holds the rest).
static void checkpoint_ReadRecord(ByteReader *r, CheckpointRecord *rec)
{
    // The fields carry no tags, so this order must match checkpoint_WriteEntities exactly,
    // including the order inside the motion, hits and state lists. One field moved on one side
    // shifts every value after it.
    Entity *e = &rec->e;
    e->active = get8(r);
    e->id = getI32(r);
    e->type = getI32(r);
    rec->refBody = getI32(r);
    e->x = getF32(r);
    e->y = getF32(r);
    e->vx = getF32(r);
    e->vy = getF32(r);
    rec->platform = getI32(r);
    e->pathIndex = getI32(r);
    e->param = getI32(r);
    float *motion[] = { &e->maxSpeed, &e->accel, &e->decel, &e->iceAccel, &e->slideDecel, &e->maxRise,
                        &e->knockSpeed, &e->jumpImpulse, &e->maxFall, &e->riseGravity, &e->airDrag };
    for (float *f : motion) *f = getF32(r);
    int32_t *hits[] = { &e->hitDir, &e->kickDir, &e->pendingHits, &e->chargeFrames, &e->stateTimer, &e->stun };
    for (int32_t *v : hits) *v = getI32(r);
    e->hitOffsetX = getF32(r);
    e->hitOffsetY = getF32(r);
    e->hitSprayX = getF32(r);
    e->hitSprayY = getF32(r);
    e->aiTimer = getI32(r);
    e->canDoubleJump = get8(r);
    e->jumpHold = getI32(r);
    e->health = getI32(r);
    e->moveX = getI32(r);
    e->moveY = getI32(r);
    e->attack = get8(r);
    e->jump = get8(r);
    e->attackArmed = get8(r);
    e->jumpPuff = get8(r);
    int32_t *state[] = { &e->lastMoveX, &e->lastMoveY, &e->attackPhase, &e->jumpPhase, &e->prevMoveX,
                         &e->stateSeen, &e->prevAttackPhase, &e->prevJumpPhase, &e->counter, &e->cooldown,
                         &e->latchFlag, &e->action, &e->facing, &e->frame, &e->frameTicks };
    for (int32_t *v : state) *v = getI32(r);
    e->frameTime = getF32(r);
    for (int32_t &v : e->contacts) v = get8(r);
    for (int32_t &v : e->embedded) v = get8(r);
    e->footLeft = get8(r);
    e->footRight = get8(r);
    e->onIce = get8(r);
    for (int32_t &v : e->spikeContacts) v = get8(r);
    for (int32_t &v : e->prevContacts) v = get8(r);
}

// Static because readFailure keeps pointing at it after the refusal returns.
static char failureText[128];

static bool checkpoint_Refuse(int32_t i, const char *what)
{
    // A negative index marks a fault of the whole block and leaves out the record number; index 3
    // gives a text such as "record 3: facing not 0 or 1".
    if (i < 0) snprintf(failureText, sizeof failureText, "%s", what);
    else snprintf(failureText, sizeof failureText, "record %d: %s", (int)i, what);
    readFailure = failureText;
    return false;
}

// What a record must satisfy against the level just built (built is the
// checkpoint array's record of the same index).
static const char *checkpoint_Check(const CheckpointRecord &rec, const Entity &built, int32_t i, int32_t n)
{
    const Entity &e = rec.e;
    if (e.id != i) return "id does not match its position";
    if (e.type != built.type) return "type differs from the level's";
    if (rec.refBody < -1 || rec.refBody >= n || rec.platform < -1 || rec.platform >= n) return "link outside -1..N-1";
    // The limit comes from the built record, as the block does not store the path length. Four
    // points allow 0 to 3; an entity without a path may only have 0.
    int32_t lastPath = built.pathCount > 0 ? built.pathCount - 1 : 0;
    if (e.pathIndex < 0 || e.pathIndex > lastPath) return "path index outside its list";
    // Must come before the frame test, which uses the action as an index into the frame tables.
    if (e.action < 0 || e.action >= AN_ACTION_MAX) return "action out of range";
    // An art theme may have swapped the kind's frames in; the loaded table counts too.
    int32_t frames = 0;
    if (e.type >= 0 && e.type < FR_MAX_TYPES) {
        // Both tables hold AN_ACTION_MAX entries per type, one type after the other. The larger
        // count wins, so a frame valid under either table passes.
        int32_t k = e.type * AN_ACTION_MAX + e.action;
        frames = frameCounts[k] > frameCountsBackup[k] ? frameCounts[k] : frameCountsBackup[k];
    }
    // Frame 0 is accepted even when the action has no frames at all; a higher frame must exist.
    if (e.frame < 0 || (e.frame > 0 && e.frame >= frames)) return "frame out of range";
    if (e.facing != 0 && e.facing != 1) return "facing not 0 or 1";
    const float values[] = { e.x, e.y, e.vx, e.vy, e.frameTime };
    for (float v : values)
        if (!std::isfinite(v)) return "position, speed or frame time not finite";
    return nullptr;
}

bool checkpoint_ReadEntities(ByteReader *r)
{
    readFailure = "";
    int32_t n = 0;
    if (!bytes_ReadI32(r, &n)) return checkpoint_Refuse(-1, "block ends before its entity count");
    // From here on n is the level's own count, so a damaged count can neither drive the loops past
    // the arrays nor reach the cast below.
    if (n != entityCount) return checkpoint_Refuse(-1, "entity count differs from the level's");
    if (n > 0 && (!entityArray || !entityArrayCheckpoint)) return checkpoint_Refuse(-1, "no level built to read it into");
    // Dividing the remaining bytes avoids a product that could overflow. Two entities need 490
    // bytes; with 489 left the quotient is 1 and the block is refused.
    if ((size_t)n > bytes_Remaining(r) / CHECKPOINT_RECORD_SIZE) return checkpoint_Refuse(-1, "block is short");

    // First the whole block is checked, so that a bad one changes nothing.
    ByteReader check = *r;
    CheckpointRecord rec;
    for (int32_t i = 0; i < n; i++) {
        // Starts from the built record, so the fields that the block does not store keep the
        // level's values.
        rec.e = entityArrayCheckpoint[i];
        // Reads through the copy of the reader, which leaves r at the first record for the second
        // pass.
        checkpoint_ReadRecord(&check, &rec);
        if (check.failed) return checkpoint_Refuse(i, "block is short");
        const char *why = checkpoint_Check(rec, entityArrayCheckpoint[i], i, n);
        if (why) return checkpoint_Refuse(i, why);
    }

    // Reached only once every record has passed. The lists start empty here, and
    // level_RestoreCheckpoint pushes the live entities into them again.
    memset(entityLists, 0, sizeof entityLists);
    for (int32_t i = 0; i < n; i++) {
        rec.e = entityArrayCheckpoint[i];
        checkpoint_ReadRecord(r, &rec);
        Entity &e = entityArrayCheckpoint[i];
        e = rec.e;
        // Aimed at the live array although the record sits in the checkpoint array, because the
        // restore copies it there. A stored 7 becomes the address of entityArray[7], which
        // checkpoint_IdOf turns back into 7.
        e.refBody = rec.refBody >= 0 ? &entityArray[rec.refBody] : nullptr;
        e.platform = rec.platform >= 0 ? &entityArray[rec.platform] : nullptr;
        // These three are not in the block and start clear, so that no saw, points or combo
        // carries over from the built record.
        e.impalingSaw = nullptr;
        e.pendingPoints = 0;
        e.combo = 0;
    }
    return true;
}

// ---- resuming a saved slot ----------------------------------------------------------

void level_ResumeSaved()
{
    // Keeps currentLevel a valid index for the tables below; level 0 has no slot to resume.
    if (currentLevel < 1 || currentLevel >= SAVE_SLOT_LEVELS) return;
    // Easy mode keeps its own record of which levels hold a checkpoint.
    const int32_t *held = easyMode ? hasEasyCheckpoint : hasCheckpoint;
    if (!held[currentLevel]) return;
    // A slot that does not read has been logged and changed nothing: the
    // level starts as built.
    if (!save_ReadCheckpoint()) return;
    cardOffset = 720.0f;   // the intro card starts off screen
    // Runs after the read because it copies entityArrayCheckpoint into the live world, and before
    // the marker is set because the marker is placed from her restored position.
    level_RestoreCheckpoint();
    checkpointMarker.health = 100;
    checkpointMarker.type = OBJ_SAVESPOT;
    // Not the 68 of a fresh commit, so a resumed save spot does not play its appear animation
    // again.
    checkpointMarker.action = 1;
    checkpointMarker.frame = 0;
    checkpointMarker.frameTicks = 0;
    checkpointMarker.frameTime = 0.0f;
    if (girl) {
        checkpointMarker.x = girl->x;
        // The marker sits 80 units above her position: at y 1000 it stands at 920.
        checkpointMarker.y = girl->y - 80.0f;
    }
    ringTimer = 0.9f;
    // The restore has already made this copy, but from the marker as it stood before it was moved
    // here, so it is made again.
    checkpointPos.x = checkpointMarker.x;
    checkpointPos.y = checkpointMarker.y;
}
