// The ThirdParty lists: class names of controls that take the skin as one of 21 standard kinds.
// Each list is stored as text, one class name a line; a lone " " stands for an empty list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skin {

enum class ThirdPartyKind : std::uint8_t {
  kEdits,
  kButtons,
  kBitBtns,
  kCheckBoxes,
  kGroupBoxes,
  kListViews,
  kPanels,
  kGrids,
  kTreeViews,
  kComboBoxes,
  kWWEdits,
  kVirtualTrees,
  kGridEh,
  kPageControl,
  kTabControl,
  kToolBar,
  kStatusBar,
  kSpeedButton,
  kScrollControl,
  kUpDown,
  kScrollBar,
};
inline constexpr int kThirdPartyKindCount = 21;

// Property names in ThirdPartyKind order: "ThirdEdits", ..., "ThirdScrollBar".
extern const std::array<std::string_view, kThirdPartyKindCount> kThirdPartyNames;
std::optional<ThirdPartyKind> ThirdPartyKindFromName(std::string_view property_name);

class ThirdPartyLists {
 public:
  const std::string& Text(ThirdPartyKind kind) const { return texts_[Index(kind)]; }
  void SetText(ThirdPartyKind kind, std::string text) { texts_[Index(kind)] = std::move(text); }

  // Turns the texts into the class lists KindOf looks in.
  void Rebuild();
  // The first kind whose list holds `class_name` exactly (case-sensitive).
  std::optional<ThirdPartyKind> KindOf(std::string_view class_name) const;

 private:
  static std::size_t Index(ThirdPartyKind kind) { return static_cast<std::size_t>(kind); }

  std::array<std::string, kThirdPartyKindCount> texts_;
  std::array<std::vector<std::string>, kThirdPartyKindCount> lists_;
};

}  // namespace skin
