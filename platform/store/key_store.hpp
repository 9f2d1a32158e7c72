#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The game's persistent integer key store: 32-bit signed values by case-sensitive text key,
// kept in one file (keys.dat) in a data folder. Values live in memory; flush() writes them
// atomically, keeping the previous good file as keys.dat.bak. The file format, atomicity and
// recovery rules are described in docs/key_store.md.
class key_store {
 public:
  using map_type = std::map<std::string, std::int32_t, std::less<>>;
  using log_callback = std::function<void(std::string)>;

  static constexpr std::string_view file_name = "keys.dat";
  static constexpr std::string_view backup_name = "keys.dat.bak";

  // Loads the store kept in `folder` (created on first write if missing). Never throws on a
  // bad file: a main file that fails to load falls back to the backup; when neither loads,
  // both are kept aside as keys.dat.corrupt-<time> (and .bak.corrupt-<time>) and the store
  // starts empty. Anything of the kind is described in `*warning_out` (left empty when the
  // load was clean) and in load_warning().
  static key_store open(const std::filesystem::path& folder, std::string* warning_out = nullptr);

  // A store with no file behind it, for component tests and runs that must not save.
  static key_store in_memory();

  // $XDG_DATA_HOME/trackshot when that is an absolute path, else ~/.local/share/trackshot.
  static std::filesystem::path default_folder();

  // Reads a whole keys.dat text. On failure returns nullopt and, if `error` is given, a
  // description of what is wrong and on which line.
  static std::optional<map_type> parse(std::string_view text, std::string* error);
  static std::string serialize(const map_type& values);

  [[nodiscard]] std::int32_t get_int(std::string_view key) const;
  [[nodiscard]] std::int32_t get_int(std::string_view key, std::int32_t def) const;
  [[nodiscard]] bool has(std::string_view key) const;
  [[nodiscard]] std::vector<std::pair<std::string, std::int32_t>> entries() const;

  void set_int(std::string_view key, std::int32_t value);
  void delete_all();

  // True when a set or delete is not yet on disk (always false for an in-memory store).
  [[nodiscard]] bool dirty() const;
  // Writes the values if dirty. Returns false when the write failed; the values stay in
  // memory and dirty, the reason is in `*error_out`, last_error() and the log.
  bool flush(std::string* error_out = nullptr);
  // With autoflush every set and delete_all writes at once (for tools and tests that have no
  // frame loop to call flush).
  void set_autoflush(bool on);
  // Receives write failures (once per distinct failure) and recoveries.
  void set_log(log_callback log);

  [[nodiscard]] bool persistent() const;
  [[nodiscard]] const std::filesystem::path& folder() const;
  [[nodiscard]] std::filesystem::path file_path() const;
  [[nodiscard]] const std::string& load_warning() const;
  // True when saved values existed but neither the file nor its backup could be read, so the
  // store started empty (the damaged files are kept aside, as load_warning() says).
  [[nodiscard]] bool lost_saved_values() const { return lost_saved_values_; }
  // Where the files that failed to load at open were kept aside, the main file first.
  [[nodiscard]] const std::vector<std::filesystem::path>& kept_aside() const { return kept_aside_; }
  // The reason the last flush failed; empty after a successful one.
  [[nodiscard]] const std::string& last_error() const;

 private:
  key_store() = default;

  void changed();
  bool keep_aside_pending(std::string& error);
  bool write_generation(std::string& error);
  void report_failure(const std::string& error);

  map_type values_;
  std::filesystem::path folder_;
  bool persistent_ = false;
  bool dirty_ = false;
  bool autoflush_ = false;
  bool lost_saved_values_ = false;
  std::vector<std::filesystem::path> kept_aside_;
  // The text of the newest good file on disk; it becomes the backup at the next write.
  std::optional<std::string> on_disk_text_;
  // Unreadable files that could not be renamed aside at load; nothing is written over them
  // until they are.
  std::vector<std::filesystem::path> pending_aside_;
  std::string load_warning_;
  std::string last_error_;
  log_callback log_;
};

}  // namespace engine
