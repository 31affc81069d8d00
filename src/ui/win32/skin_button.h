// A push button drawn from the skin's BUTTON section: the system's visual style is switched off
// and the button becomes owner-drawn, keeping the push button's behaviour (click, Space). Its
// state picks the skin's picture and text colour: disabled, pressed, hot under the mouse
// (TrackMouseEvent), normal; the skin's focus mark shows where the focus is while the system shows
// focus cues.
#pragma once

#include <windows.h>

#include <optional>

#include "skin/skin_model.h"
#include "ui/backend.h"
#include "ui/win32/skin_paint.h"
#include "ui/win32/subclass.h"

namespace ui::win32 {

// What a form sends its child for a WM_DRAWITEM it received about it (same w and l): the control
// draws itself.
constexpr UINT kReflectedDrawItem = WM_USER + 0x1C00 + WM_DRAWITEM;

class SkinButtonLook {
 public:
  // `skin` must have the BUTTON section (HasLook); drawn at `scale`, its messages handled through
  // `backend`'s Dispatch.
  SkinButtonLook(HWND button, SkinPtr skin, double scale, Backend& backend);
  // The standard look again.
  ~SkinButtonLook();
  SkinButtonLook(const SkinButtonLook&) = delete;
  SkinButtonLook& operator=(const SkinButtonLook&) = delete;

  static bool HasLook(const SkinPtr& skin);
  // Owner-draw flags (ODS_*) and whether the mouse is over the button.
  static skin::State StateOf(UINT item_state, bool hot);

 private:
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l);
  void Draw(const DRAWITEMSTRUCT& item);
  void SetHot(bool hot);

  HWND button_;
  SkinPainter painter_;
  const skin::Element& element_;
  LONG_PTR standard_style_;
  bool hot_ = false;
  std::optional<bool> focus_hidden_;  // as the last UI state change told, once one has
  WindowSubclass subclass_;
};

}  // namespace ui::win32
