/*
 * Converts between bytes and Base64 text, three bytes to four letters. Decode classifies every
 * input byte through one table built at compile time, takes plain groups in a fast loop and falls
 * back to single characters around white space and padding. It writes into a buffer sized in
 * advance and trims it at the end. Encode needs no table lookup of that kind and cannot meet
 * invalid input.
 */
#include "platform/Base64.h"

#include <array>

#include "platform/FormatException.h"
#include "platform/NumberText.h"

namespace Tarnwell::Base64 {

namespace {

// The markers lie above the sextet values 0 to 63, so a single comparison with 64 tells letters
// from everything else.
constexpr std::uint8_t Space = 64;
constexpr std::uint8_t Pad = 65;
constexpr std::uint8_t Bad = 255;

constexpr std::array<std::uint8_t, 256> MakeTable() {
    std::array<std::uint8_t, 256> t{};
    for (auto& v : t) v = Bad;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
    for (char c : {' ', '\t', '\r', '\n'}) t[static_cast<unsigned char>(c)] = Space;
    t['='] = Pad;
    return t;
}

constexpr std::array<std::uint8_t, 256> Table = MakeTable();

// Takes a zero-based index and reports it counted from one: index 0 is character 1.
[[noreturn]] void Fail(const char* what, std::size_t at) {
    throw FormatException(std::string("The input is not valid Base64: ") + what + " at character " +
                          NumberText::ToString(static_cast<std::int64_t>(at) + 1) + ".");
}

}  // namespace

std::vector<std::uint8_t> Decode(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // Four characters give at most three bytes, so this always suffices: 10 characters reserve 9
    // bytes for at most 6.
    std::vector<std::uint8_t> out(n / 4 * 3 + 3);
    std::uint8_t* o = out.data();

    std::size_t i = 0;
    std::uint32_t group = 0;  // sextets of the group being read
    int filled = 0;
    int padding = 0;
    while (i < n) {
        // Whole groups without white space or padding, the common case, four letters at a time.
        if (filled == 0) {
            while (i + 4 <= n) {
                std::uint32_t a = Table[s[i]], b = Table[s[i + 1]], c = Table[s[i + 2]], d = Table[s[i + 3]];
                // Values below 64 cannot set bit 6 or higher, so the OR reaches 64 only if one of
                // the four is a marker.
                if ((a | b | c | d) >= 64) break;
                // "TWFu" gives 19, 22, 5 and 46, joined to 0x4D616E, the bytes of "Man".
                std::uint32_t v = a << 18 | b << 12 | c << 6 | d;
                o[0] = static_cast<std::uint8_t>(v >> 16);
                o[1] = static_cast<std::uint8_t>(v >> 8);
                o[2] = static_cast<std::uint8_t>(v);
                o += 3;
                i += 4;
            }
            if (i >= n) break;
        }
        std::uint8_t v = Table[s[i]];
        if (v == Space) {
            ++i;
            continue;
        }
        if (v == Bad) Fail("a character outside the alphabet", i);
        // filled counts padding too, so the difference is the number of letters: "x=" fails with
        // 1, "xx==" passes with 2.
        if (v == Pad) {
            // "xx==" or "xxx=": padding completes a group that holds two or three letters.
            if (filled - padding < 2) Fail("padding in place of data", i);
            ++padding;
        } else {
            if (padding > 0) Fail("data after padding", i);
            group = group << 6 | v;
        }
        ++i;
        if (++filled < 4) continue;
        if (padding == 0) {
            o[0] = static_cast<std::uint8_t>(group >> 16);
            o[1] = static_cast<std::uint8_t>(group >> 8);
            o[2] = static_cast<std::uint8_t>(group);
            o += 3;
        } else {
            // Moves the letters to where a full group has them: "TQ==" holds 1232, shifted by 12
            // to 0x4D0000, which yields the one byte 0x4D.
            group <<= 6 * padding;
            *o++ = static_cast<std::uint8_t>(group >> 16);
            if (padding == 1) *o++ = static_cast<std::uint8_t>(group >> 8);
            // Nothing but white space may follow the padded last group.
            for (; i < n; ++i)
                if (Table[s[i]] != Space) Fail("data after padding", i);
        }
        group = 0;
        filled = 0;
    }
    if (filled != 0) Fail("an incomplete group of four", n == 0 ? 0 : n - 1);
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string Encode(std::span<const std::uint8_t> bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups: 4 bytes give 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One leftover byte 0x4D becomes "TQ=="; two leftover bytes give three letters and one "=".
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace Tarnwell::Base64
