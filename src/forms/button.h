// The push button.
#pragma once

#include "forms/button_control.h"

namespace forms {

// Space and Enter click the focused button, as in the form library (where a focused button is
// the one Enter clicks); the check box answers Space only.
class TButton : public TButtonControl {
 public:
  explicit TButton(TForm& owner);
};

}  // namespace forms
