// The preview exchange's message handling: the input is a run of messages (split at newlines).
// Each load may take the next message the way an error box's event loop delivers it, from inside
// the load. Loads must never nest, each must be of a path the exchange accepts, and the last
// message that names a skin must be loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skin/preview_exchange.h"

namespace {

std::vector<std::string_view> Messages(std::string_view input) {
  std::vector<std::string_view> messages;
  for (size_t start = 0; start <= input.size();) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    messages.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> messages =
      Messages(std::string_view(reinterpret_cast<const char*>(data), size));
  size_t next = 0;
  int depth = 0;
  std::optional<std::string> last_loaded, last_named;
  skin::PreviewQueue* queue_ptr = nullptr;
  skin::PreviewQueue queue([&](const std::string& path) {
    if (++depth != 1 || !skin::PreviewSkinPath(path)) std::abort();
    last_loaded = path;
    // A message whose first byte is odd arrives while this load runs.
    while (next < messages.size() && !messages[next].empty() && messages[next][0] & 1) {
      std::string_view message = messages[next++];
      if (auto named = skin::PreviewSkinPath(message)) last_named = named;
      queue_ptr->Receive(message);
    }
    --depth;
  });
  queue_ptr = &queue;
  while (next < messages.size()) {
    std::string_view message = messages[next++];
    if (auto named = skin::PreviewSkinPath(message)) last_named = named;
    queue.Receive(message);
  }
  if (queue.Loading() || last_loaded != last_named) std::abort();
  return 0;
}
