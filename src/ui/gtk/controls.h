// The GTK push button and check box of the component layer's TButton and TCheckBox.
#pragma once

#include <memory>

#include "ui/gtk/form.h"

namespace ui::gtk {

// What push buttons and check boxes share: a GTK button in the form's client area.
template <class Interface>
class GtkButtonBase : public Interface {
 public:
  ~GtkButtonBase() override;
  void SetBounds(const Rect& bounds) override { child_.Place(bounds); }
  void SetFocus() override { child_.Focus(); }
  bool CanFocus() const override { return child_.CanFocus(); }
  void SetCaption(const std::string& caption) override;
  void SetFont(const FontSpec& font) override;

 protected:
  GtkButtonBase(GtkForm& form, GtkWidget* widget);
  GtkWidget* widget() const { return child_.get(); }
  Entry& entry() { return entry_; }

 private:
  static void OnClicked(GtkButton*, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  ChildWidget child_;
  Entry entry_;
  GObjectPtr<GtkCssProvider> css_;
};

class SkinButtonLook;

class GtkPushButton : public GtkButtonBase<NativeButton> {
 public:
  explicit GtkPushButton(GtkForm& form);
  ~GtkPushButton() override;
  void SetSkin(SkinPtr skin) override;

 private:
  std::unique_ptr<SkinButtonLook> skin_look_;
};

class GtkCheckBox : public GtkButtonBase<NativeCheckBox> {
 public:
  explicit GtkCheckBox(GtkForm& form);
  bool Checked() const override;
  void SetChecked(bool checked) override;
};

}  // namespace ui::gtk
