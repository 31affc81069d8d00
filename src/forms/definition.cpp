/*
 * Parses the window definition text into a tree of ObjectDefinition values by recursive descent
 * over a string_view; all parsing methods share one cursor and one line counter. ParseRoot reads
 * one object and requires that only blanks follow it. ParseObject reads the object's header, then
 * its properties and nested objects until 'end'. ParseValue chooses the kind of a property value
 * from its first non-blank character. Every error goes through Fail, which throws EReadError with
 * the current line, and a guard counting depth caps the nesting of objects and collections.
 */
#include "forms/definition.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "os/exceptions.h"
#include "os/system.h"

namespace forms {
namespace {

// Declared ahead because ParseString calls it.
std::u16string TextFromUtf8(std::string_view utf8, int line);

class DefinitionParser {
 public:
  explicit DefinitionParser(std::string_view text) : text_(text) {}

  ObjectDefinition ParseRoot() {
    ObjectDefinition root = ParseObject();
    SkipBlanks();
    if (position_ < text_.size()) Fail("unexpected text after the last 'end'");
    return root;
  }

 private:
  // Marked noreturn so that callers can go on after a failed check as if it had passed.
  [[noreturn]] void Fail(const std::string& what) const {
    throw os::EReadError("Invalid window definition, line " + std::to_string(line_) + ": " + what);
  }

  void SkipBlanks() {
    while (position_ < text_.size()) {
      char c = text_[position_];
      // Only newlines advance the line count, so a '\r\n' pair counts once.
      if (c == '\n') {
        ++line_;
        ++position_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++position_;
      } else {
        break;
      }
    }
  }

  // Blanks are skipped first, so the cursor is left on the returned character; '\0' stands for the
  // end of the text.
  char Peek() {
    SkipBlanks();
    return position_ < text_.size() ? text_[position_] : '\0';
  }

  void Expect(char c) {
    if (Peek() != c) Fail(std::string("'") + c + "' expected");
    ++position_;
  }

  static bool IsNameChar(char c) {
    // The dot counts as a name character, so dotted property names such as Font.Name come out as
    // one word.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  }

  std::string Word() {
    SkipBlanks();
    size_t start = position_;
    while (position_ < text_.size() && IsNameChar(text_[position_])) ++position_;
    if (start == position_) Fail("name expected");
    return std::string(text_.substr(start, position_ - start));
  }

  // Objects and collections nest; a damaged text must not exhaust the stack.
  class NestingGuard {
   public:
    explicit NestingGuard(DefinitionParser& parser) : parser_(parser) {
      // The depth is raised before the check, and the destructor lowers it even when Fail throws,
      // so the count stays balanced on every exit.
      if (++parser_.depth_ > kMaxNesting) parser_.Fail("nested too deeply");
    }
    ~NestingGuard() { --parser_.depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    DefinitionParser& parser_;
  };

  ObjectDefinition ParseObject() {
    NestingGuard nested(*this);
    ObjectDefinition object;
    if (Word() != "object") Fail("'object' expected");
    // The line recorded is the one holding the 'object' keyword, since Word skipped the blanks
    // before it.
    object.line = line_;
    object.name = Word();
    Expect(':');
    object.class_name = Word();
    for (;;) {
      if (Peek() == '\0') Fail("'end' expected for " + object.name);
      // The word is read only to tell 'end', a nested 'object' and a property apart; for 'object'
      // the cursor and line go back to the mark so that the recursive ParseObject reads the
      // keyword itself.
      size_t mark = position_;
      int mark_line = line_;
      std::string word = Word();
      if (word == "end") break;
      if (word == "object") {
        position_ = mark;
        line_ = mark_line;
        object.children.push_back(ParseObject());
      } else {
        object.properties.push_back(ParseProperty(word));
      }
    }
    return object;
  }

  Property ParseProperty(std::string name) {
    Property property;
    property.name = std::move(name);
    property.line = line_;
    Expect('=');
    property.value = ParseValue();
    return property;
  }

  PropertyValue ParseValue() {
    PropertyValue value;
    char c = Peek();
    // Digits are tested before name characters, so a value that starts with a digit is always read
    // as an integer, never as an identifier.
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      value.kind = PropertyValue::Kind::kInteger;
      value.integer = ParseInteger();
    } else if (c == '\'' || c == '#') {
      value.kind = PropertyValue::Kind::kString;
      value.text = ParseString();
    } else if (c == '[') {
      value.kind = PropertyValue::Kind::kSet;
      value.set = ParseSet();
    } else if (c == '{') {
      value.kind = PropertyValue::Kind::kBinary;
      value.binary = ParseBinary();
    } else if (c == '(') {
      value.kind = PropertyValue::Kind::kStrings;
      ++position_;
      // The items of the list need no separators; the closing ')' is consumed after the loop.
      while (Peek() != ')') {
        if (Peek() == '\0') Fail("')' expected");
        value.strings.push_back(ParseString());
      }
      ++position_;
    } else if (c == '<') {
      value.kind = PropertyValue::Kind::kCollection;
      value.items = ParseCollection();
    } else if (IsNameChar(c)) {
      value.kind = PropertyValue::Kind::kIdentifier;
      value.identifier = Word();
    } else {
      Fail("value expected");
    }
    return value;
  }

  long long ParseInteger() {
    size_t start = position_;
    if (position_ < text_.size() && text_[position_] == '-') ++position_;
    while (position_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[position_])))
      ++position_;
    long long number = 0;
    // from_chars rejects a lone '-' and any value outside long long, so both fail here as a bad
    // number.
    auto [end, error] = std::from_chars(text_.data() + start, text_.data() + position_, number);
    if (error != std::errc() || end != text_.data() + position_) Fail("bad number");
    return number;
  }

  // 'text'#13#10'more' + 'next line': quoted parts are UTF-8, #n parts UTF-16 code units.
  std::u16string ParseString() {
    std::u16string result;
    // part_expected is true at the start and after each '+', when blanks may come before the next
    // part.
    bool part_expected = true;
    for (;;) {
      // Parts join when they touch ('a'#13'b'); across blanks only with a '+'.
      char c = position_ < text_.size() ? text_[position_] : '\0';
      if (part_expected) {
        c = Peek();
      } else if (c != '\'' && c != '#') {
        if (Peek() != '+') break;
        c = '+';
      }
      if (c == '\'') {
        ++position_;
        std::string utf8;
        for (;;) {
          // A quoted part may not run past the end of its line.
          if (position_ >= text_.size() || text_[position_] == '\n') Fail("unterminated string");
          char ch = text_[position_++];
          if (ch == '\'') {
            // A doubled quote stands for one quote character; a single quote ends the part.
            if (position_ < text_.size() && text_[position_] == '\'') {
              utf8 += '\'';
              ++position_;
              continue;
            }
            break;
          }
          utf8 += ch;
        }
        result += TextFromUtf8(utf8, line_);
      } else if (c == '#') {
        ++position_;
        long long unit = ParseInteger();
        // Each #n part adds exactly one UTF-16 unit, so #13#10 adds two units, and any value below
        // 0 or above 0xFFFF fails.
        if (unit < 0 || unit > 0xFFFF) Fail("character code out of range");
        result += static_cast<char16_t>(unit);
      } else if (c == '+' && !part_expected) {
        ++position_;
        part_expected = true;
        continue;
      } else {
        break;
      }
      part_expected = false;
    }
    // A trailing '+' with no part after it leaves part_expected set, which fails here.
    if (part_expected) Fail("string expected");
    return result;
  }

  std::vector<std::string> ParseSet() {
    Expect('[');
    std::vector<std::string> members;
    while (Peek() != ']') {
      // Commas go between members only, so '[]' yields no members and '[a,b]' yields two.
      if (!members.empty()) Expect(',');
      members.push_back(Word());
    }
    ++position_;
    return members;
  }

  std::vector<std::uint8_t> ParseBinary() {
    Expect('{');
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (;;) {
      char c = Peek();
      if (c == '}') break;
      // Peek skips blanks between digits, so '{ 0001 02 }' reads as the bytes 0x00, 0x01 and 0x02,
      // with the high nibble first in each pair.
      if (!std::isxdigit(static_cast<unsigned char>(c))) Fail("hex digit expected");
      ++position_;
      int nibble =
          std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
      if (high < 0) {
        high = nibble;
      } else {
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | nibble));
        high = -1;
      }
    }
    // A digit left without its partner fails rather than being dropped.
    if (high >= 0) Fail("odd number of hex digits");
    ++position_;
    return bytes;
  }

  std::vector<CollectionItem> ParseCollection() {
    // Collections count toward the same depth limit as objects.
    NestingGuard nested(*this);
    Expect('<');
    std::vector<CollectionItem> items;
    while (Peek() != '>') {
      if (Word() != "item") Fail("'item' expected");
      CollectionItem item;
      for (;;) {
        if (Peek() == '\0') Fail("'end' expected for item");
        std::string word = Word();
        if (word == "end") break;
        item.properties.push_back(ParseProperty(word));
      }
      items.push_back(std::move(item));
    }
    ++position_;
    return items;
  }

  // Far beyond any real form.
  static constexpr int kMaxNesting = 100;

  // A view into the caller's text, which has to outlive the parser.
  std::string_view text_;
  size_t position_ = 0;
  int line_ = 1;
  int depth_ = 0;
};

// A quoted text of the definition; one that is not UTF-8 fails the definition at its line.
std::u16string TextFromUtf8(std::string_view utf8, int line) {
  std::optional<std::u16string> converted = os::Utf16FromUtf8(utf8);
  if (!converted)
    throw os::EReadError("Invalid window definition, line " + std::to_string(line) +
                         ": text is not UTF-8");
  return std::move(*converted);
}

}  // namespace

ObjectDefinition ParseDefinition(std::string_view text) {
  // Each call gets a fresh parser, so the line count and the depth start over.
  return DefinitionParser(text).ParseRoot();
}

}  // namespace forms
