// The look of skinned things decided once, for any toolkit: what painting one state means, step by
// step; the caption's text, font and place; the skinned button's text colour and focus mark; the
// popup menu's frame; which of a window's icon images the caption draws from. A backend measures
// text, fills rectangles and draws image parts where this says, and nothing more.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "skin/frame_controller.h"
#include "skin/skin_geometry.h"
#include "skin/skin_model.h"

namespace skin {

// Whether `skin` is there and has `section`: without, that kind of thing keeps the standard look.
bool HasSection(const std::shared_ptr<const Skin>& skin, std::string_view section);

// A rectangle filled with a vertical gradient from `top` to `bottom` (equal for a plain colour),
// blended by the colours' alpha.
struct FillStep {
  Rect target;
  Color top, bottom;
  bool operator==(const FillStep&) const = default;
};

// `source` of `image` stretched to `target`, smoothly where it grows or shrinks, blended by alpha.
struct ImageStep {
  const Image* image;
  Rect source;
  Rect target;
  bool operator==(const ImageStep&) const = default;
};

using PaintStep = std::variant<FillStep, ImageStep>;

// One state painted in `target`, back to front: the fill, the 9-slice's pieces, the outline (a
// line of one pixel grown by the scale, top and bottom across, the sides between them: no pixel
// twice), the glyph centred.
std::vector<PaintStep> PaintSteps(const StatePaint& paint, const Rect& target, double scale);

// Text as a backend's font draws it, in pixels.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual Size Measure(std::string_view utf8) const = 0;
};

// The caption's font: the system's caption font, bold, its size at 96 dpi grown by the scale.
struct CaptionFont {
  double pixels;  // the em height
  bool bold = true;
  bool operator==(const CaptionFont&) const = default;
};
CaptionFont CaptionFontOf(double system_pixels_at_96_dpi, double scale);

// What the caption shows of `title` in `place`, and where its top left goes: the whole title when
// it fits, else as many of its characters as fit before an ellipsis ("…"); centred vertically,
// from the left of `place`. Nothing for an empty title or no room.
struct CaptionText {
  std::string text;  // UTF-8
  Point at;
  bool operator==(const CaptionText&) const = default;
};
std::optional<CaptionText> CaptionTextIn(std::string_view title, const Rect& place,
                                         const TextMeasure& measure);

// The skinned button's text colour in `state`: the skin's, else nothing, and the system's button
// text colour stands.
std::optional<Color> ButtonTextColor(const Element& button, State state);

// A focused control's dotted rectangle: `outline` of `line`-pixel dots, `line` apart, in `color`.
struct FocusMark {
  Rect outline;
  int line;
  Color color;
  bool operator==(const FocusMark&) const = default;
};
// The skinned button's focus mark: only while it has the focus and the window shows focus (after
// keyboard use; the system's "show focus cues"), two pixels inside its edge and one pixel thick,
// both grown by the scale like the skin's picture around it, in the state's text colour (else
// `system_text`), so that it stands out from the picture as the caption does.
std::optional<FocusMark> ButtonFocusMark(const Element& button, State state, bool focused,
                                         bool focus_shown, const Rect& bounds, double scale,
                                         Color system_text);
// The dots of a mark, clockwise from its top left corner.
std::vector<Rect> FocusDots(const FocusMark& mark);

// A popup menu's frame from MAINMENU: the whole state is painted under the items (its 9-slice's
// centre too, as the skin draws it), the items stand `padding` inside, and the window is cut to
// where the picture is opaque, so that its see-through corners show what lies under the menu.
struct MenuFrame {
  const StatePaint* paint;
  int padding;
  std::optional<Color> text;  // the items' text, else the system's
};
MenuFrame MenuFrameOf(const Element& main_menu, double scale);
// What to cut a menu window of `size` to: where the picture is opaque. Nothing: the whole window.
std::optional<FrameShape> MenuShape(const MenuFrame& frame, Size size);
// What goes over a menu whose toolkit paints the menu, its own frame included, over the picture:
// the picture's edges (the 9-slice without its centre) and its outline, so that the skin's
// border stays on top; the fill, the centre and the items stay as painted.
StatePaint MenuBorder(const MenuFrame& frame);

// A skinned window's client area shows the frame's fill, its gradient spanning the whole window
// of `window` size, painted in the client area whose corner lies at `client` (window
// coordinates): `paint` stretched to `target`, in client coordinates. Nothing when the frame has
// no fill: the system's background colour stays.
struct ClientBackground {
  StatePaint paint;
  Rect target;
};
std::optional<ClientBackground> ClientBackgroundOf(const StatePaint& frame, Size window,
                                                   Point client);

// One image of a window's icon: its width, and its colour depth when known (else 0).
struct IconCandidate {
  int width = 0;
  int bit_count = 0;
};
// The caption's icon at `size` pixels: which of a window's icon images to draw from. The smallest
// at least as large, scaled down smoothly (a smaller one stretched looks blocky); without one, the
// largest; of equal widths the most colours, then the first. -1 when there is none.
int IconSourceIndex(std::span<const IconCandidate> images, int size);

// `image` scaled to width x height, each target pixel the average of the source area it covers,
// weighted by alpha: the smooth scaling a backend without a filtered stretch of its own uses.
Image Resampled(const Image& image, int width, int height);

}  // namespace skin
