#include "app/stay_on_top.h"

namespace shell {

void ApplyStayOnTop(platform::forms::TForm& window, bool on_top, platform::Backend& backend) {
  platform::Placement placement = platform::Placement::KeepingAbove(on_top);
  placement.bounds = platform::Rect{window.Left(), window.Top(), window.Width(), window.Height()};
  placement.activate = true;
  backend.Place(window.Native(), placement);
}

void ShowStayOnTopChangedElsewhere(platform::forms::TForm& window,
                                   platform::forms::TCheckBox& box) {
  window.OnTopmostChangedElsewhere = [&box](bool on_top) { box.SetCheckedWithoutClick(on_top); };
}

}  // namespace shell
