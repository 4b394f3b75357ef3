/*
 * Checks that the process runs with the ANSI code page 936, as GetACP reports it.
 */
#include <windows.h>
#include <gtest/gtest.h>
TEST(Smoke, CodePageIs936) { EXPECT_EQ(GetACP(), 936u); }
