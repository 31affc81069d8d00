#pragma once

#include "forms/components.h"
#include "ui/backend.h"

namespace shell {

// Puts the window into the topmost band or takes it out, re-applying its current place and size
// and activating it: one placement call, whatever band the window is in now.
void ApplyStayOnTop(platform::forms::TForm& window, bool on_top, platform::Backend& backend);

// The box shows the window's band also when the window manager changes it at another's request
// (its window menu): only the box follows; the focus and the placement of a click stay the user's.
void ShowStayOnTopChangedElsewhere(platform::forms::TForm& window, platform::forms::TCheckBox& box);

}  // namespace shell
