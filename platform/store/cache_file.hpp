#pragma once
// Files of work done once and kept between runs (linked shaders, baked glyphs), which a start
// may use instead of doing the work again. An entry holds a body for a key: the file is named
// after the key's hash and checked on read (its key, its size, a checksum), so a file that is
// damaged, cut short or made for another key reads as absent, with the reason. Bodies are stored
// run-length coded (cache_file_coding.hpp), which shrinks mostly empty glyph pages to a fraction.
// Losing an entry costs only the work again; a cache is never a place for anything that must be
// kept.
//
// The cache lives in $XDG_CACHE_HOME/trackshot, else ~/.cache/trackshot. TRACKSHOT_CACHE names
// another folder, or turns every cache off with "off". The web build keeps no cache.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The folder of one kind of entry (`kind` is a subfolder: "shaders", "fonts"); none when the
// cache is off or there is no home to put it in.
[[nodiscard]] std::optional<std::filesystem::path> cache_folder(std::string_view kind);

// Where the entry for `key` lives in `folder`.
[[nodiscard]] std::filesystem::path cache_entry_path(const std::filesystem::path& folder,
                                                     std::string_view key);

// The body stored for `key`; nullopt when there is none, or (with *why saying what is wrong)
// when the file is not a sound entry for this key.
[[nodiscard]] std::optional<std::string> read_cache_entry(const std::filesystem::path& file,
                                                          std::string_view key, std::string* why);

// Writes the entry atomically (a temp file renamed into place); false with *why on failure.
bool write_cache_entry(const std::filesystem::path& file, std::string_view key,
                       std::string_view body, std::string* why);

}  // namespace engine
