/*
 * Paints the skin's bitmaps with a small software rasteriser and writes the Options.dat text that
 * points into them. Shapes are given as signed distance functions; Canvas::Shape and Stroke turn
 * distance into one-pixel antialiased coverage, and Blend composites straight-alpha colour into a
 * skin::Image. Fill colours come from per-pixel callbacks such as Metal's vertical gradient with
 * Hash-based brushed streaks, so each run draws the same bytes. MakeMacMetal places every part
 * with Layout's scaled units and writes each rectangle into the options from the same scaled
 * numbers, so the text and the pixels must change together.
 */
#include "metal_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

#include "skin/image.h"

namespace skin_art {
namespace {

struct Rgb {
  double r, g, b;
};

// Channels are on the 0..255 scale, not 0..1: Hex(0x102030) gives {16, 32, 48}.
Rgb Hex(std::uint32_t rgb) {
  return {static_cast<double>(rgb >> 16 & 0xFF), static_cast<double>(rgb >> 8 & 0xFF),
          static_cast<double>(rgb & 0xFF)};
}

// t = 0 gives a and t = 1 gives b; t is not clamped here.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Scales every channel toward black; a factor of 0.7 keeps 70%.
Rgb Darker(Rgb c, double factor) {
  return {c.r * factor, c.g * factor, c.b * factor};
}

// Deterministic noise, so every build draws the same bytes.
double Hash(int x, int y) {
  // Unsigned multiplication wraps modulo 2^32, so negative coordinates hash as well.
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // The low 16 bits, 0..65535, are mapped onto -1..1.
  return ((h ^ (h >> 16)) & 0xFFFF) / 32767.5 - 1.0;  // -1..1
}

// Horizontal streaks: a value per row that drifts slowly along x.
double Brushed(double x, int y) {
  // Cells are 24 pixels wide; floor keeps negative x in the correct cell.
  const int cell = static_cast<int>(std::floor(x / 24));
  const double t = x / 24 - cell;
  // Smoothstep, t * t * (3 - 2t), eases between neighbouring cell values; at t = 0.5 the result is
  // their midpoint.
  const double along = Hash(cell, y) + (Hash(cell + 1, y) - Hash(cell, y)) * t * t * (3 - 2 * t);
  // 60% is constant per row and 40% drifts along x, so the result stays within -1..1.
  return 0.6 * Hash(0, y) + 0.4 * along;
}

struct Box {
  double x, y, w, h;
};

// Signed distance from a pixel centre to a rounded box (negative inside).
double RoundBoxDistance(const Box& box, double radius, double px, double py) {
  const double cx = box.x + box.w / 2, cy = box.y + box.h / 2;
  const double qx = std::abs(px - cx) - (box.w / 2 - radius);
  const double qy = std::abs(py - cy) - (box.h / 2 - radius);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  // t is the projection onto the segment, clamped so points beyond either end measure to that
  // endpoint.
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Owns the image being drawn. Each call composites over what is already there, so the order of
// calls is the painting order.
class Canvas {
 public:
  Canvas(int width, int height) : image_(skin::Image::Blank(width, height)) {}
  skin::Image& Image() { return image_; }

  // Source-over with straight alpha.
  void Blend(int x, int y, Rgb color, double alpha) {
    // Pixels outside the image and zero coverage are skipped, so shapes may safely run past the
    // canvas edge.
    if (alpha <= 0 || x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    alpha = std::min(alpha, 1.0);
    std::uint8_t* p = image_.At(x, y);
    const double below = p[3] / 255.0;
    // Combined alpha: 0.5 over 0.5 gives 0.75.
    const double out = alpha + below * (1 - alpha);
    const auto channel = [&](std::uint8_t dst, double src) {
      // Each channel is weighted by its own alpha and divided by the combined alpha, keeping
      // straight colour; out cannot be zero here because alpha is positive.
      const double value = (src * alpha + dst * below * (1 - alpha)) / out;
      return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    };
    p[0] = channel(p[0], color.r);
    p[1] = channel(p[1], color.g);
    p[2] = channel(p[2], color.b);
    p[3] = static_cast<std::uint8_t>(std::lround(out * 255));
  }

  // Paints `color(x, y)` where the shape covers; `distance` < 0 inside, antialiased by a pixel.
  void Shape(const Box& bounds, const std::function<double(double, double)>& distance,
             const std::function<Rgb(int, int)>& color) {
    // Scans one pixel beyond the bounds so the antialiased fringe is reached. Coverage is 0.5
    // minus the distance, so a pixel centre on the edge gets 0.5.
    for (int y = static_cast<int>(bounds.y) - 1; y <= static_cast<int>(bounds.y + bounds.h) + 1;
         ++y)
      for (int x = static_cast<int>(bounds.x) - 1; x <= static_cast<int>(bounds.x + bounds.w) + 1;
           ++x)
        Blend(x, y, color(x, y), 0.5 - distance(x + 0.5, y + 0.5));
  }

  void RoundBox(const Box& box, double radius, const std::function<Rgb(int, int)>& color) {
    Shape(
        box, [&](double px, double py) { return RoundBoxDistance(box, radius, px, py); }, color);
  }

  // A rounded box with a 1-pixel outline: outline colour first, fill inset by `line`.
  void OutlinedBox(const Box& box, double radius, double line, Rgb outline,
                   const std::function<Rgb(int, int)>& fill) {
    // The fill is painted over the outline, leaving only a ring `line` wide visible.
    RoundBox(box, radius, [&](int, int) { return outline; });
    // The radius shrinks by the inset so the ring stays even, and is clamped at 0.
    RoundBox({box.x + line, box.y + line, box.w - 2 * line, box.h - 2 * line},
             std::max(radius - line, 0.0), fill);
  }

  // A polyline: each pixel takes its minimum distance over consecutive segments. Coverage is
  // half_width + 0.5 - distance, clamped to 0..1 and scaled by alpha.
  void Stroke(const std::vector<std::array<double, 2>>& points, double half_width, Rgb color,
              double alpha) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& p : points) {
      x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), x1 = std::max(x1, p[0]),
      y1 = std::max(y1, p[1]);
    }
    // The box is grown by the half width plus one pixel for the antialiased edge.
    const Box bounds{x0 - half_width - 1, y0 - half_width - 1, x1 - x0 + 2 * half_width + 2,
                     y1 - y0 + 2 * half_width + 2};
    for (int y = static_cast<int>(bounds.y); y <= static_cast<int>(bounds.y + bounds.h); ++y)
      for (int x = static_cast<int>(bounds.x); x <= static_cast<int>(bounds.x + bounds.w); ++x) {
        double distance = 1e9;
        for (std::size_t i = 1; i < points.size(); ++i)
          distance =
              std::min(distance, SegmentDistance(x + 0.5, y + 0.5, points[i - 1][0],
                                                 points[i - 1][1], points[i][0], points[i][1]));
        Blend(x, y, color, alpha * std::clamp(half_width + 0.5 - distance, 0.0, 1.0));
      }
  }

 private:
  skin::Image image_;
};

// Brushed metal between two tones from top to bottom of a band.
std::function<Rgb(int, int)> Metal(Rgb top, Rgb bottom, double top_y, double height,
                                   double streak) {
  // Captures by value because the returned function is called after Metal has returned.
  return [=](int x, int y) {
    // t is measured at the pixel centre: pixels above top_y take `top`, and pixels below the band
    // take `bottom`.
    const double t = std::clamp((y + 0.5 - top_y) / height, 0.0, 1.0);
    const Rgb base = Mix(top, bottom, t);
    // The streak is added equally to all channels in 0..255 units, so a streak of 4 shifts them by
    // up to ±4 levels.
    const double n = streak * Brushed(x, y);
    return Rgb{base.r + n, base.g + n, base.b + n};
  };
}

// The sizes of the carried skin, multiplied by the scale.
class Layout {
 public:
  // operator() rounds to whole pixels for positions and sizes, while Exact keeps fractions for
  // radii and strokes: u(7) at scale 1.5 is lround(10.5) = 11.
  explicit Layout(double scale) : scale_(scale) {}
  int operator()(double units) const { return static_cast<int>(std::lround(units * scale_)); }
  double Exact(double units) const { return units * scale_; }

 private:
  double scale_;
};

struct FrameLook {
  Rgb caption_top, caption_bottom, border, outline;
};

// A window frame: rounded top, brushed caption, metal border around an (undrawn) client area.
void DrawFrame(Canvas& canvas, const Layout& u, int x, int y, int w, int h, int caption, int border,
               const FrameLook& look) {
  const Box outer{static_cast<double>(x), static_cast<double>(y), static_cast<double>(w),
                  static_cast<double>(h)};
  const double radius = u.Exact(6);
  // The outline covers the whole frame first; every later layer is inset by one pixel.
  canvas.RoundBox(outer, radius, [&](int, int) { return look.outline; });
  // The body gradient spans the full frame height.
  canvas.RoundBox({outer.x + 1, outer.y + 1, outer.w - 2, outer.h - 2}, radius - 1,
                  Metal(look.border, Darker(look.border, 0.93), y, h, 2.5));
  // The caption is caption - 1 pixels tall, so the dark line drawn at y + caption - 1 sits on its
  // last row.
  canvas.RoundBox({outer.x + 1, outer.y + 1, outer.w - 2, caption - 1.0}, radius - 1,
                  Metal(look.caption_top, look.caption_bottom, y + 1, caption - 1, 4));
  // A soft highlight under the top edge and a line under the caption.
  for (int i = x + 3; i < x + w - 3; ++i) canvas.Blend(i, y + 1, Hex(0xFFFFFF), 0.7);
  for (int i = x + 1; i < x + w - 1; ++i)
    canvas.Blend(i, y + caption - 1, Darker(look.caption_bottom, 0.72), 1);
  // A dark line just outside the client area, which stays see-through: the window's content
  // covers it, and the renderer fills it with COLOR where there is none.
  const int cx = x + border, cy = y + caption, cw = w - 2 * border, ch = h - caption - border;
  const Rgb line = Darker(look.border, 0.7);
  // The side lines run down to and including row cy + ch, where the bottom line lies.
  for (int j = cy; j <= cy + ch; ++j) {
    canvas.Blend(cx - 1, j, line, 1);
    canvas.Blend(cx + cw, j, line, 1);
  }
  for (int i = cx - 1; i <= cx + cw; ++i) canvas.Blend(i, cy + ch, line, 1);
  // Only alpha is cleared and the colour bytes are left as they are. The cleared area stops inside
  // the lines, so they remain visible.
  for (int j = cy; j < cy + ch; ++j)
    for (int i = cx; i < cx + cw; ++i) canvas.Image().At(i, j)[3] = 0;
}

// Each button is 80 by 26 units at x = 0, with a white highlight from 5 to 75 units one pixel
// below its top edge.
void DrawButton(Canvas& canvas, const Layout& u, int y, Rgb top, Rgb bottom, Rgb outline) {
  const Box box{0, static_cast<double>(y), static_cast<double>(u(80)), static_cast<double>(u(26))};
  canvas.OutlinedBox(box, u.Exact(5), 1, outline, Metal(top, bottom, y, box.h, 3));
  for (int i = u(5); i < u(75); ++i) canvas.Blend(i, y + 1, Hex(0xFFFFFF), 0.55);
}

// The order must match the rows of kColors in DrawCaptionIcon.
enum class Icon { kClose, kMaximize, kMinimize };

// Round caption buttons; the sign shows under the mouse and when pressed.
void DrawCaptionIcon(Canvas& canvas, const Layout& u, int x, int y, Icon icon, int state) {
  // Rows are indexed by Icon; column 0 is the fill and column 1 the ring.
  static const std::array<std::array<std::uint32_t, 2>, 3> kColors = {
      {{0xFF5F57, 0xE0443E}, {0x28C840, 0x1AAB29}, {0xFEBC2E, 0xDEA123}}};
  const auto& pair = kColors[static_cast<int>(icon)];
  Rgb fill = Hex(pair[0]), ring = Hex(pair[1]);
  // States follow kPrefixes in MakeMacMetal: 0 normal, 1 hot, 2 pressed, 3 disabled. Pressed
  // darkens by 20%, and disabled replaces both colours with greys.
  if (state == 2) fill = Darker(fill, 0.8), ring = Darker(ring, 0.8);
  if (state == 3) fill = Hex(0xD3D3D3), ring = Hex(0xB6B6B6);
  // A circle of radius 6 units centred in a 14-unit cell leaves one unit of margin on each side.
  const double size = u.Exact(14), r = u.Exact(6);
  const double cx = x + size / 2, cy = y + size / 2;
  const Box box{cx - r, cy - r, 2 * r, 2 * r};
  // The top is 35% toward white and reaches the plain fill at 1 / 1.6 = 62.5% of the circle's
  // height.
  canvas.OutlinedBox(box, r, 1, ring, [&](int, int py) {
    return Mix(Mix(fill, Hex(0xFFFFFF), 0.35), fill,
               std::clamp((py - box.y) / box.h * 1.6, 0.0, 1.0));
  });
  if (state != 1 && state != 2) return;
  // The arms reach 2.8 units from the centre, and the half width never drops below 0.6 pixel, so
  // the sign still shows at small scales.
  const double a = u.Exact(2.8), w = std::max(u.Exact(0.65), 0.6);
  const Rgb sign = Darker(ring, 0.45);
  if (icon == Icon::kClose) {
    canvas.Stroke({{cx - a, cy - a}, {cx + a, cy + a}}, w, sign, 0.9);
    canvas.Stroke({{cx - a, cy + a}, {cx + a, cy - a}}, w, sign, 0.9);
  } else {
    canvas.Stroke({{cx - a, cy}, {cx + a, cy}}, w, sign, 0.9);
    // Minimize keeps only the horizontal stroke; maximize adds the vertical one to make a plus.
    if (icon == Icon::kMaximize) canvas.Stroke({{cx, cy - a}, {cx, cy + a}}, w, sign, 0.9);
  }
}

void DrawCheckBox(Canvas& canvas, const Layout& u, int x, int y, bool checked, int state) {
  // Rows are indexed by state; the columns are gradient top, gradient bottom and outline.
  static const std::array<std::array<std::uint32_t, 3>, 4> kPlain = {
      {{0xFFFFFF, 0xE9E9E9, 0x8E8E8E},
       {0xFFFFFF, 0xEEF3FA, 0x5B8ED6},
       {0xD6D6D6, 0xE6E6E6, 0x6E6E6E},
       {0xF4F4F4, 0xF0F0F0, 0xC8C8C8}}};
  static const std::array<std::array<std::uint32_t, 3>, 4> kChecked = {
      {{0x6AAAFF, 0x2A6FE0, 0x2A5DB0},
       {0x86BBFF, 0x3C82F0, 0x2F68C4},
       {0x4A8BE8, 0x1F58B8, 0x1D4A94},
       {0xB9CFEE, 0xA3BCE2, 0x9AB1D4}}};
  // state indexes the rows directly, so it must be 0..3.
  const auto& look = (checked ? kChecked : kPlain)[state];
  const Box box{static_cast<double>(x), static_cast<double>(y), u.Exact(14), u.Exact(14)};
  // A streak of 0 leaves a plain gradient.
  canvas.OutlinedBox(box, u.Exact(3), 1, Hex(look[2]),
                     Metal(Hex(look[0]), Hex(look[1]), y, box.h, 0));
  if (checked)
    canvas.Stroke({{x + u.Exact(3.5), y + u.Exact(7.2)},
                   {x + u.Exact(6), y + u.Exact(10)},
                   {x + u.Exact(10.5), y + u.Exact(4)}},
                  u.Exact(0.95), Hex(0xFFFFFF), 1);
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Formats "x,y,w,h", the rectangle form written into Options.dat.
std::string RectText(int x, int y, int w, int h) {
  return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
         std::to_string(h);
}

}  // namespace

std::vector<skin::PackedEntry> MakeMacMetal(double scale) {
  const Layout u(scale);
  std::ostringstream options;
  options
      << "; MacMetal, drawn by tools/skin. Keys: docs/skin-format.md\n"
      << "[GLOBALINFO]\nVERSION=8.00\nNAME=MacMetal\nAUTHOR=Project1\nMASTERBITMAP=Master.bmp\n\n";

  // Holds the frames, the menu, the caption buttons and the check boxes; the push buttons are
  // drawn on a canvas of their own.
  Canvas master(u(200), u(184));
  // Window and dialog frames, active and inactive side by side.
  const FrameLook active{Hex(0xEBEBEB), Hex(0xB8B8B8), Hex(0xC2C2C2), Hex(0x4A4A4A)};
  const FrameLook inactive{Hex(0xF4F4F4), Hex(0xDCDCDC), Hex(0xDEDEDE), Hex(0x8A8A8A)};
  struct FrameSection {
    const char* name;
    int y, height, caption;
  };
  // FORM spans 0..70 and DIALOG 72..132 units, leaving a 2-unit gap, and both end above the menu
  // at 134.
  for (const FrameSection& frame :
       {FrameSection{"FORM", 0, 70, 26}, FrameSection{"DIALOG", 72, 60, 22}}) {
    const int caption = u(frame.caption), border = u(4), w = u(100), h = u(frame.height);
    DrawFrame(master, u, 0, u(frame.y), w, h, caption, border, active);
    DrawFrame(master, u, u(100), u(frame.y), w, h, caption, border, inactive);
    // RECT is the active frame and DISABLEDRECT the inactive one. The caption and border values
    // written here are the same ones DrawFrame drew with.
    options << "[" << frame.name << "]\n"
            << "RECT=" << RectText(0, u(frame.y), w, h) << "\n"
            << "DISABLEDRECT=" << RectText(u(100), u(frame.y), w, h) << "\n"
            << "MARGINS=" << u(10) << "," << caption << "," << u(10) << "," << border << "\n"
            << "DRAWCENTER=0\nCOLOR=#ECECEC\nDISABLEDCOLOR=#F2F2F2\n"
            << "FONTCOLOR=#262626\nDISABLEDFONTCOLOR=#8C8C8C\n"
            << "CAPTIONHEIGHT=" << caption << "\nBORDERWIDTH=" << border << "\n"
            << "TITLEINDENT=" << u(10) << "\nICONWIDTH=" << u(14) << "\nICONHEIGHT=" << u(14)
            << "\nICONSPACING=" << u(6) << "\nICONMARGIN=" << u(10) << "\n\n";
  }

  // Popup menu frame and its items.
  master.OutlinedBox(
      {0, static_cast<double>(u(134)), static_cast<double>(u(48)), static_cast<double>(u(40))},
      u.Exact(4), 1, Hex(0x9A9A9A), Metal(Hex(0xF7F7F7), Hex(0xE8E8E8), u(134), u(40), 1.5));
  // The rectangle matches the menu box drawn just above it.
  options << "[MAINMENU]\nRECT=" << RectText(0, u(134), u(48), u(40)) << "\nMARGINS=" << u(5) << ","
          << u(5) << "," << u(5) << "," << u(5) << "\nDRAWCENTER=1\nFONTCOLOR=#1E1E1E\n"
          << "BORDERWIDTH=" << u(5) << "\nITEMHEIGHT=" << u(22) << "\n\n"
          << "[MENUITEM]\nFONTCOLOR=#1E1E1E\nHOTCOLOR=#4A8BF0\nHOTCOLOR2=#2E6BD6\n"
          << "HOTFONTCOLOR=#FFFFFF\nPRESSEDCOLOR=#2E6BD6\nPRESSEDFONTCOLOR=#FFFFFF\n"
          << "DISABLEDFONTCOLOR=#A0A0A0\n\n";

  // Caption buttons: a row per button, a column per state.
  static constexpr std::array<const char*, 4> kPrefixes = {"", "HOT", "PRESSED", "DISABLED"};
  struct IconSection {
    const char* name;
    Icon icon;
  };
  // row selects the band: close at 134, maximize at 150 and minimize at 166 units, the last ending
  // at 180 inside the 184-unit canvas.
  int row = 0;
  for (const IconSection& icon : {IconSection{"BORDERICONCLOSE", Icon::kClose},
                                  IconSection{"BORDERICONMAXIMIZE", Icon::kMaximize},
                                  IconSection{"BORDERICONMINIMIZE", Icon::kMinimize}}) {
    options << "[" << icon.name << "]\n";
    for (int state = 0; state < 4; ++state) {
      // Columns sit at 52, 68, 84 and 100 units, so 14-unit glyphs on a 16-unit pitch end at 114,
      // before the check boxes at 120.
      const int x = u(52 + 16 * state), y = u(134 + 16 * row);
      DrawCaptionIcon(master, u, x, y, icon.icon, state);
      options << kPrefixes[state] << "GLYPH=" << RectText(x, y, u(14), u(14)) << "\n";
    }
    options << "\n";
    ++row;
  }

  for (bool checked : {false, true}) {
    options << (checked ? "[CHECKBOXCHECKED]\n" : "[CHECKBOX]\n");
    for (int state = 0; state < 4; ++state) {
      // Check boxes use columns 120 to 168, ending at 182 of 200 units: unchecked ones on the 134
      // row and checked ones on the 150 row.
      const int x = u(120 + 16 * state), y = u(checked ? 150 : 134);
      DrawCheckBox(master, u, x, y, checked, state);
      options << kPrefixes[state] << "GLYPH=" << RectText(x, y, u(14), u(14)) << "\n";
    }
    options << "FONTCOLOR=#1E1E1E\nDISABLEDFONTCOLOR=#A0A0A0\nTEXTSPACING=" << u(5) << "\n\n";
  }

  // Push buttons, one state above the other.
  Canvas buttons(u(80), u(112));
  // The four states are stacked on a 28-unit pitch in kPrefixes order: normal, hot, pressed,
  // disabled. The last ends at 84 + 26 = 110 of 112 units.
  DrawButton(buttons, u, u(0), Hex(0xFBFBFB), Hex(0xD2D2D2), Hex(0x8C8C8C));
  DrawButton(buttons, u, u(28), Hex(0xFFFFFF), Hex(0xDCE4EE), Hex(0x6F8FB5));
  DrawButton(buttons, u, u(56), Hex(0xC4C4C4), Hex(0xE0E0E0), Hex(0x666666));
  DrawButton(buttons, u, u(84), Hex(0xF3F3F3), Hex(0xE7E7E7), Hex(0xC0C0C0));
  options << "[BUTTON]\nIMAGE=ButtonHuge.bmp\n";
  // u(28 * state) is the same expression as the y values passed to DrawButton above, so the
  // written rectangles match the pixels.
  for (int state = 0; state < 4; ++state)
    options << kPrefixes[state] << "RECT=" << RectText(0, u(28 * state), u(80), u(26)) << "\n";
  options << "MARGINS=" << u(7) << "," << u(7) << "," << u(7) << "," << u(7) << "\n"
          << "FONTCOLOR=#1E1E1E\nPRESSEDFONTCOLOR=#000000\nDISABLEDFONTCOLOR=#9A9A9A\n";

  // These entry names are the bitmap names that Options.dat refers to through MASTERBITMAP and
  // IMAGE.
  return {{"Options.dat", Bytes(options.str())},
          {"ButtonHuge.bmp", skin::EncodeBitmap(buttons.Image())},
          {"Master.bmp", skin::EncodeBitmap(master.Image())}};
}

}  // namespace skin_art
