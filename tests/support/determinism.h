// determinism.h — the replay harness. A level is started from the generated
// content and played with scripted controls through the keyboard path a
// player uses; the run is recorded as the game records it; the whole world
// is hashed after every step; then the recording is packed, saved, loaded,
// unpacked and played back in GAME_STATE_REPLAY, and the hashes are compared
// step by step. The first step that differs is reported with the state
// blocks and the fields that differ.
//
// A live run that leaves the level before its script ends (the heroine
// reached the goal) stops there; the replay must leave it at the same step.
// A kept recording can be played from its file the same way (det_PlayFile).
//
// Later gameplay modules extend the hashed state: entity fields in the
// field table of determinism.cpp (det_CheckFieldTable fails when Entity
// grows without it), other level state in its table of globals or, for
// pools and tables, a block builder of its own in det_Capture.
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

// How a run left its level, if it did.
struct DeterminismEnd {
    int32_t step = -1;                      // the step that left it (1 = the first); -1 it never did
    int32_t state = -1;                     // gameState right after that step
    int32_t screen = -1;                    // menuScreen right after that step
    int32_t resultsCalls = 0;               // level-end results computed during the run
};

struct DeterminismReport {
    bool ran = false;                       // the level started and the recording round-tripped
    std::string failure;                    // why it did not run
    int32_t steps = 0;                      // steps recorded (the script, or up to the step that left the level)
    DeterminismEnd live;                    // how the scripted run left the level
    DeterminismEnd replay;                  // how its playback left it (when every step matched)
    int32_t firstStep = -1;                 // first differing step (0 = right after the level start); -1 none
    std::vector<std::string> differences;   // "block: field: recorded -> replayed" at firstStep
    std::string Describe() const;
};

// Needs SDL's event subsystem, input_Init, the object files loaded, the
// working directory where Content/ lies and saveDir pointing somewhere
// writable. Leaves gameState at GAME_STATE_FRONT_END.
DeterminismReport det_Run(const DeterminismRun &run);

// A replay file played back in GAME_STATE_REPLAY from its level start to the
// step after its last recorded one (or until it leaves the level).
struct DeterminismPlayback {
    bool loaded = false;                    // the file was read and accepted
    std::string failure;
    int32_t level = 0;                      // the level it names
    int32_t frames = 0;                     // the steps it holds
    std::vector<uint64_t> hashes;           // det_HashWorld after the level start and after each step
    DeterminismEnd end;
};
// Same requirements as det_Run. Leaves gameState at GAME_STATE_FRONT_END.
DeterminismPlayback det_PlayFile(const std::string &path);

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
