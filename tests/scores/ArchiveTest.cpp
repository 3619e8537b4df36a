// The archive's encodings, byte for byte, and how a loading archive meets data that lies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Archive.h"

namespace {

// The bytes of one string stored alone: its length prefix, then its characters.
std::vector<unsigned char> Stored(const std::string& s)
{
    CArchive ar(CArchive::store);
    ar << s;
    return ar.GetBuffer();
}

// Cuts the characters off the end and keeps the rest. The length must not exceed the stored size,
// which is why the caller asserts the size first.
std::vector<unsigned char> Prefix(const std::vector<unsigned char>& stored, std::size_t length)
{
    return {stored.begin(), stored.end() - static_cast<std::ptrdiff_t>(length)};
}

}  // namespace

TEST(Archive, IntegersAreLittleEndianTwosComplement)
{
    CArchive ar(CArchive::store);
    ar << 321 << -1 << 85;
    // 321 is 0x141, so its low byte 0x41 comes first, then 0x01.
    EXPECT_EQ(ar.GetBuffer(), (std::vector<unsigned char>{0x41, 0x01, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0, 0, 0}));

    CArchive in(CArchive::load, ar.GetBuffer());
    std::int32_t a = 0, b = 0, c = 0;
    in >> a >> b >> c;
    EXPECT_EQ(a, 321);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, 85);
    EXPECT_FALSE(in.IsFailed());
}

TEST(Archive, StringLengthPrefixesAndRoundTrip)
{
    struct Case {
        std::size_t length;
        std::vector<unsigned char> prefix;
    };
    // Lengths up to 254 take one byte. 0xFF announces a 16-bit length, and 0xFFFF there announces
    // a 32-bit one. 255 is thus the first to need three bytes, and 65534 the first to need seven;
    // 70000 is 0x11170, stored as 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {3, {0x03}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string s(c.length, 'x');
        // A different last character exposes a string cut or shifted by one. back() must not be
        // called on an empty string.
        if (!s.empty()) s.back() = 'y';
        const auto stored = Stored(s);
        ASSERT_EQ(stored.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Prefix(stored, c.length), c.prefix);

        CArchive in(CArchive::load, stored);
        std::string back;
        in >> back;
        EXPECT_FALSE(in.IsFailed());
        EXPECT_EQ(back, s);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(Archive, ReaderAcceptsTheLongerPrefixFormsForShortStrings)
{
    // "ab" comes with a 16-bit length and "c" with a 32-bit one, though one byte would do for
    // either.
    const std::vector<unsigned char> bytes = {0xFF, 0x02, 0x00, 'a', 'b', 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 'c'};
    CArchive in(CArchive::load, bytes);
    std::string a, b;
    in >> a >> b;
    EXPECT_FALSE(in.IsFailed());
    EXPECT_EQ(a, "ab");
    EXPECT_EQ(b, "c");
}

TEST(Archive, ReadsPastTheEndFailAndStayFailed)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool readsInt;  // else a string
    };
    // The lengths claim more than is left: 5 with two bytes there, or 0x1000 with one.
    const Case cases[] = {
        {"int of three bytes", {1, 2, 3}, true},
        {"nothing at all", {}, false},
        {"string cut short", {5, 'a', 'b'}, false},
        {"16-bit length cut short", {0xFF, 0x10}, false},
        {"32-bit length cut short", {0xFF, 0xFF, 0xFF, 0x10, 0x00}, false},
        {"16-bit length past the end", {0xFF, 0x00, 0x10, 'a'}, false},
        {"huge 32-bit length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd'}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CArchive in(CArchive::load, c.bytes);
        // Both variables start with other values, so the checks show that a failed read clears its
        // target.
        std::string s = "old";
        std::int32_t v = 7;
        if (c.readsInt) {
            in >> v;
            EXPECT_EQ(v, 0);
        } else {
            in >> s;
            EXPECT_EQ(s, "");
        }
        EXPECT_TRUE(in.IsFailed());
        // Once failed, nothing more is read, not even data that is there.
        std::int32_t after = 9;
        in >> after;
        // In the last case four bytes remain after the prefix, enough for an integer, so it is the
        // failed state that gives 0 here.
        EXPECT_EQ(after, 0);
        EXPECT_TRUE(in.IsFailed());
    }
}
