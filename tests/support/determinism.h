// determinism.h — the replay harness. A level is started from the generated
// content and played with scripted controls through the keyboard path a
// player uses; the run is recorded as the game records it; the whole world
// is hashed after every step; then the recording is packed, saved, loaded,
// unpacked and played back in GAME_STATE_REPLAY, and the hashes are compared
// step by step. The first step that differs is reported with the state
// blocks and the fields that differ.
//
// Later gameplay modules extend the hashed state: entity fields in the
// field table of determinism.cpp (det_CheckFieldTable fails when Entity
// grows without it), other level state in its table of globals.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The keys held during one step: moveX -1 left, +1 right; moveY -1 up, +1
// down; jump and attack 0 or 1.
struct ScriptStep {
    int8_t moveX, moveY, jump, attack;
};

// One block of world state in a canonical form: 32-bit words, pointers as
// entity ids (or -1 for none), so two runs of one level compare equal.
struct StateBlock {
    std::string name;
    int32_t kind;                  // what the words are (determinism.cpp)
    std::vector<uint32_t> words;
    uint64_t Hash() const;
};

struct DeterminismRun {
    int32_t level = 1;                      // a story or guest level (1..16): replay files hold only those
    std::vector<ScriptStep> script;         // one entry per recorded step
    std::function<void()> beforeReplay;     // runs on the unpacked recording, before its playback
};

struct DeterminismReport {
    bool ran = false;                       // the level started and the recording round-tripped
    std::string failure;                    // why it did not run
    int32_t steps = 0;                      // steps recorded
    int32_t firstStep = -1;                 // first differing step (0 = right after the level start); -1 none
    std::vector<std::string> differences;   // "block: field: recorded -> replayed" at firstStep
    std::string Describe() const;
};

// Needs SDL's event subsystem, input_Init, the object files loaded, the
// working directory where Content/ lies and saveDir pointing somewhere
// writable. Leaves gameState at GAME_STATE_FRONT_END.
DeterminismReport det_Run(const DeterminismRun &run);

// One step of play as the main loop runs it, and the keys for a script step.
void det_Step(const ScriptStep &keys);
void det_ReleaseKeys();

// The world now, block by block, and one hash over all of it.
std::vector<StateBlock> det_Capture();
uint64_t det_HashWorld();
// The differences between two captures, as "block: field: a -> b" lines.
std::vector<std::string> det_Diff(const std::vector<StateBlock> &a, const std::vector<StateBlock> &b);
// "" when the entity field table covers every byte of Entity, else what is missing.
std::string det_CheckFieldTable();
