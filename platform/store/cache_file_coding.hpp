#pragma once
// The run-length coding of a cache entry's body. Baked glyph pages are mostly empty alpha, so
// runs of one byte shrink to a few bytes while other data grows by at most one byte in 128.
//
// A coded body is a list of pieces, each led by one byte t:
//   t < 0x80        t + 1 bytes follow, copied as they stand;
//   0x80 <= t < 0xFF  a run of (t - 0x80) + 3 copies of the one byte that follows;
//   t == 0xFF       a run of 130 + n copies, n a little-endian base-128 number (7 bits a byte,
//                   the top bit set on every byte but the last), then the repeated byte.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

[[nodiscard]] std::string pack_runs(std::string_view raw);

// The bytes the coded body stands for, which must be exactly `raw_size` of them; nullopt with
// *why naming the fault and its offset when the coding is broken or gives another size.
[[nodiscard]] std::optional<std::string> unpack_runs(std::string_view coded, std::size_t raw_size,
                                                     std::string* why);

}  // namespace engine
