/*
 * Makes the push button from a native button that the owning form's backend creates.
 */
#include "forms/button.h"

#include "forms/form.h"

namespace forms {

TButton::TButton(TForm& owner) : TButtonControl(owner, "TButton", owner.Native().CreateButton()) {
  button_.click_keys = {.space = true, .enter = true};
}

}  // namespace forms
