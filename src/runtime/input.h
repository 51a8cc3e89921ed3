// input.h — placeholder interface until the input module lands.
#pragma once

extern void (*padPoll)();        // the pad poll chosen at start-up
extern void (*rumbleUpdate)();   // the rumble output chosen at start-up

void input_Init();
void input_PollEvents();
void input_Update();
bool input_HapticOpen();
void input_Shutdown();
