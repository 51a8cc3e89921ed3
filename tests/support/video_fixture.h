// video_fixture.h — small test videos written with the FFmpeg encoders:
// lossless RGB pictures, so a decoded pixel can be compared exactly.
#pragma once
#include <cstdint>
#include <string>

// Frame f is split down the middle: its left half is VideoFixtureLeft(f),
// its right half VideoFixtureRight(f) (0xRRGGBB). With sound, a quiet tone.
bool WriteTestVideo(const std::string &path, int width, int height, int frames, int fps, bool sound);
uint32_t VideoFixtureLeft(int frame);
uint32_t VideoFixtureRight(int frame);
