// The skin editor's side of the preview exchange, without the transport (docs/skin-format.md):
// what a message from the editor may hold, and the order in which the skins it names are loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skin {

// Longer than any path the system opens (PATH_MAX).
inline constexpr std::size_t kMaxPreviewMessage = 4096;

// The packed skin a message names: a UTF-8 path ending in ".asz", without NUL, at most
// kMaxPreviewMessage bytes. Anything else names nothing.
std::optional<std::string> PreviewSkinPath(std::string_view message);

// A top-level window as the system lists them, front to back.
struct TopLevelWindow {
  std::uintptr_t id = 0;
  std::string title;
  bool ours = false;  // one of the program's own windows
};

// The skin editor's window: the frontmost of `windows` titled exactly `editor_title` that is not
// one of the program's own (our main window may bear any title); nothing when there is none.
std::optional<std::uintptr_t> FindSkinEditor(const std::vector<TopLevelWindow>& windows,
                                             std::string_view editor_title);

// Loads the skins the editor names, one at a time. A load may open an error box whose event loop
// delivers further messages: a message that arrives while a load runs waits, replacing any that
// was waiting, and is loaded when that load has ended. So loads never nest, and the editor cannot
// stack boxes however fast it sends.
class PreviewQueue {
 public:
  using Load = std::function<void(const std::string& packed_skin_path)>;
  explicit PreviewQueue(Load load) : load_(std::move(load)) {}
  PreviewQueue(const PreviewQueue&) = delete;
  PreviewQueue& operator=(const PreviewQueue&) = delete;

  // Handles one message (Keep, then LoadKept); messages that name no skin are dropped.
  // Exceptions from a load go to the caller, and what waits is kept for the next message.
  void Receive(std::string_view message);
  // For a transport that must not load where a message arrives (its sender waits for the
  // answer): keeps the skin the message names to be loaded later, in place of any kept before;
  // false when it names none.
  bool Keep(std::string_view message);
  // Loads what is kept, and what is kept meanwhile, unless a load runs already: that load takes
  // it when it ends.
  void LoadKept();
  bool Loading() const { return loading_; }

 private:
  Load load_;
  bool loading_ = false;
  std::optional<std::string> waiting_;
};

}  // namespace skin
