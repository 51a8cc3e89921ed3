// combat_world.cpp — see combat_world.h.
#include "support/combat_world.h"

#include <cstdlib>
#include <cstring>

#include "gameplay/combat.h"
#include "gameplay/girl.h"
#include "gameplay/girl_attack.h"
#include "gameplay/score.h"
#include "graphics/camera.h"
#include "gameplay/world.h"
#include "graphics/fx.h"
#include "graphics/map.h"
#include "graphics/postfx.h"
#include "runtime/rand.h"
#include "runtime/rumble.h"
#include "services/audio.h"
#include "support/entity_check.h"

// Sets up and tears down the globals the combat code works on, and builds boxes, frames, map cells
// and entities for tests. Begin must run before SetCell, which writes into the map arrays it
// allocates; End then frees the map and puts the frames and time scale back. TestBox passes its x
// edges twice, so the box is the same for both facings.
FrameBox TestBox(int x1, int x2, int y1, int y2) { return TestBoxMirrored(x1, x2, x1, x2, y1, y2); }

FrameBox TestBoxMirrored(int x1, int x2, int x1m, int x2m, int y1, int y2)
{
    FrameBox b = {};
    b.present = 1;
    b.x1 = x1;
    b.x2 = x2;
    b.x1Mirrored = x1m;
    b.x2Mirrored = x2m;
    b.y1 = y1;
    b.y2 = y2;
    return b;
}

void CombatWorld::Begin()
{
    // Saved before the overwrite; a second Begin without an End between would save 1.0 instead of
    // the caller's value.
    savedTimeScale_ = timeScale;
    timeScale = 1.0f;
    TestWorldBegin();
    map_Free();
    mapWidth = MAP_W;
    mapHeight = MAP_H;
    mapLogic = (int32_t *)calloc(MAP_W * MAP_H, sizeof(int32_t));
    mapGraphic = (int32_t *)calloc(MAP_W * MAP_H, sizeof(int32_t));
    // calloc left the other rows 0; this fills indexes 1280 to 1343 (20 * 64 + x).
    for (int x = 0; x < MAP_W; x++) SetCell(x, FLOOR_ROW, TILE_SOLID);
    combat_ClearTables();
    fx_Reset();
    score_ResetLog();
    memset(sfxRequest, 0, sizeof sfxRequest);
    memset(sfxEmitter, 0, sizeof sfxEmitter);
    memset(rumbleRequest, 0, sizeof rumbleRequest);
    randIndex = 0;
    girlInvulnTimer = 0;
    girlDashing = 0;
    slowMoFrames = 0;
    GIRL_POWER = 0;
    hurtFlashTimer = 0;
}

void CombatWorld::End()
{
    frames_.Restore();
    map_Free();
    TestWorldEnd();
    combat_ClearTables();
    timeScale = savedTimeScale_;
}

void CombatWorld::SetFrames(int type, int action, int count, FrameBox body, FrameBox attack, FrameBox third,
                            int duration)
{
    SpriteFrame f = {};
    f.bodyBox = body;
    f.attackBox = attack;
    f.platformBox = third;
    f.duration = duration;
    frames_.Set(type, action, count, f);
}

void CombatWorld::SetCell(int cx, int cy, int kind, int graphic)
{
    // Row-major: cell (3, 20) is 20 * 64 + 3 = 1283. cx must stay in 0..63 and cy in 0..31.
    mapLogic[cy * MAP_W + cx] = kind;
    mapGraphic[cy * MAP_W + cx] = graphic;
}

Entity *CombatWorld::Add(int type, float x, float y, int action)
{
    Entity *e = TestWorldAdd(type, x, y);
    e->action = action;
    // The previous position equals the current one, so the entity starts with no movement behind
    // it.
    e->prevX = x;
    e->prevY = y;
    e->contacts[CONTACT_FLOOR_TOUCH] = 1;
    e->combo = 1;
    e->maxSpeed = 12.0f;
    e->jumpImpulse = 5.0f;
    e->knockSpeed = 5.0f;
    return e;
}
