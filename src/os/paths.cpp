// The one split of an 8-bit path into folder and name, for every caller on every system.
#include "os/system.h"

namespace os {
namespace {

// Where the name starts: just past the last separator. The walk goes character by character so
// that a trail byte of a double-byte character is never taken for a separator; the code page's
// own rule decides what a character is (the process's ANSI code page on Windows, where the C
// library's locale knows nothing of it).
size_t NameStart(std::string_view path) {
  const std::string_view separators = PathSeparators();
  size_t name_start = 0;
  for (size_t position = 0; position < path.size();) {
    const size_t length = FirstCharacterLength(path.substr(position));
    if (length == 1 && separators.find(path[position]) != std::string_view::npos)
      name_start = position + 1;
    position += length;
  }
  return name_start;
}

}  // namespace

std::string FolderPart(std::string_view path) {
  return std::string(path.substr(0, NameStart(path)));
}

std::string FileNamePart(std::string_view path) {
  return std::string(path.substr(NameStart(path)));
}

}  // namespace os
