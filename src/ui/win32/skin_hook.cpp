/*
 * Attaches skin looks to windows that no form makes, on the thread that installs the hook. A
 * WH_CBT hook sees each window as it is created or activated: popup menus get a SkinMenuFrame and
 * dialogs with neither parent nor owner get a SkinDialogFrame, each kept in a map by window
 * handle. Each frame subclasses its window and removes its map entry through the on_gone callback
 * once the window is destroyed. The menu frame swaps the menu's background brush for a bitmap of
 * the skin picture, cuts the window to the picture's shape and draws the border after the system
 * has painted. The dialog frame hands its painting to SkinFrame, and SetSkin rebuilds every open
 * frame for a new skin.
 */
#include "ui/win32/skin_hook.h"

#include <algorithm>
#include <cstring>

#include "os/exceptions.h"
#include "skin/skin_model.h"

namespace ui::win32 {
namespace {

// Both names are compared with what GetClassNameA writes into the 32-byte buffers below.
constexpr const char* kMenuClass = "#32768";
constexpr const char* kDialogClass = "#32770";

// The calling thread's hook: its procedure has no other context.
thread_local SkinWindowHook* installed = nullptr;

}  // namespace

bool SkinMenuFrame::HasFrame(const SkinPtr& skin) {
  return skin::HasSection(skin, skin::section::kMainMenu);
}

// Members are built in declaration order, so look_ reads painter_'s skin and scale, border_ reads
// look_, and subclass_ comes last, once everything OnMessage uses exists. The Find result is
// dereferenced without a check, so HasFrame must have been true for this skin.
SkinMenuFrame::SkinMenuFrame(HWND menu, SkinPtr skin, double scale, Backend& backend,
                             std::function<void()> on_gone)
    : painter_(std::move(skin), scale),
      look_(skin::MenuFrameOf(*painter_.Skin().Find(skin::section::kMainMenu), painter_.Scale())),
      border_(skin::MenuBorder(look_)),
      subclass_(
          menu, backend,
          [this](UINT message, WPARAM w, LPARAM l) { return OnMessage(message, w, l); },
          std::move(on_gone)) {
  // A menu already on screen gets its brush and shape now and is repainted whole. A menu caught at
  // creation waits for its first show or position message.
  if (IsWindowVisible(menu)) {
    Prepare();
    RedrawWindow(menu, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
  }
}

SkinMenuFrame::~SkinMenuFrame() {
  // The menu gets its own brush back before the background_ member, which holds ours, is destroyed
  // after this body.
  RestoreBackground();
  // window() is null once WM_NCDESTROY has passed, and then there is no region to take off.
  if (HWND menu = subclass_.window()) {
    SetWindowRgn(menu, nullptr, FALSE);
    RedrawWindow(menu, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
  }
}

void SkinMenuFrame::RestoreBackground() {
  // A null menu_ means the background was never replaced, and IsMenu skips a menu that is gone.
  // Clearing menu_ makes a second call do nothing.
  if (!menu_ || !IsMenu(menu_)) return;
  MENUINFO info{sizeof info, MIM_BACKGROUND, 0, 0, old_background_, 0, 0};
  SetMenuInfo(menu_, &info);
  menu_ = nullptr;
}

// The system paints the menu, its frame included, in WM_NCPAINT and WM_PAINT (some systems draw
// all of it in the client area), filling the items' background with the menu's brush: the brush
// is the skin's picture, and the skin's border goes over the result each time.
LRESULT SkinMenuFrame::OnMessage(UINT message, WPARAM w, LPARAM l) {
  // Before the system paints, the brush and region are made to match the present size.
  // WM_ERASEBKGND only prepares and does not paint.
  if (message == WM_PAINT || message == WM_NCPAINT || message == WM_PRINTCLIENT ||
      message == WM_ERASEBKGND)
    Prepare();
  const LRESULT result = subclass_.Next(message, w, l);
  // A move, resize or show may have given the window a new size, so it is checked after the
  // system's handling.
  if (message == WM_WINDOWPOSCHANGED || message == WM_SHOWWINDOW) Prepare();
  // The border is drawn after the system's own painting, so it lies over the system's frame.
  if (message == WM_PAINT || message == WM_NCPAINT || message == WM_PRINTCLIENT ||
      message == WM_SHOWWINDOW)
    Paint();
  return result;
}

void SkinMenuFrame::Prepare() {
  HWND window = subclass_.window();
  RECT outer, client;
  if (!window || !GetWindowRect(window, &outer) || !GetClientRect(window, &client)) return;
  const skin::Size size{outer.right - outer.left, outer.bottom - outer.top};
  // prepared_for_ caches the size. A 200x300 menu is prepared once, and later paint messages at
  // 200x300 return here.
  if (size.width <= 0 || size.height <= 0 || prepared_for_ == size) return;
  // prepared_for_ is set only after this check, so a window without its menu yet is tried again on
  // the next message.
  auto hmenu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
  if (!hmenu) return;  // not yet the menu's window
  prepared_for_ = size;
  // The picture over the whole window, as the client area's brush: a pattern brush starts at the
  // client area's corner.
  POINT client_origin{0, 0};
  // The bitmap covers only the client area, because a pattern brush starts at the client corner.
  // The picture is drawn at the window's offset from that corner: with the window at (100,100) and
  // the client area at (103,103), it starts at (-3,-3), and the 3-pixel frame falls outside.
  ClientToScreen(window, &client_origin);
  const int client_width = std::max<int>(client.right, 1),
            client_height = std::max<int>(client.bottom, 1);
  const WindowDc screen(nullptr);
  MemoryDcHandle memory(CreateCompatibleDC(screen.get()));
  GdiHandle<HBITMAP> bitmap(CreateCompatibleBitmap(screen.get(), client_width, client_height));
  if (memory && bitmap) {
    Selected selected(memory.get(), bitmap.get());
    const RECT whole{0, 0, client_width, client_height};
    // Pixels the picture leaves transparent show the system's menu colour.
    FillRect(memory.get(), &whole, GetSysColorBrush(COLOR_MENU));
    painter_.Paint(
        memory.get(), *look_.paint,
        {outer.left - client_origin.x, outer.top - client_origin.y, size.width, size.height});
  }
  GdiHandle<HBRUSH> brush(bitmap ? CreatePatternBrush(bitmap.get()) : nullptr);
  if (brush) {
    // The menu's own brush is saved only when a new HMENU is first taken over. Later resizes only
    // swap our brushes, so old_background_ never holds one of ours, and an earlier menu gets its
    // brush back first.
    if (menu_ != hmenu) {
      RestoreBackground();
      MENUINFO old{sizeof old, MIM_BACKGROUND, 0, 0, nullptr, 0, 0};
      GetMenuInfo(hmenu, &old);
      old_background_ = old.hbrBack;
      menu_ = hmenu;
    }
    MENUINFO info{sizeof info, MIM_BACKGROUND, 0, 0, brush.get(), 0, 0};
    SetMenuInfo(hmenu, &info);
    // The new brush is set on the menu before the move assignment releases the previous one, so
    // the menu is not left with a deleted brush.
    background_ = std::move(brush);
    background_bitmap_ = std::move(bitmap);
  }
  // Without a shape from the look, the window keeps whatever region it had.
  if (const auto shape = skin::MenuShape(look_, size)) {
    GdiHandle<HRGN> region =
        painter_.SliceShape(*shape->paint, shape->size.width, shape->size.height, shape->solid);
    // The region belongs to the system once set.
    if (region && SetWindowRgn(window, region.get(), TRUE)) region.release();
  }
}

void SkinMenuFrame::Paint() {
  HWND menu = subclass_.window();
  RECT outer;
  if (!menu || !GetWindowRect(menu, &outer)) return;
  const WindowDc dc(menu);
  if (!dc.get()) return;
  // The border is drawn from the window's own origin over its whole outer size, so it covers the
  // nonclient frame as well.
  painter_.Paint(dc.get(), border_, {0, 0, outer.right - outer.left, outer.bottom - outer.top});
}

bool SkinDialogFrame::HasFrame(const SkinPtr& skin) {
  return SkinFrame::HasFrame(skin, skin::section::kDialog);
}

SkinDialogFrame::SkinDialogFrame(HWND dialog, SkinPtr skin, double scale, Backend& backend,
                                 bool being_made, std::function<void()> on_gone)
    : skin_(std::move(skin)),
      scale_(scale),
      subclass_(
          dialog, backend,
          [this](UINT message, WPARAM w, LPARAM l) { return OnMessage(message, w, l); },
          std::move(on_gone)) {
  // A dialog seen at HCBT_CREATEWND has not had WM_CREATE yet and gets its frame in OnMessage.
  if (!being_made) Frame();
}

void SkinDialogFrame::Frame() {
  frame_.emplace(subclass_.window(), skin_, skin::section::kDialog,
                 skin::CaptionButtonSet::kCloseOnly, scale_);
  frame_->ApplyThickness();
}

LRESULT SkinDialogFrame::OnMessage(UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CREATE) {
    const LRESULT result = subclass_.Next(message, w, l);
    // A WM_CREATE result of -1 means creation failed, so no frame is made. The frame_ check keeps
    // an existing frame from being built twice.
    if (result != -1 && !frame_) Frame();
    return result;
  }
  if (frame_ && (message == WM_SETTEXT || message == WM_SETICON)) {
    // The dialog's own handling keeps the text in the window's character set (a box made with the
    // wide functions has a wide caption); the frame is painted again over the system's caption.
    const LRESULT result = subclass_.Next(message, w, l);
    LRESULT painted = 0;
    // wParam 1 asks for the whole frame to be painted again, over the caption the system has just
    // drawn.
    frame_->OnMessage(WM_NCPAINT, 1, 0, painted);
    return result;
  }
  // Control colour messages go to the frame before any other handling, so child controls take the
  // skin's colours.
  if (LRESULT result = 0; frame_ && frame_->OnControlColor(message, w, l, result)) return result;
  if (frame_ && message == WM_NCACTIVATE) {
    // Active and inactive may differ in the client area's colour: the texts follow the frame.
    LRESULT result = 0;
    frame_->OnMessage(message, w, l, result);
    // RDW_ALLCHILDREN repaints the child controls too, so their colours follow the new state.
    RedrawWindow(subclass_.window(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return result;
  }
  // The frame may take a message whole. Any message it does not take goes to the dialog's next
  // procedure.
  if (LRESULT result = 0; frame_ && frame_->OnMessage(message, w, l, result)) return result;
  return subclass_.Next(message, w, l);
}

bool SkinWindowHook::IsUnownedDialog(const char* window_class, HWND parent, LONG style) {
  return std::strcmp(window_class, kDialogClass) == 0 && !parent && !(style & WS_CHILD);
}

SkinWindowHook::SkinWindowHook(Backend& backend) : backend_(backend) {
  // Proc has only this thread_local pointer as context, so a thread can hold just one hook.
  if (installed) throw os::Exception("The window hook is installed already");
  hook_.reset(SetWindowsHookExA(WH_CBT, &Proc, nullptr, GetCurrentThreadId()));
  if (!hook_) throw os::Exception("Cannot watch the program's windows");
  installed = this;
}

SkinWindowHook::~SkinWindowHook() {
  // The frames are dropped first, and each hands its window back while the hook is still in place.
  // The pointer is cleared last.
  menus_.clear();
  dialogs_.clear();
  hook_.reset();
  installed = nullptr;
}

void SkinWindowHook::SetSkin(const SkinnedWindows& windows) {
  // Handles are collected before the maps are cleared, because clearing destroys the frames. Each
  // window is then skinned again under the new settings, and a window whose kind is now off, or
  // whose section the new skin lacks, stays plain.
  skinned_ = windows;
  // Open windows change with the skin: taken off, then put on again in the new one.
  std::vector<HWND> menus, dialogs;
  for (const auto& [menu, frame] : menus_) menus.push_back(menu);
  for (const auto& [dialog, frame] : dialogs_) dialogs.push_back(dialog);
  menus_.clear();
  dialogs_.clear();
  for (HWND menu : menus) SkinMenu(menu);
  for (HWND dialog : dialogs) SkinDialog(dialog, false);
}

// For both codes, wParam is the window's handle. For HCBT_CREATEWND, lParam is a CBT_CREATEWNDA.
LRESULT CALLBACK SkinWindowHook::Proc(int code, WPARAM w, LPARAM l) {
  HWND window = reinterpret_cast<HWND>(w);
  if (installed && code == HCBT_CREATEWND) {
    const CREATESTRUCTA& create = *reinterpret_cast<CBT_CREATEWNDA*>(l)->lpcs;
    installed->backend_.Dispatch([&] { installed->OnCreated(window, create); });
  }
  if (installed && code == HCBT_ACTIVATE)
    installed->backend_.Dispatch([&] { installed->OnActivating(window); });
  // The next hook is called for every code, and its result is passed back, so this hook never
  // blocks a creation or activation itself.
  return CallNextHookEx(nullptr, code, w, l);
}

void SkinWindowHook::OnCreated(HWND window, const CREATESTRUCTA& create) {
  // The buffer is zero-filled, so a failed GetClassNameA leaves an empty name that matches neither
  // class.
  char window_class[32] = {};
  GetClassNameA(window, window_class, sizeof window_class);
  if (std::strcmp(window_class, kMenuClass) == 0) SkinMenu(window);
  if (IsUnownedDialog(window_class, create.hwndParent, create.style)) SkinDialog(window, true);
}

// A dialog made before the hook was there takes the skin when it is next activated.
void SkinWindowHook::OnActivating(HWND window) {
  // Activation happens often, and a dialog that already has its frame is skipped.
  if (dialogs_.contains(window)) return;
  char window_class[32] = {};
  GetClassNameA(window, window_class, sizeof window_class);
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  // A top-level window is judged by its owner and a child window by its parent, which is what
  // IsUnownedDialog expects.
  HWND parent = (style & WS_CHILD) ? GetParent(window) : GetWindow(window, GW_OWNER);
  if (IsUnownedDialog(window_class, parent, style)) SkinDialog(window, false);
}

void SkinWindowHook::SkinMenu(HWND menu) {
  if (!skinned_.popup_menus || !SkinMenuFrame::HasFrame(skinned_.skin)) return;
  // The on_gone callback erases this entry once the menu window is destroyed.
  menus_[menu] = std::make_unique<SkinMenuFrame>(menu, skinned_.skin, backend_.LayoutScale(),
                                                 backend_, [this, menu] { menus_.erase(menu); });
}

void SkinWindowHook::SkinDialog(HWND dialog, bool being_made) {
  if (!skinned_.unowned_dialogs || !SkinDialogFrame::HasFrame(skinned_.skin)) return;
  // being_made tells the frame whether to wait for WM_CREATE: true from OnCreated, false for
  // dialogs that already exist.
  dialogs_[dialog] =
      std::make_unique<SkinDialogFrame>(dialog, skinned_.skin, backend_.LayoutScale(), backend_,
                                        being_made, [this, dialog] { dialogs_.erase(dialog); });
}

}  // namespace ui::win32
