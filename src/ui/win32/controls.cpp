/*
 * Wraps a system BUTTON child window for the form's push buttons and check boxes. Each control
 * creates its window in the form's client area and registers it through AddChild, so the form can
 * route clicks and Tab back to it. It unregisters in its destructor. The push button also attaches
 * a skin look while its skin has one.
 */
#include "ui/win32/controls.h"

#include "os/exceptions.h"
#include "ui/win32/backend.h"
#include "ui/win32/skin_button.h"

namespace ui::win32 {

template <class Interface>
Win32ButtonBase<Interface>::Win32ButtonBase(Win32Form& form, DWORD style) : form_(form) {
  window_.reset(CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0,
                                0, 0, form.window(), nullptr, GetModuleHandleA(nullptr), nullptr));
  // Thrown before AddChild, so a failed creation leaves nothing registered with the form.
  if (!window_) throw os::Exception("Cannot create the control");
  form_.AddChild(window(), this);
}

template <class Interface>
Win32ButtonBase<Interface>::~Win32ButtonBase() {
  // This runs in the body, before the members are destroyed, so the handle given to the form is
  // still the live window.
  form_.RemoveChild(window());
}

template <class Interface>
void Win32ButtonBase<Interface>::SetBounds(const Rect& bounds) {
  MoveWindow(window(), bounds.left, bounds.top, bounds.width, bounds.height, TRUE);
}

template <class Interface>
void Win32ButtonBase<Interface>::SetFocus() {
  ::SetFocus(window());
}

template <class Interface>
bool Win32ButtonBase<Interface>::CanFocus() const {
  return IsWindowVisible(window()) && IsWindowEnabled(window());
}

template <class Interface>
void Win32ButtonBase<Interface>::SetCaption(const std::string& caption) {
  SetWindowTextA(window(), caption.c_str());
}

template <class Interface>
void Win32ButtonBase<Interface>::SetFont(const FontSpec& font) {
  // The old font is held until the function ends, so the control never draws with a deleted font
  // before WM_SETFONT switches it.
  GdiHandle<HFONT> previous = std::move(font_);
  font_ = FontOf(font);
  SendMessageA(window(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
}

// The member definitions exist only in this file; these two instantiations are what other files
// link against.
template class Win32ButtonBase<NativeButton>;
template class Win32ButtonBase<NativeCheckBox>;

Win32PushButton::Win32PushButton(Win32Form& form) : Win32ButtonBase(form, BS_PUSHBUTTON) {}

Win32PushButton::~Win32PushButton() = default;

void Win32PushButton::SetSkin(SkinPtr skin) {
  // The old look goes first, so a window never carries two; with no BUTTON look the system draws
  // the button.
  skin_look_.reset();
  if (SkinButtonLook::HasLook(skin))
    skin_look_ = std::make_unique<SkinButtonLook>(window(), std::move(skin),
                                                  form().backend().LayoutScale(), form().backend());
}

Win32CheckBox::Win32CheckBox(Win32Form& form) : Win32ButtonBase(form, BS_AUTOCHECKBOX) {}

bool Win32CheckBox::Checked() const {
  return SendMessageA(window(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32CheckBox::SetChecked(bool checked) {
  SendMessageA(window(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace ui::win32
