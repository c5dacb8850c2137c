/*
 * Pins the byte order the appenders write, and checks that a reader running out of input returns
 * zero, clears ok and stays failed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/byte_buffer.h"

TEST(ByteAppenders, WriteLittleEndian)
{
    std::vector<uint8_t> bytes;
    // 258 is 0x0102, so the low byte 2 comes first, then 1.
    AppendU32(bytes, 258);
    AppendU16(bytes, 258);
    AppendU32(bytes, 0xA1B2C3D4u);
    AppendU16(bytes, 0xFFFE);
    const std::vector<uint8_t> expected = {2, 1, 0, 0, 2, 1, 0xD4, 0xC3, 0xB2, 0xA1, 0xFE, 0xFF};
    EXPECT_EQ(bytes, expected);
}

TEST(ByteReaderTest, ReadsUntilTheEndThenFailsForGood)
{
    const uint8_t twelve[12] = {1, 0, 0, 0, 2, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
    ByteReader full(twelve, 12);
    EXPECT_EQ(full.ReadU32(), 1u);
    EXPECT_EQ(full.ReadU32(), 2u);
    EXPECT_EQ(full.ReadU32(), 0x12345678u);
    // Consuming the last byte exactly is still a success.
    EXPECT_TRUE(full.ok);
    EXPECT_EQ(full.ReadU32(), 0u);
    EXPECT_FALSE(full.ok);

    ByteReader ten(twelve, 10);
    ten.ReadU32();
    ten.ReadU32();
    // Two bytes remain at position 8. The failed read moves position to 10, so even a ReadU16 that
    // would have fitted gives 0.
    EXPECT_EQ(ten.ReadU32(), 0u);
    EXPECT_FALSE(ten.ok);
    EXPECT_EQ(ten.position, 10u);
    EXPECT_EQ(ten.ReadU16(), 0u);  // stays failed
    EXPECT_FALSE(ten.ok);

    ByteReader odd(twelve, 3);
    EXPECT_EQ(odd.ReadU16(), 1u);
    EXPECT_TRUE(odd.ok);
    EXPECT_EQ(odd.ReadU16(), 0u);  // one byte left
    EXPECT_FALSE(odd.ok);
    EXPECT_EQ(odd.position, 3u);

    // With size 0 the null pointer must not be dereferenced.
    ByteReader empty(nullptr, 0);
    EXPECT_EQ(empty.ReadU16(), 0u);
    EXPECT_FALSE(empty.ok);
}
