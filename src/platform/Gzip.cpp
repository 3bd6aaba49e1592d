#include "platform/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace Tarnwell::Gzip {

namespace {

// zlib takes lengths of 32 bits: longer data goes in slices.
constexpr std::size_t Slice = std::size_t{1} << 30;

struct Deflater {
    z_stream z{};
    Deflater() {
        if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw GzipException("The compressor could not be created.");
    }
    ~Deflater() { deflateEnd(&z); }
};

struct Inflater {
    z_stream z{};
    Inflater() {
        // 15 + 16: a gzip wrapper only, never a bare zlib or raw deflate stream.
        if (inflateInit2(&z, 15 + 16) != Z_OK) throw GzipException("The decompressor could not be created.");
    }
    ~Inflater() { inflateEnd(&z); }
};

bool IsGzipStart(const unsigned char* p, std::size_t left) { return left >= 2 && p[0] == 0x1F && p[1] == 0x8B; }

[[noreturn]] void Damaged(const char* zlibMessage) {
    const std::string said = zlibMessage ? zlibMessage : "";
    if (said == "incorrect data check" || said == "incorrect length check")
        throw GzipException("The project file is damaged: its checksum does not match.");
    throw GzipException("The project file is damaged" + (said.empty() ? std::string(".") : ": " + said + "."));
}

}  // namespace

std::string Compress(std::string_view data) {
    Deflater d;
    std::string out;
    out.resize(std::min<std::size_t>(data.size(), Slice) / 2 + 1024);
    auto* in = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t left = data.size();
    std::size_t written = 0;
    for (;;) {
        const std::size_t take = std::min(left, Slice);
        d.z.next_in = const_cast<unsigned char*>(in);
        d.z.avail_in = static_cast<uInt>(take);
        const bool last = take == left;
        int r;
        do {
            if (written == out.size()) out.resize(out.size() * 2);
            const std::size_t room = std::min(out.size() - written, Slice);
            d.z.next_out = reinterpret_cast<unsigned char*>(out.data() + written);
            d.z.avail_out = static_cast<uInt>(room);
            r = deflate(&d.z, last ? Z_FINISH : Z_NO_FLUSH);
            if (r == Z_STREAM_ERROR) throw GzipException("The compressor failed.");
            written += room - d.z.avail_out;
        } while (d.z.avail_out == 0 || (last && r != Z_STREAM_END));
        in += take;
        left -= take;
        if (last) break;
    }
    out.resize(written);
    return out;
}

std::string Decompress(std::string_view data, std::size_t limit) {
    auto* p = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t left = data.size();
    if (left == 0) throw GzipException("The project file is empty.");
    if (!IsGzipStart(p, left)) throw GzipException("The project file is not in the gzip format.");

    Inflater inflater;
    z_stream& z = inflater.z;
    std::string out;
    // The last member's trailer tells its length (modulo 2^32): the usual one-member file is read
    // into a string of its exact size, not one doubled past it. Only a hint: capped by the limit
    // and by what deflate can expand the data to, so a trailer that lies costs little.
    if (left >= 18) {
        const auto* end = p + left;
        const std::size_t told =
            std::size_t{end[-4]} | std::size_t{end[-3]} << 8 | std::size_t{end[-2]} << 16 | std::size_t{end[-1]} << 24;
        constexpr std::size_t MostExpansion = 1032;
        try {
            out.reserve(std::min({told, limit, left * MostExpansion}));
        } catch (const std::bad_alloc&) {
            // The room told is not there: the content still comes, the string growing with it.
        }
    }
    constexpr std::size_t Chunk = 64 * 1024;
    auto buffer = std::make_unique<unsigned char[]>(Chunk);
    for (;;) {
        if (z.avail_in == 0 && left > 0) {
            const std::size_t take = std::min(left, Slice);
            z.next_in = const_cast<unsigned char*>(p);
            z.avail_in = static_cast<uInt>(take);
            p += take;
            left -= take;
        }
        z.next_out = buffer.get();
        z.avail_out = static_cast<uInt>(Chunk);
        const int r = inflate(&z, Z_NO_FLUSH);
        const std::size_t got = Chunk - z.avail_out;
        if (got > limit - out.size()) throw GzipException("The project file is too large.");
        out.append(reinterpret_cast<const char*>(buffer.get()), got);
        switch (r) {
            case Z_STREAM_END: {
                if (z.avail_in == 0 && left == 0) return out;
                // Another member follows: its content is appended.
                const std::size_t rest = z.avail_in;
                const unsigned char* next = z.next_in;
                // Slices lie side by side in the data, so the magic may straddle two of them.
                if (!IsGzipStart(next, rest + left))
                    throw GzipException("The project file is damaged: it holds data after its end.");
                if (inflateReset(&z) != Z_OK) throw GzipException("The decompressor failed.");
                z.next_in = const_cast<unsigned char*>(next);
                z.avail_in = static_cast<uInt>(rest);
                break;
            }
            case Z_OK:
                // Room left in the output and no input: the stream stopped before its end.
                if (z.avail_out != 0 && z.avail_in == 0 && left == 0)
                    throw GzipException("The project file is truncated.");
                break;
            case Z_BUF_ERROR:
                if (z.avail_in == 0 && left == 0) throw GzipException("The project file is truncated.");
                break;
            case Z_DATA_ERROR:
                Damaged(z.msg);
            case Z_MEM_ERROR:
                throw GzipException("There is not enough memory to decompress the project file.");
            default:
                throw GzipException("The decompressor failed.");
        }
    }
}

}  // namespace Tarnwell::Gzip
