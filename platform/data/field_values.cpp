/*
 * Converts between JSON and the engine's value types, one read and one write form per type. The
 * readers check shape and range and return an error text, empty on success, which quotes the value
 * through describe. The writers choose the most compact form that the matching reader accepts,
 * such as a hex string for a colour or layer names for a mask. Layers are translated through the
 * layer_names passed in, so the same JSON can mean different bits with different name tables.
 */
#include "platform/data/field_values.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/scene/layers.hpp"

namespace engine::field_values {
namespace {

std::string expected(std::string_view what, const json& got) {
  return "expected " + std::string(what) + ", got " + describe(got);
}

// Needs exactly n numbers, each finite as a float. It may have filled part of out when it fails,
// so callers pass a local array and copy it on success.
bool read_numbers(const json& j, float* out, std::size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
    if (!std::isfinite(out[i])) return false;
  }
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Alpha stays 1 in the seven-character form. "#ff8000" gives 255/255, 128/255 and 0/255, so about
// (1, 0.502, 0, 1).
bool parse_hex_color(std::string_view s, color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  float ch[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    const int hi = hex_digit(s[1 + i * 2]);
    const int lo = hex_digit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    ch[i] = float(hi * 16 + lo) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

bool layer_of(const json& j, int& out, const layer_names& names) {
  if (j.is_string()) {
    out = names.from_name(j.get<std::string>());
    // A negative index means that no layer has this name.
    return out >= 0;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<long long>();
    if (v < 0 || v >= layers::count) return false;
    out = int(v);
    return true;
  }
  return false;
}

// Rounding can reach a full turn: 359.99997 becomes 360 and is wrapped to 0, which keeps the
// result below 360.
float round_angle(float a) {
  double r = std::round(double(a) * 1e4) / 1e4;
  if (r >= 360.0) r -= 360.0;
  if (r == 0) r = 0;  // no negative zero
  return float(r);
}

}  // namespace

std::string describe(const json& v) {
  // The replace handler keeps dump from throwing on invalid UTF-8, so a message can be made for
  // any value.
  std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
  // 37 bytes and three dots keep the text at 40.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

std::string read(const json& j, bool& out) {
  if (!j.is_boolean()) return expected("true or false", j);
  out = j.get<bool>();
  return {};
}

std::string read(const json& j, int& out) {
  if (j.is_number_integer()) {
    // The JSON library counts unsigned values as integers too. They are compared as unsigned,
    // since one above the signed 64-bit range would turn negative if read as long long and could
    // slip under the limit.
    if (j.is_number_unsigned() ? j.get<unsigned long long>() > unsigned(std::numeric_limits<int>::max())
                               : (j.get<long long>() < std::numeric_limits<int>::min() ||
                                  j.get<long long>() > std::numeric_limits<int>::max()))
      return "the integer " + describe(j) + " is out of range";
    out = j.get<int>();
    return {};
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // A whole number written as a float is accepted: 3.0 reads as 3, while 3.5 is refused. The
    // range test comes before the cast because converting a double that does not fit an int is
    // undefined.
    if (std::floor(d) == d && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) {
      out = int(d);
      return {};
    }
  }
  return expected("an integer", j);
}

std::string read(const json& j, float& out) {
  if (!j.is_number()) return expected("a number", j);
  const double d = j.get<double>();
  // Tested after narrowing: 1e39 is a finite double but infinite as a float.
  if (!std::isfinite(float(d))) return "the number " + describe(j) + " is out of range";
  out = float(d);
  return {};
}

std::string read(const json& j, std::string& out) {
  if (!j.is_string()) return expected("a string", j);
  out = j.get<std::string>();
  return {};
}

std::string read(const json& j, vec2& out) {
  float v[2];
  if (!read_numbers(j, v, 2)) return expected("[x, y]", j);
  out = {v[0], v[1]};
  return {};
}

std::string read(const json& j, vec3& out) {
  float v[3];
  if (!read_numbers(j, v, 3)) return expected("[x, y, z]", j);
  out = {v[0], v[1], v[2]};
  return {};
}

std::string read(const json& j, quat& out) {
  float v[3];
  if (!read_numbers(j, v, 3)) return expected("Euler angles [x, y, z] in degrees", j);
  out = euler(vec3{v[0], v[1], v[2]});
  return {};
}

std::string read(const json& j, color& out) {
  float v[4] = {1, 1, 1, 1};
  if (j.is_string() && parse_hex_color(j.get<std::string>(), out)) return {};
  // The length decides which call succeeds. With three numbers v[3] keeps its initial 1, so the
  // colour is opaque.
  if (read_numbers(j, v, 3) || read_numbers(j, v, 4)) {
    out = {v[0], v[1], v[2], v[3]};
    return {};
  }
  return expected("a colour [r, g, b, a] or \"#rrggbbaa\"", j);
}

std::string read(const json& j, layer_mask& out, const layer_names& names) {
  if (j.is_number_integer()) {
    const auto v = j.get<long long>();
    // Both signed and unsigned spellings of 32 bits are allowed: -1 and 4294967295 each set every
    // bit.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::uint32_t>::max())
      return "the layer mask " + describe(j) + " is out of range";
    out.bits = std::uint32_t(v);
    return {};
  }
  if (j.is_string()) {
    const auto s = j.get<std::string>();
    if (s == "Everything") {
      out.bits = 0xffffffffu;
      return {};
    }
    if (s == "Nothing") {
      out.bits = 0;
      return {};
    }
  }
  if (!j.is_array()) return expected("a list of layer names, a bit mask, \"Everything\" or \"Nothing\"", j);
  // Collected in a local mask, so one bad entry leaves out unchanged. Entries may be names or
  // indices: [0, 2] gives binary 101, which is 5, and an empty list gives 0.
  layer_mask m{0};
  for (const auto& e : j) {
    int l = -1;
    if (!layer_of(e, l, names)) return "no layer is named " + describe(e);
    m.bits |= 1u << l;
  }
  out = m;
  return {};
}

std::string read_layer(const json& j, int& out, const layer_names& names) {
  if (layer_of(j, out, names)) return {};
  if (j.is_string()) return "no layer is named " + describe(j);
  return expected("a layer name or an index 0..31", j);
}

// The result is the position in names, so the order of that table matters: the third name reads as
// 2. Only exact, case-sensitive names match, numbers are refused, and on failure out keeps its
// value.
std::string read_enum(const json& j, int& out, std::span<const std::string_view> names) {
  if (j.is_string()) {
    const auto s = j.get<std::string>();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == s) {
        out = int(i);
        return {};
      }
  }
  std::string list;
  for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
  return expected("one of " + list, j);
}

json write(float v) {
  // JSON has no way to write infinity or NaN.
  if (!std::isfinite(v)) return json(nullptr);
  char buf[32];
#ifdef __EMSCRIPTEN__
  // This libc++ has no floating-point to_chars; the JSON library's writer gives a shortest
  // text that reads back as the same float.
  std::string text(buf, nlohmann::detail::to_chars(buf, buf + sizeof buf, v));
#else
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string text(buf, r.ptr);
#endif
  // Going through the short text keeps widening noise out of the file: 0.1f is written as 0.1,
  // where a direct cast to double would give 0.10000000149.
  const double d = std::strtod(text.c_str(), nullptr);
  // Whole values are written without a fraction, 2.0f as 2. The limit keeps the cast well inside
  // the range of long long.
  if (std::floor(d) == d && std::fabs(d) < 1e15) return json(static_cast<long long>(d));
  return json(d);
}

json write(vec2 v) { return json::array({write(v.x), write(v.y)}); }
json write(vec3 v) { return json::array({write(v.x), write(v.y), write(v.z)}); }

json write(quat q) {
  const vec3 e = to_euler(q);
  return json::array({write(round_angle(e.x)), write(round_angle(e.y)), write(round_angle(e.z))});
}

json write(color c) {
  const float ch[4] = {c.r, c.g, c.b, c.a};
  std::string hex = "#";
  for (float f : ch) {
    const float scaled = f * 255.0f;
    const float whole = std::round(scaled);
    // One channel that misses a whole step puts the entire colour in list form: 0.5 scales to
    // 127.5, half a step off. The tolerance absorbs float error, so 128/255 still counts as 128
    // and is written as 80.
    if (f < 0 || f > 1 || std::fabs(scaled - whole) > 1e-3f)
      return json::array({write(c.r), write(c.g), write(c.b), write(c.a)});
    static constexpr char digits[] = "0123456789abcdef";
    const int n = int(whole);
    hex += digits[n / 16];
    hex += digits[n % 16];
  }
  return hex;
}

json write(layer_mask m, const layer_names& names) {
  if (m.bits == 0xffffffffu) return "Everything";
  json out = json::array();
  // An empty mask comes out as an empty list, which reads back as no layers.
  for (int l = 0; l < layers::count; ++l)
    if (m.contains(l)) out.push_back(write_layer(l, names));
  return out;
}

json write_layer(int layer, const layer_names& names) {
  const auto name = names.name_of(layer);
  // Unnamed layers fall back to the index, which layer_of also accepts, so the value still reads
  // back.
  if (name.empty()) return layer;
  return std::string(name);
}

}  // namespace engine::field_values
