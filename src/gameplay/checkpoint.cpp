// checkpoint.cpp — placeholder until the checkpoint module lands: the
// dispatch of the pending level action. A restart is real (the level start);
// the snapshot and the commit are empty hooks, and the restore only clears
// the swing tables.
#include "gameplay/checkpoint.h"

#include "gameplay/combat.h"
#include "gameplay/level.h"
#include "runtime/bytes.h"

int32_t levelAction = LEVEL_ACTION_NONE;
int32_t checkpointScore = 0;

bool checkpoint_WriteEntities(ByteWriter *w)
{
    bytes_WriteI32(w, 0);
    return !w->failed;
}

bool checkpoint_ReadEntities(ByteReader *r)
{
    int32_t count = -1;
    return bytes_ReadI32(r, &count) && count == 0;
}

void checkpoint_TakeSnapshot() {}
void checkpoint_Commit() {}
// The swings of the abandoned run must not count against the restored one.
void level_RestoreCheckpoint() { combat_ClearTables(); }

int32_t level_DoPendingAction()
{
    int32_t respawned = 0;
    switch (levelAction) {
    case LEVEL_ACTION_SNAPSHOT: checkpoint_TakeSnapshot(); break;
    case LEVEL_ACTION_COMMIT:   checkpoint_Commit(); break;
    case LEVEL_ACTION_RESPAWN:  level_RestoreCheckpoint(); respawned = 1; break;
    case LEVEL_ACTION_RESTART:  level_Start(currentLevel, 1); break;
    default:                    break;
    }
    levelAction = LEVEL_ACTION_NONE;
    return respawned;
}
