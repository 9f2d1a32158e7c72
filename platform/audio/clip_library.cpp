/*
 * Resolves a clip name to shared audio and remembers the outcome, good or bad. A lookup tries the
 * stored clips, the remembered failures, the synthesizer and then the WAV files, and records its
 * result in clips_ or failed_, so a name costs that work once until clear.
 */
#include "platform/audio/clip_library.hpp"

#include <filesystem>

#include "platform/audio/clip_synth.hpp"
#include "platform/services/asset_roots.hpp"

namespace engine {

namespace {

// Paths in the order to try them: "door" gives door and door.wav in each folder, "alarm.wav" only
// itself.
std::vector<std::filesystem::path> candidates(const std::vector<std::string>& folders,
                                              std::string_view name) {
  std::vector<std::filesystem::path> out;
  const std::string file(name);
  const bool has_extension = std::filesystem::path(file).has_extension();
  for (const auto& folder : folders) {
    out.emplace_back(std::filesystem::path(folder) / file);
    if (!has_extension) out.emplace_back(std::filesystem::path(folder) / (file + ".wav"));
  }
  return out;
}

}  // namespace

clip_library& clip_library::shared() {
  static clip_library library;
  return library;
}

clip_library::clip_library() = default;

void clip_library::add_folder(std::string folder) {
  // Goes to the front, so the folder added last is searched first.
  folders_.insert(folders_.begin(), std::move(folder));
}

clip_ptr clip_library::find(std::string_view name, std::string* error, const asset_roots* roots) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  if (auto it = failed_.find(name); it != failed_.end()) {
    if (error) *error = it->second;
    return nullptr;
  }
  if (clip_ptr made = synthesize_clip(name)) {
    clips_.emplace(std::string(name), made);
    return made;
  }
  std::vector<std::string> folders = folders_;
  if (roots) {
    for (const auto& f : roots->folders("assets/audio")) folders.push_back(f.generic_string());
  } else {
    folders.emplace_back("assets/audio");
  }
  std::string problem;
  // An empty name would point at the folders themselves, so it skips the search.
  if (!name.empty()) {
    for (const auto& file : candidates(folders, name)) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec)) continue;
      try {
        auto clip =
            std::make_shared<const audio_clip>(audio_clip::load_wav(file, std::string(name)));
        clips_.emplace(std::string(name), clip);
        return clip;
      } catch (const audio_clip_error& e) {
        // The first file that exists decides: if it is broken, later folders are not tried and its
        // error is the one reported.
        problem = e.what();
        break;
      }
    }
  }
  if (problem.empty()) {
    problem = "no clip named '" + std::string(name) + "': it is not a sound made in code (";
    const auto names = synthesized_clip_names();
    for (std::size_t i = 0; i < names.size(); ++i)
      problem += (i ? ", " : "") + std::string(names[i]);
    problem += ") nor a WAV file in";
    for (const auto& f : folders) problem += " " + f;
  }
  // Kept by name alone, so a later call with other roots gets the same failure.
  failed_.emplace(std::string(name), problem);
  if (error) *error = problem;
  return nullptr;
}

void clip_library::put(std::string name, clip_ptr clip) {
  // Lets find see the name afresh; it must run before the move below takes the name.
  failed_.erase(name);
  clips_.insert_or_assign(std::move(name), std::move(clip));
}

void clip_library::clear() {
  clips_.clear();
  failed_.clear();
}

}  // namespace engine
