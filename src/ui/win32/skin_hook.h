// The system's windows that no form makes, in the skin: a WH_CBT hook of the program's thread
// sees every window of the thread as it is made and activated, and
// - popup menus ("#32768"), the browser control's included, take MAINMENU's picture under their
//   items and its shape (the items' text and highlight stay the system's);
// - dialogs without parent or owner ("#32770") get the skin's DIALOG frame with a close button.
// Boxes owned by a window of the program (the error display's) keep the standard look.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>

#include "skin/look.h"
#include "skin/skin_model.h"
#include "ui/backend.h"
#include "ui/win32/handles.h"
#include "ui/win32/skin_frame.h"
#include "ui/win32/skin_paint.h"
#include "ui/win32/subclass.h"

namespace ui::win32 {

// A popup menu in the skin's MAINMENU look: the whole picture under the items (the menu's
// background brush), its border drawn over the system's after the menu has painted itself, and the
// window cut to the picture's opaque pixels.
class SkinMenuFrame {
 public:
  // `skin` must have the MAINMENU section (HasFrame); drawn at `scale`, the menu's messages
  // handled through `backend`'s Dispatch.
  SkinMenuFrame(HWND menu, SkinPtr skin, double scale, Backend& backend,
                std::function<void()> on_gone);
  ~SkinMenuFrame();  // the system's look again
  SkinMenuFrame(const SkinMenuFrame&) = delete;
  SkinMenuFrame& operator=(const SkinMenuFrame&) = delete;

  static bool HasFrame(const SkinPtr& skin);

 private:
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l);
  // The background and the shape for the window's present size.
  void Prepare();
  void Paint();
  void RestoreBackground();

  SkinPainter painter_;
  skin::MenuFrame look_;
  skin::StatePaint border_;  // the picture's edges only, drawn over the system's frame
  WindowSubclass subclass_;
  HMENU menu_ = nullptr;  // whose background is ours
  HBRUSH old_background_ = nullptr;
  std::optional<skin::Size> prepared_for_;
  GdiHandle<HBITMAP> background_bitmap_;
  GdiHandle<HBRUSH> background_;
};

// A dialog's frame from the skin's DIALOG section, with a close button only.
class SkinDialogFrame {
 public:
  // `skin` must have the DIALOG section (HasFrame); drawn at `scale`, the dialog's messages
  // handled through `backend`'s Dispatch. A dialog `being_made` takes the frame once it exists
  // (WM_CREATE), before it is first shown.
  SkinDialogFrame(HWND dialog, SkinPtr skin, double scale, Backend& backend, bool being_made,
                  std::function<void()> on_gone);
  SkinDialogFrame(const SkinDialogFrame&) = delete;
  SkinDialogFrame& operator=(const SkinDialogFrame&) = delete;

  static bool HasFrame(const SkinPtr& skin);

 private:
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l);
  void Frame();

  SkinPtr skin_;
  double scale_;
  WindowSubclass subclass_;
  std::optional<SkinFrame> frame_;
};

class SkinWindowHook {
 public:
  // Installs the hook on the calling thread, one a thread at a time. What it sees runs through
  // `backend`'s Dispatch; the windows it skins are drawn at `backend`'s layout scale.
  explicit SkinWindowHook(Backend& backend);
  // Every window it skinned loses the skin, then the hook goes.
  ~SkinWindowHook();
  SkinWindowHook(const SkinWindowHook&) = delete;
  SkinWindowHook& operator=(const SkinWindowHook&) = delete;

  // Windows made from now on take `windows.skin` as `windows` says; open ones change with it.
  void SetSkin(const SkinnedWindows& windows);
  // Whether a window with this class, parent (or owner, for a top-level window) and style takes
  // the skin's DIALOG frame.
  static bool IsUnownedDialog(const char* window_class, HWND parent, LONG style);

 private:
  static LRESULT CALLBACK Proc(int code, WPARAM w, LPARAM l);
  void OnCreated(HWND window, const CREATESTRUCTA& create);
  void OnActivating(HWND window);
  void SkinMenu(HWND menu);
  void SkinDialog(HWND dialog, bool being_made);

  Backend& backend_;
  SkinnedWindows skinned_;
  std::map<HWND, std::unique_ptr<SkinMenuFrame>> menus_;
  std::map<HWND, std::unique_ptr<SkinDialogFrame>> dialogs_;
  HookHandle hook_;
};

}  // namespace ui::win32
