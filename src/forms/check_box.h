// The check box: Space clicks it, Enter does not.
#pragma once

#include "forms/button_control.h"

namespace forms {

class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TForm& owner);
  bool Checked() const;
  void SetChecked(bool checked);
  // Takes the state without raising OnClick: the box shows a state that changed elsewhere.
  void SetCheckedWithoutClick(bool checked);
};

}  // namespace forms
