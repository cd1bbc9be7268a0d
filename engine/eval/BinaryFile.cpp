/*
 * Converts numbers to and from bytes in a fixed order, computes checksums, and moves whole files
 * between disk and strings. The put functions append and the get functions read at an offset, so a
 * reader must follow the writer's field order and sizes. The file functions report failure by
 * their return value and accept a null `error`.
 */
#include "engine/eval/BinaryFile.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eval {

uint32_t crc32(const void* data, std::size_t size) {
    // Built once, on the first call: entry i is byte i after eight bitwise CRC steps, so the loop
    // below handles a whole byte per lookup.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    // For an empty range the two inversions cancel out and the result is 0.
    return crc ^ 0xFFFFFFFFu;
}

void putU32(std::string& out, uint32_t v) {
    // Shifts make the order independent of the host: 0x01020304 is appended as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putU64(std::string& out, uint64_t v) {
    putU32(out, static_cast<uint32_t>(v));
    putU32(out, static_cast<uint32_t>(v >> 32));
}

void putFloat(std::string& out, float f) {
    uint32_t v;
    // Copies the bit pattern, so getFloat gives back exactly the same float.
    std::memcpy(&v, &f, 4);
    putU32(out, v);
}

uint32_t getU32(const std::string& in, std::size_t at) {
    uint32_t v = 0;
    // Without the unsigned char step, a byte such as 0xFF could be sign-extended and set all the
    // higher bits of v.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

uint64_t getU64(const std::string& in, std::size_t at) {
    return static_cast<uint64_t>(getU32(in, at)) |
           (static_cast<uint64_t>(getU32(in, at + 4)) << 32);
}

float getFloat(const std::string& in, std::size_t at) {
    const uint32_t v = getU32(in, at);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

std::optional<std::string> readBounded(const std::string& path, const char* what,
                                       std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return fail("cannot read " + path + ": " + ec.message());
    // Checked before reading, so an oversized file is never loaded into memory.
    if (size > kMaxFileBytes) return fail(path + " is larger than " + what + " may be");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Catches a file that did not open. An empty file sets the fail bit on `bytes`, not on `in`,
    // and comes back as an empty string.
    if (!in) return fail("cannot read " + path);
    return bytes.str();
}

bool writeReplacing(const std::string& path, const std::string& bytes, std::string* error) {
    const std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            if (error) *error = "cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        if (error) *error = "cannot rename " + tmp + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace eval
