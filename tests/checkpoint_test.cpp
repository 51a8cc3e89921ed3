// checkpoint_test.cpp — save spots and respawns: the entity block of a slot
// file (every stored field round trip, every malformed case refused whole),
// the world restore, and a scripted save, death and respawn on story level 1
// that replays to identical hashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "gameplay/checkpoint.h"
#include "gameplay/entity.h"
#include "gameplay/gib.h"
#include "gameplay/girl.h"
#include "gameplay/level.h"
#include "gameplay/score.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "graphics/postfx.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/save.h"
#include "support/determinism.h"
#include "support/entity_check.h"
#include "support/level_world.h"

namespace {

enum FieldKind { F_I32, F_F32, F_U8, F_LINK };

struct StoredField {
    const char *name;
    size_t offset;        // in Entity
    int kind;
    int blockOffset;      // in the 245-byte record
};

#define SF(f, k, at) { #f, offsetof(Entity, f), k, at }
#define SFA(f, i, k, at) { #f "[" #i "]", offsetof(Entity, f) + (i) * sizeof(int32_t), k, at }

// Every field the record stores, where it lies in the record.
const StoredField storedFields[] = {
    SF(active, F_U8, 0), SF(id, F_I32, 1), SF(type, F_I32, 5), SF(refBody, F_LINK, 9),
    SF(x, F_F32, 13), SF(y, F_F32, 17), SF(vx, F_F32, 21), SF(vy, F_F32, 25),
    SF(platform, F_LINK, 29), SF(pathIndex, F_I32, 33), SF(param, F_I32, 37),
    SF(maxSpeed, F_F32, 41), SF(accel, F_F32, 45), SF(decel, F_F32, 49), SF(iceAccel, F_F32, 53),
    SF(slideDecel, F_F32, 57), SF(maxRise, F_F32, 61), SF(knockSpeed, F_F32, 65), SF(jumpImpulse, F_F32, 69),
    SF(maxFall, F_F32, 73), SF(riseGravity, F_F32, 77), SF(airDrag, F_F32, 81),
    SF(hitDir, F_I32, 85), SF(kickDir, F_I32, 89), SF(pendingHits, F_I32, 93), SF(chargeFrames, F_I32, 97),
    SF(stateTimer, F_I32, 101), SF(stun, F_I32, 105),
    SF(hitOffsetX, F_F32, 109), SF(hitOffsetY, F_F32, 113), SF(hitSprayX, F_F32, 117), SF(hitSprayY, F_F32, 121),
    SF(aiTimer, F_I32, 125), SF(canDoubleJump, F_U8, 129),
    SF(jumpHold, F_I32, 130), SF(health, F_I32, 134), SF(moveX, F_I32, 138), SF(moveY, F_I32, 142),
    SF(attack, F_U8, 146), SF(jump, F_U8, 147), SF(attackArmed, F_U8, 148), SF(jumpPuff, F_U8, 149),
    SF(lastMoveX, F_I32, 150), SF(lastMoveY, F_I32, 154), SF(attackPhase, F_I32, 158), SF(jumpPhase, F_I32, 162),
    SF(prevMoveX, F_I32, 166), SF(stateSeen, F_I32, 170), SF(prevAttackPhase, F_I32, 174),
    SF(prevJumpPhase, F_I32, 178), SF(counter, F_I32, 182), SF(cooldown, F_I32, 186), SF(latchFlag, F_I32, 190),
    SF(action, F_I32, 194), SF(facing, F_I32, 198), SF(frame, F_I32, 202), SF(frameTicks, F_I32, 206),
    SF(frameTime, F_F32, 210),
    SFA(contacts, 0, F_U8, 214), SFA(contacts, 1, F_U8, 215), SFA(contacts, 2, F_U8, 216), SFA(contacts, 3, F_U8, 217),
    SFA(contacts, 4, F_U8, 218), SFA(contacts, 5, F_U8, 219), SFA(contacts, 6, F_U8, 220), SFA(contacts, 7, F_U8, 221),
    SFA(contacts, 8, F_U8, 222), SFA(contacts, 9, F_U8, 223),
    SFA(embedded, 0, F_U8, 224), SFA(embedded, 1, F_U8, 225), SFA(embedded, 2, F_U8, 226), SFA(embedded, 3, F_U8, 227),
    SF(footLeft, F_U8, 228), SF(footRight, F_U8, 229), SF(onIce, F_U8, 230),
    SFA(spikeContacts, 0, F_U8, 231), SFA(spikeContacts, 1, F_U8, 232), SFA(spikeContacts, 2, F_U8, 233),
    SFA(spikeContacts, 3, F_U8, 234),
    SFA(prevContacts, 0, F_U8, 235), SFA(prevContacts, 1, F_U8, 236), SFA(prevContacts, 2, F_U8, 237),
    SFA(prevContacts, 3, F_U8, 238), SFA(prevContacts, 4, F_U8, 239), SFA(prevContacts, 5, F_U8, 240),
    SFA(prevContacts, 6, F_U8, 241), SFA(prevContacts, 7, F_U8, 242), SFA(prevContacts, 8, F_U8, 243),
    SFA(prevContacts, 9, F_U8, 244),
};
#undef SF
#undef SFA

int32_t I32At(const Entity &e, size_t off)
{
    int32_t v;
    memcpy(&v, (const unsigned char *)&e + off, 4);
    return v;
}
void SetI32(Entity &e, size_t off, int32_t v) { memcpy((unsigned char *)&e + off, &v, 4); }
Entity *LinkAt(const Entity &e, size_t off)
{
    Entity *p;
    memcpy(&p, (const unsigned char *)&e + off, sizeof p);
    return p;
}
void SetLink(Entity &e, size_t off, Entity *p) { memcpy((unsigned char *)&e + off, &p, sizeof p); }

// Every stored field of a and b equal; "" or the first that differs.
std::string StoredDiff(const Entity &a, const Entity &b)
{
    for (const StoredField &f : storedFields) {
        bool same = f.kind == F_LINK ? LinkAt(a, f.offset) == LinkAt(b, f.offset) : I32At(a, f.offset) == I32At(b, f.offset);
        if (!same) return f.name;
    }
    return "";
}

std::vector<uint8_t> WriteBlock()
{
    ByteWriter w;
    bytes_WriterInit(&w);
    EXPECT_TRUE(checkpoint_WriteEntities(&w));
    std::vector<uint8_t> out(w.data, w.data + w.size);
    bytes_WriterFree(&w);
    return out;
}

bool ReadBlock(const std::vector<uint8_t> &b)
{
    ByteReader r = bytes_Reader(b.data(), b.size());
    return checkpoint_ReadEntities(&r);
}

class CheckpointTest : public GeneratedWorldTest {
protected:
    void Start()
    {
        gameState = GAME_STATE_LEVEL;
        levelAction = LEVEL_ACTION_NONE;
        level_Start(1, 1);
        ASSERT_NE(girl, nullptr);
    }
    int FirstOf(int type) const
    {
        for (int i = 0; i < entityCount; i++)
            if (entityArray[i].type == type && entityArray[i].health > 0) return i;
        return -1;
    }
};

struct Leg {
    int steps;
    int8_t moveX, moveY, jump, attack;
    const char *what;
};

// Story level 1 with a full meter: past the first shambler onto the block,
// where she places a save spot; on over the pillar and, without the double
// jump, down into the spike pit; a confirm at the prompt brings her back.
const Leg SAVE_AND_DIE[] = {
    { 40, 0, 0, 0, 0, "she appears" },
    { 12, 1, 0, 0, 0, "run toward the first shambler" },
    { 12, 1, 0, 1, 0, "a held jump over it onto the block" },
    { 1, 1, 0, 1, 1, "an air swing cuts the shambler below her" },
    { 7, 1, 0, 1, 0, "still rising" },
    { 30, 1, 0, 0, 0, "run to the short pillar" },
    { 150, 0, 0, 0, 0, "stand still: kneel, place the save spot, get up" },
    { 20, 1, 0, 1, 0, "jump up the pillar and over" },
    { 20, 1, 0, 0, 0, "off its far side, no double jump" },
    { 200, 0, 0, 0, 0, "the spikes: three hits and the death prompt" },
    { 1, 0, 0, 1, 0, "confirm" },
    { 60, 0, 0, 0, 0, "she appears at the save spot" },
};

std::vector<ScriptStep> Script(const Leg *legs, size_t n)
{
    std::vector<ScriptStep> s;
    for (size_t k = 0; k < n; k++)
        for (int i = 0; i < legs[k].steps; i++)
            s.push_back(ScriptStep{ legs[k].moveX, legs[k].moveY, legs[k].jump, legs[k].attack });
    return s;
}

} // namespace

// Each stored field of a record survives a write and a read; bytes become 0
// or 1; a link to entity 0 stays entity 0 and a null link stays null; each
// value lies at its place in the record.
TEST_F(CheckpointTest, EntityRecordRoundTripsEveryStoredField)
{
    Start();
    const int n = entityCount;
    ASSERT_GE(n, 3);
    const int k = n - 1;
    Entity &e = entityArrayCheckpoint[k];
    int32_t value = 1000;
    for (const StoredField &f : storedFields) {
        if (f.offset == offsetof(Entity, id) || f.offset == offsetof(Entity, type)) continue;
        if (f.kind == F_LINK) continue;
        if (f.kind == F_U8) SetI32(e, f.offset, 7);
        else if (f.kind == F_F32) {
            float v = (float)value + 0.25f;
            memcpy((unsigned char *)&e + f.offset, &v, 4);
        } else SetI32(e, f.offset, value);
        value += 3;
    }
    // Values the record must hold to read back: in range for the kind.
    e.pathIndex = 0;
    e.action = 1;
    e.frame = 0;
    e.facing = 1;
    e.refBody = &entityArray[0];
    e.platform = nullptr;
    e.impalingSaw = &entityArray[1];
    e.pendingPoints = 9;
    e.combo = 4;
    entityArrayCheckpoint[1].refBody = &entityArray[k];
    Entity want = e;

    std::vector<uint8_t> block = WriteBlock();
    ASSERT_EQ(block.size(), 4u + 245u * (size_t)n);
    int32_t count;
    memcpy(&count, block.data(), 4);
    EXPECT_EQ(count, n);
    const uint8_t *rec = block.data() + 4 + 245 * (size_t)k;
    for (const StoredField &f : storedFields) {
        SCOPED_TRACE(f.name);
        if (f.kind == F_U8) {
            EXPECT_EQ(rec[f.blockOffset], 1);
        } else if (f.kind == F_LINK) {
            int32_t id;
            memcpy(&id, rec + f.blockOffset, 4);
            EXPECT_EQ(id, f.offset == offsetof(Entity, refBody) ? 0 : -1);
        } else {
            int32_t v;
            memcpy(&v, rec + f.blockOffset, 4);
            EXPECT_EQ(v, I32At(want, f.offset));
        }
    }

    // Forget the stored fields (the build's values stay), then read back.
    Entity built = e;
    for (const StoredField &f : storedFields) {
        if (f.offset == offsetof(Entity, id) || f.offset == offsetof(Entity, type)) continue;
        if (f.kind == F_LINK) SetLink(e, f.offset, &entityArray[2]);
        else SetI32(e, f.offset, 0);
    }
    e.prevX = 77.0f;   // not stored: keeps what the array holds
    ASSERT_TRUE(ReadBlock(block)) << checkpoint_ReadFailure();
    for (const StoredField &f : storedFields) {
        SCOPED_TRACE(f.name);
        if (f.kind == F_LINK) EXPECT_EQ(LinkAt(e, f.offset), LinkAt(want, f.offset));
        else if (f.kind == F_U8) EXPECT_EQ(I32At(e, f.offset), 1);
        else EXPECT_EQ(I32At(e, f.offset), I32At(want, f.offset));
    }
    EXPECT_EQ(e.prevX, 77.0f);
    EXPECT_EQ(e.impalingSaw, nullptr);
    EXPECT_EQ(e.pendingPoints, 0);
    EXPECT_EQ(e.combo, 0);
    EXPECT_EQ(entityArrayCheckpoint[1].refBody, &entityArray[k]);
    (void)built;
}

// A bad block changes nothing and says why; the level starts as built.
TEST_F(CheckpointTest, MalformedEntityBlocksAreRefusedWhole)
{
    Start();
    const int n = entityCount;
    std::vector<uint8_t> good = WriteBlock();
    level_Start(1, 1);   // the write emptied the lists: the level as built again
    int shambler = FirstOf(OBJ_SHAMBLER);
    ASSERT_GE(shambler, 0);
    auto put = [](std::vector<uint8_t> &b, size_t at, int32_t v) { memcpy(b.data() + at, &v, 4); };
    auto rec = [&](int i, int off) { return (size_t)4 + 245 * (size_t)i + (size_t)off; };
    struct Case {
        const char *name;
        size_t at;     // where to write, or SIZE_MAX to cut the block
        int32_t value;
        const char *why;
    } cases[] = {
        { "one entity too many", 0, n + 1, "entity count" },
        { "a negative count", 0, -1, "entity count" },
        { "an id out of order", rec(2, 1), 3, "id does not match" },
        { "another kind", rec(shambler, 5), OBJ_GHOST, "type differs" },
        { "a link past the end", rec(shambler, 9), n, "link outside" },
        { "a link below -1", rec(shambler, 29), -2, "link outside" },
        { "a path index past its list", rec(shambler, 33), 5, "path index" },
        { "an action out of range", rec(shambler, 194), 73, "action out of range" },
        { "a frame past the action's", rec(shambler, 202), 999, "frame out of range" },
        { "a facing of 2", rec(shambler, 198), 2, "facing" },
        { "a position that is not a number", rec(shambler, 13), 0x7fc00000, "not finite" },
        { "a short block", SIZE_MAX, 0, "short" },
    };
    std::vector<Entity> before(entityArrayCheckpoint, entityArrayCheckpoint + n);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        if (c.at == SIZE_MAX) bad.resize(bad.size() - 100);
        else put(bad, c.at, c.value);
        EXPECT_FALSE(ReadBlock(bad));
        EXPECT_NE(std::string(checkpoint_ReadFailure()).find(c.why), std::string::npos) << checkpoint_ReadFailure();
        EXPECT_EQ(memcmp(before.data(), entityArrayCheckpoint, sizeof(Entity) * (size_t)n), 0);
        EXPECT_EQ(CheckEntityWorld(), "");
    }
    EXPECT_TRUE(ReadBlock(good)) << checkpoint_ReadFailure();
}

// A placement interrupted after its snapshot leaves the committed checkpoint
// and its score whole; the respawn restores those, lowers the stains to
// their first level, keeps dead shamblers dead, empties gibs and effects,
// and does not roll back the level's counters.
TEST_F(CheckpointTest, RespawnRestoresTheCommittedCheckpoint)
{
    Start();
    Entity *g = girl;
    int shambler = FirstOf(OBJ_SHAMBLER);
    ASSERT_GE(shambler, 0);
    Entity *s = &entityArray[shambler];

    score = 120;
    s->action = 64;   // dying at the commit
    levelAction = LEVEL_ACTION_SNAPSHOT;
    EXPECT_EQ(level_DoPendingAction(), 0);
    checkpointPos = FxPoint{ g->x, g->y - 80.0f };
    levelAction = LEVEL_ACTION_COMMIT;
    EXPECT_EQ(level_DoPendingAction(), 0);
    EXPECT_EQ(levelStats.checkpointsUsed, 1);
    EXPECT_EQ(checkpointScore, 120);
    EXPECT_EQ(GIRL_POWER, 0);
    EXPECT_EQ(checkpointMarker.action, 68);
    float savedX = g->x;

    // Later: more points, a second placement cut short, a move away,
    // stains, gibs and blood, a death counted.
    score = 900;
    g->x += 300.0f;
    levelAction = LEVEL_ACTION_SNAPSHOT;
    level_DoPendingAction();
    EXPECT_EQ(snapshotScore, 900);
    levelStats.deaths = 2;
    mapGraphic[0] = 450;
    mapGraphic[1] = 300;
    mapGraphic[2] = 250;
    mapGraphic[3] = 150;
    gib_Burst(s, 0.0f, 0.0f);
    fx_Spawn(s, FX_WOUND, 0.0f, 0.0f, 1.0f, 1.0f);

    levelAction = LEVEL_ACTION_RESPAWN;
    EXPECT_EQ(level_DoPendingAction(), 1);
    EXPECT_EQ(levelAction, LEVEL_ACTION_NONE);
    EXPECT_EQ(score, 120);
    EXPECT_EQ(g->x, savedX);
    EXPECT_EQ(g->action, GIRL_ACT_APPEAR);
    EXPECT_EQ(g->health, 100);
    EXPECT_EQ(g->combo, 1);
    EXPECT_EQ(girlInvulnTimer, 60);
    EXPECT_EQ(s->health, 0);
    EXPECT_EQ(mapGraphic[0], 150);
    EXPECT_EQ(mapGraphic[1], 200);
    EXPECT_EQ(mapGraphic[2], 150);
    EXPECT_EQ(mapGraphic[3], 150);
    EXPECT_EQ(levelStats.deaths, 2);
    EXPECT_EQ(levelStats.checkpointsUsed, 1);
    for (const Entity &gib : gibPool) EXPECT_EQ(gib.health, 0);
    for (const FxEmitter &e : emitterPool) EXPECT_EQ(e.life, 0);
    EXPECT_EQ(checkpointPos.x, checkpointMarker.x);
    EXPECT_EQ(CheckEntityWorld(), "");
    for (Entity *o = entityLists[OBJ_SHAMBLER]; o; o = o->next) EXPECT_NE(o, s);
}

// Leaving the level writes its slot file (the pause menu's quit); starting
// the level again with "continue" reads it into a freshly built world, which
// then equals the one a respawn makes. A damaged slot is one log line and a
// fresh start.
TEST_F(CheckpointTest, QuitAndContinueRebuildsTheCheckpointWorld)
{
    IN_KB_JUMP = SDLK_SPACE;
    Start();
    GIRL_POWER = GIRL_POWER_FULL;
    std::vector<ScriptStep> script = Script(SAVE_AND_DIE, 8);   // up to the save spot and a little on
    for (const ScriptStep &k : script) det_Step(k);
    det_ReleaseKeys();
    ASSERT_EQ(levelStats.checkpointsUsed, 1);
    int32_t savedScore = checkpointScore;

    // The world a respawn would make, for the comparison.
    std::vector<Entity> keep(entityArray, entityArray + entityCount);
    levelAction = LEVEL_ACTION_RESPAWN;
    level_DoPendingAction();
    std::vector<Entity> respawned(entityArray, entityArray + entityCount);
    memcpy(entityArray, keep.data(), sizeof(Entity) * keep.size());

    save_WriteCheckpoint();   // the quit
    std::string slot = ReadFileText(dir.path + "/checkpoint01.bin");
    ASSERT_EQ(slot.size(), 20u + 4u + 245u * (size_t)entityCount + 16u);

    // The game again: the scan finds the slot, "continue" starts the level.
    levelStats = LevelStats{};
    save_ScanCheckpoints();
    ASSERT_EQ(hasCheckpoint[1], 1);
    checkpointScore = 0;
    level_Start(1, 0);
    EXPECT_EQ(checkpointLoaded, 1);
    EXPECT_EQ(levelStats.checkpointsUsed, 1);
    EXPECT_EQ(score, savedScore);
    ASSERT_EQ((int)respawned.size(), entityCount);
    for (int i = 0; i < entityCount; i++) {
        // Fields a block does not keep come from the level build.
        Entity a = respawned[i], b = entityArray[i];
        a.pendingPoints = b.pendingPoints = 0;
        a.impalingSaw = b.impalingSaw = nullptr;
        EXPECT_EQ(StoredDiff(a, b), "") << "entity " << i;
    }
    EXPECT_EQ(CheckEntityWorld(), "");
    EXPECT_FLOAT_EQ(checkpointMarker.x, girl->x);
    EXPECT_FLOAT_EQ(checkpointMarker.y, girl->y - 80.0f);
    EXPECT_EQ(checkpointMarker.action, 1);

    // The same slot with one record out of order: refused whole.
    std::string bad = slot;
    int32_t wrongId = 5;
    memcpy(&bad[20 + 4 + 245 * 2 + 1], &wrongId, 4);
    ASSERT_TRUE(WriteFileText(dir.path + "/checkpoint01.bin", bad));
    unlink(logPath.c_str());
    save_ScanCheckpoints();
    level_Start(1, 0);
    EXPECT_EQ(checkpointLoaded, 0);
    EXPECT_EQ(girl->x, girlAtLoad.x);
    EXPECT_EQ(levelStats.checkpointsUsed, 0);
    std::string log = Log();
    EXPECT_NE(log.find("BAD Checkpoint file:"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(gameState, GAME_STATE_LEVEL);
}

// The whole story through the replay harness: a full meter, a save spot on
// the block past the first shambler, a death on the spikes and a respawn at
// the save spot, replayed to identical hashes at every step.
TEST_F(CheckpointTest, SaveDeathAndRespawnReplayIdentically)
{
    IN_KB_JUMP = SDLK_SPACE;   // the jump key also answers the death prompt
    DeterminismRun run;
    run.level = 1;
    run.script = Script(SAVE_AND_DIE, sizeof SAVE_AND_DIE / sizeof SAVE_AND_DIE[0]);
    run.afterStart = [] { GIRL_POWER = GIRL_POWER_FULL; };
    DeterminismReport r = det_Run(run);
    ASSERT_TRUE(r.ran) << r.Describe() << "\n" << Log();
    EXPECT_EQ(r.firstStep, -1) << r.Describe();
    EXPECT_EQ(r.live.step, -1);
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(levelStats.checkpointsUsed, 1);
    EXPECT_EQ(levelStats.deaths, 1);
    EXPECT_EQ(girl->health, 100);
    EXPECT_FLOAT_EQ(girl->x, checkpointMarker.x);
    EXPECT_FLOAT_EQ(girl->y - 80.0f, checkpointMarker.y);
    EXPECT_GT(girl->x, girlAtLoad.x + 400.0f);   // the save spot, not the level's start
}
