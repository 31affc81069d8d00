#include "forms/check_box.h"

#include "forms/form.h"

namespace forms {

TCheckBox::TCheckBox(TForm& owner)
    : TButtonControl(owner, "TCheckBox", owner.Native().CreateCheckBox()) {
  button_.click_keys = {.space = true, .enter = false};
}

bool TCheckBox::Checked() const {
  return static_cast<ui::NativeCheckBox&>(button_).Checked();
}
void TCheckBox::SetChecked(bool checked) {
  static_cast<ui::NativeCheckBox&>(button_).SetChecked(checked);
}
// A native box may report its own change of state as a click.
void TCheckBox::SetCheckedWithoutClick(bool checked) {
  clicks_disabled_ = true;
  struct Enable {
    bool& disabled;
    ~Enable() { disabled = false; }
  } enable{clicks_disabled_};
  SetChecked(checked);
}

}  // namespace forms
