#include "adblock/text_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "adblock/list_text.h"
#include "os/exceptions.h"
#include "os/file.h"

namespace adblock {

namespace {

constexpr char kEndOfText = 0x1A;  // Ctrl+Z
// Only this much of the end of a file is looked at for a Ctrl+Z to cut off.
constexpr std::int64_t kEndOfTextWindow = 128;

}  // namespace

ByteBlock ReadLinesBlock(const std::string& path, std::size_t buffer_size) {
  platform::NativeFile file = platform::NativeFile::OpenExisting(path, platform::FileAccess::kRead,
                                                                 platform::FileLock::kShared);
  // Only what the file holds now is read: a writer that does not heed our lock could otherwise
  // cut the list short under us, or keep it growing for ever.
  const platform::NativeFile::State opened = file.CurrentState();
  const std::size_t size = static_cast<std::size_t>(opened.size);
  buffer_size = std::max<std::size_t>(buffer_size, 1);
  // A piece of the file is read into the block's own free room, past where its lines will go,
  // and converted forward from there: no buffer of its own, and the pages it is read into are the
  // block's next ones anyway.
  const std::size_t room =
      ListTextConverter::MaxOutput(buffer_size) + ListTextConverter::kMaxFinish;
  const std::size_t piece_offset = ListTextConverter::MaxOutput(buffer_size) - buffer_size;
  // Room for the whole text at its widest (every byte an LF): the block never has to move, and the
  // pages it does not reach cost nothing.
  ByteBlock block(2 + ListTextConverter::MaxOutput(size) + room);
  block.Append("\r\n");
  ListTextConverter text;
  for (std::size_t left = size; left > 0 && !text.Ended();) {
    char* out = block.Reserve(room);
    char* piece = out + piece_offset;
    const std::size_t got = file.Read(piece, std::min(buffer_size, left));
    if (got == 0) break;
    left -= got;
    block.Commit(text.Convert(piece, got, out));
  }
  // Another program wrote to the list meanwhile (or put another file in its place): it is in use,
  // as Windows would have refused that writer while we read.
  if (file.CurrentState() != opened || platform::NativeFile::StateAt(path) != opened)
    throw platform::EInOutError(platform::file_error::kSharingViolation);
  block.Commit(text.Finish(block.Reserve(ListTextConverter::kMaxFinish)));
  file.Close();
  return block;
}

void AppendToTextFile(const std::string& path, std::string_view bytes) {
  platform::NativeFile file = platform::NativeFile::OpenExisting(
      path, platform::FileAccess::kAppend, platform::FileLock::kExclusive);
  const std::int64_t size = file.Size();
  const std::int64_t from = std::max<std::int64_t>(size - kEndOfTextWindow, 0);
  char tail[kEndOfTextWindow];
  const std::size_t got = file.ReadAt(tail, static_cast<std::size_t>(size - from), from);
  if (const void* eot = std::memchr(tail, kEndOfText, got)) {
    file.Truncate(from + (static_cast<const char*>(eot) - tail));
  }
  file.Write(bytes.data(), bytes.size());
  file.Close();
}

}  // namespace adblock
