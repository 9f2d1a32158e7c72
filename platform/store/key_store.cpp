/*
 * Loads integer keys from a checksummed text file into a map and writes the map back as a whole.
 * open tries the main file, then the backup, and moves aside what it cannot parse; parse and
 * serialize are the two halves of the format. Setters change only the map and mark it dirty, and
 * flush then clears pending unreadable files out of the way, writes the last good text as the
 * backup and the new text as the main file. on_disk_text_ links these steps: it is filled by a
 * good load and replaced only after a complete write.
 */
#include "platform/store/key_store.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include <zlib.h>

#include "platform/store/folder_lock.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view magic = "trackshot-keys";
constexpr int format_version = 1;
constexpr std::string_view temp_prefix = "keys.dat.tmp-";
// A real keys.dat holds a few dozen lines; anything this large is not one.
constexpr std::size_t max_file_bytes = 64u << 20;

// The standard CRC-32 (zlib's), so tools outside the game can check a file. Bodies are far
// below max_file_bytes, which fits zlib's length type.
std::uint32_t body_checksum(std::string_view bytes) {
  const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
  // The inner call yields zlib's starting value, and the outer one runs the bytes through it.
  return std::uint32_t(::crc32(::crc32(0L, Z_NULL, 0), data, uInt(bytes.size())));
}

std::string hex8(std::uint32_t v) {
  // Eight digits and the closing zero. The zero padding matters, because parse_header accepts
  // exactly eight digits.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

// Keys are written so that any byte string survives: '\' and '=' and control bytes are
// escaped, everything else (UTF-8 included) is written as it is.
void append_escaped_key(std::string& out, std::string_view key) {
  static constexpr char digits[] = "0123456789abcdef";
  // Taken as unsigned char so that UTF-8 bytes of 0x80 and above do not look negative and fall
  // under the control byte test. The key a=b followed by a tab is written as a\=b\x09.
  for (unsigned char c : key) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '=':
        out += "\\=";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += digits[c >> 4];
          out += digits[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string line_error(std::size_t line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// Reads the key up to the first unescaped '='; `pos` is left on that '='.
std::optional<std::string> parse_key(std::string_view line, std::size_t& pos, std::string& error) {
  std::string key;
  // An escaped '=' is consumed together with its backslash below, so this test sees only bare
  // ones. In a\=b=5 the loop stops with pos at 4 and the key a=b.
  while (pos < line.size() && line[pos] != '=') {
    char c = line[pos++];
    if (c != '\\') {
      key += c;
      continue;
    }
    if (pos >= line.size()) {
      error = "key ends in a lone '\\'";
      return std::nullopt;
    }
    char e = line[pos++];
    switch (e) {
      case '\\':
        key += '\\';
        break;
      case '=':
        key += '=';
        break;
      case 'n':
        key += '\n';
        break;
      case 'r':
        key += '\r';
        break;
      case 'x': {
        // Both digits are bounds-checked separately, so a line that ends after \x or after one
        // digit gives -1 and an error instead of a read past its end.
        int hi = pos < line.size() ? hex_value(line[pos]) : -1;
        int lo = pos + 1 < line.size() ? hex_value(line[pos + 1]) : -1;
        if (hi < 0 || lo < 0) {
          error = "'\\x' in key is not followed by two hex digits";
          return std::nullopt;
        }
        key += static_cast<char>(hi * 16 + lo);
        pos += 2;
        break;
      }
      default:
        error = std::string("unknown escape '\\") + e + "' in key";
        return std::nullopt;
    }
  }
  if (pos >= line.size()) {
    error = "no '=' between key and value";
    return std::nullopt;
  }
  return key;
}

std::optional<std::int32_t> parse_value(std::string_view text) {
  std::int32_t v = 0;
  // from_chars takes no leading space or plus sign and reports overflow. Requiring end to reach
  // the end of the text also refuses trailing characters: -5 passes, while 5x and 2147483648 do
  // not.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

struct header {
  std::size_t body_bytes = 0;
  std::uint32_t crc = 0;
};

template <typename T>
bool parse_number(std::string_view text, T& out, int base = 10) {
  // The same whole-text rule as parse_value, for other types and bases. On failure out may already
  // hold the digits read so far, so callers look at it only after true.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// "trackshot-keys 1 bytes=<body size> crc32=<8 hex digits of the body's CRC-32>"
std::optional<header> parse_header(std::string_view line, std::string& error) {
  std::vector<std::string_view> words;
  // Splits at each single space. The <= lets a trailing space produce a last empty word, and a
  // doubled space produces one too, so both fail the count of four below.
  for (std::size_t start = 0; start <= line.size();) {
    std::size_t space = line.find(' ', start);
    if (space == std::string_view::npos) space = line.size();
    words.push_back(line.substr(start, space - start));
    start = space + 1;
  }
  if (words.empty() || words[0] != magic) {
    error =
        "not a key store file (the first line does not start with '" + std::string(magic) + "')";
    return std::nullopt;
  }
  int version = 0;
  if (words.size() < 2 || !parse_number(words[1], version)) {
    error = "the header has no format version";
    return std::nullopt;
  }
  // Checked before the remaining words, so a file of another version is reported as unsupported
  // even if the rest of its header has a different shape.
  if (version != format_version) {
    error = "format version " + std::string(words[1]) + " is not supported (this build reads " +
            std::to_string(format_version) + ")";
    return std::nullopt;
  }
  header h;
  // 14 is the six characters of the prefix plus eight digits. Without the length test a shortened
  // checksum would still parse as a smaller number.
  if (words.size() != 4 || !words[2].starts_with("bytes=") ||
      !parse_number(words[2].substr(6), h.body_bytes) || !words[3].starts_with("crc32=") ||
      words[3].size() != 14 || !parse_number(words[3].substr(6), h.crc, 16)) {
    error = "the header is malformed (expected 'trackshot-keys 1 bytes=<n> crc32=<8 hex>')";
    return std::nullopt;
  }
  return h;
}

std::optional<key_store::map_type> parse_body(std::string_view body, std::string& error) {
  key_store::map_type values;
  std::size_t line_no = 1;
  for (std::size_t start = 0; start < body.size();) {
    ++line_no;
    std::size_t end = body.find('\n', start);
    if (end == std::string_view::npos) {
      error = line_error(line_no, "the last line has no line end");
      return std::nullopt;
    }
    std::string_view line = body.substr(start, end - start);
    start = end + 1;
    std::size_t pos = 0;
    std::string what;
    auto key = parse_key(line, pos, what);
    if (!key) {
      error = line_error(line_no, what);
      return std::nullopt;
    }
    // parse_key succeeded, so pos is on the '=' and pos + 1 is at most the line's length, which
    // substr accepts. An empty value then fails in parse_value.
    std::string_view value_text = line.substr(pos + 1);
    auto value = parse_value(value_text);
    if (!value) {
      error = line_error(
          line_no, "value '" + std::string(value_text.substr(0, 40)) + "' is not a 32-bit integer");
      return std::nullopt;
    }
    // emplace leaves an existing key alone and says so, which makes a repeated key an error rather
    // than a silent choice between two values. The comparison is on unescaped keys, so two
    // spellings of one key also collide.
    if (!values.emplace(std::move(*key), *value).second) {
      error = line_error(line_no, "key '" + std::string(line.substr(0, pos)) + "' appears twice");
      return std::nullopt;
    }
  }
  return values;
}

// Absent is kept apart from bad because an absent file needs no setting aside and, with no backup
// either, no warning.
enum class file_state { absent, good, bad };

struct loaded_file {
  file_state state = file_state::absent;
  key_store::map_type values;
  // The exact bytes read, which open keeps so that the next write can store them unchanged as the
  // backup.
  std::string text;
  std::string error;
};

file_state read_whole_file(const fs::path& path, std::string& text, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A folder that is not there (or is a file) holds no keys; writing will say what is wrong.
    if (errno == ENOENT || errno == ENOTDIR) return file_state::absent;
    error = "cannot open: " + errno_text(errno);
    return file_state::bad;
  }
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal can interrupt the read before any data arrives; that is no failure, so it is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read: " + errno_text(errno);
      ::close(fd);
      return file_state::bad;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // Tested after each block, so the text passes the limit by at most one buffer before reading
    // stops.
    if (text.size() > max_file_bytes) {
      error = "file is larger than " + std::to_string(max_file_bytes) + " bytes";
      ::close(fd);
      return file_state::bad;
    }
  }
  ::close(fd);
  return file_state::good;
}

loaded_file load_file(const fs::path& path) {
  loaded_file f;
  f.state = read_whole_file(path, f.text, f.error);
  if (f.state != file_state::good) return f;
  // Up to here good means only that the bytes could be read. A text that does not parse turns it
  // into bad, with the parser's message in error.
  if (auto values = key_store::parse(f.text, &f.error)) {
    f.values = std::move(*values);
  } else {
    f.state = file_state::bad;
  }
  return f;
}

std::string utc_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Renames a bad file to <name>.corrupt-<time>[-n]; returns the new path, or nullopt with the
// reason in `error`.
std::optional<fs::path> keep_aside(const fs::path& path, std::string& error) {
  const std::string base = path.string() + ".corrupt-" + utc_stamp();
  fs::path aside = base;
  std::error_code ec;
  // rename would silently replace an existing file, so a free name is looked for first: the plain
  // stamp, then -1, -2 and so on, needed when two files are set aside within one second.
  // symlink_status does not follow links, so a dangling link also counts as taken.
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    error = errno_text(errno);
    return std::nullopt;
  }
  return aside;
}

void remove_stale_temps(const fs::path& folder) {
  std::error_code ec;
  // A missing folder sets ec and the loop does not run, which is the normal case before the first
  // write.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Goes by the prefix alone, whatever process number follows it, so no other writer may be busy
    // in the folder at this time.
    if (it->path().filename().string().starts_with(temp_prefix)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // write may take only part of the text, so the loop goes on with what is left.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool fsync_folder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  // Keeps the error of fsync for the caller's message, since close may overwrite errno.
  int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

// Replaces `target` by a file holding `text` so that a crash at any moment leaves either
// the old or the new file, complete: a uniquely named temp file in the same folder is
// written and synced, renamed over the target, and the folder is synced.
bool write_atomically(const fs::path& folder, const fs::path& target, std::string_view text,
                      std::string& error) {
  // The process number separates running processes and the counter separates writes within one.
  // O_EXCL below makes a leftover of the same name an error instead of something to write into.
  static std::atomic<unsigned> sequence{0};
  const fs::path temp = folder / (std::string(temp_prefix) + std::to_string(::getpid()) + "-" +
                                  std::to_string(sequence++));
  // Reads errno when called, so each path that cleans up first has to put the original error back.
  const auto fail = [&](const char* step) {
    error = "cannot write " + target.string() + ": " + step + " failed: " + errno_text(errno);
    return false;
  };
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail("creating the temp file");
  const char* step = nullptr;
  int err = 0;
  // The sync has to come before the rename. Otherwise the new name could reach the disk ahead of
  // the contents, and a power loss would leave an incomplete target.
  if (!write_all(fd, text) || ::fsync(fd) != 0) {
    step = "writing the temp file";
    err = errno;
  }
  // close runs in every case, but its error is recorded only if no earlier step failed, so the
  // message names the first cause.
  if (::close(fd) != 0 && !step) {
    step = "closing the temp file";
    err = errno;
  }
  if (step) {
    ::unlink(temp.c_str());
    errno = err;
    return fail(step);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    errno = err;
    return fail("renaming the temp file");
  }
  // The target already has its new contents at this point. False means only that the rename may
  // not outlast a power loss, and the caller treats the write as not done.
  if (!fsync_folder(folder)) return fail("syncing the folder");
  return true;
}

}  // namespace

// Nothing is written to the store's files here beyond renames and the removal of temp files. After
// loading the backup, dirty_ stays false, so a missing main file comes back with the first flush
// that follows a change.
key_store key_store::open(const fs::path& folder, std::string* warning_out) {
  key_store store;
  store.folder_ = folder;
  store.persistent_ = true;
  remove_stale_temps(folder);

  const fs::path main_path = folder / file_name;
  const fs::path backup_path = folder / backup_name;
  std::vector<std::string> notes;
  // Each bad file ends up in one of two lists: kept_aside_ when the rename worked, or
  // pending_aside_, which holds back later writes until it is dealt with.
  auto set_aside = [&](const fs::path& path, const std::string& what) {
    std::string why;
    if (auto aside = keep_aside(path, why)) {
      notes.push_back(path.string() + ": " + what + "; kept aside as " + aside->string());
      store.kept_aside_.push_back(*aside);
    } else {
      notes.push_back(path.string() + ": " + what + "; could not keep it aside (" + why +
                      "), so nothing is written until it can be");
      store.pending_aside_.push_back(path);
    }
  };

  loaded_file main = load_file(main_path);
  // With a good main file the backup is not even read, so damage to it goes unnoticed here and the
  // next write replaces it.
  if (main.state == file_state::good) {
    store.values_ = std::move(main.values);
    store.on_disk_text_ = std::move(main.text);
  } else {
    if (main.state == file_state::bad) set_aside(main_path, main.error);
    loaded_file backup = load_file(backup_path);
    switch (backup.state) {
      case file_state::good:
        if (main.state == file_state::absent) notes.push_back(main_path.string() + " is missing");
        notes.push_back("loaded the backup " + backup_path.string());
        store.values_ = std::move(backup.values);
        // The backup's own text becomes the newest good one, so the next write stores it as the
        // backup again and does not lose it if writing the main file fails.
        store.on_disk_text_ = std::move(backup.text);
        break;
      case file_state::bad:
        set_aside(backup_path, backup.error);
        notes.push_back("starting with no saved keys");
        // Set even when the main file was merely absent, since a damaged backup shows that values
        // had been saved.
        store.lost_saved_values_ = true;
        break;
      case file_state::absent:
        // With both files absent this is a fresh folder: no note, no warning, and
        // lost_saved_values_ stays false.
        if (main.state == file_state::bad) {
          notes.push_back("there is no backup; starting with no saved keys");
          store.lost_saved_values_ = true;
        }
        break;
    }
  }

  for (const auto& note : notes) {
    if (!store.load_warning_.empty()) store.load_warning_ += "; ";
    store.load_warning_ += note;
  }
  if (warning_out) *warning_out = store.load_warning_;
  return store;
}

// persistent_ keeps its default of false, which stops changed from ever marking the store dirty,
// so flush returns true at once.
key_store key_store::in_memory() { return key_store(); }

fs::path key_store::default_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, since it would point to a different place for each
  // working directory.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "trackshot";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "trackshot";
  // Used when HOME is unset or empty; the user database gives the home folder. If that fails too,
  // the result is relative to the working directory.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
    return fs::path(pw->pw_dir) / ".local" / "share" / "trackshot";
  }
  return fs::path("trackshot");
}

// Checks run from the outside in: header, body length, checksum, then the lines. A cut-off file is
// therefore reported as truncated rather than as a checksum mismatch, and parse_body sees only
// bytes that match the header.
std::optional<key_store::map_type> key_store::parse(std::string_view text, std::string* error) {
  std::string what;
  auto fail = [&]() -> std::optional<map_type> {
    if (error) *error = what;
    return std::nullopt;
  };
  if (text.empty()) {
    what = "file is empty";
    return fail();
  }
  std::size_t header_end = text.find('\n');
  if (header_end == std::string_view::npos) {
    what = line_error(1, "the header line has no line end");
    return fail();
  }
  auto head = parse_header(text.substr(0, header_end), what);
  if (!head) {
    what = line_error(1, what);
    return fail();
  }
  std::string_view body = text.substr(header_end + 1);
  if (body.size() != head->body_bytes) {
    what = "the body has " + std::to_string(body.size()) + " bytes but the header says " +
           std::to_string(head->body_bytes) +
           (body.size() < head->body_bytes ? " (truncated)" : "");
    return fail();
  }
  if (std::uint32_t crc = body_checksum(body); crc != head->crc) {
    what = "checksum mismatch (header says crc32=" + hex8(head->crc) + ", the body has " +
           hex8(crc) + ")";
    return fail();
  }
  auto values = parse_body(body, what);
  if (!values) return fail();
  return values;
}

std::string key_store::serialize(const map_type& values) {
  // The body comes first because the header states its size and checksum. A map holding a = 1
  // gives the four bytes a=1 and a line end, so bytes=4. The map is ordered, so equal values give
  // equal text.
  std::string body;
  for (const auto& [key, value] : values) {
    append_escaped_key(body, key);
    body += '=';
    body += std::to_string(value);
    body += '\n';
  }
  return std::string(magic) + " " + std::to_string(format_version) +
         " bytes=" + std::to_string(body.size()) + " crc32=" + hex8(body_checksum(body)) + "\n" + body;
}

std::int32_t key_store::get_int(std::string_view key) const { return get_int(key, 0); }

std::int32_t key_store::get_int(std::string_view key, std::int32_t def) const {
  // The map's transparent comparison finds a string_view without building a string.
  auto it = values_.find(key);
  return it == values_.end() ? def : it->second;
}

// Tells a stored 0 from a missing key, which get_int with its default of 0 cannot.
bool key_store::has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<std::pair<std::string, std::int32_t>> key_store::entries() const {
  return {values_.begin(), values_.end()};
}

void key_store::set_int(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Setting the value a key already has does not mark the store dirty, so repeated calls cause
    // no disk writes. A new key counts as a change even when its value is 0.
    if (it->second == value) return;
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  changed();
}

void key_store::delete_all() {
  // Clearing an empty store is no change and leads to no write.
  if (values_.empty()) return;
  values_.clear();
  changed();
}

void key_store::changed() {
  dirty_ = persistent_;
  // The result is dropped here. With autoflush a failed write shows in last_error, dirty and the
  // log, not in the setter.
  if (autoflush_) flush();
}

bool key_store::dirty() const { return dirty_; }

bool key_store::flush(std::string* error_out) {
  if (!dirty_) return true;
  std::string error;
  // The order matters: an unreadable file still in place would be overwritten by write_generation,
  // so nothing is written until the pending ones are gone. On failure dirty_ stays true and the
  // next flush starts again from here.
  if (!keep_aside_pending(error) || !write_generation(error)) {
    report_failure(error);
    if (error_out) *error_out = error;
    return false;
  }
  // A non-empty last_error_ means the previous attempt failed, so recovery is logged once and
  // ordinary writes stay silent.
  if (!last_error_.empty() && log_) log_("key store: " + file_path().string() + " written again");
  last_error_.clear();
  dirty_ = false;
  return true;
}

bool key_store::keep_aside_pending(std::string& error) {
  while (!pending_aside_.empty()) {
    const fs::path path = pending_aside_.back();
    std::string why;
    std::error_code ec;
    // A failed rename is accepted if the file has meanwhile disappeared, as there is then nothing
    // left to protect. Any other failure leaves the path in the list for the next flush.
    if (!keep_aside(path, why) && fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
      error =
          "not writing: the unreadable " + path.string() + " could not be kept aside (" + why + ")";
      return false;
    }
    pending_aside_.pop_back();
  }
  return true;
}

// The newest good file becomes the backup before the new values replace it, so at every
// moment keys.dat holds the old or the new values and keys.dat.bak a good older set.
bool key_store::write_generation(std::string& error) {
  // Run before each write, so a folder that did not exist at open, or was removed since, is made
  // again.
  if (!create_folder_durably(folder_, &error)) return false;
  std::string text = serialize(values_);
  // Skipped when no good file was ever loaded or written, so the first write makes no backup. With
  // A on disk and B in memory, the backup becomes A, the main file B, and on_disk_text_ B.
  if (on_disk_text_ && !write_atomically(folder_, folder_ / backup_name, *on_disk_text_, error)) {
    return false;
  }
  if (!write_atomically(folder_, folder_ / file_name, text, error)) return false;
  // Moved only after both writes succeeded. If the main write fails, the older text stays here and
  // the retry writes the same backup again, instead of one holding values not known to be saved.
  on_disk_text_ = std::move(text);
  return true;
}

void key_store::report_failure(const std::string& error) {
  // A flush repeated against the same fault gives the same text and logs nothing more; a different
  // error is logged anew.
  if (error != last_error_ && log_) log_("key store: " + error);
  last_error_ = error;
}

void key_store::set_autoflush(bool on) {
  autoflush_ = on;
  // Changes made before the switch are written now rather than waiting for the next set.
  if (on) flush();
}

// Earlier failures are not replayed to a callback set later, and load warnings do not pass through
// it. An empty callback turns logging off.
void key_store::set_log(log_callback log) { log_ = std::move(log); }

bool key_store::persistent() const { return persistent_; }

const fs::path& key_store::folder() const { return folder_; }

// An in-memory store has no file, so it gives an empty path rather than a bare file name.
fs::path key_store::file_path() const { return persistent_ ? folder_ / file_name : fs::path(); }

const std::string& key_store::load_warning() const { return load_warning_; }

const std::string& key_store::last_error() const { return last_error_; }

}  // namespace engine
