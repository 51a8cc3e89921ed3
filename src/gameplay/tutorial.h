// tutorial.h — the eleven lessons. Each tutorial level carries one lesson:
// a state machine that first shows a move by driving the heroine (the
// player's controls are ignored meanwhile), then hands her over, judges the
// try with captions and sounds, and on success marks the lesson done and
// moves on. Captions, lesson pictures and icons come from one atlas drawn
// over the scene.
#pragma once
#include <cstdint>

#include <GL/glew.h>

enum {
    TUT_LESSON_COUNT = 11,    // lessons 0..10; 0..6 are the basic course
    TUT_BASIC_LAST = 6,
    TUT_CAPTIONS = 42,
    TUT_ICONS = 70,
    TUT_DIR_SLOTS = 10,       // direction pictures per device; the overlay uses 0 (up), 1 (down), 3 (right)
    TUT_TIMER = 90,           // frames of a caption or a wait
    TUT_ATLAS_W = 2048,       // "Content/Screens/tutorial.png" as the content writes it
    TUT_ATLAS_H = 2752,
};

// Phases every lesson shares (some lessons skip some).
enum TutPhase {
    TUT_PHASE_SETUP = 0,
    TUT_PHASE_WALK = 1,        // demonstration: walking up to the target
    TUT_PHASE_WALK_2 = 2,
    TUT_PHASE_MOVE = 3,        // demonstration: the move itself (3, 4, 6)
    TUT_PHASE_MOVE_2 = 4,
    TUT_PHASE_MOVE_3 = 6,
    TUT_PHASE_HANDOVER = 7,    // the heroine is the player's from the next think pass; 90 frames
    TUT_PHASE_TRY = 8,         // judged every step
    TUT_PHASE_FAILED = 9,      // 90 frames, then the lesson starts over
    TUT_PHASE_DONE = 10,       // marked done; 90 frames, then the closing page
    TUT_PHASE_CLOSING = 11,    // the closing page waits for confirm
    TUT_PHASE_EXTRA = 12,      // lesson 0: the intro page; lessons 4 and 6: a second closing page
};

// Run state: the running lesson. tutLesson is also the level select's
// strip cursor, and the level number of the lesson being played.
extern int32_t tutLesson;        // 0..10
extern int32_t tutPhase;         // TutPhase
extern int32_t tutCaption;       // -1 none, else an index of tutCaptionLists
extern int32_t tutTimer;         // frames left of the caption or wait; counted down at each lesson step
extern int32_t tutFailures;      // faults in this try; above 1 fails it; a death adds 3
extern int32_t tutHold;          // 1 while the lesson drives the heroine (her controls are skipped)
extern int32_t tutConfirmPrev, tutPausePrev;   // the keys as the lesson saw them last step
extern int32_t tutHealthSeen;    // lesson 5: her health last step
extern int32_t tutDownedFrames;  // lesson 9: steps with the shambler knocked down

// Run state: the atlas, built by tut_LoadScreen.
extern GLuint tutTexture;
extern GLuint tutCaptionLists[TUT_CAPTIONS];
extern GLuint tutLessonPictures[TUT_LESSON_COUNT];
extern GLuint tutIcons[TUT_ICONS];
extern const int32_t tutDirIcons[3][TUT_DIR_SLOTS];   // tutIcons index by padKind and direction slot

void tut_Register();          // the lesson step into the act pass (start-up)
void tut_Step();              // the current lesson's step; right after the heroine's in the act pass
void tut_Lesson0();           // the plain attack from the ground
void tut_Lesson1();           // the down kick
void tut_Lesson2();           // the side kick
void tut_Lesson3();           // the launch and the slow-motion air strikes
void tut_Lesson4();           // the dash attack
void tut_Lesson5();           // ducking a strike
void tut_Lesson6();           // filling the meter and placing a save spot
void tut_Lesson7();           // the up attack
void tut_Lesson8();           // the charged plunge
void tut_Lesson9();           // the slide that knocks down
void tut_Lesson10();          // sending a lit bomber up
void tut_ClearIntents();      // the heroine's moveX, moveY, attack and jump := 0
void tut_MarkDone();          // the lesson done; the two tutorial badges when earned
// The end of a lesson: the next basic lesson, the first story level after
// the basic course, or back to the level select.
void tut_Advance();
// The lesson back to its set-up, with the level state it leaves behind
// (popups, orbs, the meter, the swing tables, the grid, effects, gibs). The
// map load calls it in tutorial mode; the callers follow it with
// level_RestoreCheckpoint where the world must come back.
void tut_Reset();
void tut_DrawOverlay();       // captions, pictures and icons over the scene (white colour)
void tut_LoadScreen();        // start-up: the atlas; a missing file is a fatal line
void tut_FreeScreen();        // shutdown: every list made, then the texture

// The attack and jump control pictures the overlay shows for the current
// device and bindings; 0 when the binding has no picture.
GLuint tut_AttackIcon();
GLuint tut_JumpIcon();
