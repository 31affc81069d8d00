// The skin as the renderer draws it: per section (FORM, BUTTON, ...) and state, concrete things to
// paint. Built once from the options and images of a skin package; holds only the images its
// sections use. Immutable after building, shared by shared_ptr<const Skin>. docs/skin-format.md
// lists the sections and keys.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "skin/image.h"

namespace skin {

struct SkinPackage;

// The section names our renderer reads.
namespace section {
inline constexpr std::string_view kForm = "FORM";
inline constexpr std::string_view kDialog = "DIALOG";
inline constexpr std::string_view kButton = "BUTTON";
inline constexpr std::string_view kCheckBox = "CHECKBOX";
inline constexpr std::string_view kCheckBoxChecked = "CHECKBOXCHECKED";
inline constexpr std::string_view kMainMenu = "MAINMENU";  // popup menu frame and background
inline constexpr std::string_view kMenuItem = "MENUITEM";
inline constexpr std::string_view kCloseIcon = "BORDERICONCLOSE";
inline constexpr std::string_view kMaximizeIcon = "BORDERICONMAXIMIZE";
inline constexpr std::string_view kMinimizeIcon = "BORDERICONMINIMIZE";
}  // namespace section

// Integer metrics of a section (Element::Metric).
namespace metric {
inline constexpr std::string_view kCaptionHeight = "CAPTIONHEIGHT";  // from the outer top edge
inline constexpr std::string_view kBorderWidth = "BORDERWIDTH";      // left, right and bottom
inline constexpr std::string_view kTitleIndent = "TITLEINDENT";
inline constexpr std::string_view kIconWidth = "ICONWIDTH";  // caption buttons
inline constexpr std::string_view kIconHeight = "ICONHEIGHT";
inline constexpr std::string_view kIconSpacing = "ICONSPACING";
inline constexpr std::string_view kIconMargin = "ICONMARGIN";    // right frame edge to last button
inline constexpr std::string_view kItemHeight = "ITEMHEIGHT";    // menu items
inline constexpr std::string_view kTextSpacing = "TEXTSPACING";  // check box glyph to its text
}  // namespace metric

// Normal; Hot = mouse over; Pressed; Disabled = a disabled control, and for FORM/DIALOG and the
// caption buttons the look of an inactive window.
enum class State : std::uint8_t { kNormal, kHot, kPressed, kDisabled };
inline constexpr int kStateCount = 4;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct Margins {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Margins&) const = default;
};

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color&) const = default;
};

// A picture stretched to any size: the corners (margins) are drawn 1:1, the edges stretched
// along one axis, the centre both ways (or left alone when !draw_center, e.g. a frame's client).
struct NineSlice {
  std::shared_ptr<const Image> image;
  Rect source;
  Margins margins;
  bool draw_center = true;
};

// A picture drawn at its own size, centred in the target (caption buttons, check boxes).
struct Glyph {
  std::shared_ptr<const Image> image;
  Rect source;
};

// What to paint for one state, back to front: fill (a vertical gradient fill -> fill_to when
// fill_to is set), slice, border (a 1-pixel outline), glyph; text in `font`. Absent parts are not
// painted; an absent font colour means the renderer's default.
struct StatePaint {
  std::optional<Color> fill;
  std::optional<Color> fill_to;
  std::optional<NineSlice> slice;
  std::optional<Color> border;
  std::optional<Glyph> glyph;
  std::optional<Color> font;
};

class Element {
 public:
  Element(std::array<StatePaint, kStateCount> states,
          std::map<std::string, int, std::less<>> metrics)
      : states_(std::move(states)), metrics_(std::move(metrics)) {}

  // A state the skin does not give differs from kNormal only where it says so.
  const StatePaint& Paint(State state) const { return states_[static_cast<int>(state)]; }
  // Any key of the section whose value is a whole number.
  int Metric(std::string_view key, int fallback = 0) const;

 private:
  std::array<StatePaint, kStateCount> states_;
  std::map<std::string, int, std::less<>> metrics_;
};

// FORM/DIALOG metrics in one piece.
struct FrameMetrics {
  int caption_height = 0;
  int border_width = 0;
  int title_indent = 0;
  int icon_width = 0;
  int icon_height = 0;
  int icon_spacing = 0;
  int icon_margin = 0;
};
FrameMetrics FrameMetricsOf(const Element& frame);

class Skin {
 public:
  Skin(std::string name, double version, std::map<std::string, Element, std::less<>> sections)
      : name_(std::move(name)), version_(version), sections_(std::move(sections)) {}

  const std::string& Name() const { return name_; }  // GLOBALINFO/NAME
  double Version() const { return version_; }        // GLOBALINFO/VERSION, 0 when absent
  // nullptr when the skin lacks the section: draw that kind of thing in the standard look.
  const Element* Find(std::string_view section) const;

 private:
  std::string name_;
  double version_;
  std::map<std::string, Element, std::less<>> sections_;
};

// Builds every section of the options but GLOBALINFO, sharing the images it uses with the
// package (the rest go with the package). Applies GLOBALINFO/TRANSPARENTCOLOR. Throws
// os::ESkinError naming section and key for a malformed value, an unknown image or a
// rectangle outside its image.
std::shared_ptr<const Skin> BuildSkin(SkinPackage& package);

// "#RRGGBB" or "#RRGGBBAA" ('#' optional); nullopt when malformed.
std::optional<Color> ParseColor(std::string_view text);

}  // namespace skin
