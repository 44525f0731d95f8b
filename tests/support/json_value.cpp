// A reader of JSON, for the tests that read what a tool reports in it.
#include "support/json_value.h"

#include <cstdlib>

namespace tav::test {

// Reads a JSON text in one pass by recursive descent, filling a JsonValue tree in place. Whole
// starts it, Value picks a reader by the next character, and Object and Array call Value again for
// what they hold. They all move the one cursor at_, and a false from any of them goes up unchanged
// until Parse gives nullopt. The text is only viewed, so it must outlive the parser.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  std::optional<JsonValue> Whole() {
    JsonValue value;
    if (!Value(value)) return std::nullopt;
    SkipBlanks();
    // Anything but blanks after the value makes the whole text invalid.
    if (at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void SkipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }
  bool Take(char c) {
    SkipBlanks();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // Compares a prefix only: in "truex" the x stays behind, and the caller refuses it when it looks
  // for a comma, a bracket or the end.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool Value(JsonValue& value) {
    SkipBlanks();
    if (at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{':
        return Object(value);
      case '[':
        return Array(value);
      case '"':
        value.kind_ = JsonValue::Kind::String;
        return String(value.string_);
      case 't':
        value.kind_ = JsonValue::Kind::Boolean;
        value.boolean_ = true;
        return Word("true");
      case 'f':
        value.kind_ = JsonValue::Kind::Boolean;
        return Word("false");
      case 'n':
        return Word("null");
      default:
        // Any other character comes here too, and is refused when strtod finds no number.
        return Number(value);
    }
  }

  bool Object(JsonValue& value) {
    value.kind_ = JsonValue::Kind::Object;
    ++at_;
    // The empty object is settled here, so after a comma a name must follow: {"a":1,} fails at the
    // closing brace.
    if (Take('}')) return true;
    do {
      std::string name;
      SkipBlanks();
      if (!String(name) || !Take(':') || !Value(value.members_[name])) return false;
    } while (Take(','));
    return Take('}');
  }

  bool Array(JsonValue& value) {
    value.kind_ = JsonValue::Kind::Array;
    ++at_;
    if (Take(']')) return true;
    do {
      // The item is added first and parsed in its place; nested values grow their own lists, so
      // the reference stays valid.
      value.items_.emplace_back();
      if (!Value(value.items_.back())) return false;
    } while (Take(','));
    return Take(']');
  }

  // Escapes other than \uXXXX keep their character; \uXXXX becomes UTF-8
  // (surrogate pairs are not joined: the tests' texts do not need them).
  bool String(std::string& text) {
    // Object calls this without looking at the character first, so a name without quotes is
    // refused here.
    if (at_ >= text_.size() || text_[at_] != '"') return false;
    ++at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c != '\\') {
        text += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      c = text_[at_++];
      switch (c) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'u': {
          if (at_ + 4 > text_.size()) return false;
          const auto code = static_cast<unsigned>(std::strtoul(std::string(text_.substr(at_, 4)).c_str(), nullptr, 16));
          at_ += 4;
          AppendUtf8(text, code);
          break;
        }
        // Covers the escaped quote, backslash and slash, which stand for themselves.
        default: text += c;
      }
    }
    return Take('"');
  }

  // Code 0xE9 gives the bytes C3 A9, and 0x20AC gives E2 82 AC. Four hex digits never need a
  // fourth byte.
  static void AppendUtf8(std::string& text, unsigned code) {
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else if (code < 0x800) {
      text += static_cast<char>(0xC0 | (code >> 6));
      text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (code >> 12));
      text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool Number(JsonValue& value) {
    // strtod needs a terminated string, which the view is not; the copy of at most 64 characters
    // saves copying the whole rest for each number.
    const std::string rest(text_.substr(at_, 64));
    char* end = nullptr;
    value.number_ = std::strtod(rest.c_str(), &end);
    if (end == rest.c_str()) return false;
    value.kind_ = JsonValue::Kind::Number;
    at_ += static_cast<std::size_t>(end - rest.c_str());
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// A missing name gives a shared null value instead of failing, so lookups can be chained without a
// check at each step.
const JsonValue& JsonValue::operator[](const std::string& name) const {
  static const JsonValue null;
  const auto member = members_.find(name);
  return member == members_.end() ? null : member->second;
}

// An index past the end gives null in the same way, as does any index into a value without items.
const JsonValue& JsonValue::operator[](std::size_t index) const {
  static const JsonValue null;
  return index < items_.size() ? items_[index] : null;
}

std::optional<JsonValue> JsonValue::Parse(std::string_view text) { return JsonParser(text).Whole(); }

}  // namespace tav::test
