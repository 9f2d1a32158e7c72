/*
 * Turns JSON text into a value tree and a parallel tree of line numbers, and lets callers walk
 * both together. parse() runs nlohmann's SAX parser over an iterator that counts the characters
 * read. The builder turns each event into an entry in both trees, taking the line from that count.
 * A source_node holds one pointer into each tree, so it must not outlive its source_json.
 * from_json() gives an existing value the same shape, with one line throughout.
 */
#include "platform/data/source_json.hpp"

#include <charconv>
#include <iterator>

namespace engine {

// A value found without an entry of its own in the line tree takes the lines of this node, so it
// reports its parent's line rather than 0.
source_node source_node::member(std::string_view key) const {
  if (!value_ || !value_->is_object()) return {};
  auto it = value_->find(key);
  if (it == value_->end()) return {};
  const source_lines* l = nullptr;
  if (lines_)
    if (auto li = lines_->members.find(key); li != lines_->members.end()) l = &li->second;
  return {&*it, l ? l : lines_};
}

source_node source_node::item(std::size_t i) const {
  if (!value_ || !value_->is_array() || i >= value_->size()) return {};
  const source_lines* l = lines_ && i < lines_->items.size() ? &lines_->items[i] : lines_;
  return {&(*value_)[i], l};
}

int source_node::line_of(std::string_view key) const {
  // An absent member gives an empty node, and the line of this value then stands in for it.
  source_node m = member(key);
  return m ? m.line() : line();
}

namespace {

// Counts the characters the parser has consumed. The line of a token is the line of the last
// character read before the most recent one: a number is only known to end when the character
// after it has been read, and that character may be a line break.
struct read_position {
  const char* data = nullptr;
  std::size_t consumed = 0;
  std::size_t counted = 0;
  int line = 1;
  // `counted` only moves forward, so each character is looked at once in the whole parse, however
  // often this is called. After reading "1\n", `consumed` is 2, only the '1' is counted and the
  // line is still 1.
  int current_line() {
    const std::size_t upto = consumed ? consumed - 1 : 0;
    for (; counted < upto; ++counted)
      if (data[counted] == '\n') ++line;
    return line;
  }
};

class counting_iterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // Copies share one read_position, so the count stays right when the parser takes the iterator by
  // value.
  counting_iterator(const char* p, read_position* pos) : p_(p), pos_(pos) {}
  reference operator*() const { return *p_; }
  counting_iterator& operator++() {
    ++p_;
    ++pos_->consumed;
    return *this;
  }
  counting_iterator operator++(int) {
    counting_iterator old = *this;
    ++*this;
    return old;
  }
  friend bool operator==(const counting_iterator& a, const counting_iterator& b) { return a.p_ == b.p_; }

 private:
  const char* p_;
  read_position* pos_;
};

// "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ..." gives
// its line, column and the part after them.
void split_parse_message(const std::string& what, source_json::failure& out) {
  const auto at = what.find("at line ");
  if (at != std::string::npos) {
    const char* p = what.data() + at + 8;
    const char* end = what.data() + what.size();
    // When no number can be read, from_chars leaves `out.line` as the caller set it. The column is
    // searched for from where the number ended.
    auto r = std::from_chars(p, end, out.line);
    const auto col = what.find("column ", std::size_t(r.ptr - what.data()));
    if (col != std::string::npos)
      std::from_chars(what.data() + col + 7, end, out.column);
  }
  // The search starts at "at line", so the text kept begins after the column: "syntax error ..."
  // in the example above.
  const auto colon = what.find(": ", at == std::string::npos ? 0 : at);
  out.message = colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

// Builds the document and its line tree from the parser's events.
class source_json_builder {
 public:
  using json = nlohmann::json;
  source_json_builder(source_json& doc, read_position& pos, source_json::failure& fail)
      : doc_(doc), pos_(pos), fail_(fail) {}

  bool null() { return put(json(nullptr)); }
  bool boolean(bool v) { return put(json(v)); }
  bool number_integer(json::number_integer_t v) { return put(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return put(json(v)); }
  bool number_float(json::number_float_t v, const std::string&) { return put(json(v)); }
  bool string(std::string& v) { return put(json(std::move(v))); }
  // The SAX interface requires this handler, but JSON text has no binary values.
  bool binary(json::binary_t&) { return put(json()); }
  bool start_object(std::size_t) { return open(json::object()); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  // The key and its line wait here until place() stores the value. A member's container is placed
  // at its start event, before the keys inside it overwrite them.
  bool key(std::string& k) {
    key_ = std::move(k);
    key_line_ = pos_.current_line();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    // This line remains when the message names none; otherwise the parser's own line replaces it.
    fail_.line = pos_.current_line();
    split_parse_message(ex.what(), fail_);
    failed_ = true;
    return false;
  }
  [[nodiscard]] bool failed() const { return failed_; }

 private:
  // An open container in both trees. The pointers stay valid because a parent array grows only
  // after the child on top of it has been closed.
  struct level {
    json* value;
    source_lines* lines;
  };

  std::pair<json*, source_lines*> place(json&& v) {
    const int line = pos_.current_line();
    if (stack_.empty()) {
      doc_.root_ = std::move(v);
      doc_.lines_.line = line;
      return {&doc_.root_, &doc_.lines_};
    }
    level& top = stack_.back();
    if (top.value->is_array()) {
      top.value->push_back(std::move(v));
      top.lines->items.push_back({line, {}, {}});
      return {&top.value->back(), &top.lines->items.back()};
    }
    // With {"a":1,"a":2} the second key is recorded with its own line, and the value kept is 2.
    if (top.value->contains(key_)) doc_.duplicates_.push_back({key_line_, key_});
    json& slot = (*top.value)[key_];
    slot = std::move(v);
    source_lines& l = top.lines->members[key_];
    // Assigning a whole new entry also drops the lines of a replaced value's children.
    l = {key_line_, {}, {}};
    return {&slot, &l};
  }
  bool put(json&& v) {
    place(std::move(v));
    return true;
  }
  bool open(json&& container) {
    // The stack holds the containers still open, so 128 nested ones pass and the 129th is refused.
    // Returning false stops the parser.
    if (int(stack_.size()) >= source_json::max_depth) {
      fail_.line = pos_.current_line();
      fail_.message = "values are nested more than " + std::to_string(source_json::max_depth) +
                      " levels deep";
      failed_ = true;
      return false;
    }
    auto [v, l] = place(std::move(container));
    stack_.push_back({v, l});
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  source_json& doc_;
  read_position& pos_;
  source_json::failure& fail_;
  std::vector<level> stack_;
  std::string key_;
  int key_line_ = 0;
  bool failed_ = false;
};

std::unique_ptr<source_json> source_json::parse(std::string_view text, failure* error) {
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<source_json> doc(new source_json());
  read_position pos;
  pos.data = text.data();
  failure fail;
  source_json_builder builder(*doc, pos, fail);
  bool ok = false;
  // Exceptions thrown during parsing become an ordinary failure here, which is how callers get a
  // null result instead of a throw.
  try {
    ok = nlohmann::json::sax_parse(counting_iterator(text.data(), &pos),
                                   counting_iterator(text.data() + text.size(), &pos), &builder);
  } catch (const std::exception& e) {
    fail.line = pos.current_line();
    fail.message = e.what();
  }
  if (ok && !builder.failed()) return doc;
  if (fail.message.empty()) fail.message = "the text is not valid JSON";
  if (error) *error = std::move(fail);
  return nullptr;
}

namespace {
// Builds a line tree of the same shape as the value, so that source_node can step through both in
// the same way as after parse().
void fill_lines(const nlohmann::json& v, source_lines& l, int line) {
  l.line = line;
  if (v.is_array()) {
    l.items.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) fill_lines(v[i], l.items[i], line);
  } else if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) fill_lines(it.value(), l.members[it.key()], line);
  }
}
}  // namespace

std::unique_ptr<source_json> source_json::from_json(nlohmann::json value, int line) {
  std::unique_ptr<source_json> doc(new source_json());
  doc->root_ = std::move(value);
  fill_lines(doc->root_, doc->lines_, line);
  return doc;
}

}  // namespace engine
