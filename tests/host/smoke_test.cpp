/*
 * Checks on the host that rt::PropertyDescriptor occupies exactly 20 bytes.
 */
#include <gtest/gtest.h>
#include "runtime/data_block.h"
TEST(Smoke, PropertyDescriptorIs20Bytes) { EXPECT_EQ(sizeof(rt::PropertyDescriptor), 20u); }
