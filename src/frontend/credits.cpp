// credits.cpp — the credits roll and the novice end.
//
// The roll moves up one unit a step by itself; held down adds eleven, held
// up takes eleven away, and back (or running past the end) closes it with
// the closing cut scene and leads to the level select. The novice end waits
// a few seconds before it takes confirm, so a key still held from the last
// level does not skip the picture.
#include "frontend/credits.h"

#include <GL/glew.h>

#include <cstdio>

#include "frontend/assets.h"
#include "frontend/screens.h"
#include "graphics/font.h"
#include "runtime/input.h"
#include "services/audio.h"
#include "services/movie.h"

// Run state.
float   creditsScroll = 0.0f;
// Steps still to wait before the novice end takes confirm. The code here only counts it down, so
// there is a wait only if it was set above 0 beforehand.
int32_t easyEndTimer = 0;
// The roll sets one of these to CREDITS_ARROW_PUSH on each step in which a held key moves the
// text. It does not lower them itself.
int32_t extrasArrowTimerUp = 0, extrasArrowTimerDown = 0;

// Where the pieces below the lines sit, in layout units before the roll's
// shift (each x is the left edge; every piece is centred near x 551).
enum {
    // Taken off every x when drawing, so a line laid out at 186 appears at 56.
    CREDITS_SHIFT_X = 130,
    CREDITS_LINE_X = 186, CREDITS_LINE_Y = 173, CREDITS_LINE_PITCH = 30,
    CREDITS_VIEW_MARGIN = 60,   // lines this far outside the view are skipped
};

// The index alone decides a line's height on the page, so an empty string is a blank row that
// still takes 30 units. Every entry must be a real string, because the drawing loop reads its
// first character without a null check; CREDIT_LINES must therefore match the number of strings.
// Text beyond the buffer in credits_Text is cut off.
const char *const creditLines[CREDIT_LINES] = {
    "Quillgrave",
    "A game by Wickmoth Studio",
    "",
    "",
    "DIRECTION",
    "    Game Director - Isolde Marrowby",
    "    Creative Director - Tobiah Fennick",
    "    Technical Director - Wren Haverstock",
    "",
    "GAME DESIGN",
    "    Lead Designer - Calla Brindlewood",
    "    Combat Designer - Osric Pennefeather",
    "    Systems Designer - Juno Ashgrove",
    "    Scoring and Badges - Perrin Valecourt",
    "    Tutorial Lessons - Bettany Orchard",
    "",
    "LEVEL DESIGN",
    "    Lead Level Designer - Marisol Thackery",
    "    Ezra Hollingmoor",
    "    Saffi Dunmere",
    "    Lorcan Whitlow",
    "    Nell Carraway-Finch",
    "    Guest Levels - Ottilie Brackwater",
    "    Puzzle Rooms - Hamish Greenhithe",
    "    Checkpoints and Flow - Roswitha Klee",
    "    Secrets - Bartholomew Inchley",
    "",
    "PROGRAMMING",
    "    Lead Programmer - Anselm Dravik",
    "    Heroine and Controls - Priya Lanthorne",
    "    Gameplay - Bastien Oakhurst",
    "    Enemies and Combat - Hesper Malloran",
    "    Rendering and Effects - Teodor Vansalle",
    "    Front End - Mina Corriveau",
    "    Audio and Video - Ruaridh Keening",
    "    Save Files and Replays - Ysolde Parrish",
    "    Platform Layers - Cassius Thornwell",
    "    Performance - Edda Lindqvarn",
    "    Tools - Garrick Holme",
    "    Input and Rumble - Saoirse Langridge",
    "",
    "ENGINE AND TOOLS",
    "    Content Generator - Fenna Holloway",
    "    Level Sources - Ignatius Bellweather",
    "    Determinism Harness - Odile Saxonby",
    "    Build and Test Pipeline - Jory Tremaine",
    "    Fuzzing and Hardening - Liesl Warrender",
    "",
    "ART DIRECTION",
    "    Art Director - Seraphine Colbrook",
    "    Associate Art Director - Dashiell Mourne",
    "",
    "CHARACTER ART",
    "    The Heroine - Aurelie Stanmarsh",
    "    Shamblers and Bombers - Kit Ravenscar",
    "    Stabbies and Ghosts - Philippa Dorrance",
    "    Dashers and Upstrikers - Emrys Galloway",
    "    Gibs and Blood - Tamsin Crowle",
    "",
    "BACKGROUNDS AND TILES",
    "    Lead Environment Artist - Benedikt Ashcombe",
    "    Anouk Veldhaven",
    "    Rosalind Pikeworth",
    "    Corentin Marshby",
    "    Parallax Layers - Hallie Brookmantle",
    "    Level Labels - Jessamy Cordwainer",
    "",
    "ANIMATION",
    "    Lead Animator - Leopold Fairweather",
    "    Ines Harrowgate",
    "    Silas Penhallow",
    "    Effects Animation - Margery Quistlow",
    "    Gib Physics Studies - Fabian Orme",
    "    In-betweens - Lettice Varga",
    "",
    "CUT SCENES",
    "    Storyboards - Clementine Arbour",
    "    Illustration - Viggo Strandmere",
    "    Illustration - Delphine Oakcroft",
    "    Compositing - Rafferty Lisle",
    "    Page Turns - Annika Fellgate",
    "    Colour - Lucius Brightmore",
    "    Titles - Perpetua Salt",
    "",
    "MUSIC",
    "    Composer - Evander Mossbank",
    "    Additional Music - Odalys Fenwright",
    "    Strings - The Lanternwick Quartet",
    "    Voices - The Saint Ember Singers",
    "    Recorded at Hollowbell Rooms",
    "    Mixing - Cormac Dunstable",
    "    Solo Cello - Amias Treloar",
    "    Piano - Rosamund Kettleby",
    "",
    "SOUND DESIGN",
    "    Lead Sound Designer - Brannock Hale",
    "    Foley - Wilhelmina Tarrant",
    "    Creature Voices - Lucan Merriweather",
    "    Menu Sounds - Posy Calderwood",
    "    Ambiences - Hartley Grimsdyke",
    "    Additional Sound - Coralie Dewhurst",
    "",
    "WRITING",
    "    Story - Isolde Marrowby",
    "    Chapter Texts - Aldous Greave",
    "    Badge Titles - Perrin Valecourt",
    "    Editing - Honora Blackwood",
    "",
    "USER INTERFACE",
    "    Interface Design - Mina Corriveau",
    "    Fonts and Lettering - Thaddeus Inglenook",
    "    Menu Art - Rosalind Pikeworth",
    "    Heads-up Display - Florian Wexcombe",
    "",
    "QUALITY ASSURANCE",
    "    QA Lead - Ottoline Haverford",
    "    Senior Tester - Barnaby Quillon",
    "    Agathe Merrow",
    "    Desmond Harkaway",
    "    Ondine Farrier",
    "    Rupert Tallowmere",
    "    Sunniva Blackthorne",
    "    Ivo Marchetti-Dene",
    "    Compliance - Henrietta Snowgrove",
    "    Replays and Determinism - Matthias Ebbing",
    "    Marigold Ashworth",
    "    Torvald Ennisby",
    "    Clemency Rawle",
    "    Peregrine Oxley",
    "",
    "PLAYTESTERS",
    "    Alba Corrigan",
    "    Benedek Vass-Ormond",
    "    Cordelia Nightingall",
    "    Dorian Applewhite",
    "    Elowen Treharne",
    "    Fitzroy Amberley",
    "    Greer Linwood",
    "    Hollis Underhay",
    "    Imogen Shawcross",
    "    Jasper Wintermoor",
    "",
    "    Kestrel Abernathy",
    "    Lavinia Rooksby",
    "    Magnus Ellery-Shaw",
    "    Nerys Goldhawk",
    "    Oberon Ferrars",
    "    Petronella Vey",
    "    Quentin Marbeck",
    "    Rhiannon Staveley",
    "    Soren Blakewell",
    "    Thea Kingsmede",
    "",
    "    Ulric Hawtrey",
    "    Verity Ashdown",
    "    Wystan Coombe",
    "    Xanthe Merridew",
    "    Yorick Penmarric",
    "    Zinnia Holloway-Pratt",
    "",
    "    Arden Stilwell",
    "    Beatrix Cholmeley",
    "    Caius Redfern",
    "    Dulcie Harwood-Lamb",
    "    Emeric Thistlewood",
    "    Fleur Baskerfield",
    "    Gawain Ottery",
    "    Hester Vellacott",
    "    Inigo Sparrowhawk",
    "    Juniper Fawkesley",
    "    The Tuesday Night Club of Emberford",
    "    Everyone at the Lamplight Games Fair",
    "",
    "PRODUCTION",
    "    Producer - Lysander Crane",
    "    Associate Producer - Genevieve Holtby",
    "    Localisation - Mireille Dusautoy",
    "    Production Assistant - Aurelian Pike",
    "    Scheduling - Edwina Coldharbour",
    "    Office Manager - Tarquin Moorcroft",
    "",
    "BUSINESS AND LEGAL",
    "    Studio Manager - Rowena Ashby",
    "    Finance - Gideon Farrowdale",
    "    Legal Counsel - Amarantha Lowestoft",
    "    Publishing Partner - Inkpot and Ember Ltd.",
    "",
    "COMMUNITY",
    "    Community Manager - Briar Pellam",
    "    Trailer Editing - Caspian Rooke",
    "    Forum Moderators - Nettle and Fern",
    "    Press - Ophelia Sandcastle",
    "    Social Media - Wilf Hartigan",
    "    Stream Nights - Mercy Longstaff",
    "",
    "SPECIAL THANKS",
    "    Our families and friends, for their patience",
    "    The Hollowbell Rooms staff",
    "    The Emberford Library, for the long evenings",
    "    The Lamplight Games Fair volunteers",
    "    Mabel, the studio cat",
    "",
    "    The night-shift bakery on Wick Lane",
    "    Ada and Tomas, for the spare room",
    "    The Inkpot and Ember reading circle",
    "    Our first convention booth neighbours",
    "    Professor Pennywhistle's evening lectures on dreams",
    "    Everyone who played the early builds",
    "    And you, for reading this far",
    "",
    "LIBRARIES AND TOOLS",
    "    SDL2 - the window, input and sound output",
    "    OpenGL, through Mesa - drawing",
    "    GLEW - OpenGL extensions",
    "    LodePNG - PNG pictures",
    "    libjpeg-turbo - JPEG pictures",
    "    FFmpeg - cut scene decoding",
    "    FreeType - font rasterising in the content tools",
    "    GoogleTest and Google Benchmark - tests and benchmarks",
    "    Clang, libFuzzer and the sanitizers - fuzzing",
    "    GCC, CMake and Xvfb - builds and window-less test runs",
    "",
    "    This software is based in part on the work of the",
    "    Independent JPEG Group.",
    "",
    "    SDL2 and LodePNG are under the zlib licence.",
    "    GLEW and Mesa are under MIT and BSD-style licences.",
    "    libjpeg-turbo is under the IJG and BSD-style licences.",
    "    FFmpeg is under the GNU LGPL, version 2.1 or later.",
    "    FreeType is under the FreeType Licence.",
    "    GoogleTest is under the BSD 3-clause licence.",
    "    Google Benchmark is under the Apache License 2.0.",
    "",
    "Quillgrave was made in Emberford over four winters.",
    "No dream was harmed in the making of this game.",
    "Thank you for playing.",
    "",
    "",
    "",
    "",
    "VIDEO",
};

// The texts under the lines: the libraries' attributions and the maker's
// address and notice.
struct CreditNote { const char *text; float x, y; };
// These y values are absolute and do not follow the lines. The last line, VIDEO, has index 240 and
// so sits at 173 + 7200 = 7373, with the first logo 30 below it at 7403. One more line above would
// push VIDEO down onto that logo, so a change in the number of lines means moving every note and
// logo by 30 per line. Notes can be added freely, as the drawing loop takes the array's own size.
static const CreditNote creditNotes[] = {
    { "Video by FFmpeg", 459, 7603 },
    { "FFmpeg is licensed under the GNU LGPL 2.1+.", 281, 7633 },
    { "SOUND", 186, 7723 },
    { "Sound mixed by our own runtime and played through SDL2.", 186, 7753 },
    { "soundrt 1.5", 484, 7988 },
    { "SDL2 is distributed under the zlib licence.", 240, 8014 },
    { "www.wickmoth.example", 423, 8574 },
    { "(c) 2026 Wickmoth Studio. All rights reserved.", 235, 8603 },
};

// The logos of the global sheet, at their layout positions.
static const float creditLogoPos[CREDIT_LOGOS][2] = { { 467, 7403 }, { 422, 7843 }, { 348, 8234 } };
// In the order of creditLogoPos. The heights do not scale the pictures; they only keep a tall logo
// drawn until its bottom edge has left the view. The first one, from 7403 to 7574, is drawn while
// the scroll lies between 6623 and 7634.
static const float creditLogoHeight[CREDIT_LOGOS] = { 171, 116, 310 };

void credits_Register()
{
    screen_Register(SCREEN_CREDITS, credits_Update, credits_Draw);
    screen_Register(SCREEN_EASY_END, easyEnd_Update, easyEnd_Draw);
}

// Whether a piece from y to y + h (layout units) lies near the view at scroll.
static bool credits_NearView(float y, float h, float scroll)
{
    // Measured from the top of a view 720 units high. The line at 803 has its top at 780 when the
    // scroll is 23, which still fails the strict test, so it is drawn just after that. The first
    // line, 173 to 203, is dropped once the scroll reaches 263.
    float top = y - scroll;
    return top + h > -(float)CREDITS_VIEW_MARGIN && top < 720.0f + (float)CREDITS_VIEW_MARGIN;
}

static void credits_Text(const char *text, float x, float y)
{
    // A longer text is cut to CREDIT_LINE_MAX + 7 characters and stays terminated.
    char buf[CREDIT_LINE_MAX + 8];
    // The text goes in as an argument, not as the format, so a percent sign in a credit is printed
    // as it is.
    snprintf(buf, sizeof buf, "%s", text);
    font_DrawText(buf, FONT_BOLD, x, y, 0, 1.0f, 1.0f, 1.0f, 1.0f, 0.75f);
}

// Works from its argument and never reads creditsScroll, so a caller can show the same content at
// a scroll of its own.
void credits_DrawContent(float scroll)
{
    // Must be paired with the pop below; an early return in between would leave the shift on
    // whatever is drawn next.
    glPushMatrix();
    // Moves the whole layout at once, so the pieces below keep their layout positions. At scroll
    // 100 the first line, laid out at 186, 173, lands at 56, 73. The visibility test subtracts the
    // same scroll by itself and has to agree with this shift.
    glTranslatef(-(float)CREDITS_SHIFT_X, -scroll, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i < CREDIT_LINES; i++) {
        // At a pitch of 30, no more than 29 rows pass the visibility test at once, so most of the
        // text is never sent to the font code in a given frame.
        float y = (float)(CREDITS_LINE_Y + CREDITS_LINE_PITCH * i);
        if (creditLines[i][0] && credits_NearView(y, (float)CREDITS_LINE_PITCH, scroll))
            credits_Text(creditLines[i], (float)CREDITS_LINE_X, y);
    }
    for (int32_t k = 0; k < CREDIT_LOGOS; k++)
        if (credits_NearView(creditLogoPos[k][1], creditLogoHeight[k], scroll))
            ui_DrawListAt(creditLogoPos[k][0], creditLogoPos[k][1], creditLogoLists[k]);
    for (const CreditNote &n : creditNotes)
        if (credits_NearView(n.y, (float)CREDITS_LINE_PITCH, scroll)) credits_Text(n.text, n.x, n.y);
    glPopMatrix();
    // The current colour is not part of the matrix stack, so the pop does not restore it.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---------------------------------------------------------------------------
// The roll

void credits_Update()
{
    const float end = (float)CREDITS_ROLL_END;
    // The scroll is shared with the extras page and set by other screens:
    // whatever it holds, the roll starts within its own bounds.
    if (!(creditsScroll >= 0.0f)) creditsScroll = 0.0f;
    // NaN would slip through this comparison, which is why the lower bound above is written as a
    // negated test: that one turns NaN into 0.
    if (creditsScroll > end) creditsScroll = end;
    // Has to be read before the automatic step, after which the scroll is at least 1 and the top
    // could no longer be recognised.
    bool atTop = creditsScroll <= 0.0f;
    // Comes before the keys, so they work against it: with a CREDITS_SPEED of 11, held down gives
    // 12 a step and held up takes away 10.
    creditsScroll += 1.0f;
    if (menu_UpHeld()) {
        if (!atTop) {
            // From 5, the automatic step gives 6 and the key -5, which is brought back to 0. If up
            // is still held, the next step starts at the top and takes the refusing branch.
            creditsScroll -= (float)CREDITS_SPEED;
            if (creditsScroll < 0.0f) creditsScroll = 0.0f;
            extrasArrowTimerUp = CREDITS_ARROW_PUSH;
        } else {
            // Held up at the very top: the roll stays put and the move is refused by sound.
            creditsScroll = 0.0f;
            menu_SoundUpLeft();
        }
    } else if (menu_DownHeld() && creditsScroll < end) {
        // May overshoot the end, and is left unclamped because the overshoot is what closes the
        // roll just below.
        creditsScroll += (float)CREDITS_SPEED;
        extrasArrowTimerDown = CREDITS_ARROW_PUSH;
    }
    // Resting exactly on the end does not close the roll; the next automatic step does. A roll
    // entered at its end therefore closes on its first step, unless up is held and pulls it back.
    if (creditsScroll > end || menu_Back()) {
        // Keeps the shared scroll within bounds for its other users. It is not rewound, so a roll
        // meant to start from the top needs it set to 0 first.
        if (creditsScroll > end) creditsScroll = end;
        // The menu music is only handed to the transition, so the roll's own music is silenced
        // here first.
        music_Play(MUSIC_SILENCE);
        screen_Transition(SCREEN_LEVEL_SELECT, MOVIE_CS_8, TRANSITION_FADE, MUSIC_MENU);
    }
}

void credits_Draw()
{
    // Drawn outside the content's shift, so the background stands still while the text moves over
    // it.
    ui_DrawListAt(0.0f, 0.0f, creditsList);
    credits_DrawContent(creditsScroll);
}

// ---------------------------------------------------------------------------
// The novice end

void easyEnd_Update()
{
    // A timer below 0 would never reach 0 and leave the player on the picture.
    if (easyEndTimer < 0) easyEndTimer = 0;
    // Lowered before the test, so the step that reaches 0 already takes confirm: a timer of 3
    // blocks two steps and accepts on the third.
    if (easyEndTimer > 0) easyEndTimer -= 1;
    // While the timer runs, menu_Confirm is not even called.
    if (easyEndTimer == 0 && menu_Confirm())
        screen_Transition(SCREEN_MAIN_MENU, MOVIE_PAGEFLIP, TRANSITION_FADE, MUSIC_KEEP);
}

void easyEnd_Draw()
{
    ui_DrawListAt(0.0f, 0.0f, easyEndList);
    // The confirm picture appears only once confirm is accepted. The range test keeps a padKind
    // without an entry from indexing outside buttonLists; no picture is drawn then, but confirm
    // still works.
    if (easyEndTimer == 0 && padKind >= 0 && padKind < PAD_KINDS)
        ui_DrawListAt(1210.0f, 650.0f, buttonLists[padKind][GLYPH_CONFIRM]);
}
