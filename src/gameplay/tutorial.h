// tutorial.h — placeholder until the tutorial lessons land: the lesson the
// level select's strip points at and the lesson's hold on the heroine.
#pragma once
#include <cstdint>

// Run state.
extern int32_t tutLesson;   // the selected or running lesson, 0..10
extern int32_t tutHold;     // 1 while a lesson drives the heroine
