#include "ui/win32/skin_preview.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "skin/preview_exchange.h"
#include "ui/win32/backend.h"
#include "ui/win32/form.h"
#include "ui/win32/window_list.h"

namespace ui::win32 {
namespace {

HWND FindEditor(const std::string& title) {
  std::vector<skin::TopLevelWindow> windows;
  ForEachTopLevelWindow([&](HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    std::string text(static_cast<std::size_t>(std::max(0, GetWindowTextLengthA(window))) + 1, '\0');
    const int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(0, length)));
    windows.push_back({reinterpret_cast<std::uintptr_t>(window), std::move(text),
                       process == GetCurrentProcessId()});
  });
  const auto editor = skin::FindSkinEditor(windows, title);
  return editor ? reinterpret_cast<HWND>(*editor) : nullptr;
}

}  // namespace

SkinPreviewLink::SkinPreviewLink(Win32Form& form, const std::string& editor_title,
                                 skin::PreviewQueue& queue)
    : form_(form),
      window_(form.window()),
      queue_(queue),
      editor_(FindEditor(editor_title)),
      deliver_message_(RegisterWindowMessageA("Project1 skin preview delivery")) {
  if (editor_) editor_thread_ = GetWindowThreadProcessId(editor_, &editor_process_);
}

// A hung editor does not hold up the start: it is offered the window for a few seconds at most.
SkinPreviewLink::~SkinPreviewLink() {
  if (form_.PreviewLink() == this) form_.SetPreviewLink(nullptr);
}

void SkinPreviewLink::Offer() {
  form_.SetPreviewLink(this);
  COPYDATASTRUCT offer{kPreviewClientTag, 0, nullptr};
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(editor_, WM_COPYDATA, reinterpret_cast<WPARAM>(window_),
                      reinterpret_cast<LPARAM>(&offer), SMTO_ABORTIFHUNG, 5000, &answer);
}

std::optional<LRESULT> SkinPreviewLink::OnMessage(UINT message, WPARAM w, LPARAM l) {
  if (message == deliver_message_ && deliver_message_ != 0) {
    Deliver();
    return 0;
  }
  if (message != WM_COPYDATA) return std::nullopt;
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(l);
  if (!data || data->dwData != kPreviewSkinTag) return std::nullopt;
  const HWND sender = reinterpret_cast<HWND>(w);
  return FromEditor(sender) ? TakeMessage(*data) : FALSE;
}

// The sender names its window in wParam: it must be the editor's, still owned by the thread that
// owned it when it was offered (a window handle of a closed editor may come back for another).
bool SkinPreviewLink::FromEditor(HWND sender) const {
  if (!editor_ || sender != editor_ || !IsWindow(editor_)) return false;
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(editor_, &process);
  return thread == editor_thread_ && process == editor_process_;
}

// The sender waits until this returns and the data lives only until then: the queue keeps a
// copy, and the load runs later from our own message loop, where an error box may take as long as
// it likes. TRUE tells the editor its message named a skin and was taken.
LRESULT SkinPreviewLink::TakeMessage(const COPYDATASTRUCT& data) {
  if (!data.lpData || data.cbData == 0 || data.cbData > skin::kMaxPreviewMessage) return FALSE;
  if (!queue_.Keep(std::string_view(static_cast<const char*>(data.lpData), data.cbData)))
    return FALSE;
  if (!delivery_posted_) delivery_posted_ = PostMessageA(window_, deliver_message_, 0, 0) != 0;
  return TRUE;
}

// The load may open a box whose message loop ends this link: nothing of it is used after.
void SkinPreviewLink::Deliver() {
  delivery_posted_ = false;
  skin::PreviewQueue& queue = queue_;
  Backend& backend = form_.backend();
  backend.Dispatch([&queue] { queue.LoadKept(); });
}

}  // namespace ui::win32
