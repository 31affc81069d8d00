// The program's fixed text rules: application title, error box text, last-chance report, the
// folder part of a path, the caption's text, and the code-page conversions at the web view
// boundary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "browser/page_view.h"
#include "common/native_path.h"
#include "forms/error_display.h"
#include "os/exceptions.h"
#include "os/system.h"

namespace {

using forms::ApplicationTitle;
using forms::ErrorBoxText;
using forms::FallbackReportText;

// Runs the test body in a locale, restoring the previous one afterwards.
class LocaleScope {
 public:
  explicit LocaleScope(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~LocaleScope() { std::setlocale(LC_ALL, saved_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_;
};

TEST(ApplicationTitle, CutsAtFirstDotAndLowersAllButFirst) {
  LocaleScope utf8("C.UTF-8");
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {
      {"/opt/app/Project1", "Project1"},
      {"/opt/app/Project1.exe", "Project1"},
      {"/opt/my.app/PROJECT1.tar.gz", "Project1"},
      {"/x/project1", "project1"},
#ifndef _WIN32  // the system lowers 8-bit texts there, in the ANSI code page
      {"/x/ÄRGER.bin", "Ärger"},
      {"/x/ÉCOLE", "École"},
#endif
      {"Plain", "Plain"},
      {"/x/.hidden", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ApplicationTitle(test_support::NativePath(c.path)), c.title) << c.path;
}

TEST(ErrorBoxText, FullStopRule) {
  LocaleScope utf8("C.UTF-8");
  struct Case {
    const char* message;
    const char* shown;
  } cases[] = {
      {"File not found", "File not found."},
      {"I/O error 32", "I/O error 32."},
      {"Really?", "Really?."},
      {"Label:", "Label:."},
      {"Stop!", "Stop!"},
      {"Done.", "Done."},
      {"a, b,", "a, b,"},
      {"x-", "x-"},
      {"(see)", "(see)"},
      {"quoted\"", "quoted\""},
      {"space ", "space "},
      {"line\n", "line\n"},
      {"", ""},
      {"找不到文件", "找不到文件."},  // a multi-byte last character: its lead byte is above '.'
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(FallbackReport, FixedLayout) {
  EXPECT_EQ(FallbackReportText("EReadError", "Project1", 0x1A2B, "Resource TFORM1 not found"),
            "Exception EReadError in module Project1 at 00001A2B.\r\n"
            "Resource TFORM1 not found.\r\n");
  // Its own full-stop rule: only a message already ending in "." is left alone.
  EXPECT_EQ(FallbackReportText("E", "m", 0, "Stop!"),
            "Exception E in module m at 00000000.\r\nStop!.\r\n");
  EXPECT_EQ(FallbackReportText("E", "m", 0, "Done."),
            "Exception E in module m at 00000000.\r\nDone.\r\n");
  EXPECT_EQ(FallbackReportText("E", "m", 0, ""), "Exception E in module m at 00000000.\r\n\r\n");
}

TEST(FallbackReport, NamesTheClassAndModuleOfAnException) {
  std::string text = FallbackReportText(os::EReadError("Broken"));
#ifdef _WIN32
  const std::string module = "unit_tests.exe";
#else
  const std::string module = "unit_tests";
#endif
  EXPECT_EQ(text.rfind("Exception EReadError in module " + module + " at ", 0), 0u) << text;
  EXPECT_NE(text.find(".\r\nBroken.\r\n"), std::string::npos) << text;
}

TEST(FolderPart, EndsAtTheLastSeparator) {
  LocaleScope utf8("C.UTF-8");
  using test_support::NativePath;
  EXPECT_EQ(os::FolderPart(NativePath("/opt/app/Project1")), NativePath("/opt/app/"));
  EXPECT_EQ(os::FolderPart(NativePath("/Project1")), NativePath("/"));
  EXPECT_EQ(os::FolderPart("Project1"), "");
  EXPECT_EQ(os::FolderPart(NativePath("/共享/虚拟机/Project1")), NativePath("/共享/虚拟机/"));
  EXPECT_EQ(browser::StartPageUrl(NativePath("/opt/app/Project1")),
            NativePath(u"/opt/app/index.html"));
  EXPECT_EQ(browser::StartPageUrl(NativePath("/Project1")), NativePath(u"/index.html"));
}

// The caption is one line whose directional formatting stays inside it, whatever the title does.
TEST(CaptionText, OneLineAndEveryDirectionalOpenerClosed) {
  const struct {
    std::u16string title, caption;
  } cases[] = {
      {u"Plain 标题 אב", u"Plain 标题 אב"},
      {u"T\u001B[31mA\u0007B\u0085C\tD", u"T[31mABCD"},
      {u"one\u2028two\u2029three", u"one two three"},
      // An isolate left open is closed before the one around the title.
      {u"abc\u2067אב 123", u"\u2068abc\u2067אב 123\u2069\u2069"},
      {u"\u202Eabc", u"\u2068\u202Eabc\u202C\u2069"},
      {u"a\u202Ab\u202Dc", u"\u2068a\u202Ab\u202Dc\u202C\u202C\u2069"},
      // A PDI closes the embeddings opened inside its isolate; closers without opener go.
      {u"a\u202Ab\u2066c\u202Bd\u2069e", u"\u2068a\u202Ab\u2066c\u202Bd\u2069e\u202C\u2069"},
      {u"T\u2069a\u2067b\u2069c\u2069", u"\u2068Ta\u2067b\u2069c\u2069"},
      {u"a\u202Cb", u"\u2068ab\u2069"},
      // A PDF inside an isolate cannot close the embedding around the isolate.
      {u"\u202Ba\u2066b\u202Cc", u"\u2068\u202Ba\u2066bc\u2069\u202C\u2069"},
  };
  for (const auto& c : cases) EXPECT_EQ(browser::CaptionText(c.title), c.caption);
}

#ifndef _WIN32
// The Windows build's code page tests are in tests/windows/codepage_test.cpp: there the code page
// is the process's own, not the C library's locale.
TEST(CodePage, Utf8LocaleHoldsEverything) {
  LocaleScope utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  EXPECT_EQ(os::AnsiFromUtf16(u"置顶 😀"), "置顶 😀");
  EXPECT_EQ(os::Utf16FromAnsi("屏蔽广告"), u"屏蔽广告");
  EXPECT_EQ(os::AnsiFromUtf16(u""), "");
  // Only an unpaired surrogate cannot be held: U+FFFD, and conversion goes on.
  EXPECT_EQ(os::AnsiFromUtf16(std::u16string(u"A") + char16_t(0xD800) + u"B" + char16_t(0xDC00)),
            "A\xEF\xBF\xBD"
            "B\xEF\xBF\xBD");
}

TEST(CodePage, SubstitutesWhatTheCodePageCannotHold) {
  LocaleScope ascii("C");
  ASSERT_TRUE(ascii.ok());
  EXPECT_EQ(os::AnsiFromUtf16(u"Caf\u00e9 置顶"), "Caf? ??");
  // A character outside the basic plane is one character: one substitute.
  EXPECT_EQ(os::AnsiFromUtf16(u"a😀b"), "a?b");
  // A lone surrogate is substituted too, and conversion goes on.
  EXPECT_EQ(os::AnsiFromUtf16(std::u16string(u"x") + char16_t(0xD800) + u"y"), "x?y");
}

// Locales with 8-bit and double-byte code pages, compiled into a temp folder for these tests.
class CodePageLocales : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ =
        std::filesystem::temp_directory_path() / ("project1-locales-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    for (const char* spec : {"de_DE ISO-8859-1 de_DE.ISO-8859-1", "zh_CN GBK zh_CN.GBK"}) {
      std::istringstream words(spec);
      std::string source, charset, name;
      words >> source >> charset >> name;
      std::string command = "localedef -i " + source + " -f " + charset + " " +
                            (folder_ / name).string() + " 2>/dev/null";
      built_ &= std::system(command.c_str()) == 0;
    }
    setenv("LOCPATH", folder_.c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("LOCPATH");
    std::filesystem::remove_all(folder_);
  }
  void SetUp() override { ASSERT_TRUE(built_) << "localedef failed"; }

  static inline std::filesystem::path folder_;
  static inline bool built_ = true;
};

TEST_F(CodePageLocales, SingleByteCodePage) {
  LocaleScope latin1("de_DE.ISO-8859-1");
  ASSERT_TRUE(latin1.ok());
  EXPECT_EQ(os::AnsiFromUtf16(u"Café 置"), "Caf\xE9 ?");
  EXPECT_EQ(os::Utf16FromAnsi("Caf\xE9"), u"Café");
  EXPECT_EQ(ApplicationTitle("/x/\xC4RGER"), "\xC4rger");
}

TEST_F(CodePageLocales, DoubleByteCodePage) {
  LocaleScope gbk("zh_CN.GBK");
  ASSERT_TRUE(gbk.ok());
  std::string caption = os::AnsiFromUtf16(u"置顶😀");
  EXPECT_EQ(caption, "\xD6\xC3\xB6\xA5?");
  EXPECT_EQ(os::Utf16FromAnsi("\xC6\xC1\xB1\xCE"), u"屏蔽");
  // The last character of a double-byte message is found by its lead byte.
  EXPECT_EQ(ErrorBoxText("\xD6\xC3\xB6\xA5"), "\xD6\xC3\xB6\xA5.");
  EXPECT_EQ(os::LastCharacterStart("a\xD6\xC3"), 1u);
  EXPECT_EQ(os::FolderPart("/\xB9\xB2\xCF\xED/Project1"), "/\xB9\xB2\xCF\xED/");
}

#endif

TEST(FloatingPoint, AllExceptionsMaskedExtendedPrecisionNearest) {
  os::MaskFloatingPointExceptions();
  EXPECT_EQ(os::FloatingPointControlWord() & 0x1F3F, 0x133F);  // bit 6 is reserved
  volatile double zero = 0.0;
  EXPECT_TRUE(std::isinf(1.0 / zero));  // masked: no trap
}

}  // namespace
