// The Win32 form: a top-level window whose client area holds the controls.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "ui/backend.h"
#include "ui/win32/handles.h"
#include "ui/win32/skin_frame.h"

namespace ui::win32 {

class SkinPreviewLink;
class Win32Backend;

// A top-level window owned by the application window (so it has no taskbar button of its own),
// with the controls as child windows: later ones stacked above earlier ones, Tab moving through
// them in the definition's order.
class Win32Form : public NativeForm {
 public:
  // Owned by `backend`'s application window; its messages run through `backend`'s Dispatch.
  explicit Win32Form(Win32Backend& backend);
  ~Win32Form() override;

  void SetCaption(const std::string& caption) override;
  Rect Bounds() const override;
  void SetBounds(const Rect& outer) override;
  Rect ClientRect() const override;
  void SetIcon(std::span<const std::uint8_t> icon_file) override;
  // The form draws no text of its own; its controls get their fonts from the component layer.
  void SetFont(const FontSpec&) override {}
  void Show() override;
  void Hide() override { ShowWindow(window(), SW_HIDE); }
  std::unique_ptr<NativeWebView> CreateWebView() override;
  std::unique_ptr<NativeCheckBox> CreateCheckBox() override;
  std::unique_ptr<NativeButton> CreateButton() override;
  void SetTabOrder(const std::vector<NativeControl*>& controls) override;
  void SetVerticalScrollBar(int range, int position) override;
  void SetSkin(SkinPtr skin) override;
  bool KeptAbove() const override {
    return (GetWindowLongPtrA(window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  }

  HWND window() const { return window_.get(); }
  Win32Backend& backend() const { return backend_; }
  // Children call these: the child's own window, for notifications and Tab.
  void AddChild(HWND child, NativeControl* control);
  void RemoveChild(HWND child);
  // Moves the focus to the next (or previous) control in tab order from the one holding it;
  // false when the focus is not in this form.
  bool MoveFocus(HWND focus, bool backwards);
  // The control whose window is `child` or holds it.
  NativeControl* ControlOf(HWND child) const;
  // The skin editor's exchange with this window, which takes the messages that belong to it.
  SkinPreviewLink* PreviewLink() const { return preview_link_; }
  void SetPreviewLink(SkinPreviewLink* link) { preview_link_ = link; }

 private:
  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l);
  void OnScroll(WORD request);

  Win32Backend& backend_;
  WindowHandle window_;
  std::unique_ptr<SkinFrame> skin_frame_;  // null: the system's frame
  IconHandle big_icon_, small_icon_;
  std::vector<std::uint8_t> icon_file_;  // the skin's frame draws its caption icon from its images
  std::map<HWND, NativeControl*> children_;
  std::vector<NativeControl*> tab_order_;
  HWND last_focus_ = nullptr;
  SkinPreviewLink* preview_link_ = nullptr;
};

}  // namespace ui::win32
