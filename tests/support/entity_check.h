// entity_check.h — a consistency check of the type lists and the grid, and a
// small world of test entities to run it on.
#pragma once
#include <string>

#include "gameplay/entity.h"

// Checks entityArray[0..entityCount) with entityLists and entityGrid: every
// list and cell is a well-formed doubly linked list of array records with a
// null back link at its head; a listed entity sits in its own type's list
// once; an entity in the grid is listed, sits in one cell only, that cell is
// the one it claims and the one under its position; a listed entity inside
// the grid is linked, one outside it (and every unlisted one) is in no cell.
// Returns "" when all holds, else a line naming the first fault.
std::string CheckEntityWorld();

// A world of up to MAX_LEVEL_ENTITIES records for tests, installed as
// entityArray with empty lists and grid. TestWorldAdd builds an entity the
// way the level start does (next id, action 1, health 100, linked into its
// cell and pushed at the front of its list). TestWorldEnd empties it again.
void TestWorldBegin();
Entity *TestWorldAdd(int type, float x, float y);
void TestWorldEnd();
