// The 8-bit texts in the ANSI code page of a Chinese Windows (936, GBK), the code page the program
// was written for: the run's Chinese locale gives it under Wine. Double-byte characters whose
// trail byte looks like "\" or a capital letter must stay whole.
#include <gtest/gtest.h>
#include <windows.h>

#include "browser/page_view.h"
#include "forms/error_display.h"
#include "os/system.h"

namespace {

using platform::forms::ApplicationTitle;
using platform::forms::ErrorBoxText;

class ChineseCodePage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 936) GTEST_SKIP() << "ANSI code page " << GetACP() << ", not 936";
  }
};

TEST_F(ChineseCodePage, HoldsTheCaptionsAndSubstitutesTheRest) {
  EXPECT_EQ(platform::AnsiFromUtf16(u"置顶"), "\xD6\xC3\xB6\xA5");
  EXPECT_EQ(platform::Utf16FromAnsi("\xC6\xC1\xB1\xCE\xB9\xE3\xB8\xE6"), u"屏蔽广告");
  EXPECT_EQ(platform::AnsiFromUtf16(u"Hi 한"), "Hi ?");
  // The system substitutes each half of a character outside the basic plane.
  EXPECT_EQ(platform::AnsiFromUtf16(u"a😀b"), "a??b");
  EXPECT_EQ(platform::AnsiFromUtf16(u""), "");
}

TEST_F(ChineseCodePage, FullStopFollowsTheLastWholeCharacter) {
  EXPECT_EQ(ErrorBoxText("\xD6\xC3\xB6\xA5"), "\xD6\xC3\xB6\xA5.");
  EXPECT_EQ(platform::LastCharacterStart("a\xD6\xC3"), 1u);
  // A trail byte of "." is no full stop.
  EXPECT_EQ(ErrorBoxText("\x81\x2E"), "\x81\x2E.");
}

TEST_F(ChineseCodePage, TrailBytesAreNoSeparatorsAndNoCapitals) {
  EXPECT_EQ(browser::FolderPart("C:\\\xB9\xB2\xCF\xED\\Project1.exe"), "C:\\\xB9\xB2\xCF\xED\\");
  EXPECT_EQ(browser::FolderPart("C:\\\x81\x5C"
                                "Project1.exe"),
            "C:\\");
  EXPECT_EQ(ApplicationTitle("C:\\x\\PROJECT\x81\x41.exe"), "Project\x81\x41");
}

}  // namespace
