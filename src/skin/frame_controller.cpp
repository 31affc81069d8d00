/*
 * Implements FrameController. Each pointer event is hit-tested through the layout, checked against
 * the hot and pressed buttons and any held caption point, and answered with a FrameResponse. A
 * press starts what Move, Release or CaptureLost finish: pressing a button sets pressed_ and asks
 * for capture, and pressing the caption may store caption_held_ until the pointer passes the drag
 * threshold. Paint and Shape read the same state: active_ picks the look and maximized_ picks
 * square corners.
 */
#include "skin/frame_controller.h"

#include <algorithm>
#include <cstdlib>

namespace skin {
namespace {

bool IsButton(FramePart part) {
  return std::find(kCaptionButtons.begin(), kCaptionButtons.end(), part) != kCaptionButtons.end();
}

// Relies on the edge parts being declared in FramePart as one run from kNorthWest to kSouthEast.
bool IsEdge(FramePart part) {
  return part >= FramePart::kNorthWest && part <= FramePart::kSouthEast;
}

}  // namespace

// The section is dereferenced unchecked, so it must exist. layout_ is built from frame_, which is
// declared before it and so is already bound.
FrameController::FrameController(const Skin& skin, std::string_view section, double scale,
                                 CaptionButtonSet buttons, int drag_threshold)
    : skin_(skin),
      frame_(*skin.Find(section)),
      layout_(frame_, scale, buttons),
      drag_threshold_(drag_threshold) {
  for (int state = 0; state < kStateCount; ++state)
    square_corners_[state] = SquareCornersOf(frame_.Paint(static_cast<State>(state)));
}

// Splits a frame paint into four layers, back to front: the fill alone, a top band and a bottom
// band, and the frame without its fill. Each band is cut from the slice's top or bottom margin,
// between its left and right margins. For source {0, 0, 100, 60} with margins 8, 30, 8, 6 (left,
// top, right, bottom), the top band's source is {8, 0, 84, 30} and the bottom band's is {8, 54,
// 84, 6}.
std::optional<FrameController::SquareCorners> FrameController::SquareCornersOf(
    const StatePaint& frame) {
  // Without a slice picture there is nothing to square, and Paint draws the frame whole.
  if (!frame.slice || !frame.slice->image) return std::nullopt;
  const NineSlice& slice = *frame.slice;
  const Rect& s = slice.source;
  const Margins& m = slice.margins;
  auto band = [&](int y, int height) {
    StatePaint paint;
    paint.slice =
        NineSlice{slice.image, {s.x + m.left, y, s.width - m.left - m.right, height}, {}, true};
    return paint;
  };
  // The rest keeps everything but the fill, so the fill is drawn only once, under the bands.
  StatePaint fill, rest = frame;
  fill.fill = frame.fill;
  fill.fill_to = frame.fill_to;
  rest.fill.reset();
  rest.fill_to.reset();
  return SquareCorners{fill, band(s.y, m.top), band(s.y + s.height - m.bottom, m.bottom), rest};
}

FramePart FrameController::PartAt(Point at, Size window) const {
  return layout_.HitTest(at.x, at.y, window.width, window.height, maximized_);
}

// Only the caption buttons have a hot look.
bool FrameController::SetHot(FramePart part) {
  if (!IsButton(part)) part = FramePart::kNone;
  if (part == hot_) return false;
  hot_ = part;
  return true;
}

FrameAction FrameController::ActionOf(FramePart button) const {
  switch (button) {
    case FramePart::kClose:
      return FrameAction::kClose;
    case FramePart::kMinimize:
      return FrameAction::kMinimize;
    case FramePart::kMaximize:
      return maximized_ ? FrameAction::kRestore : FrameAction::kMaximize;
    default:
      return FrameAction::kNone;
  }
}

FrameResponse FrameController::Move(Point at, Size window) {
  FrameResponse response;
  const FramePart part = PartAt(at, window);
  if (IsEdge(part)) response.cursor = part;
  // The distance is the larger of the two axis distances. Held at (10, 5) with threshold 4, a move
  // to (13, 10) gives 5 and starts a drag from (10, 5); clearing caption_held_ makes it start only
  // once.
  if (caption_held_ && std::max(std::abs(at.x - caption_held_->x),
                                std::abs(at.y - caption_held_->y)) > drag_threshold_) {
    response.handled = true;
    response.action = FrameAction::kMoveDrag;
    response.drag_from = *caption_held_;
    caption_held_.reset();
  }
  // A held button looks pressed while the pointer is on it; the others stay as they are.
  if (pressed_ != FramePart::kNone) {
    // Moves during a button hold belong to the frame, so the client sees none of them.
    response.handled = true;
    response.redraw = SetHot(part == pressed_ ? pressed_ : FramePart::kNone);
  } else {
    response.redraw = SetHot(part);
  }
  return response;
}

// A held button's look follows the pointer's moves, which its hold keeps bringing.
FrameResponse FrameController::Leave() {
  FrameResponse response;
  if (pressed_ == FramePart::kNone) response.redraw = SetHot(FramePart::kNone);
  return response;
}

FrameResponse FrameController::Press(Point at, Size window, Click click) {
  FrameResponse response;
  const FramePart part = PartAt(at, window);
  caption_held_.reset();
  // A secondary click belongs to the frame only on the caption; elsewhere it goes to the client
  // unhandled.
  if (click == Click::kSecondary) {
    if (part == FramePart::kCaption) {
      response.handled = true;
      response.action = FrameAction::kWindowMenu;
    }
    return response;
  }
  // The system's own double click on an edge, where it has one.
  if (part == FramePart::kNone || (IsEdge(part) && click == Click::kDouble)) return response;
  response.handled = true;
  if (IsButton(part)) {
    // Redraws only if the look changes, so pressing a button that is already hot and pressed asks
    // for none.
    response.redraw = pressed_ != part || hot_ != part;
    pressed_ = hot_ = part;
    // Capture keeps events coming when the pointer leaves the window, so Release still arrives.
    response.capture = true;
  } else if (part == FramePart::kCaption && click == Click::kDouble) {
    // A caption double click acts only when the maximise button is shown.
    if (layout_.Shows(FramePart::kMaximize)) response.action = ActionOf(FramePart::kMaximize);
  } else if (part == FramePart::kCaption && drag_threshold_ > 0) {
    caption_held_ = at;
  } else if (part == FramePart::kCaption) {
    response.action = FrameAction::kMoveDrag;
    response.drag_from = at;
  } else {
    response.action = FrameAction::kResizeDrag;
    response.edge = part;
    response.drag_from = at;
  }
  return response;
}

// Released elsewhere: no action, as with any button.
FrameResponse FrameController::Release(std::optional<Point> at, Size window) {
  FrameResponse response;
  caption_held_.reset();
  if (pressed_ == FramePart::kNone) return response;
  const FramePart pressed = pressed_;
  pressed_ = FramePart::kNone;
  // Acting changes the window under the pointer: the button is hot again once the pointer moves.
  hot_ = FramePart::kNone;
  response.handled = response.redraw = true;
  // A button acts only when released on itself: pressed on close and released over minimise,
  // nothing happens.
  if (at && PartAt(*at, window) == pressed) response.action = ActionOf(pressed);
  return response;
}

FrameResponse FrameController::CaptureLost() {
  FrameResponse response;
  caption_held_.reset();
  // Like Release, but with no action, and handled stays false.
  if (pressed_ == FramePart::kNone) return response;
  pressed_ = hot_ = FramePart::kNone;
  response.redraw = true;
  return response;
}

bool FrameController::SetActive(bool active) {
  if (active == active_) return false;
  active_ = active;
  return true;
}

bool FrameController::SetMaximized(bool maximized) {
  if (maximized == maximized_) return false;
  maximized_ = maximized;
  return true;
}

// An inactive window shows the DISABLED look, as the skin says.
FramePaint FrameController::Paint(Size window, bool has_icon) const {
  const FrameMetrics& metrics = layout_.Metrics();
  FramePaint paint;
  const std::optional<SquareCorners>& square =
      square_corners_[static_cast<int>(FrameState(active_))];
  // Square corners need both a maximised window and a slice picture in the present state's paint.
  if (maximized_ && square) {
    // Under the corners the frame's pictures leave see-through.
    const NineSlice& slice = *FramePaintNow().slice;
    const int top = Scaled(slice.margins.top, layout_.Scale());
    const int bottom = Scaled(slice.margins.bottom, layout_.Scale());
    // Items point into square_corners_, frame_ and the skin, so the FramePaint is valid only while
    // those live.
    paint.items.push_back({&square->fill, {0, 0, window.width, window.height}});
    paint.items.push_back({&square->top, {0, 0, window.width, top}});
    paint.items.push_back({&square->bottom, {0, window.height - bottom, window.width, bottom}});
    paint.items.push_back({&square->rest, {0, 0, window.width, window.height}});
  } else {
    paint.items.push_back({&FramePaintNow(), {0, 0, window.width, window.height}});
  }
  for (FramePart button : kCaptionButtons) {
    const Element* look = skin_.Find(CaptionButtonSection(button));
    // A button is skipped when the layout hides it or the skin has no section for it.
    if (!layout_.Shows(button) || !look) continue;
    paint.items.push_back(
        {&look->Paint(CaptionButtonState(active_, hot_ == button, pressed_ == button)),
         layout_.ButtonPlace(button, window.width)});
  }
  const int icon = layout_.IconSize();
  // Centred vertically: a caption 30 high with an icon of 16 gives y = 7.
  paint.icon = {metrics.title_indent, (metrics.caption_height - icon) / 2, icon, icon};
  // With an icon, indent 6 and icon 16 give x = 6 + 16 + 3 = 25.
  const int text_x = metrics.title_indent + (has_icon ? icon + metrics.title_indent / 2 : 0);
  const int text_end = layout_.CaptionTextEnd(window.width);
  if (text_end > text_x) paint.text = Rect{text_x, 0, text_end - text_x, metrics.caption_height};
  paint.text_color = FramePaintNow().font.value_or(Color{0, 0, 0, 255});
  return paint;
}

std::optional<FrameShape> FrameController::Shape(Size window) const {
  if (maximized_) return std::nullopt;
  const Margins insets = layout_.Insets();
  // Always uses the normal state's paint. A 400 by 300 window with insets 4, 30, 4, 4 (left, top,
  // right, bottom) gets solid {4, 30, 392, 266}.
  return FrameShape{&frame_.Paint(State::kNormal),
                    window,
                    {insets.left, insets.top, window.width - insets.left - insets.right,
                     window.height - insets.top - insets.bottom}};
}

std::string_view FrameController::AccessibleName(FramePart button) const {
  switch (button) {
    case FramePart::kClose:
      return "Close";
    case FramePart::kMaximize:
      return maximized_ ? "Restore" : "Maximize";
    case FramePart::kMinimize:
      return "Minimize";
    default:
      return {};
  }
}

Point FrameController::WindowMenuPlace() const {
  return {layout_.Metrics().border_width, layout_.Metrics().caption_height};
}

}  // namespace skin
