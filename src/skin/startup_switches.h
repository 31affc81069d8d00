// Command-line switches the skin layer understands, read from the arguments after the program.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace skin {

inline constexpr std::string_view kVersion = "8.02";

struct StartupSwitches {
  bool show_version_box = false;  // "/acver" in any ASCII case, anywhere; shown once
  bool old_skin_notice = false;   // "/actest" in any ASCII case, anywhere
  bool preview = false;           // "/acpreview" exactly, as the first argument
};

StartupSwitches ParseStartupSwitches(std::span<const std::string> arguments);

// "AlphaControls v8.02"
std::string VersionBoxText();

// With /actest: a skin older than version 7 gets a notice (OldSkinNoticeText) when loaded.
bool NeedsOldSkinNotice(double skin_version);
std::string OldSkinNoticeText(double skin_version);

}  // namespace skin
