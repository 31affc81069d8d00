/*
 * Turns skin states into drawing work for any backend. PaintSteps flattens a StatePaint into fill
 * and image steps, back to front. Caption text is fitted with an ellipsis by a binary search over
 * a backend-supplied TextMeasure. Focus marks become rows of dots, and menu frames and client
 * backgrounds are derived from a frame's paint. Icon choice and area-averaged resampling complete
 * it.
 */
#include "skin/look.h"

#include <algorithm>
#include <cmath>

#include "skin/image.h"

namespace skin {
namespace {

constexpr std::string_view kEllipsis = "\u2026";
// At 96 dpi.
constexpr int kFocusInset = 2;
constexpr int kFocusLine = 1;

// Where each of the first `limit` characters of UTF-8 text begins, and where they end.
std::vector<std::size_t> CharacterStarts(std::string_view text, std::size_t limit) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (starts.size() == limit) return starts.push_back(i), starts;
      starts.push_back(i);
    }
  starts.push_back(text.size());
  return starts;
}

int Line(double scale) {
  return std::max(1, Scaled(kFocusLine, scale));
}

}  // namespace

bool HasSection(const std::shared_ptr<const Skin>& skin, std::string_view section) {
  return skin && skin->Find(section);
}

std::vector<PaintStep> PaintSteps(const StatePaint& paint, const Rect& target, double scale) {
  std::vector<PaintStep> steps;
  // An empty target yields no steps. A fill without fill_to is a solid colour.
  if (target.width <= 0 || target.height <= 0) return steps;
  if (paint.fill)
    steps.push_back(FillStep{target, *paint.fill, paint.fill_to.value_or(*paint.fill)});
  if (paint.slice && paint.slice->image)
    for (const SlicePiece& piece : SlicePieces(*paint.slice, target, scale))
      steps.push_back(ImageStep{paint.slice->image.get(), piece.source, piece.target});
  if (paint.border) {
    const int line = Line(scale);
    const Color& color = *paint.border;
    const Rect& t = target;
    for (const Rect& edge :
         {Rect{t.x, t.y, t.width, line}, Rect{t.x, t.y + t.height - line, t.width, line},
          Rect{t.x, t.y + line, line, t.height - 2 * line},
          Rect{t.x + t.width - line, t.y + line, line, t.height - 2 * line}})
      if (edge.width > 0 && edge.height > 0) steps.push_back(FillStep{edge, color, color});
  }
  if (paint.glyph && paint.glyph->image)
    steps.push_back(ImageStep{paint.glyph->image.get(), paint.glyph->source,
                              GlyphPlace(*paint.glyph, target, scale)});
  return steps;
}

CaptionFont CaptionFontOf(double system_pixels_at_96_dpi, double scale) {
  return {system_pixels_at_96_dpi * scale, true};
}

std::optional<CaptionText> CaptionTextIn(std::string_view title, const Rect& place,
                                         const TextMeasure& measure) {
  if (title.empty() || place.width <= 0) return std::nullopt;
  // No character is narrower than a pixel: a title of more characters than the place has pixels
  // is not measured whole (a toolkit's layout may overflow on a huge one).
  const std::size_t room = static_cast<std::size_t>(place.width);
  const std::vector<std::size_t> starts = CharacterStarts(title, room + 1);
  // True only when the title has at most one character per pixel of room. Otherwise the starts
  // were cut short, and `characters` is room + 1.
  const bool whole_fits_count = starts.back() == title.size() && starts.size() <= room + 1;
  const std::size_t characters = starts.size() - 1;
  auto shown = [&](std::size_t kept) {
    return kept >= characters && whole_fits_count
               ? std::string(title)
               : std::string(title.substr(0, starts[kept])) + std::string(kEllipsis);
  };
  std::string text;
  if (whole_fits_count && measure.Measure(title).width <= place.width) {
    text = title;
  } else {
    // The most characters that fit with the ellipsis: at least none.
    std::size_t low = 0, high = std::min(characters, room);
    // Finds the largest count whose elided text fits. middle rounds up so that low = middle always
    // makes progress.
    while (low < high) {
      const std::size_t middle = (low + high + 1) / 2;
      if (measure.Measure(shown(middle)).width <= place.width)
        low = middle;
      else
        high = middle - 1;
    }
    text = shown(low);
    // Even the ellipsis alone can be too wide, and then no text is shown.
    if (measure.Measure(text).width > place.width) return std::nullopt;
  }
  const Size size = measure.Measure(text);
  // Centred vertically: a place 30 high and text 16 high give y + 7.
  return CaptionText{text, {place.x, place.y + (place.height - size.height) / 2}};
}

std::optional<Color> ButtonTextColor(const Element& button, State state) {
  return button.Paint(state).font;
}

std::optional<FocusMark> ButtonFocusMark(const Element& button, State state, bool focused,
                                         bool focus_shown, const Rect& bounds, double scale,
                                         Color system_text) {
  if (!focused || !focus_shown) return std::nullopt;
  const int inset = Scaled(kFocusInset, scale);
  const Rect outline{bounds.x + inset, bounds.y + inset, bounds.width - 2 * inset,
                     bounds.height - 2 * inset};
  // Very small bounds leave no room inside the inset, and then no mark is drawn.
  if (outline.width <= 0 || outline.height <= 0) return std::nullopt;
  return FocusMark{outline, Line(scale), ButtonTextColor(button, state).value_or(system_text)};
}

std::vector<Rect> FocusDots(const FocusMark& mark) {
  std::vector<Rect> dots;
  const Rect& r = mark.outline;
  const int line = mark.line, step = 2 * mark.line;
  const int right = r.x + r.width - line, bottom = r.y + r.height - line;
  auto dot = [&](int x, int y) {
    dots.push_back({x, y, std::min(line, r.x + r.width - x), std::min(line, r.y + r.height - y)});
  };
  for (int x = r.x; x <= right; x += step) dot(x, r.y);
  for (int y = r.y + step; y <= bottom; y += step) dot(right, y);
  if (bottom > r.y)
    for (int x = right - step; x >= r.x; x -= step) dot(x, bottom);
  if (right > r.x)
    for (int y = bottom - step; y > r.y; y -= step) dot(r.x, y);
  return dots;
}

MenuFrame MenuFrameOf(const Element& main_menu, double scale) {
  const StatePaint& paint = main_menu.Paint(State::kNormal);
  return {&paint, Scaled(main_menu.Metric(metric::kBorderWidth), scale), paint.font};
}

std::optional<FrameShape> MenuShape(const MenuFrame& frame, Size size) {
  // solid is empty, so the shape comes from the picture alone.
  if (!frame.paint->slice || size.width <= 0 || size.height <= 0) return std::nullopt;
  return FrameShape{frame.paint, size, {}};
}

StatePaint MenuBorder(const MenuFrame& frame) {
  StatePaint border;
  border.slice = frame.paint->slice;
  // Without its centre only the slice's edges are drawn, over whatever the menu shows.
  if (border.slice) border.slice->draw_center = false;
  border.border = frame.paint->border;
  return border;
}

std::optional<ClientBackground> ClientBackgroundOf(const StatePaint& frame, Size window,
                                                   Point client) {
  if (!frame.fill) return std::nullopt;
  ClientBackground background;
  background.paint.fill = frame.fill;
  background.paint.fill_to = frame.fill_to;
  // Offset by the client's origin so that a gradient lines up with the frame's. A client at (4,
  // 30) in a 400 by 300 window gets {-4, -30, 400, 300}.
  background.target = {-client.x, -client.y, window.width, window.height};
  return background;
}

// Picks the narrowest image at least `size` wide, or the widest image if none is wide enough. More
// bits breaks a tie in width, and the earlier image wins a full tie. Widths 16, 32, 48 give 32 for
// size 24 and 48 for size 64; an empty list gives -1.
int IconSourceIndex(std::span<const IconCandidate> images, int size) {
  int best = -1;
  for (int i = 0; i < static_cast<int>(images.size()); ++i) {
    if (best < 0) {
      best = i;
      continue;
    }
    const IconCandidate &have = images[best], &candidate = images[i];
    const bool fits = candidate.width >= size, best_fits = have.width >= size;
    const bool better_width = fits ? !best_fits || candidate.width < have.width
                                   : !best_fits && candidate.width > have.width;
    if (better_width || (candidate.width == have.width && candidate.bit_count > have.bit_count))
      best = i;
  }
  return best;
}

// Box filter: each output pixel averages the source area it covers, with fractional coverage at
// the edges. Colour is weighted by alpha, so transparent pixels add no colour, and a pixel with no
// alpha keeps the zero colour of Blank.
Image Resampled(const Image& image, int width, int height) {
  Image out = Image::Blank(std::max(width, 1), std::max(height, 1));
  if (image.width <= 0 || image.height <= 0) return out;
  const double step_x = static_cast<double>(image.width) / out.width;
  const double step_y = static_cast<double>(image.height) / out.height;
  for (int y = 0; y < out.height; ++y) {
    const double top = y * step_y, bottom = top + step_y;
    for (int x = 0; x < out.width; ++x) {
      const double left = x * step_x, right = left + step_x;
      double sum[4] = {}, area = 0;
      // Starts at the pixel holding `top` and weights each row by how much of it is covered. With
      // a step of 1.5, output row 1 spans 1.5 to 3, so row 1 counts 0.5 and row 2 counts 1.
      for (int sy = static_cast<int>(top); sy < bottom && sy < image.height; ++sy) {
        const double cover_y = std::min<double>(sy + 1, bottom) - std::max<double>(sy, top);
        for (int sx = static_cast<int>(left); sx < right && sx < image.width; ++sx) {
          const double cover =
              cover_y * (std::min<double>(sx + 1, right) - std::max<double>(sx, left));
          const std::uint8_t* p = image.At(sx, sy);
          const double alpha = p[3] * cover;
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * alpha;
          sum[3] += alpha;
          area += cover;
        }
      }
      std::uint8_t* q = out.At(x, y);
      if (sum[3] > 0)
        for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>(std::lround(sum[c] / sum[3]));
      q[3] = static_cast<std::uint8_t>(area > 0 ? std::lround(sum[3] / area) : 0);
    }
  }
  return out;
}

}  // namespace skin
