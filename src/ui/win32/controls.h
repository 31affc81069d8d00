// The Win32 push button and check box of the component layer's TButton and TCheckBox.
#pragma once

#include <memory>

#include "ui/win32/form.h"

namespace ui::win32 {

// What push buttons and check boxes share: a system BUTTON window in the form's client area.
template <class Interface>
class Win32ButtonBase : public Interface {
 public:
  ~Win32ButtonBase() override;
  void SetBounds(const Rect& bounds) override;
  void SetFocus() override;
  bool CanFocus() const override;
  void SetCaption(const std::string& caption) override;
  void SetFont(const FontSpec& font) override;

 protected:
  Win32ButtonBase(Win32Form& form, DWORD style);
  HWND window() const { return window_.get(); }
  Win32Form& form() const { return form_; }

 private:
  Win32Form& form_;
  GdiHandle<HFONT> font_;  // outlives the window that draws with it
  WindowHandle window_;
};

class SkinButtonLook;

// Drawn from the skin's BUTTON section while it has a skin (ui/win32/skin_button.h).
class Win32PushButton : public Win32ButtonBase<NativeButton> {
 public:
  explicit Win32PushButton(Win32Form& form);
  ~Win32PushButton() override;
  void SetSkin(SkinPtr skin) override;

 private:
  std::unique_ptr<SkinButtonLook> skin_look_;
};

// BS_AUTOCHECKBOX: the box takes its new state before the click reaches the form.
class Win32CheckBox : public Win32ButtonBase<NativeCheckBox> {
 public:
  explicit Win32CheckBox(Win32Form& form);
  bool Checked() const override;
  void SetChecked(bool checked) override;
};

}  // namespace ui::win32
