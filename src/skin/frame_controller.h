// The behaviour of a window frame drawn from a skin section (FORM, DIALOG), for any toolkit: what
// the pointer does on it (hot and pressed caption buttons, moving, resizing, maximising), what is
// painted where, and the window's shape. A backend hands it the window's pointer events and its
// size, does what it answers and paints what it lists, with its own painter.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "skin/skin_geometry.h"
#include "skin/skin_model.h"

namespace skin {

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

// What the backend must do for an event, beyond redrawing.
enum class FrameAction {
  kNone,
  kMoveDrag,    // the window manager moves the window with the pointer from `drag_from`
  kResizeDrag,  // ... resizes it at `edge`, from `drag_from`
  kClose,       // as the window manager's close: the window may refuse
  kMinimize,
  kMaximize,
  kRestore,
  kWindowMenu,  // the window manager's menu, at the pointer
};

struct FrameResponse {
  bool handled = false;  // the event was the frame's: the client does not see it
  bool redraw = false;   // the frame's look changed
  bool capture = false;  // a caption button is held: its window follows the pointer until release
  FrameAction action = FrameAction::kNone;
  FramePart edge = FramePart::kNone;  // the edge a resize drag takes
  Point drag_from;                    // where a drag starts, in window coordinates
  // After a move or a leave: the edge whose resize cursor shows, kNone for the ordinary cursor.
  FramePart cursor = FramePart::kNone;
  bool operator==(const FrameResponse&) const = default;
};

enum class Click { kPrimary, kDouble, kSecondary };

// One thing to paint: `paint` stretched to `target`.
struct FramePaintItem {
  const StatePaint* paint;
  Rect target;
};

// The frame's picture for a window size, back to front.
struct FramePaint {
  // The frame over the whole window, then the caption buttons. A maximised window's frame comes
  // in three: its fill, its top and bottom edges run through the corners, the rest of it.
  std::vector<FramePaintItem> items;
  Rect icon;                 // the window's icon, a square of IconSize
  std::optional<Rect> text;  // the caption's text, centred vertically; none without room
  Color text_color;
};

// What to cut the window to: where `paint`, stretched to `size`, is opaque, and `solid` besides.
struct FrameShape {
  const StatePaint* paint;
  Size size;
  Rect solid;  // the client area
};

class FrameController {
 public:
  // `skin` must outlive the controller and have `section`. `drag_threshold`: how far the pointer
  // goes with the caption held before the window moves (so that a double click does not also
  // move it); 0 starts the move at the press, for a system that waits for the pointer itself.
  FrameController(const Skin& skin, std::string_view section, double scale,
                  CaptionButtonSet buttons, int drag_threshold);

  const FrameLayout& Layout() const { return layout_; }
  Margins Insets() const { return layout_.Insets(); }
  FramePart PartAt(Point at, Size window) const;
  // What a caption button does when it acts; the maximise button restores a maximised window.
  FrameAction ActionOf(FramePart button) const;

  // The pointer, in window coordinates, in a window of `window`'s size.
  FrameResponse Move(Point at, Size window);
  FrameResponse Leave();
  FrameResponse Press(Point at, Size window, Click click);
  // `at`: nothing when the pointer was released off the window.
  FrameResponse Release(std::optional<Point> at, Size window);
  // The pointer was taken away while held (another grab, a modal loop): no button acts.
  FrameResponse CaptureLost();

  // Both answer whether the look changed.
  bool SetActive(bool active);
  bool SetMaximized(bool maximized);
  bool Active() const { return active_; }
  bool Maximized() const { return maximized_; }
  FramePart Hot() const { return hot_; }
  FramePart Pressed() const { return pressed_; }

  FramePaint Paint(Size window, bool has_icon) const;
  // The frame's own paint in the window's present state (the client's background is its fill).
  const StatePaint& FramePaintNow() const { return frame_.Paint(FrameState(active_)); }
  // Nothing: the whole rectangle. A maximised window has no see-through corners.
  std::optional<FrameShape> Shape(Size window) const;
  // The caption buttons' accessible names.
  std::string_view AccessibleName(FramePart button) const;
  // Where the window menu opens from the keyboard: the caption's bottom left, as the window
  // manager's own frame has it.
  Point WindowMenuPlace() const;

 private:
  bool SetHot(FramePart part);

  // A maximised window's corners are square: the frame's top and bottom edges, stretched, under
  // its pictures' see-through corners, over its fill.
  struct SquareCorners {
    StatePaint fill, top, bottom, rest;
  };
  static std::optional<SquareCorners> SquareCornersOf(const StatePaint& frame);

  const Skin& skin_;
  const Element& frame_;
  std::array<std::optional<SquareCorners>, kStateCount> square_corners_;
  FrameLayout layout_;
  int drag_threshold_;
  bool active_ = true;
  bool maximized_ = false;
  FramePart hot_ = FramePart::kNone;
  FramePart pressed_ = FramePart::kNone;
  std::optional<Point> caption_held_;  // pressed on the caption, no move begun yet
};

}  // namespace skin
