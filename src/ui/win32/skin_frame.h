// A window frame drawn from a skin section (FORM, DIALOG) in place of the system's: the window's
// non-client area gets the skin's thickness and caption height, is painted from the skin (frame,
// icon, caption text, caption buttons) and answers hit tests with the system's codes, so that the
// system itself moves, resizes and maximises the window. The caption buttons track the pointer
// themselves and ask for the system command on release. The skin's see-through corners are cut off
// the window with its region.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "skin/frame_controller.h"
#include "skin/image.h"
#include "ui/win32/skin_paint.h"

namespace ui::win32 {

class SkinFrame {
 public:
  // `skin` must have `section` (HasFrame). The window keeps its outer rectangle; its client area
  // is what the frame leaves.
  SkinFrame(HWND window, SkinPtr skin, std::string_view section, skin::CaptionButtonSet buttons,
            double scale);
  // The system's frame comes back, at the same outer rectangle.
  ~SkinFrame();
  SkinFrame(const SkinFrame&) = delete;
  SkinFrame& operator=(const SkinFrame&) = delete;

  // Gives the window the frame's thickness. Call it once the window passes its messages to
  // OnMessage: the system asks for the new client area at once.
  void ApplyThickness();

  static bool HasFrame(const SkinPtr& skin, std::string_view section);
  // The window's icon file: the caption's icon is drawn from its images. Without one, from the
  // icons the window has been given.
  void SetIconFile(std::span<const std::uint8_t> file);
  // Handles the window's message when it is the frame's business; `result` is the answer then.
  bool OnMessage(UINT message, WPARAM w, LPARAM l, LRESULT& result);
  // A dialog's WM_CTLCOLORDLG and WM_CTLCOLORSTATIC: its background and its static texts' take
  // the client area's look from the skin (the pattern lined up with the client area), and the
  // section's font colour, in place of the system's face colour.
  bool OnControlColor(UINT message, WPARAM w, LPARAM l, LRESULT& result);

 private:
  skin::Size WindowSize() const;  // outer
  POINT WindowOrigin() const;     // on the screen
  skin::Point WindowPoint(POINT screen) const;
  // In window coordinates: the client area, and the system's vertical scroll bar right of it
  // (empty while the window has none).
  RECT ClientPlace() const;
  RECT ScrollBarPlace() const;
  bool HasScrollBar() const;
  void Paint();
  void PaintCaption(HDC dc, const skin::FramePaint& paint);
  const skin::Image* CaptionIcon();
  void EraseClient(HDC dc);
  // The client area as EraseClient paints it, as a pattern brush; made again when the size or
  // the fill changes.
  HBRUSH ClientBrush();
  // Does what the frame answered; true when the message is the frame's alone.
  bool Respond(const skin::FrameResponse& response);
  void Reshape(bool showing = false);
  void FitMaximizedToWorkArea(MINMAXINFO& limits) const;
  void Redraw();

  HWND window_;
  SkinPainter painter_;
  skin::FrameController controller_;
  std::optional<std::pair<skin::Size, bool>> shaped_for_;  // size, maximised
  struct ClientLook {
    int width = 0, height = 0;
    std::optional<skin::Color> fill, fill_to;
    bool operator==(const ClientLook&) const = default;
  };
  std::optional<ClientLook> brush_look_;
  GdiHandle<HBITMAP> brush_bitmap_;
  GdiHandle<HBRUSH> client_brush_;
  std::vector<std::uint8_t> icon_file_;
  struct IconKey {
    HICON small_icon, big_icon;
    int size;
    bool operator==(const IconKey&) const = default;
  };
  std::optional<IconKey> icon_key_;
  std::optional<skin::Image> icon_;  // at the caption's icon size
};

}  // namespace ui::win32
