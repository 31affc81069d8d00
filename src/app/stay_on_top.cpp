/*
 * Links the stay-on-top box and the main window both ways: clicks place the window, and band
 * changes made elsewhere tick the box.
 */
#include "app/stay_on_top.h"

namespace app {

void ApplyStayOnTop(forms::TForm& window, bool on_top, ui::Backend& backend) {
  ui::Placement placement = ui::Placement::KeepingAbove(on_top);
  placement.bounds = ui::Rect{window.Left(), window.Top(), window.Width(), window.Height()};
  placement.activate = true;
  backend.Place(window.Native(), placement);
}

void ShowStayOnTopChangedElsewhere(forms::TForm& window, forms::TCheckBox& box) {
  // The box is held by reference, so it must outlive this handler on the window.
  window.OnTopmostChangedElsewhere = [&box](bool on_top) { box.SetCheckedWithoutClick(on_top); };
}

}  // namespace app
