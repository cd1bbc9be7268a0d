#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What every file of the evaluator shares: little-endian fields, a CRC-32 over the bytes before
// it, a bounded size on reading and a write that never leaves half a file.
namespace eval {

// Files of the evaluator are at most this large.
constexpr std::size_t kMaxFileBytes = 8u << 20;

// CRC-32 (IEEE) of a byte range.
uint32_t crc32(const void* data, std::size_t size);

void putU32(std::string& out, uint32_t v);
void putU64(std::string& out, uint64_t v);
void putFloat(std::string& out, float f);
// The caller has checked that the field lies inside `in`.
uint32_t getU32(const std::string& in, std::size_t at);
uint64_t getU64(const std::string& in, std::size_t at);
float getFloat(const std::string& in, std::size_t at);

// The whole file, or none with the reason in `error` when it cannot be read or is larger than
// kMaxFileBytes; `what` names the kind of file in that reason ("a weights file").
std::optional<std::string> readBounded(const std::string& path, const char* what,
                                       std::string* error);
// Writes a temporary file beside `path` and renames it over `path`.
bool writeReplacing(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace eval
