// SHA-256 digests for frame hashes and golden lists.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace files {

// Returns the SHA-256 digest (FIPS 180-4) of the `size` bytes at `data` as 64 lower-case hex
// digits. `data` may be null when `size` is 0.
std::string sha256Hex(const uint8_t* data, size_t size);

}  // namespace files
