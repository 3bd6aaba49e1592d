// The gzip layer of project files: what it writes, and how it refuses damaged or hostile input.
#include <gtest/gtest.h>


#include <string>

#include "platform/Gzip.h"
#include "platform/NumberText.h"

namespace Tarnwell::Gzip {
namespace {

std::string ErrorOf(std::string_view data, std::size_t limit = DefaultLimit) {
    try {
        Decompress(data, limit);
    } catch (const GzipException& e) {
        return e.what();
    }
    return "";
}

std::string Text(std::size_t n) {
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; s.size() < n; ++i) s += "<node id=\"" + NumberText::ToString(static_cast<std::int32_t>(i % 977)) + "\" />\n";
    s.resize(n);
    return s;
}

TEST(Gzip, RoundTripsAndIsDeterministic) {
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{70000}, std::size_t{3} << 20}) {
        const std::string text = Text(n);
        const std::string packed = Compress(text);
        ASSERT_GE(packed.size(), 18u);
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1F);
        EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8B);
        EXPECT_EQ(packed, Compress(text));
        EXPECT_EQ(Decompress(packed), text) << n;
    }
}

// A file of one member is read into a string of its own size: a large project's text is the
// largest block of an open, and doubling past it would waste up to as much again.
TEST(Gzip, ReadsIntoRoomOfTheContentsSize) {
    for (std::size_t n : {std::size_t{70000}, (std::size_t{3} << 20) + 5}) {
        const std::string text = Text(n);
        const std::string read = Decompress(Compress(text));
        EXPECT_EQ(read, text);
        EXPECT_LE(read.capacity(), n + n / 64) << n;
    }
    // Several members, the last one short: its trailer tells too little, the rest still comes.
    const std::string text = Text(std::size_t{1} << 20);
    EXPECT_EQ(Decompress(Compress(text) + Compress("<end />")), text + "<end />");
}

TEST(Gzip, ReadsConcatenatedMembers) {
    EXPECT_EQ(Decompress(Compress("<project>") + Compress("") + Compress("</project>")), "<project></project>");
}

TEST(Gzip, RefusesDamagedStreams) {
    const std::string packed = Compress(Text(100000));
    std::string crc = packed;
    crc[crc.size() - 6] ^= 0x55;  // inside the CRC-32 of the trailer
    std::string length = packed;
    length[length.size() - 2] ^= 0x01;  // inside the length of the trailer
    std::string body = packed;
    body[body.size() / 2] ^= 0xFF;
    const std::pair<std::string, std::string> cases[] = {
        {"", "The project file is empty."},
        {"<?xml version=\"1.0\"?><project />", "The project file is not in the gzip format."},
        {packed.substr(0, packed.size() / 2), "The project file is truncated."},
        {packed.substr(0, packed.size() - 4), "The project file is truncated."},
        {packed.substr(0, 10), "The project file is truncated."},
        {crc, "The project file is damaged: its checksum does not match."},
        {length, "The project file is damaged: its checksum does not match."},
        {packed + "garbage", "The project file is damaged: it holds data after its end."},
    };
    for (const auto& [data, message] : cases) EXPECT_EQ(ErrorOf(data), message) << message;
    EXPECT_NE(ErrorOf(body).rfind("The project file is damaged", 0), std::string::npos);
}

// A few hundred kilobytes that inflate to far more than any project: the read stops at the limit.
TEST(Gzip, ABombStopsAtTheLimit) {
    const std::string member = Compress(std::string(std::size_t{8} << 20, '\0'));
    std::string bomb;
    for (int i = 0; i < 40; ++i) bomb += member;  // 320 MiB of content
    EXPECT_LT(bomb.size(), std::size_t{1} << 20);
    EXPECT_EQ(ErrorOf(bomb, std::size_t{64} << 20), "The project file is too large.");
    EXPECT_EQ(ErrorOf(member, (std::size_t{8} << 20) - 1), "The project file is too large.");
    EXPECT_EQ(Decompress(member, std::size_t{8} << 20).size(), std::size_t{8} << 20);
}

}  // namespace
}  // namespace Tarnwell::Gzip
