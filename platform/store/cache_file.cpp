/*
 * Stores cached data as one file per key, and reads it back only if everything in the file agrees.
 * The key's hash names the file, and the header repeats that hash with the key's length, so an
 * entry made for another key is refused. Writing packs the body, adds a checksum and moves a
 * finished temporary file into place. Reading checks format, key, sizes and checksum in turn
 * before unpacking, and a caller that gets nothing can make the data afresh.
 */
#include "platform/store/cache_file.hpp"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/store/cache_file_coding.hpp"

namespace fs = std::filesystem;

namespace engine {

namespace {

// The entry's layout: magic, the key's hash (16 hex digits), the key's length, the coded body's
// and the body's own (8 hex digits each), the body in the run-length coding of
// cache_file_coding.hpp, then the hash of everything before it.
constexpr std::string_view magic_stem = "trackshot-cache ";
// Raise the number whenever the layout or the coding changes, so that older entries are refused
// rather than misread.
constexpr std::string_view magic = "trackshot-cache 2\n";
constexpr std::size_t hash_digits = 16;
constexpr std::size_t length_digits = 8;
// 18 + 16 + 3 * 8 = 58 bytes, so with the closing hash no valid entry is shorter than 74.
constexpr std::size_t head = magic.size() + hash_digits + 3 * length_digits;
// No entry of ours comes near this (a glyph page is at most 16 MB); a header claiming more is
// refused before any memory is set aside for it.
constexpr std::uint64_t max_body = std::uint64_t{1} << 28;

// File names and checksums on disk depend on this, so changing a constant orphans existing
// entries. Bytes are taken as unsigned to give the same result whether or not char is signed.
std::uint64_t fnv1a(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Fills from the right with leading zeros, so 300 in 8 digits is 0000012c; higher digits that do
// not fit are dropped.
std::string hex(std::uint64_t v, std::size_t digits) {
  static constexpr char symbols[] = "0123456789abcdef";
  std::string s(digits, '0');
  for (std::size_t i = digits; i-- > 0; v >>= 4) s[i] = symbols[v & 15];
  return s;
}

bool fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

}  // namespace

std::optional<fs::path> cache_folder(std::string_view kind) {
#ifdef __EMSCRIPTEN__
  (void)kind;
  return std::nullopt;  // a page's files live in memory and go with it: nothing to keep
#else
  // The program's own variable wins and is used without a trackshot level: /tmp/c with kind glyphs
  // gives /tmp/c/glyphs. An empty value counts as unset.
  if (const char* own = std::getenv("TRACKSHOT_CACHE"); own && *own) {
    if (std::string_view(own) == "off") return std::nullopt;
    return fs::path(own) / kind;
  }
  // A relative path here is ignored and the home folder is tried next.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "trackshot" / kind;
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".cache" / "trackshot" / kind;
  return std::nullopt;
#endif
}

fs::path cache_entry_path(const fs::path& folder, std::string_view key) {
  return folder / (hex(fnv1a(key), hash_digits) + ".bin");
}

std::optional<std::string> read_cache_entry(const fs::path& file, std::string_view key,
                                            std::string* why) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened is an ordinary miss, so why is left untouched.
  if (!in) return std::nullopt;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto bad = [&](const char* what) -> std::optional<std::string> {
    fail(why, what);
    return std::nullopt;
  };
  if (data.compare(0, magic_stem.size(), magic_stem) == 0 && data.size() >= magic.size() &&
      data.compare(0, magic.size(), magic) != 0)
    return bad("written in another version of the cache's format");
  if (data.size() < head + hash_digits || data.compare(0, magic.size(), magic) != 0)
    return bad("not a cache entry, or cut short");
  std::size_t at = magic.size();
  // The length tells apart two keys that happen to share a hash, unless they are equally long.
  if (data.compare(at, hash_digits, hex(fnv1a(key), hash_digits)) != 0 ||
      data.compare(at + hash_digits, length_digits, hex(key.size(), length_digits)) != 0)
    return bad("made for something else (another driver, font or source)");
  at += hash_digits + length_digits;
  // The copy of exactly 8 characters stops strtoull from running on into the next field.
  const std::uint64_t coded = std::strtoull(data.substr(at, length_digits).c_str(), nullptr, 16);
  const std::uint64_t raw = std::strtoull(data.substr(at + length_digits, length_digits).c_str(), nullptr, 16);
  // Must come before the slices below, which rely on the body and the closing hash being where the
  // header says. Eight hex digits stay below 2^32, so the sum cannot overflow.
  if (data.size() != head + coded + hash_digits) return bad("its size does not match its header");
  if (raw > max_body) return bad("its header claims a body too large to be ours");
  // The checksum covers the header too, so a damaged length is caught as well.
  const std::string_view checked = std::string_view(data).substr(0, head + coded);
  if (data.compare(head + coded, hash_digits, hex(fnv1a(checked), hash_digits)) != 0)
    return bad("its checksum does not match");
  std::string coding_fault;
  auto body = unpack_runs(checked.substr(head), static_cast<std::size_t>(raw), &coding_fault);
  if (!body) fail(why, coding_fault);
  return body;
}

bool write_cache_entry(const fs::path& file, std::string_view key, std::string_view body,
                       std::string* why) {
  std::string data(magic);
  data += hex(fnv1a(key), hash_digits);
  data += hex(key.size(), length_digits);
  const std::string coded = pack_runs(body);
  data += hex(coded.size(), length_digits);
  data += hex(body.size(), length_digits);
  data.append(coded);
  // The hash is worked out before it is appended, so it covers everything up to itself, as the
  // reader expects.
  data += hex(fnv1a(data), hash_digits);
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // The process id keeps two running programs from writing the same temporary file, and staying in
  // the target's folder lets the rename work within one file system.
  const fs::path temp = file.string() + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // This also catches a failed open or write, since the stream remembers the error. The
    // enclosing block closes the file before it is renamed.
    if (!out.flush()) {
      fs::remove(temp, ec);
      return fail(why, "cannot write '" + temp.string() + "'");
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    return fail(why, "cannot put '" + file.string() + "' in place: " + ec.message());
  }
  return true;
}

}  // namespace engine
