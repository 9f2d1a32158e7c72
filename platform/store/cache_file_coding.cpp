/*
 * Packs a body into run-length pieces and unpacks it again. pack_runs goes over the input once,
 * gives runs of three or more equal bytes to put_run and the stretches between them to
 * put_literal. unpack_runs takes one piece at a time and tests its length against both the coded
 * bytes left and the room left in raw_size before appending. Both directions share the constants
 * below, so changing one changes how bodies already stored are read.
 */
#include "platform/store/cache_file_coding.hpp"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

constexpr std::size_t min_run = 3;
constexpr std::size_t max_literal = 128;
constexpr unsigned char long_run = 0xFF;
constexpr std::size_t short_run_limit = min_run + (long_run - 0x80);  // 130: the first long run

// Writes nothing when from equals to. 300 bytes become pieces of 128, 128 and 44, led by 0x7F,
// 0x7F and 0x2B.
void put_literal(std::string& out, std::string_view raw, std::size_t from, std::size_t to) {
  while (from < to) {
    const std::size_t n = std::min(max_literal, to - from);
    out.push_back(static_cast<char>(n - 1));
    out.append(raw.substr(from, n));
    from += n;
  }
}

void put_run(std::string& out, char value, std::size_t n) {
  // Needs n >= min_run, or the subtraction wraps. 129 copies still fit the short form as 0xFE;
  // 1000 copies leave 870 = 6 * 128 + 102, written 0xFF 0xE6 0x06.
  if (n < short_run_limit) {
    out.push_back(static_cast<char>(0x80 + (n - min_run)));
  } else {
    out.push_back(static_cast<char>(long_run));
    for (std::size_t rest = n - short_run_limit;; rest >>= 7) {
      const auto low = static_cast<unsigned char>(rest & 0x7F);
      if (rest < 0x80) {
        out.push_back(static_cast<char>(low));
        break;
      }
      out.push_back(static_cast<char>(low | 0x80));
    }
  }
  out.push_back(value);
}

bool fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

}  // namespace

std::string pack_runs(std::string_view raw) {
  std::string out;
  out.reserve(raw.size() / 8 + 16);
  std::size_t literal_from = 0, i = 0;
  while (i < raw.size()) {
    std::size_t end = i + 1;
    while (end < raw.size() && raw[end] == raw[i]) ++end;
    if (end - i >= min_run) {
      // Pieces are read back in order, so the waiting literal bytes go out before the run. Runs of
      // one or two stay among the literals.
      put_literal(out, raw, literal_from, i);
      put_run(out, raw[i], end - i);
      literal_from = end;
    }
    i = end;
  }
  put_literal(out, raw, literal_from, raw.size());
  return out;
}

std::optional<std::string> unpack_runs(std::string_view coded, std::size_t raw_size, std::string* why) {
  std::string out;
  out.reserve(raw_size);
  std::size_t at = 0;
  const auto broken = [&](std::size_t where, const std::string& what) -> std::optional<std::string> {
    fail(why, "its coding is broken at byte " + std::to_string(where) + ": " + what);
    return std::nullopt;
  };
  while (at < coded.size()) {
    const std::size_t piece = at;
    const auto t = static_cast<unsigned char>(coded[at++]);
    std::size_t n = 0;
    if (t < 0x80) {
      n = std::size_t{t} + 1;
      if (coded.size() - at < n) return broken(piece, "a piece of copied bytes is cut short");
      // out never grows past raw_size, so this subtraction cannot wrap.
      if (raw_size - out.size() < n) return broken(piece, "more bytes than the entry holds");
      out.append(coded.substr(at, n));
      at += n;
      continue;
    }
    if (t < long_run) {
      n = (t - 0x80) + min_run;
    } else {
      std::uint64_t extra = 0;
      for (int shift = 0;; shift += 7) {
        if (at >= coded.size()) return broken(piece, "a run's length is cut short");
        if (shift > 35) return broken(piece, "a run's length is too long");
        const auto b = static_cast<unsigned char>(coded[at++]);
        extra |= std::uint64_t{b & 0x7Fu} << shift;
        if (!(b & 0x80)) break;
      }
      // Tested before the cast, so a narrower size_t cannot cut the number down to one that
      // passes.
      if (extra > raw_size) return broken(piece, "more bytes than the entry holds");
      n = short_run_limit + static_cast<std::size_t>(extra);
    }
    if (at >= coded.size()) return broken(piece, "a run has no byte to repeat");
    if (raw_size - out.size() < n) return broken(piece, "more bytes than the entry holds");
    out.append(n, coded[at++]);
  }
  if (out.size() != raw_size) {
    fail(why, "its coding gives " + std::to_string(out.size()) + " bytes, not " + std::to_string(raw_size));
    return std::nullopt;
  }
  return out;
}

}  // namespace engine
