// Our side of the skin editor's preview exchange on Windows, over WM_COPYDATA
// (docs/skin-format.md): the editor's top-level window is told our main window, and sends the
// packed skins to show to it. The tags below are the exchange's; a test editor of ours uses them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "ui/backend.h"

namespace skin {
class PreviewQueue;
}

namespace ui::win32 {

class Win32Form;

// COPYDATASTRUCT::dwData of the two messages: "P1PC" and "P1PS" read as little-endian words.
inline constexpr std::uint32_t kPreviewClientTag = 0x43503150;  // our main window, to the editor
inline constexpr std::uint32_t kPreviewSkinTag = 0x53503150;    // a skin's path, from the editor

class SkinPreviewLink : public NativePreviewLink {
 public:
  // Finds the skin editor's window (skin::FindSkinEditor), if there is one. Once offered, what
  // that window (and no other) sends the form goes to `queue`: kept while the editor waits for
  // our answer, loaded later from our own message loop. A load may destroy this object.
  SkinPreviewLink(Win32Form& form, const std::string& editor_title, skin::PreviewQueue& queue);
  ~SkinPreviewLink() override;
  SkinPreviewLink(const SkinPreviewLink&) = delete;
  SkinPreviewLink& operator=(const SkinPreviewLink&) = delete;

  bool FoundEditor() const { return editor_ != nullptr; }
  // Tells the editor our window. The editor may answer at once, from inside this call: the link
  // must already be where the target's messages reach it.
  void Offer();

  // A message for the target window: the result when it belongs to the exchange.
  std::optional<LRESULT> OnMessage(UINT message, WPARAM w, LPARAM l);

 private:
  bool FromEditor(HWND sender) const;
  LRESULT TakeMessage(const COPYDATASTRUCT& data);
  void Deliver();

  Win32Form& form_;
  HWND window_;
  skin::PreviewQueue& queue_;
  HWND editor_ = nullptr;
  DWORD editor_process_ = 0, editor_thread_ = 0;
  UINT deliver_message_;
  bool delivery_posted_ = false;
};

}  // namespace ui::win32
