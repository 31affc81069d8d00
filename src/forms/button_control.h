// What the push button and the check box share: caption, font and OnClick.
#pragma once

#include <memory>
#include <string>

#include "forms/control.h"
#include "ui/backend.h"

namespace forms {

class TButtonControl : public TControl {
 public:
  TButtonControl(TForm& owner, std::string class_name, std::unique_ptr<ui::NativeButton> native);
  void ReadProperty(const Property& property, ReadContext& context) override;
  void Loaded() override;
  void LayoutScaleChanged() override;
  const std::string& Caption() const { return caption_; }

  TNotifyEvent OnClick;

 protected:
  ui::NativeButton& button_;
  bool clicks_disabled_ = false;  // the native control's click is not the user's

 private:
  std::string caption_;
  std::unique_ptr<ui::FontSpec> own_font_;
};

}  // namespace forms
