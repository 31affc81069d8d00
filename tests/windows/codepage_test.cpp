// The 8-bit texts in the ANSI code page of a Chinese Windows (936, GBK), the code page the program
// was written for: the run's Chinese locale gives it under Wine. Double-byte characters whose
// trail byte looks like "\" or a capital letter must stay whole.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "common/temp_folder.h"
#include "forms/application.h"
#include "forms/error_display.h"
#include "forms/skin_manager_component.h"
#include "os/system.h"
#include "skin/fixtures.h"
#include "skin/skin_lookup.h"
#include "unit/fake_backend.h"

namespace {

using forms::ApplicationTitle;
using forms::ErrorBoxText;

class ChineseCodePage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 936) GTEST_SKIP() << "ANSI code page " << GetACP() << ", not 936";
  }
};

TEST_F(ChineseCodePage, HoldsTheCaptionsAndSubstitutesTheRest) {
  EXPECT_EQ(os::AnsiFromUtf16(u"置顶"), "\xD6\xC3\xB6\xA5");
  EXPECT_EQ(os::Utf16FromAnsi("\xC6\xC1\xB1\xCE\xB9\xE3\xB8\xE6"), u"屏蔽广告");
  EXPECT_EQ(os::AnsiFromUtf16(u"Hi 한"), "Hi ?");
  // The system substitutes each half of a character outside the basic plane.
  EXPECT_EQ(os::AnsiFromUtf16(u"a😀b"), "a??b");
  EXPECT_EQ(os::AnsiFromUtf16(u""), "");
}

TEST_F(ChineseCodePage, FullStopFollowsTheLastWholeCharacter) {
  EXPECT_EQ(ErrorBoxText("\xD6\xC3\xB6\xA5"), "\xD6\xC3\xB6\xA5.");
  EXPECT_EQ(os::LastCharacterStart("a\xD6\xC3"), 1u);
  // A trail byte of "." is no full stop.
  EXPECT_EQ(ErrorBoxText("\x81\x2E"), "\x81\x2E.");
}

TEST_F(ChineseCodePage, TrailBytesAreNoSeparatorsAndNoCapitals) {
  EXPECT_EQ(os::FolderPart("C:\\\xB9\xB2\xCF\xED\\Project1.exe"), "C:\\\xB9\xB2\xCF\xED\\");
  EXPECT_EQ(os::FolderPart("C:\\\x81\x5C"
                           "Project1.exe"),
            "C:\\");
  EXPECT_EQ(ApplicationTitle("C:\\x\\PROJECT\x81\x41.exe"), "Project\x81\x41");
  struct Split {
    const char* path;
    const char* folder;
    const char* name;
  };
  for (const Split& split : {Split{"C:\\x\\\x81\x5C.exe", "C:\\x\\", "\x81\x5C.exe"},
                             Split{"a\x81\x5C\x81\x5C", "", "a\x81\x5C\x81\x5C"},
                             Split{"C:\x81\x5C", "C:", "\x81\x5C"}, Split{"\\", "\\", ""}}) {
    EXPECT_EQ(os::FolderPart(split.path), split.folder) << split.path;
    EXPECT_EQ(os::FileNamePart(split.path), split.name) << split.path;
  }
}

// The folder of an 8-bit path from the file system (ANSI code page).
std::string AnsiPath(const std::filesystem::path& path) {
  return os::AnsiFromUtf16(path.u16string());
}

// A skin folder is looked for beside the executable, whose name may hold a trail byte "\". (No
// file can be made with such a name here: Wine's Unix side has no Chinese locale to name it in.)
TEST_F(ChineseCodePage, SkinFolderBesideTheExecutable) {
  test_support::TempFolder folder("codepage");
  const std::filesystem::path skin = folder.Path() / "Skins" / "Tiny";
  skin_test::WriteFile(skin / "Options.dat", skin_test::Bytes(skin_test::TinyOptions("Tiny")));
  skin_test::WriteFile(skin / "Master.bmp", skin_test::TinyBitmap());
  fake::FakeBackend backend;
  forms::TApplication application(backend, AnsiPath(folder.Path()) + "\\a\x81\x5CProject1.exe");
  forms::TsSkinManager manager(nullptr);
  manager.SetSkinDirectory("Skins");
  manager.SetSkinName("Tiny");
  EXPECT_TRUE(manager.Core().LoadedSkin()) << testing::PrintToString(backend.journal.calls);
}

// A folder ending in a character whose trail byte is "\" still gets a separator before the name.
TEST_F(ChineseCodePage, SkinPathsAfterATrailByteBackslash) {
  const skin::SkinLookup lookup("C:\\\x81\x5C", '\\');
  EXPECT_EQ(lookup.PackedFilePath("Tiny", "D:\\\x81\x5C"), "D:\\\x81\x5C\\Tiny.asz");
  EXPECT_EQ(lookup.FolderPath("Tiny", "Skins"), "C:\\\x81\x5C\\Skins\\Tiny");
  EXPECT_EQ(lookup.FolderPath("Tiny", "C:\\Skins\\"), "C:\\Skins\\Tiny");
}

}  // namespace
