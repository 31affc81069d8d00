#include "ui/win32/skin_button.h"

#include <uxtheme.h>

#include <optional>

#include "skin/look.h"
#include "skin/skin_geometry.h"

namespace ui::win32 {

bool SkinButtonLook::HasLook(const SkinPtr& skin) {
  return skin::HasSection(skin, skin::section::kButton);
}

skin::State SkinButtonLook::StateOf(UINT item_state, bool hot) {
  return skin::ControlState({.enabled = !(item_state & ODS_DISABLED),
                             .pressed = (item_state & ODS_SELECTED) != 0,
                             .hot = hot,
                             .focused = (item_state & ODS_FOCUS) != 0});
}

SkinButtonLook::SkinButtonLook(HWND button, SkinPtr skin, double scale, Backend& backend)
    : button_(button),
      painter_(std::move(skin), scale),
      element_(*painter_.Skin().Find(skin::section::kButton)),
      standard_style_(GetWindowLongPtrA(button, GWL_STYLE)),
      subclass_(button, backend,
                [this](UINT message, WPARAM w, LPARAM l) { return OnMessage(message, w, l); }) {
  // The visual style off first, so that nothing of the theme's is drawn with ours.
  SetWindowTheme(button_, L"", L"");
  SetWindowLongPtrA(button_, GWL_STYLE, (standard_style_ & ~BS_TYPEMASK) | BS_OWNERDRAW);
  InvalidateRect(button_, nullptr, TRUE);
}

SkinButtonLook::~SkinButtonLook() {
  const LONG_PTR style = GetWindowLongPtrA(button_, GWL_STYLE);
  SetWindowLongPtrA(button_, GWL_STYLE, (style & ~BS_TYPEMASK) | (standard_style_ & BS_TYPEMASK));
  SetWindowTheme(button_, nullptr, nullptr);
  InvalidateRect(button_, nullptr, TRUE);
}

LRESULT SkinButtonLook::OnMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case kReflectedDrawItem:
      Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
      return TRUE;
    case WM_MOUSEMOVE:
      if (!hot_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button_, 0};
        TrackMouseEvent(&track);
        SetHot(true);
      }
      break;
    case WM_MOUSELEAVE:
      SetHot(false);
      break;
    case WM_UPDATEUISTATE: {
      // Focus cues shown or hidden: the focus mark follows. Workaround: Wine keeps no UI state
      // (WM_QUERYUISTATE answers nothing hidden, whatever it was told), so the button keeps what
      // it is told itself.
      if (HIWORD(w) & UISF_HIDEFOCUS) {
        if (LOWORD(w) == UIS_SET) focus_hidden_ = true;
        if (LOWORD(w) == UIS_CLEAR) focus_hidden_ = false;
      }
      const LRESULT result = subclass_.Next(message, w, l);
      InvalidateRect(button_, nullptr, FALSE);
      return result;
    }
    case WM_LBUTTONDBLCLK:
      // An owner-drawn button reports a double click apart; a push button takes it as a click.
      return subclass_.Next(WM_LBUTTONDOWN, w, l);
    case BM_SETSTYLE: {
      // Made the default button or not: it stays owner-drawn.
      const bool makes_default = (w & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
      standard_style_ =
          (standard_style_ & ~BS_TYPEMASK) | (makes_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      return subclass_.Next(message, (w & ~BS_TYPEMASK) | BS_OWNERDRAW, l);
    }
    case WM_GETDLGCODE: {
      const bool is_default = (standard_style_ & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
      return subclass_.Next(message, w, l) |
             (is_default ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
  }
  return subclass_.Next(message, w, l);
}

void SkinButtonLook::SetHot(bool hot) {
  if (hot == hot_) return;
  hot_ = hot;
  InvalidateRect(button_, nullptr, FALSE);
}

void SkinButtonLook::Draw(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT bounds = item.rcItem;
  // The form shows through where the skin's picture is see-through.
  DrawThemeParentBackground(button_, dc, &bounds);
  const skin::State state = StateOf(item.itemState, hot_);
  const skin::StatePaint& paint = element_.Paint(state);
  painter_.Paint(dc, paint,
                 {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top});

  char text[512] = {};
  GetWindowTextA(button_, text, sizeof text);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(button_, WM_GETFONT, 0, 0));
  std::optional<Selected> font_selected;
  if (font) font_selected.emplace(dc, font);
  const COLORREF system_text = GetSysColor(COLOR_BTNTEXT);
  const std::optional<skin::Color> text_color = skin::ButtonTextColor(element_, state);
  SetTextColor(dc, text_color ? RGB(text_color->r, text_color->g, text_color->b) : system_text);
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(
      dc, text, -1, &bounds,
      DT_CENTER | DT_VCENTER | DT_SINGLELINE | (item.itemState & ODS_NOACCEL ? DT_HIDEPREFIX : 0));
  font_selected.reset();

  // The system hides focus cues until the keyboard is used (its UI state), as the owner-draw
  // flags and the window's own state tell.
  const bool focus_shown =
      focus_hidden_ ? !*focus_hidden_
                    : !(item.itemState & ODS_NOFOCUSRECT) &&
                          !(SendMessageW(button_, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
  const RECT& whole = item.rcItem;
  if (const std::optional<skin::FocusMark> mark = skin::ButtonFocusMark(
          element_, state, item.itemState & ODS_FOCUS, focus_shown,
          {whole.left, whole.top, whole.right - whole.left, whole.bottom - whole.top},
          painter_.Scale(),
          {GetRValue(system_text), GetGValue(system_text), GetBValue(system_text), 255}))
    painter_.FillRects(dc, skin::FocusDots(*mark), mark->color);
}

}  // namespace ui::win32
