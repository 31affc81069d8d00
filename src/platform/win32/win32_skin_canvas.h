// Draws one state of a skin element (fill, 9-slice, outline) over what a device context already
// shows, in software on a 32-bit copy of the target: the parts of the skin's picture that are
// see-through let the pixels below show.
#pragma once

#include <windows.h>

#include "skin/skin_model.h"

namespace platform::win32 {

void PaintSkinState(HDC dc, const skin::StatePaint& paint, const RECT& target);

}  // namespace platform::win32
