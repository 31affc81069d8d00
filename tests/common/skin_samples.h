// Where to look on a skinned window, and what to expect there, from the skin's own pictures: the
// Linux and the Windows skin tests sample the same places of the same skin.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "skin/skin_geometry.h"
#include "skin/skin_model.h"

namespace skin_samples {

struct Pixel {
  int r = -1, g = -1, b = -1;
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "(" << p.r << "," << p.g << "," << p.b << ")";
}

inline Pixel ImagePixel(const skin::Image& image, int x, int y) {
  const std::uint8_t* p = image.At(x, y);
  return {p[0], p[1], p[2]};
}

inline bool Near(const Pixel& a, const Pixel& b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// The colours of an area of a picture, channel by channel: a stretched part of a skin picture
// shows the colours of its source, blended.
struct Colours {
  Pixel low{255, 255, 255}, high{0, 0, 0};

  bool Hold(const Pixel& p) const {
    return p.r >= low.r - 1 && p.r <= high.r + 1 && p.g >= low.g - 1 && p.g <= high.g + 1 &&
           p.b >= low.b - 1 && p.b <= high.b + 1;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Colours& c) {
  return out << c.low << ".." << c.high;
}

inline Colours ColoursOf(const skin::Image& image, const skin::Rect& area) {
  Colours colours;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      Pixel p = ImagePixel(image, x, y);
      colours.low = {std::min(colours.low.r, p.r), std::min(colours.low.g, p.g),
                     std::min(colours.low.b, p.b)};
      colours.high = {std::max(colours.high.r, p.r), std::max(colours.high.g, p.g),
                      std::max(colours.high.b, p.b)};
    }
  return colours;
}

// A place in the window (outer coordinates) and the colours it may show.
struct Sample {
  std::string what;
  int x = 0, y = 0;
  Colours expected;
};

// The caption bar's middle, stretched from the middle of the picture's caption row, and the left
// border half-way down, stretched from the picture's left edge, of a frame width x height drawn
// from `section` (FORM, DIALOG).
inline std::vector<Sample> FrameSamples(const skin::Skin& skin, int width, int height,
                                        std::string_view section = skin::section::kForm) {
  const skin::NineSlice& slice = *skin.Find(section)->Paint(skin::State::kNormal).slice;
  const skin::FrameMetrics frame = skin::FrameMetricsOf(*skin.Find(section));
  const skin::Rect& source = slice.source;
  const skin::Margins& fixed = slice.margins;
  return {{"caption bar", width / 2, frame.caption_height / 2,
           ColoursOf(*slice.image, {source.x + fixed.left, source.y + frame.caption_height / 2,
                                    source.width - fixed.left - fixed.right, 1})},
          {"left border", 1, height / 2,
           ColoursOf(*slice.image, {source.x + 1, source.y + fixed.top, 1,
                                    source.height - fixed.top - fixed.bottom})}};
}

// The left column of a 9-slice's stretched middle band: what the left edge of anything drawn
// from it shows half-way down (a push button, a popup menu's frame).
inline Colours LeftEdgeColours(const skin::NineSlice& slice) {
  const skin::Rect& s = slice.source;
  return ColoursOf(*slice.image, {s.x, s.y + slice.margins.top, 1,
                                  s.height - slice.margins.top - slice.margins.bottom});
}

// The middle of a caption button's picture in `state`, on a window `width` wide at 96 dpi.
inline Sample CaptionButtonSample(const skin::Skin& skin, skin::FramePart button, skin::State state,
                                  int width) {
  const skin::FrameLayout layout(*skin.Find(skin::section::kForm), 1.0,
                                 skin::CaptionButtonSet::kAll);
  const skin::Glyph& glyph = *skin.Find(skin::CaptionButtonSection(button))->Paint(state).glyph;
  const skin::Rect place = skin::GlyphPlace(glyph, layout.ButtonPlace(button, width), 1.0);
  const int dx = glyph.source.width / 2, dy = glyph.source.height / 2;
  const Pixel centre = ImagePixel(*glyph.image, glyph.source.x + dx, glyph.source.y + dy);
  return {std::string(skin::CaptionButtonSection(button)) +
              (state == skin::State::kHot ? " hot" : " normal"),
          place.x + dx,
          place.y + dy,
          {centre, centre}};
}

// A pixel of the frame's top-left corner that the skin leaves fully see-through, if any.
inline std::optional<Sample> SeeThroughCorner(const skin::Skin& skin) {
  const skin::NineSlice& slice =
      *skin.Find(skin::section::kForm)->Paint(skin::State::kNormal).slice;
  for (int y = 0; y < slice.margins.top; ++y)
    for (int x = 0; x < slice.margins.left; ++x)
      if (slice.image->At(slice.source.x + x, slice.source.y + y)[3] == 0)
        return Sample{"see-through corner", x, y, {}};
  return std::nullopt;
}

// The corners of a maximised window width x height at 96 dpi, where the skin's corners are
// see-through (mirrored from the top-left one): square, they show the frame's top and bottom
// edges' rows at that height, stretched along the window.
inline std::vector<Sample> SquareCornerSamples(const skin::Skin& skin, int width, int height) {
  const std::optional<Sample> corner = SeeThroughCorner(skin);
  if (!corner) return {};
  const skin::NineSlice& slice =
      *skin.Find(skin::section::kForm)->Paint(skin::State::kNormal).slice;
  const skin::Rect& s = slice.source;
  const int edge_x = s.x + slice.margins.left;
  const int edge_width = s.width - slice.margins.left - slice.margins.right;
  const Colours top = ColoursOf(*slice.image, {edge_x, s.y + corner->y, edge_width, 1});
  const Colours bottom =
      ColoursOf(*slice.image, {edge_x, s.y + s.height - 1 - corner->y, edge_width, 1});
  const int right = width - 1 - corner->x, low = height - 1 - corner->y;
  return {{"top left corner", corner->x, corner->y, top},
          {"top right corner", right, corner->y, top},
          {"bottom left corner", corner->x, low, bottom},
          {"bottom right corner", right, low, bottom}};
}

}  // namespace skin_samples
