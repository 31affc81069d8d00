/*
 * Maps ThirdParty property names to kinds and turns the stored list texts into class-name lists,
 * one per kind, for lookup. SetText changes only the text, so KindOf sees a change only after
 * Rebuild splits every text again.
 */
#include "skin/third_party.h"

#include <algorithm>

namespace skin {

const std::array<std::string_view, kThirdPartyKindCount> kThirdPartyNames = {
    "ThirdEdits",      "ThirdButtons",     "ThirdBitBtns",       "ThirdCheckBoxes",
    "ThirdGroupBoxes", "ThirdListViews",   "ThirdPanels",        "ThirdGrids",
    "ThirdTreeViews",  "ThirdComboBoxes",  "ThirdWWEdits",       "ThirdVirtualTrees",
    "ThirdGridEh",     "ThirdPageControl", "ThirdTabControl",    "ThirdToolBar",
    "ThirdStatusBar",  "ThirdSpeedButton", "ThirdScrollControl", "ThirdUpDown",
    "ThirdScrollBar"};

std::optional<ThirdPartyKind> ThirdPartyKindFromName(std::string_view property_name) {
  const auto it = std::find(kThirdPartyNames.begin(), kThirdPartyNames.end(), property_name);
  if (it == kThirdPartyNames.end()) return std::nullopt;
  // The position in kThirdPartyNames is the enum value, because the array follows ThirdPartyKind
  // order.
  return static_cast<ThirdPartyKind>(it - kThirdPartyNames.begin());
}

void ThirdPartyLists::Rebuild() {
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    std::vector<std::string>& list = lists_[i];
    list.clear();
    std::string_view text = texts_[i];
    while (!text.empty()) {
      const std::size_t end = text.find_first_of("\r\n");
      const std::string_view line = text.substr(0, end);
      // Blank lines and the " " placeholder of an empty list match nothing.
      if (!line.empty() && line != " ") list.emplace_back(line);
      if (end == std::string_view::npos) break;
      // A CRLF pair is skipped as one break and a lone CR or LF as one, so "A\r\nB" gives A then B
      // with no blank entry between.
      text.remove_prefix(end + (text.substr(end).starts_with("\r\n") ? 2 : 1));
    }
  }
}

std::optional<ThirdPartyKind> ThirdPartyLists::KindOf(std::string_view class_name) const {
  // Lists are searched in kind order, so a class named in two lists takes the earlier kind.
  for (std::size_t i = 0; i < lists_.size(); ++i)
    if (std::find(lists_[i].begin(), lists_[i].end(), class_name) != lists_[i].end())
      return static_cast<ThirdPartyKind>(i);
  return std::nullopt;
}

}  // namespace skin
