// theme.cpp — placeholder until the level art themes land: theme 0's colours.
#include "graphics/theme.h"

float themeColours[4][4] = {
    { 147.0f / 255.0f, 70.0f / 255.0f, 60.0f / 255.0f, 1.0f },
    { 232.0f / 255.0f, 219.0f / 255.0f, 187.0f / 255.0f, 0.75f },
    { 1.0f, 0.0f, 0.0f, 1.0f },
    { 50.0f / 255.0f, 47.0f / 255.0f, 38.0f / 255.0f, 1.0f },
};

float themeResultColours[2][4] = {
    { 155.0f / 255.0f, 45.0f / 255.0f, 37.0f / 255.0f, 1.0f },
    { 44.0f / 255.0f, 41.0f / 255.0f, 34.0f / 255.0f, 1.0f },
};
