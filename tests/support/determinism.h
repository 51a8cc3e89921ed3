// determinism.h — the replay harness. A level is started from the generated
// content and played with scripted controls through the keyboard path a
// player uses, one real frame of the main loop at a time (game_Frame with a
// fake clock: the logic steps, the scene drawing and the swap, in a window
// under Xvfb); the run is recorded as the game records it; the whole world
// is hashed after every frame; then the recording is packed, saved, loaded,
// unpacked and played back in GAME_STATE_REPLAY, and the hashes are compared
// frame by frame. The first frame that differs is reported with its step,
// the state blocks and the fields that differ.
//
// With FORCE_30FPS a frame holds two logic steps (the extra step, then the
// main step that draws), so keys change only between frames: a frame holds
// the keys of its first step's script entry for both steps (a one-step tap
// must fall on an even step to be seen), and the hashes fall on every
// second step.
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

#include "runtime/sysclock.h"

// The keys held during one step: moveX -1 left, +1 right; moveY -1 up, +1
// down; jump and attack 0 or 1; confirm (Return) and pause (Escape) 0 or 1,
// for the menus and the lessons.
struct ScriptStep {
    int8_t moveX, moveY, jump, attack;
    int8_t confirm = 0, pause = 0;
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
    int32_t force30fps = 0;                 // FORCE_30FPS while recording (and replaying, unless below)
    int32_t replayForce30fps = -1;          // FORCE_30FPS of the playback; -1 the recording's
    std::function<void()> afterStart;       // runs right after each level start, live and in playback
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
    int32_t frames = 0;                     // frames the scripted run took
    int32_t firstStep = -1;                 // step of the first differing frame (0 = right after the level start); -1 none
    std::vector<std::string> differences;   // "block: field: recorded -> replayed" at firstStep
    std::string Describe() const;
};

// Needs SDL's event subsystem, input_Init, the object files loaded, the
// working directory where Content/ lies and saveDir pointing somewhere
// writable. A test that has not opened the game's window (video_Init) gets
// one for the run, closed again after it (see DetFrameScope). Leaves
// gameState at GAME_STATE_FRONT_END and FORCE_30FPS as it found it.
DeterminismReport det_Run(const DeterminismRun &run);

// A replay file played back in GAME_STATE_REPLAY from its level start to the
// step after its last recorded one (or until it leaves the level).
struct DeterminismPlayback {
    bool loaded = false;                    // the file was read and accepted
    std::string failure;
    int32_t level = 0;                      // the level it names
    int32_t frames = 0;                     // the steps it holds
    std::vector<uint64_t> hashes;           // det_HashWorld after the level start and after each drawn frame
    std::vector<int32_t> hashSteps;         // the step each of hashes was taken at (0 = the level start)
    DeterminismEnd end;
};
// Same requirements as det_Run; played through game_Frame with FORCE_30FPS
// as given. Leaves gameState at GAME_STATE_FRONT_END.
DeterminismPlayback det_PlayFile(const std::string &path, int32_t force30fps = 0);

// The real frame's surroundings for the lifetime of the scope: the fake
// clock, FORCE_30FPS as given, and the game's window with its
// level-independent art (video_Init) unless one is open already, in which
// case that one is used and left open. Needs what det_Run needs.
class DetFrameScope {
public:
    explicit DetFrameScope(int32_t force30fps = 0);
    ~DetFrameScope();
    DetFrameScope(const DetFrameScope &) = delete;
    DetFrameScope &operator=(const DetFrameScope &) = delete;
    bool ok = false;                        // a window with the scene renderer is up
    std::string failure;                    // why not
private:
    bool opened = false, reparseFrames = false;
    int32_t savedForce = 0, savedFullscreen = 0, savedW = 0, savedH = 0, savedFit = 0;
    const char *savedConfigPath = nullptr;
    std::string configPath;
    SysClockHooks savedClock{};
};

// One real frame of the main loop (game_Frame) with the keys of a script
// step held; needs a DetFrameScope.
void det_Frame(const ScriptStep &keys);
// One logic step alone (game_LevelStep): no drawing, no extra step, no
// audio update. For tests that say why the drawing does not matter to them.
void det_Step(const ScriptStep &keys);
// The same step of a tutorial level (game_TutorialStep).
void det_LessonStep(const ScriptStep &keys);
void det_ReleaseKeys();
// The effect clocks and timers that no level start rewinds, put back as the
// harness puts them before each of its runs: for a test that starts a
// replay its own way and compares it with det_PlayFile's hashes.
void det_RestBetweenRuns();

// The world now, block by block, and one hash over all of it.
std::vector<StateBlock> det_Capture();
uint64_t det_HashWorld();
// The differences between two captures, as "block: field: a -> b" lines.
std::vector<std::string> det_Diff(const std::vector<StateBlock> &a, const std::vector<StateBlock> &b);
// "" when the entity field table covers every byte of Entity, else what is missing.
std::string det_CheckFieldTable();
