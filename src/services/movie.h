// movie.h — the front end's cut scenes and page-turn videos: one open video
// at a time, decoded on its own frame rate into one 1280 x 720 RGBA texture
// that is drawn over the virtual screen. Without video support (movieOn 0)
// every call reports that there is no video.
#pragma once
#include <cstdint>

struct VidPlay;

enum MovieNumber {
    MOVIE_NONE     = 0,
    MOVIE_CS_1     = 1,    // 1..8: "Content/Videos/cs_1.bik" .. "cs_8.bik"
    MOVIE_CS_2     = 2,
    MOVIE_CS_3     = 3,
    MOVIE_CS_4     = 4,
    MOVIE_CS_5     = 5,
    MOVIE_CS_6     = 6,
    MOVIE_CS_7     = 7,
    MOVIE_CS_8     = 8,
    MOVIE_PAGEFLIP = 9,    // "Content/Videos/tr_pageflip.bik"
    MOVIE_PAGEBACK = 10,   // "Content/Videos/tr_pageback.bik"
    MOVIE_COUNT    = 11,
};

enum {
    MOVIE_W     = 1280,
    MOVIE_H     = 720,
    MOVIE_PITCH = MOVIE_W * 4,
    MOVIE_BYTES = MOVIE_PITCH * MOVIE_H,   // 3,686,400
};

// Run state.
extern int32_t  movieOn;        // 1 at start; 0 when the machine cannot show videos
extern VidPlay *movieHandle;    // the open video, null when none
extern uint8_t *moviePixels;    // MOVIE_BYTES: the current frame, RGBA
extern uint32_t movieTexture;   // the GL texture showing it; 0 without a GL context

int32_t movie_Init();           // start-up; 1 when the player is on
int32_t movie_Open(int n);      // opens video n (closing the one it replaces); its frame count, or -1
int32_t movie_NextFrame();      // decodes the due frame; frames left, or -1 when ended or none
void    movie_Draw();           // the current frame as a 1280 x 720 quad in the current colour
void    movie_Close();          // closes the open video, if any, and clears movieHandle
int32_t movie_TrackVolume();    // the sound track's volume movie_Open sets (32768 = full)
void    movie_Shutdown();       // closes the video, frees the buffer and the texture
