/*
 * Recomputes the random table from its linear congruential recurrence, seeded with 1, then checks
 * that draws run through it in order and wrap.
 */
#include <gtest/gtest.h>

#include "runtime/rand.h"

TEST(Rand, TableEqualsItsGenerator)
{
    uint32_t x = 1;
    for (int i = 0; i < RAND_TABLE_SIZE; i++) {
        x = x * 214013u + 2531011u;
        ASSERT_EQ(randTable[i], (int32_t)((x >> 16) & 0x7fff)) << "entry " << i;
    }
}

TEST(Rand, DrawsWrapAfter256)
{
    randIndex = 0;
    for (int i = 0; i < RAND_TABLE_SIZE; i++) ASSERT_EQ(rand_Next(), randTable[i]);
    EXPECT_EQ(rand_Next(), 41);
    EXPECT_EQ(randIndex, 1);
}
