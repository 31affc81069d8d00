#include "app/stay_on_top.h"

namespace shell {

void ApplyStayOnTop(platform::forms::TForm& window, bool on_top, platform::Backend& backend) {
  std::intptr_t band = on_top ? platform::kTopmostBand : platform::kNotTopmostBand;
  int left = window.Left(), top = window.Top(), width = window.Width(), height = window.Height();
  backend.SetWindowPos(window.Handle(), band, left, top, width, height, 0);
}

void ShowStayOnTopChangedElsewhere(platform::forms::TForm& window,
                                   platform::forms::TCheckBox& box) {
  window.OnTopmostChangedElsewhere = [&box](bool on_top) { box.SetCheckedWithoutClick(on_top); };
}

}  // namespace shell
