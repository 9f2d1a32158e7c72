#include "platform/app/app_options.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace engine {
namespace {

bool parse_u64(const std::string& s, std::uint64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parse_ll(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parse_float(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(d)) return false;
  out = float(d);
  return true;
}

}  // namespace

const char* app_options::usage() {
  return "usage: trackshot [--headless] [--scene FILE] [--data DIR] [--seed N] [--frame-dt S]\n"
         "                 [--frames N] [--script FILE|-] [--write-schema FILE] [--screenshot FILE]\n"
         "                 [--ads always-fill|never-fill|off]\n"
         "                 [--autoplay|--demo [--levels N] [--level INDEX] [--no-fire]]\n"
         "  --headless         run without a window\n"
         "  --scene FILE       the scene to play (default scenes/game.scene.json)\n"
         "  --data DIR         where saved progress and analytics go (default the user's data folder)\n"
         "  --seed N           the run's random seed (default 1)\n"
         "  --frame-dt S       seconds per headless frame (default 1/60)\n"
         "  --frames N         frames to run without a script (default 600 headless, else until\n"
         "                     the window closes)\n"
         "  --script FILE|-    drive the run with an automation script (docs/automation.md)\n"
         "  --write-schema F   write the JSON Schema of scene files to F and exit\n"
         "  --screenshot FILE  save the last frame as a PNG at the end of the run\n"
         "  --ads MODE         the local ad provider fills every ad (always-fill, the default), none\n"
         "                     (never-fill), or shows no ads at all (off)\n"
         "  --autoplay, --demo the autoplay bot plays headless, one JSON line per level\n"
         "  --levels N         (demo) how many levels to play (default: to the last one)\n"
         "  --level INDEX      (demo) the level to start at, zero-based\n"
         "  --no-fire          (demo) the bot never fires\n";
}

std::optional<app_options> app_options::parse(const std::vector<std::string>& args, std::string* error) {
  app_options o;
  auto set_error = [&](std::string e) {
    if (error) *error = std::move(e);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo" || a == "--autoplay") {
      o.demo = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return set_error("--scene needs a file");
    } else if (a == "--data") {
      if (!value(o.data)) return set_error("--data needs a folder");
    } else if (a == "--script") {
      if (!value(o.script)) return set_error("--script needs a file, or - for standard input");
    } else if (a == "--write-schema") {
      if (!value(o.write_schema)) return set_error("--write-schema needs a file");
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return set_error("--screenshot needs a file");
    } else if (a == "--seed") {
      if (!value(v) || !parse_u64(v, o.seed))
        return set_error("--seed needs a whole number 0 or more, got '" + v + "'");
    } else if (a == "--frame-dt") {
      if (!value(v) || !parse_float(v, o.frame_dt) || o.frame_dt <= 0 || o.frame_dt > 1)
        return set_error("--frame-dt needs seconds above 0 and at most 1, got '" + v + "'");
    } else if (a == "--ads") {
      if (!value(v) || !parse_ad_fill(v, &o.ads))
        return set_error("--ads needs always-fill, never-fill or off, got '" + v + "'");
    } else if (a == "--no-fire") {
      o.demo_args.push_back(a);
    } else if (a == "--levels" || a == "--level") {
      if (!value(v)) return set_error(a + " needs a number");
      o.demo_args.push_back(a);
      o.demo_args.push_back(v);
    } else if (a == "--frames") {
      long long n = 0;
      if (!value(v) || !parse_ll(v, n) || n < 0) return set_error("--frames needs a whole number 0 or more, got '" + v + "'");
      o.frames = n;
    } else {
      return set_error("unknown argument '" + a + "'");
    }
  }
  if (!o.demo_args.empty() && !o.demo) return set_error("--levels, --level and --no-fire go with --demo");
  return o;
}

std::string find_default_scene(const std::string& source_dir) {
  const std::filesystem::path rel = "scenes/game.scene.json";
  std::error_code ec;
  if (std::filesystem::is_regular_file(rel, ec)) return rel.generic_string();
  const auto in_source = std::filesystem::path(source_dir) / rel;
  if (!source_dir.empty() && std::filesystem::is_regular_file(in_source, ec)) return in_source.generic_string();
  return {};
}

}  // namespace engine
