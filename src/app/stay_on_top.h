// What the stay-on-top check box does to the main window.
#pragma once

#include "forms/check_box.h"
#include "forms/form.h"
#include "ui/backend.h"

namespace app {

// Keeps the window above the others or not, re-applying its current place and size and activating
// it: one placement call, wherever the window stands now.
void ApplyStayOnTop(forms::TForm& window, bool on_top, ui::Backend& backend);

// The box shows the window's band also when the window manager changes it at another's request
// (its window menu): only the box follows; the focus and the placement of a click stay the user's.
void ShowStayOnTopChangedElsewhere(forms::TForm& window, forms::TCheckBox& box);

}  // namespace app
