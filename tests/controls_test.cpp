// controls_test.cpp — the controls screen as logic, without a window: the
// cursor's moves between the three columns with and without a pad and a
// rumble device, confirm, back and where it leads, edit mode with its
// captures and refusals, and a rebinding carried through config.txt into
// the keyboard mapping; then the real capture of the input code, from SDL
// key events and a virtual game controller.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <SDL.h>

#include "frontend/controls.h"
#include "frontend/mainmenu.h"
#include "frontend/screens.h"
#include "runtime/config.h"
#include "runtime/game.h"
#include "runtime/input.h"
#include "runtime/log.h"
#include "services/audio.h"
#include "services/movie.h"
#include "support/temp_dir.h"

namespace {

// Drives the controls screen one logic step at a time: the tests write the globals it reads
// (menuKeys, remapKey, remapButton, padKind, haptic), then check the cursor, remapMode, bindings,
// requested sound and transition state it leaves. The plain fixture fills those inputs by hand;
// the live fixtures start SDL and let the input code fill them from queued key events or a virtual
// pad. Because this state is global, SetUp resets it before a test and TearDown puts it back. An
// edit has a fixed order: confirm on a row opens it, later steps feed it keys or captures, and a
// commit or cancel closes it.
enum Key { NONE, CONFIRM, BACK, PAUSE, ESCAPE, LEFT, RIGHT, UP, DOWN };

// Stands in for an open rumble device: the screen only asks whether one is open.
int fakeHapticDevice;

// Runs the screen without SDL, so nothing overwrites the inputs a test sets between one update and
// the next.
class Controls : public ::testing::Test {
protected:
    // Holds the log and settings files of one test, so a test that saves settings does not touch
    // the working directory.
    TempDir dir;
    // The global path pointers refer into these strings, so they must stay unchanged until
    // TearDown has pointed the globals elsewhere.
    std::string logPath, configPath;

    void SetUp() override
    {
        logPath = dir.path + "/errorLog.txt";
        configPath = dir.path + "/config.txt";
        logFilePath = logPath.c_str();
        configFilePath = configPath.c_str();
        // The defaults loaded here are what the tests count on later, for example 'x' for attack,
        // 'z' for jump and source 2 for the camera.
        config_Reset();
        screen_ResetAll();
        mainMenu_Register();
        controls_Register();
        transitionActive = 0;
        movieOn = 0;   // screens switch without videos; the transitions are read from their state
        menuScreen = SCREEN_CONTROLS;
        gameState = GAME_STATE_FRONT_END;
        controlsCursor = CONTROL_ROW_START;
        remapMode = 0;
        // -1 means nothing captured. 0 cannot serve for that, because it is a real pad button,
        // jump's default.
        remapKey = remapButton = -1;
        optionsArrowTimerLeft = optionsArrowTimerRight = 0.0f;
        UsePad(PAD_NONE, false);
        // Clears keys and sound requests left by an earlier test, so the first step sees only its
        // own input.
        Press(NONE);
    }

    void TearDown() override
    {
        UsePad(PAD_NONE, false);
        screen_ResetAll();
        movieOn = 1;
        remapMode = 0;
        config_Reset();
        // The paths go back to string literals because the strings behind the current pointers die
        // with the fixture.
        logFilePath = "errorLog.txt";
        configFilePath = "config.txt";
        memset(&menuKeys, 0, sizeof menuKeys);
    }

    // Sets the two globals by which the screen decides which rows can be reached. The haptic
    // pointer is really the address of an int, so it may be compared with null but must not be
    // handed to SDL.
    static void UsePad(int32_t kind, bool rumble)
    {
        padKind = kind;
        haptic = rumble ? reinterpret_cast<SDL_Haptic *>(&fakeHapticDevice) : nullptr;
    }

    // The menu keys of one step as the input code leaves them.
    static void Press(Key k)
    {
        MenuKeys m = {};
        m.confirmEdge = m.confirmPressed = k == CONFIRM;
        // Escape raises back and pause together, while BACK and PAUSE raise one each. The tests
        // need the difference: a key row's edit ends on pause but not on back alone.
        m.backEdge = m.backPressed = k == BACK || k == ESCAPE;
        m.pauseEdge = m.pausePressed = k == PAUSE || k == ESCAPE;
        m.leftPressed = m.leftEdge = k == LEFT;
        m.rightPressed = m.rightEdge = k == RIGHT;
        m.upPressed = k == UP;
        m.downPressed = k == DOWN;
        menuKeys = m;
        // Sound requests are wiped before the update, so Sound() reports what this step asked for
        // and not a leftover.
        memset(sfxRequest, 0, sizeof sfxRequest);
    }

    // Runs exactly one update with one key down. The next Step replaces the whole key state, so
    // two Step(RIGHT) calls count as two separate presses.
    static void Step(Key k)
    {
        Press(k);
        controls_Update();
    }

    // A step in which the input code captured a key or a button.
    static void Capture(int32_t key, int32_t button)
    {
        // Menu keys are released first, so any effect of the step comes from the capture alone.
        Press(NONE);
        remapKey = key;
        remapButton = button;
        controls_Update();
    }

    // Returns the first of the four menu sounds requested since the last Press, or -1 for silence.
    // If two were requested, only the earlier in the list shows.
    static int Sound()
    {
        static const int sounds[4] = { SND_MENU_SELECTED, SND_MENU_UPLEFT, SND_MENU_DOWNRIGHT, SND_MENU_BLOCKED };
        for (int s : sounds)
            if (sfxRequest[s]) return s;
        return -1;
    }

    // Confirm on row: edit mode opens on it.
    void Edit(int32_t row)
    {
        // Needs remapMode 0 and a row that can be edited: a defaults row would apply its defaults
        // instead, and a pad row needs UsePad first, or the cursor is moved out of the pad column.
        controlsCursor = row;
        Step(CONFIRM);
        // A fatal assertion in a helper returns from the helper only, so the calling test still
        // runs on after a failure here.
        ASSERT_EQ(remapMode, 1) << "row " << row;
    }
};

} // namespace

// Rows 0 to 6 form the pad column, 7 to 11 the move keys and keyboard defaults, 12 to 17 attack,
// jump and the camera keys. Row and sound are checked apart because they do not go together: a
// blocked left, up or down still sounds, a blocked right is silent.
TEST_F(Controls, CursorMovesBetweenTheColumns)
{
    // Bit flags, so PAD | RUMBLE is 3 and each device can be tested for on its own.
    enum { PAD = 1, RUMBLE = 2 };
    struct Case { const char *name; int devices; int row; Key key; int rowAfter; int sound; };
    const int UPL = SND_MENU_UPLEFT, DNR = SND_MENU_DOWNRIGHT;
    const Case cases[] = {
        { "left from move-left to the rumble row", PAD | RUMBLE, 9, LEFT, 4, UPL },
        { "left from move-left skips the covered rumble row", PAD, 9, LEFT, 3, UPL },
        { "left from move-left stays without a pad", 0, 9, LEFT, 9, UPL },
        { "left from a camera key to its move key", PAD, 15, LEFT, 8, UPL },
        { "left from jump to move-up", 0, 13, LEFT, 7, UPL },
        { "left from move-right into the pad column", PAD, 10, LEFT, 5, UPL },
        { "left from keyboard defaults to pad defaults", PAD, 11, LEFT, 6, UPL },
        { "left from keyboard defaults stays without a pad", 0, 11, LEFT, 11, UPL },
        { "left in the pad column stays", PAD, 2, LEFT, 2, UPL },
        { "right from the camera source", PAD, 1, RIGHT, 7, DNR },
        { "right from the rumble row", PAD | RUMBLE, 4, RIGHT, 9, DNR },
        { "right from a move key to its camera key", 0, 8, RIGHT, 15, DNR },
        { "right in the last column stays silent", 0, 13, RIGHT, 13, -1 },
        { "right from keyboard defaults stays silent", 0, 11, RIGHT, 11, -1 },
        { "up from the dead zone without rumble", PAD, 5, UP, 9, UPL },
        { "up from the dead zone to rumble", PAD | RUMBLE, 5, UP, 4, UPL },
        { "up at the top of the pad column", PAD, 0, UP, 0, UPL },
        { "up at the top of the move keys", 0, 7, UP, 7, UPL },
        { "up at the top of the action keys", 0, 12, UP, 12, UPL },
        { "up from camera-up to jump", 0, 14, UP, 13, UPL },
        { "up from keyboard defaults", 0, 11, UP, 10, UPL },
        { "down from pad jump without rumble", PAD, 3, DOWN, 9, DNR },
        { "down from pad jump to rumble", PAD | RUMBLE, 3, DOWN, 4, DNR },
        { "down from camera-right to keyboard defaults", 0, 17, DOWN, 11, DNR },
        { "down at pad defaults stays", PAD, 6, DOWN, 6, DNR },
        { "down at keyboard defaults stays", 0, 11, DOWN, 11, DNR },
        { "down from move-right to keyboard defaults", 0, 10, DOWN, 11, DNR },
        { "without a pad a cursor in the pad column moves right", 0, 3, NONE, 8, -1 },
        { "without a pad even a key does not act on the pad column", 0, 6, CONFIRM, 11, -1 },
        { "a cursor past the rows comes back to its start", PAD, 40, NONE, CONTROL_ROW_START, -1 },
        { "a negative cursor comes back to its start", PAD, -3, UP, CONTROL_ROW_START, UPL },
    };
    for (const Case &c : cases) {
        // Devices and cursor are set anew for each case, and the checks below confirm that no edit
        // or transition is left open to disturb the next one.
        UsePad(c.devices & PAD ? PAD_CONTROLLER : PAD_NONE, (c.devices & RUMBLE) != 0);
        controlsCursor = c.row;
        Step(c.key);
        EXPECT_EQ(controlsCursor, c.rowAfter) << c.name;
        EXPECT_EQ(Sound(), c.sound) << c.name;
        EXPECT_EQ(remapMode, 0) << c.name;
        EXPECT_EQ(transitionActive, 0) << c.name;
    }
}

TEST_F(Controls, ConfirmAppliesDefaultsOrOpensEditAndBackTurnsToOptions)
{
    UsePad(PAD_CONTROLLER, true);
    // Each value set here differs from its default, so the checks after the confirm fail if any
    // one of them is not restored.
    DO_RUMBLE = 0;
    JOYSTICK_DEADZONE = 0.8f;
    IN_GP_MOVE = 1;
    IN_GP_CAM = 1;
    IN_GP_ATTACK = 4;
    IN_GP_JUMP = 5;
    controlsCursor = CONTROL_ROW_PAD_DEFAULTS;
    Step(CONFIRM);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    EXPECT_EQ(remapMode, 0);
    EXPECT_EQ(DO_RUMBLE, 1);
    EXPECT_FLOAT_EQ(JOYSTICK_DEADZONE, 0.5f);
    EXPECT_EQ(IN_GP_MOVE, 0);
    EXPECT_EQ(IN_GP_CAM, 2);
    EXPECT_EQ(IN_GP_ATTACK, 1);
    EXPECT_EQ(IN_GP_JUMP, 0);

    // Overwrites the ten key bindings with 'q', which is 113 and not among the expected codes, so
    // a key that was not reset is noticed. Row 11 is skipped because it is the defaults row and
    // has no binding.
    for (int32_t row = 7; row < CONTROL_ROWS; row++)
        if (row != CONTROL_ROW_KEY_DEFAULTS) *controls_Slot(row) = 'q';
    controlsCursor = CONTROL_ROW_KEY_DEFAULTS;
    Step(CONFIRM);
    EXPECT_EQ(remapMode, 0);
    // Same order as got: the four move keys, attack, jump, then the four camera keys. The small
    // numbers are character codes, such as 120 for 'x' and 122 for 'z'.
    const int expected[10] = { 1073741906, 1073741905, 1073741904, 1073741903, 120, 122, 119, 115, 97, 100 };
    const int got[10] = { IN_KB_M_UP, IN_KB_M_DN, IN_KB_M_LF, IN_KB_M_RT, IN_KB_ATTACK,
                          IN_KB_JUMP, IN_KB_C_UP, IN_KB_C_DN, IN_KB_C_LF, IN_KB_C_RT };
    for (int i = 0; i < 10; i++) EXPECT_EQ(got[i], expected[i]) << "key " << i;

    controlsCursor = 14;
    // A stale capture is planted on purpose. Opening the edit has to clear both values to -1, or
    // the next step would bind 7 to the row.
    remapKey = remapButton = 7;
    IN_GP_MOVE = 2;
    Step(CONFIRM);
    EXPECT_EQ(remapMode, 1);
    EXPECT_EQ(remapKey, -1);
    EXPECT_EQ(remapButton, -1);
    EXPECT_EQ(editMoveSource, 2);
    // Escape also raises back, which outside an edit leaves the screen. One press must therefore
    // end the edit and be used up by it.
    Step(ESCAPE);
    EXPECT_EQ(remapMode, 0);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    EXPECT_EQ(transitionActive, 0) << "escape only cancels the edit";

    // The same back key with no edit open now starts the transition to the options screen.
    Step(BACK);
    EXPECT_EQ(Sound(), SND_MENU_SELECTED);
    EXPECT_EQ(transitionActive, 1);
    EXPECT_EQ(transitionNext, SCREEN_OPTIONS);
    EXPECT_EQ(transitionFadeIn, TRANSITION_FADE);
    EXPECT_EQ(transitionMusic, MUSIC_KEEP);
    EXPECT_EQ(controlsCursor, 14) << "the cursor is kept for the next visit";
}

TEST_F(Controls, EditModeChangesSourcesRumbleAndDeadZone)
{
    UsePad(PAD_CONTROLLER, true);
    // Sources cycle in a working copy; confirm commits both, back cancels.
    Edit(CONTROL_ROW_MOVE);
    Step(RIGHT);
    EXPECT_EQ(Sound(), SND_MENU_DOWNRIGHT);
    EXPECT_EQ(editMoveSource, 1);
    EXPECT_EQ(IN_GP_MOVE, 0);
    EXPECT_FLOAT_EQ(optionsArrowTimerRight, 8.0f) << "the arrow is pushed out and comes back a unit a step";
    // The source is at 1, so two more steps go to 2 and then wrap to 0; the left step after them
    // wraps the other way, from 0 to 2.
    Step(RIGHT);
    Step(RIGHT);
    EXPECT_EQ(editMoveSource, 0) << "three sources wrap";
    Step(LEFT);
    EXPECT_EQ(editMoveSource, 2);
    Step(CONFIRM);
    EXPECT_EQ(remapMode, 0);
    EXPECT_EQ(IN_GP_MOVE, 2);
    // The camera source was not edited, so committing its working copy writes back the 2 it was
    // opened with.
    EXPECT_EQ(IN_GP_CAM, 2);

    Edit(CONTROL_ROW_CAM);
    // Goes from 2 to 1 in the working copy only. The back that follows must restore the copy as
    // well as leave the setting alone.
    Step(LEFT);
    EXPECT_EQ(editCamSource, 1);
    Step(BACK);
    EXPECT_EQ(remapMode, 0);
    EXPECT_EQ(IN_GP_CAM, 2);
    EXPECT_EQ(editCamSource, 2);
    EXPECT_EQ(transitionActive, 0);

    // The keyboard's Return is a capture, not a confirm (the input code
    // keeps it from confirming); on a source row it commits all the same,
    // and any other key leaves the source as it was.
    Edit(CONTROL_ROW_CAM);
    // Goes from 2 around to 0, the value that Return commits below. The arrow press that cycled
    // the source also arrives as a key capture, so the row has to ignore it.
    Step(RIGHT);
    Capture(SDLK_RIGHT, -1);
    EXPECT_EQ(remapMode, 1) << "the arrow that cycled is no binding";
    Capture('q', -1);
    EXPECT_EQ(remapMode, 1);
    Capture(SDLK_RETURN, -1);
    EXPECT_EQ(remapMode, 0);
    EXPECT_EQ(IN_GP_CAM, 0);
    EXPECT_EQ(IN_GP_MOVE, 2);

    Edit(CONTROL_ROW_RUMBLE);
    // Rumble has no working copy: each arrow writes DO_RUMBLE directly, which is why the pause
    // below has nothing to undo.
    Step(LEFT);
    EXPECT_EQ(DO_RUMBLE, 0);
    Step(RIGHT);
    EXPECT_EQ(DO_RUMBLE, 1);
    Step(PAUSE);
    EXPECT_EQ(remapMode, 0);
    EXPECT_EQ(DO_RUMBLE, 1) << "a cancel keeps what the row changed at once";

    // The dead zone steps by 0.05 between 0.1 and 1.0, in whole steps.
    Edit(CONTROL_ROW_DEADZONE);
    // From 0.5 it takes 8 steps to reach 0.1; the other 22 press against the lower limit.
    for (int i = 0; i < 30; i++) Step(LEFT);
    EXPECT_FLOAT_EQ(JOYSTICK_DEADZONE, 0.1f);
    // 18 steps of 0.05 cover the 0.9 between the limits exactly, so a value that drifted or was
    // stored past the lower limit would miss 1.0.
    for (int i = 0; i < 18; i++) Step(RIGHT);
    EXPECT_FLOAT_EQ(JOYSTICK_DEADZONE, 1.0f);
    Step(RIGHT);
    EXPECT_FLOAT_EQ(JOYSTICK_DEADZONE, 1.0f);
    // One step down lands on 0.95 at once, which shows that the extra press at the top was not
    // stored up.
    Step(LEFT);
    EXPECT_FLOAT_EQ(JOYSTICK_DEADZONE, 0.95f);
    // A value from the file outside the range steps from its nearer end.
    JOYSTICK_DEADZONE = 3.0e9f;
    // The value is first pulled to 1.0 and then stepped to 0.95. In the same way -7 becomes 0.1
    // and then 0.15.
    Step(LEFT);
    EXPECT_FLOAT_EQ(JOYSTICK_DEADZONE, 0.95f);
    JOYSTICK_DEADZONE = -7.0f;
    Step(RIGHT);
    EXPECT_FLOAT_EQ(JOYSTICK_DEADZONE, 0.15f);
    // Its edit ends with a capture, which lands in a spare slot.
    int before[CONTROL_ROWS];
    // Reading through each slot relies on controls_Slot giving a valid pointer for every row from
    // 0 to 17, including rows that hold no binding.
    for (int r = 0; r < CONTROL_ROWS; r++) before[r] = *controls_Slot(r);
    Capture('q', -1);
    EXPECT_EQ(remapMode, 0);
    for (int r = 0; r < CONTROL_ROWS; r++)
        if (r != CONTROL_ROW_DEADZONE) {
            EXPECT_EQ(*controls_Slot(r), before[r]) << "row " << r;
        }
}

// Three outcomes are kept apart: a binding is stored and ends the edit, a key or button held by
// another row is refused with the blocked sound, and input of the wrong kind is ignored in
// silence. The last two leave the edit open.
TEST_F(Controls, CapturesBindTheRowAndRefuseWhatAnotherControlHolds)
{
    UsePad(PAD_CONTROLLER, false);
    // A key or button of -1 means that kind was not captured, and a sound of -1 means silence. The
    // field stored also tells whether the edit should have closed.
    struct Case {
        const char *name; int row; int key; int button;
        bool stored; int sound;
    };
    const int SEL = SND_MENU_SELECTED, BLK = SND_MENU_BLOCKED;
    const Case cases[] = {
        { "a free key binds jump", 13, 'j', -1, true, SEL },
        { "the row's own key binds again", 12, 'x', -1, true, SEL },
        { "attack's key is refused for a camera row", 16, 'x', -1, false, BLK },
        { "a move key is refused for jump", 13, SDLK_UP, -1, false, BLK },
        { "a key row takes no pad button", 8, -1, 3, false, -1 },
        { "a pad button binds attack", 2, -1, 3, true, SEL },
        { "jump's button is refused for attack", 2, -1, 0, false, BLK },
        { "a pad row takes no key", 3, 'k', -1, false, -1 },
        { "a pad row prefers the button", 3, 'k', 4, true, SEL },
        { "nothing captured keeps waiting", 15, -1, -1, false, -1 },
    };
    for (const Case &c : cases) {
        // Restores the defaults so that a key bound by one case is not taken as held in the next.
        config_Reset();
        Edit(c.row);
        int before = *controls_Slot(c.row);
        Capture(c.key, c.button);
        // A stored case on a pad row expects the button, any other stored case the key, and an
        // unstored one the old value. Row 3 with 'k' and button 4 expects 4; row 12 with 'x'
        // expects 'x'.
        int want = c.stored ? (c.row < 7 && c.button > -1 ? c.button : c.key) : before;
        EXPECT_EQ(*controls_Slot(c.row), want) << c.name;
        EXPECT_EQ(remapMode, c.stored ? 0 : 1) << c.name;
        EXPECT_EQ(Sound(), c.sound) << c.name;
        EXPECT_EQ(remapKey, -1) << c.name << ": a capture is taken once";
        // A refused or ignored case leaves the edit open. It is closed by hand, or the confirm in
        // the next Edit would act inside the old edit instead of opening a new one.
        remapMode = 0;
    }
    // After a refusal the same edit takes a free key.
    config_Reset();
    Edit(16);
    // 'z' is jump's default key, so the camera-left row refuses it and stays in edit mode.
    Capture('z', -1);
    EXPECT_EQ(remapMode, 1);
    Capture('h', -1);
    EXPECT_EQ(remapMode, 0);
    EXPECT_EQ(IN_KB_C_LF, 'h');
    // Pause cancels a key row's edit; back (the pad's B) does not.
    Edit(17);
    Step(BACK);
    EXPECT_EQ(remapMode, 1);
    Step(PAUSE);
    EXPECT_EQ(remapMode, 0);
    EXPECT_EQ(IN_KB_C_RT, 'd');
}

TEST_F(Controls, SlotsCoverTheEighteenRowsAndNoMore)
{
    // Rows outside 0 to 17 give null, so a caller with an unchecked row has to test the result
    // before using it.
    EXPECT_EQ(controls_Slot(-1), nullptr);
    EXPECT_EQ(controls_Slot(CONTROL_ROWS), nullptr);
    // Addresses are compared, not values: a write through the slot must change the live setting
    // itself.
    EXPECT_EQ(controls_Slot(0), &IN_GP_MOVE);
    EXPECT_EQ(controls_Slot(13), &IN_KB_JUMP);
    EXPECT_EQ(controls_Slot(17), &IN_KB_C_RT);
    // Spare slots keep what the rumble and dead-zone rows captured, and it never counts as a binding.
    *controls_Slot(5) = 'j';
    *controls_Slot(11) = 'j';
    // 'j' now sits in two spare slots and still counts as free. The next two lines show the normal
    // answers: the row that holds the key, 12 for attack's, or -1 when the only holder is the
    // asking row.
    EXPECT_EQ(controls_HeldElsewhere(13, 'j'), -1);
    EXPECT_EQ(controls_HeldElsewhere(13, IN_KB_ATTACK), 12);
    EXPECT_EQ(controls_HeldElsewhere(13, IN_KB_JUMP), -1);
    EXPECT_EQ(controls_HeldElsewhere(11, -1), -1) << "the defaults row holds nothing";
    EXPECT_EQ(controls_HeldElsewhere(7, -1), -1) << "spare slots are no bindings";
    // 'x' is attack's key, yet the answer is -1 because row 99 does not exist.
    EXPECT_EQ(controls_HeldElsewhere(99, 'x'), -1);
}

// Rebind, leave through the options screen (which writes config.txt), read
// the file back: the keyboard mapping follows the new key.
TEST_F(Controls, RebindingRoundTripsThroughTheSettingsFile)
{
    Edit(CONTROL_ROW_KEY_JUMP);
    Capture('j', -1);
    Edit(15);
    Capture(SDLK_PAGEDOWN, -1);
    Step(BACK);
    ASSERT_EQ(transitionNext, SCREEN_OPTIONS);
    // No transition is run here, so its end is set by hand: it is marked finished and the options
    // screen made current, which lets frontend_Update pass the back key to that screen.
    transitionActive = 0;
    menuScreen = SCREEN_OPTIONS;
    Press(BACK);
    frontend_Update();
    std::string text = ReadFileText(configPath);
    // Keys are saved as decimal key codes: 'j' is 106, and Page Down is SDL's scancode flag
    // 1073741824 plus scancode 78.
    EXPECT_NE(text.find("IN_KB_JUMP = 106\n"), std::string::npos) << text;
    EXPECT_NE(text.find("IN_KB_C_DN = 1073741902\n"), std::string::npos) << text;

    // Puts the old keys back in memory, so the values checked after config_Read can have come only
    // from the file.
    config_Reset();
    ASSERT_EQ(IN_KB_JUMP, 'z');
    config_Read();
    EXPECT_EQ(IN_KB_JUMP, 'j');
    EXPECT_EQ(IN_KB_C_DN, SDLK_PAGEDOWN);
    // An empty log shows that reading the file back reported no problem.
    EXPECT_EQ(ReadFileText(logPath), "");

    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    input_Init();
    // Drops events that SDL queued while starting, so the polls below see only the keys pushed
    // here.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Queues a synthetic key event. Only the key symbol is filled in; the scancode stays zero, so
    // the mapping must go by symbol.
    auto key = [](SDL_Keycode sym, bool down) {
        SDL_Event ev;
        SDL_zero(ev);
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.sym = sym;
        SDL_PushEvent(&ev);
    };
    key('z', true);
    input_PollEvents();
    EXPECT_EQ(kbControls->jump, 0) << "the old key no longer jumps";
    key('j', true);
    key(SDLK_PAGEDOWN, true);
    input_PollEvents();
    EXPECT_EQ(kbControls->jump, 1);
    // Page Down was bound to row 15, camera down, which drives camY to +1.
    EXPECT_EQ(kbControls->camY, 1);
    input_Shutdown();
    SDL_Quit();
}

// ---------------------------------------------------------------------------
// Through the input code's own capture

namespace {

// Uses the real input code in place of the hand-set keys. pad must be set before SetUp runs, since
// that is where the virtual device is attached.
struct ControlsLive : Controls {
    bool pad = false;

    void SetUp() override
    {
        // The base part runs first because it resets padKind and haptic; run later, it would wipe
        // out what input_Init found.
        Controls::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        if (pad) {
            SDL_VirtualJoystickDesc d;
            SDL_zero(d);
            d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            // The full set of axes and buttons is declared so that SDL's controller numbers can be
            // used directly as the joystick's own indices.
            d.naxes = SDL_CONTROLLER_AXIS_MAX;
            d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
            d.name = "Quillgrave test pad";
            // The pad is attached before input_Init, so it is already present when the input code
            // starts.
            ASSERT_GE(SDL_JoystickAttachVirtualEx(&d), 0) << SDL_GetError();
        }
        input_Init();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        memset(&menuKeys, 0, sizeof menuKeys);
    }
    void TearDown() override
    {
        // The input code shuts down while SDL is still running and before the base TearDown
        // overwrites padKind and haptic.
        input_Shutdown();
        SDL_Quit();
        Controls::TearDown();
    }
    // Queues press and release together, so both arrive in one poll. The input code must still
    // report the tap although the key is already up again when the poll ends.
    static void Key(SDL_Keycode sym)
    {
        SDL_Event ev;
        SDL_zero(ev);
        ev.type = SDL_KEYDOWN;
        ev.key.state = SDL_PRESSED;
        ev.key.keysym.sym = sym;
        SDL_PushEvent(&ev);
        ev.type = SDL_KEYUP;
        ev.key.state = SDL_RELEASED;
        SDL_PushEvent(&ev);
    }
    // One logic step of input and the screen, as the frame loop runs them.
    static void Frame()
    {
        memset(sfxRequest, 0, sizeof sfxRequest);
        // The order matters: events and pad state are gathered first, input_Update turns them into
        // menu keys or a capture, and the screen then reads those in the same frame.
        input_PollEvents();
        // The pointer may be null when no pad is in use, as in the keyboard-only fixture.
        if (padPoll) padPoll();
        input_Update();
        frontend_Update();
    }
};

struct ControlsLivePad : ControlsLive {
    void SetUp() override
    {
        pad = true;
        ControlsLive::SetUp();
    }
    void Button(SDL_GameControllerButton b, bool down)
    {
        // Only sets the state of the virtual button; the input code notices it at the next Frame.
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0), 0);
    }
};

} // namespace

TEST_F(ControlsLive, SpaceBindsAKeyWithoutConfirmingAndEscapeCancels)
{
    // The cursor still stands on its start row, which is the attack key's, so Return opens that
    // edit and the captures below change IN_KB_ATTACK.
    Key(SDLK_RETURN);
    Frame();
    ASSERT_EQ(remapMode, 1);
    Frame();
    Key(SDLK_SPACE);
    Frame();
    EXPECT_EQ(remapMode, 0);
    EXPECT_EQ(IN_KB_ATTACK, SDLK_SPACE);
    // The second frame has no new input. It would show a confirm that Space had left behind for
    // the step after its capture.
    Frame();
    EXPECT_EQ(remapMode, 0) << "the captured Space did not also open a new edit";

    Key(SDLK_RETURN);
    Frame();
    ASSERT_EQ(remapMode, 1);
    Key(SDLK_ESCAPE);
    Frame();
    EXPECT_EQ(remapMode, 0);
    EXPECT_EQ(IN_KB_ATTACK, SDLK_SPACE);
    EXPECT_EQ(transitionActive, 0) << "escape cancelled the edit and did not leave the screen";
    // A key without a picture (F1) is not captured.
    Key(SDLK_RETURN);
    Frame();
    Key(SDLK_F1);
    Frame();
    EXPECT_EQ(remapMode, 1);
    Key('m');
    Frame();
    EXPECT_EQ(IN_KB_ATTACK, 'm');
}

TEST_F(ControlsLivePad, APressOpensTheEditAndAFreshButtonBindsAttack)
{
    ASSERT_EQ(padKind, PAD_CONTROLLER);
    controlsCursor = CONTROL_ROW_PAD_ATTACK;
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    ASSERT_EQ(remapMode, 1);
    // A is still down from the press that opened the edit. A capture that looked at held buttons
    // instead of new presses would bind it here.
    Frame();
    EXPECT_EQ(remapMode, 1) << "the held A is not its own binding";
    Button(SDL_CONTROLLER_BUTTON_A, false);
    // Y goes down in the same frame in which A comes up, and it is button 3 that must be captured.
    Button(SDL_CONTROLLER_BUTTON_Y, true);
    Frame();
    EXPECT_EQ(remapMode, 0);
    EXPECT_EQ(IN_GP_ATTACK, 3);
    // Y has to be released here, or its press on the jump row below would not count as a new one.
    Button(SDL_CONTROLLER_BUTTON_Y, false);
    Frame();
    // The jump row refuses the button attack now holds.
    controlsCursor = CONTROL_ROW_PAD_JUMP;
    // A only opens the jump row's edit and is released before Y is tried, so the refusal can come
    // from Y alone.
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    Button(SDL_CONTROLLER_BUTTON_A, false);
    Frame();
    Button(SDL_CONTROLLER_BUTTON_Y, true);
    Frame();
    EXPECT_EQ(remapMode, 1);
    EXPECT_EQ(sfxRequest[SND_MENU_BLOCKED], 1);
    EXPECT_EQ(IN_GP_JUMP, 0);
}
