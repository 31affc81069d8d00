// Reading the stored window definition.
#include "forms/definition.h"

#include <gtest/gtest.h>
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <clocale>
#include <cstring>

#include "os/exceptions.h"
#include "os/resources.h"

namespace {

using forms::ObjectDefinition;
using forms::ParseDefinition;
using Kind = forms::PropertyValue::Kind;

// Views the bytes of the TFORM1 resource as text for ParseDefinition.
std::string_view StoredDefinition() {
  auto bytes = os::ResourceBytes("TFORM1");
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Linear search returning the first property with exactly this name, or nullptr; the tests
// dereference it only where the property must exist.
const forms::Property* Find(const ObjectDefinition& object, std::string_view name) {
  for (const auto& property : object.properties)
    if (property.name == name) return &property;
  return nullptr;
}

TEST(Definition, StoredFormHasItsFourComponentsInOrder) {
  ObjectDefinition form = ParseDefinition(StoredDefinition());
  EXPECT_EQ(form.name, "Form1");
  EXPECT_EQ(form.class_name, "TForm1");
  // The children must come out in their stored order.
  ASSERT_EQ(form.children.size(), 4u);
  const char* expected[][2] = {{"WebBrowser1", "TWebBrowser"},
                               {"CheckBox1", "TCheckBox"},
                               {"Button1", "TButton"},
                               {"sSkinManager1", "TsSkinManager"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(form.children[i].name, expected[i][0]);
    EXPECT_EQ(form.children[i].class_name, expected[i][1]);
  }
  EXPECT_EQ(Find(form, "Left")->value.integer, 192);
  EXPECT_EQ(Find(form, "Height")->value.integer, 550);
  EXPECT_EQ(Find(form, "Caption"), nullptr);  // not stored: empty
  EXPECT_EQ(Find(form.children[1], "Caption")->value.text, u"置顶");
  EXPECT_EQ(Find(form.children[2], "Caption")->value.text, u"屏蔽广告");
  EXPECT_EQ(Find(form.children[0], "ControlData")->value.binary.size(), 156u);
  // Binary values are checked by size only; a dotted name such as Icon.Data stays a single
  // property name.
  EXPECT_EQ(Find(form, "Icon.Data")->value.binary.size(), 22486u);
  EXPECT_EQ(Find(form.children[3], "SkinDirectory")->value.text,
            u"E:\\虚拟机\\共享\\AlphaControls\\Skins");
}

TEST(Definition, ValueKinds) {
  // One property of each value kind: a negative integer, a string joined with '+' that uses a
  // doubled quote and '#' character codes, a bare identifier, empty and filled sets, hex bytes
  // running over a line break, a parenthesised string list, and a collection of two items, one of
  // them empty.
  ObjectDefinition object = ParseDefinition(
      "object A: TA\n"
      "  N = -11\n"
      "  S = 'it''s '#26469#13#10 + 'more'\n"
      "  I = clBtnFace\n"
      "  E = []\n"
      "  Set = [akTop, akRight]\n"
      "  B = {00ff\n 10}\n"
      "  L = (\n    'TButton'\n    ' ')\n"
      "  C = <\n    item\n      Name = 'x'\n    end\n    item\n    end>\n"
      "end\n");
  EXPECT_EQ(Find(object, "N")->value.integer, -11);
  EXPECT_EQ(Find(object, "S")->value.text, u"it's 来\r\nmore");
  EXPECT_EQ(Find(object, "I")->value.identifier, "clBtnFace");
  EXPECT_TRUE(Find(object, "E")->value.set.empty());
  EXPECT_EQ(Find(object, "Set")->value.set, (std::vector<std::string>{"akTop", "akRight"}));
  EXPECT_EQ(Find(object, "B")->value.binary, (std::vector<std::uint8_t>{0x00, 0xFF, 0x10}));
  EXPECT_EQ(Find(object, "L")->value.strings, (std::vector<std::u16string>{u"TButton", u" "}));
  ASSERT_EQ(Find(object, "C")->value.kind, Kind::kCollection);
  EXPECT_EQ(Find(object, "C")->value.items.size(), 2u);
}

TEST(Definition, DamagedTextFailsNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "line 1: name expected"},
      {"thing A: TA\nend\n", "line 1: 'object' expected"},
      {"object A: TA\n  X = 1\n", "line 3: 'end' expected for A"},
      {"object A: TA\n  X = 'open\nend\n", "line 2: unterminated string"},
      {"object A: TA\n  X = {0F0}\nend\n", "line 2: odd number of hex digits"},
      {"object A: TA\n  X = #70000\nend\n", "line 2: character code out of range"},
      {"object A: TA\n  X = 'a' +\nend\n", "line 3: string expected"},
      {"object A: TA\n  X = ?\nend\n", "line 2: value expected"},
      {"object A: TA\nend\nend\n", "line 3: unexpected text after the last 'end'"},
      {"object A: TA\n  X = '\xff'\nend\n", "line 2: text is not UTF-8"},
      {"object A: TA\n  X = #", "line 2: bad number"},
      {"object A: TA\n  X = 'a'#", "line 2: bad number"},
  };
  for (const auto& c : cases) {
    try {
      ParseDefinition(c.text);
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const os::EReadError& error) {
      // Every message carries the same fixed prefix before the line number.
      EXPECT_EQ(error.Message(), std::string("Invalid window definition, ") + c.message) << c.text;
    }
  }
}

// Text that ends exactly where readable memory ends: reading one byte past it faults.
class TextBeforeGuardPage {
 public:
  // Maps whole pages, makes the last page unreadable, then copies the text so that its last byte
  // sits just before that page.
  explicit TextBeforeGuardPage(std::string_view text) {
    constexpr size_t kPage = 64 * 1024;  // a multiple of every system's page size
    // Leaves at least one readable page for the text in front of the guard: a 20-byte text gives
    // (0 + 2) * 64 KiB = 128 KiB, the second 64 KiB of which becomes the guard.
    size_ = (text.size() / kPage + 2) * kPage;
    char* guard = nullptr;
#if defined(_WIN32)
    pages_ =
        static_cast<char*>(VirtualAlloc(nullptr, size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!pages_) throw std::bad_alloc();
    guard = pages_ + size_ - kPage;
    DWORD was = 0;
    VirtualProtect(guard, kPage, PAGE_NOACCESS, &was);
#else
    void* pages = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    pages_ = static_cast<char*>(pages);
    guard = pages_ + size_ - kPage;
    mprotect(guard, kPage, PROT_NONE);
#endif
    // The copy ends exactly at the guard, so a read at text_.data() + text_.size() traps.
    std::memcpy(guard - text.size(), text.data(), text.size());
    text_ = std::string_view(guard - text.size(), text.size());
  }
  ~TextBeforeGuardPage() {
#if defined(_WIN32)
    VirtualFree(pages_, 0, MEM_RELEASE);
#else
    // Frees the whole mapping, guard page included, in one call.
    munmap(pages_, size_);
#endif
  }
  // Copying is deleted because two owners would release the same pages.
  TextBeforeGuardPage(const TextBeforeGuardPage&) = delete;
  TextBeforeGuardPage& operator=(const TextBeforeGuardPage&) = delete;
  std::string_view Text() const {
    return text_;
  }

 private:
  char* pages_ = nullptr;
  size_t size_ = 0;
  std::string_view text_;
};

// Each text ends inside a character code, where a parser could go on looking for digits past the
// end; with the guard page such a read crashes the test instead of passing unnoticed.
TEST(Definition, CharacterCodeAtTheEndIsReadWithinTheText) {
  for (const char* text :
       {"object A: TA\n  X = #", "object A: TA\n  X = 'a'#", "object A: TA\n  X = #-"}) {
    TextBeforeGuardPage input(text);
    EXPECT_THROW(ParseDefinition(input.Text()), os::EReadError) << text;
  }
}

TEST(Definition, DeepNestingFailsInsteadOfExhaustingTheStack) {
  std::string objects, collections = "object A: TA\n  X = ";
  // 100000 unclosed objects, and 100000 nested collection items, must each end in a read error
  // about nesting depth rather than a stack overflow.
  for (int i = 0; i < 100000; ++i) {
    objects += "object A: TA\n";
    collections += "< item X = ";
  }
  for (const std::string& text : {objects, collections}) {
    try {
      ParseDefinition(text);
      ADD_FAILURE() << "no error";
    } catch (const os::EReadError& error) {
      EXPECT_NE(error.Message().find("nested too deeply"), std::string::npos) << error.Message();
    }
  }
}

}  // namespace
