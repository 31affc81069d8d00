/*
 * Turns the program's arguments into the skin layer's startup switches and builds the texts of the
 * version box and the old-skin notice, both stamped with kVersion.
 */
#include "skin/startup_switches.h"

#include <algorithm>

#include "skin/skin_package.h"

namespace skin {
namespace {

std::string LowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

}  // namespace

StartupSwitches ParseStartupSwitches(std::span<const std::string> arguments) {
  StartupSwitches switches;
  for (const std::string& argument : arguments) {
    const std::string lower = LowerAscii(argument);
    if (lower == "/acver") switches.show_version_box = true;
    if (lower == "/actest") switches.old_skin_notice = true;
  }
  // Checked against the raw argument, so case matters and only the first position counts:
  // "/ACPREVIEW", or /acpreview as the second argument, leaves preview false.
  switches.preview = !arguments.empty() && arguments.front() == "/acpreview";
  return switches;
}

std::string VersionBoxText() {
  return "AlphaControls v" + std::string(kVersion);
}

// Strict: 7.0 gets no notice, while 6.99 does.
bool NeedsOldSkinNotice(double skin_version) {
  return skin_version < 7;
}

std::string OldSkinNoticeText(double skin_version) {
  return "This skin has version " + FormatVersion(skin_version) +
         ", made for an older version of AlphaControls. AlphaControls v" + std::string(kVersion) +
         " may draw it incorrectly.";
}

}  // namespace skin
