// checkpoint.h — placeholder until the checkpoint module lands: the level
// actions that gameplay leaves pending and that input_Update carries out
// first thing in the next step.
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

extern int32_t levelAction;      // the pending action; a new one replaces any other (level state)

// Carries out levelAction and clears it; 1 when a respawn ran, else 0.
int32_t level_DoPendingAction();

// The actions' work, still to come with the checkpoint module: each does
// nothing yet.
void checkpoint_TakeSnapshot();   // score and the live entities into the snapshot
void checkpoint_Commit();         // the snapshot becomes the checkpoint
void level_RestoreCheckpoint();   // the live world rebuilt from the checkpoint

// The entity block inside a checkpoint slot file (the frame around it is the
// save module's). Until the checkpoint module lands the block is an entity
// count of 0, and only that reads back.
extern int32_t checkpointScore;   // score at the last committed checkpoint (level state)
bool checkpoint_WriteEntities(ByteWriter *w);   // false when the block could not be written
bool checkpoint_ReadEntities(ByteReader *r);    // false, nothing changed, when the block is malformed
