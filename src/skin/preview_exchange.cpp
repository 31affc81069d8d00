/*
 * Decides which editor messages name a skin and finds the editor's window. PreviewQueue keeps at
 * most one waiting path and loads paths one after another, so one load never starts inside
 * another.
 */
#include "skin/preview_exchange.h"

#include <utility>

#include "os/system.h"
#include "skin/skin_package.h"

namespace skin {

std::optional<std::string> PreviewSkinPath(std::string_view message) {
  // Refuses an empty or oversized message, one with NUL, one not ending in ".asz", or one that
  // does not convert to UTF-16.
  if (message.empty() || message.size() > kMaxPreviewMessage ||
      message.find('\0') != std::string_view::npos || !EndsWithNoCase(message, ".asz") ||
      !os::Utf16FromUtf8(message))
    return std::nullopt;
  return std::string(message);
}

std::optional<std::uintptr_t> FindSkinEditor(const std::vector<TopLevelWindow>& windows,
                                             std::string_view editor_title) {
  for (const TopLevelWindow& window : windows)
    if (!window.ours && window.title == editor_title) return window.id;
  return std::nullopt;
}

void PreviewQueue::Receive(std::string_view message) {
  if (Keep(message)) LoadKept();
}

bool PreviewQueue::Keep(std::string_view message) {
  std::optional<std::string> path = PreviewSkinPath(message);
  if (!path) return false;
  waiting_ = std::move(path);
  return true;
}

void PreviewQueue::LoadKept() {
  if (loading_) return;  // the running load takes it when it ends
  loading_ = true;
  // Running clears loading_ in its destructor, so an exception from load_ still ends the running
  // state while waiting_ keeps whatever arrived meanwhile.
  struct Running {
    bool& loading;
    ~Running() { loading = false; }
  } running{loading_};
  // A message kept during load_ sets waiting_ again, and this loop takes it next. Each path is
  // moved out and reset before loading so a newer one is neither lost nor loaded twice.
  while (waiting_) {
    const std::string next = std::move(*waiting_);
    waiting_.reset();
    load_(next);
  }
}

}  // namespace skin
