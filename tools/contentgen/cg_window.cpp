// cg_window.cpp — placeholder until the window art lands.
#include "contentgen.h"
bool cg_WindowArt() { return true; }
