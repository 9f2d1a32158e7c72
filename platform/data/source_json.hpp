#pragma once
// JSON text parsed together with the line on which each value starts, so that a problem in a
// scene file can name its line. Parsing never throws.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The lines of a parsed value and of everything inside it.
struct source_lines {
  int line = 0;  // where the value starts; for an object member, the line of its key
  std::vector<source_lines> items;
  std::map<std::string, source_lines, std::less<>> members;
};

// A value of a parsed document with its line; empty (false) for a member that is absent.
class source_node {
 public:
  source_node() = default;
  source_node(const nlohmann::json* value, const source_lines* lines) : value_(value), lines_(lines) {}

  [[nodiscard]] explicit operator bool() const { return value_ != nullptr; }
  [[nodiscard]] const nlohmann::json& json() const { return *value_; }
  [[nodiscard]] int line() const { return lines_ ? lines_->line : 0; }
  // The member of an object (empty when absent or not an object).
  [[nodiscard]] source_node member(std::string_view key) const;
  // Element i of an array (empty when out of range or not an array).
  [[nodiscard]] source_node item(std::size_t i) const;
  // The line of member `key` when present, else of this value.
  [[nodiscard]] int line_of(std::string_view key) const;

 private:
  const nlohmann::json* value_ = nullptr;
  const source_lines* lines_ = nullptr;
};

class source_json {
 public:
  struct failure {
    int line = 0;
    int column = 0;
    std::string message;
  };
  struct duplicate_key {
    int line = 0;
    std::string key;
  };
  static constexpr int max_depth = 128;

  // Null on bad JSON, with what and where in `*error`.
  static std::unique_ptr<source_json> parse(std::string_view text, failure* error);
  // A document made in memory; every line reads as `line`.
  static std::unique_ptr<source_json> from_json(nlohmann::json value, int line = 0);

  [[nodiscard]] source_node root() const { return {&root_, &lines_}; }
  // Keys that appeared twice in one object (the later value is kept).
  [[nodiscard]] const std::vector<duplicate_key>& duplicate_keys() const { return duplicates_; }

  source_json(const source_json&) = delete;
  source_json& operator=(const source_json&) = delete;

 private:
  friend class source_json_builder;
  source_json() = default;

  nlohmann::json root_;
  source_lines lines_;
  std::vector<duplicate_key> duplicates_;
};

}  // namespace engine
