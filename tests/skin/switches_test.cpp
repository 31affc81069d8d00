/*
 * Checks the start-up switch parser row by row: /acver and /actest are found in any position and
 * any case, but not with another prefix or extra letters, while the rows show /acpreview taking
 * effect only as the first argument and in lower case. Also pins the version box text and the
 * version-7 threshold for the old-skin notice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/startup_switches.h"

namespace {

TEST(Switches, Table) {
  const struct {
    std::vector<std::string> arguments;
    bool version_box, notice, preview;
  } cases[] = {
      {{}, false, false, false},
      {{"/acver"}, true, false, false},
      {{"x", "/ACVER", "/AcVer"}, true, false, false},
      {{"-acver", "/acverx", "acver"}, false, false, false},
      {{"/ACTEST"}, false, true, false},
      {{"/acpreview", "/actest"}, false, true, true},
      {{"/ACPREVIEW"}, false, false, false},
      {{"x", "/acpreview"}, false, false, false},
  };
  for (const auto& c : cases) {
    const skin::StartupSwitches s = skin::ParseStartupSwitches(c.arguments);
    // The first argument labels a failing row; an empty list is shown as (none).
    const std::string label = c.arguments.empty() ? "(none)" : c.arguments.front();
    EXPECT_EQ(s.show_version_box, c.version_box) << label;
    EXPECT_EQ(s.old_skin_notice, c.notice) << label;
    EXPECT_EQ(s.preview, c.preview) << label;
  }
  EXPECT_EQ(skin::VersionBoxText(), "AlphaControls v8.02");
}

TEST(Switches, OldSkinNoticeBelowVersionSeven) {
  // 6.99 is below the threshold and 7 is not; the notice text includes the skin's version.
  EXPECT_TRUE(skin::NeedsOldSkinNotice(6.99));
  EXPECT_FALSE(skin::NeedsOldSkinNotice(7));
  EXPECT_NE(skin::OldSkinNoticeText(6.5).find("6.5"), std::string::npos);
}

}  // namespace
