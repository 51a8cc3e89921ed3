// checkpoint.h — save spots: the three entity arrays (live, snapshot,
// checkpoint; level.h), the level actions that gameplay leaves pending and
// that input_Update carries out first thing in the next step, the world
// restore of a respawn, and the entity block of a checkpoint slot file.
#pragma once
#include <cstdint>

struct ByteReader;
struct ByteWriter;

enum LevelAction {
    LEVEL_ACTION_NONE     = 0,
    LEVEL_ACTION_COMMIT   = 1,   // the save spot is complete
    LEVEL_ACTION_RESPAWN  = 2,   // the heroine died with a checkpoint committed in this level
    LEVEL_ACTION_SNAPSHOT = 3,   // the heroine started placing a save spot
    LEVEL_ACTION_RESTART  = 4,   // the heroine died without a committed checkpoint
};

enum {
    CHECKPOINT_RECORD_SIZE = 245,   // bytes of one entity in the slot file's block
};

// Level state.
extern int32_t levelAction;       // the pending action; a new one replaces any other
extern int32_t snapshotScore;     // score when the snapshot of a save spot in progress was taken
extern int32_t checkpointScore;   // score at the last committed checkpoint; a respawn goes back to it

// Carries out levelAction and clears it; 1 when a respawn ran, else 0.
int32_t level_DoPendingAction();
// Rebuilds the live world from entityArrayCheckpoint: effects, gibs, popups
// and orbs cleared, stains lowered to their first level, the score of the
// checkpoint, the heroine appearing where she placed it.
void level_RestoreCheckpoint();
// At a level start: the level's saved slot, when it holds a checkpoint, is
// read and the world restored from it. A slot that does not read counts as
// empty and the level starts fresh.
void level_ResumeSaved();

// The entity block of a slot file: the entity count, then one 245-byte
// record per entity of entityArrayCheckpoint. Writing clears entityLists (the
// level is being left). False when the writer failed.
bool checkpoint_WriteEntities(ByteWriter *w);
// Reads a block into entityArrayCheckpoint. The whole block is checked first
// (its count is the level's entity count, every id its index, every type the
// one built there, links -1..N-1, path indexes, actions, frames and facings
// in range, positions and speeds finite); a bad block changes nothing and
// gives false, with the reason in checkpoint_ReadFailure().
bool checkpoint_ReadEntities(ByteReader *r);
const char *checkpoint_ReadFailure();   // why the last read failed, "" after a good one
