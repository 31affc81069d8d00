#include "adblock/text_file.h"

#include <algorithm>
#include <cstdint>

#include "adblock/list_text.h"
#include "os/exceptions.h"
#include "os/file.h"

namespace adblock {

namespace {

constexpr char kEndOfText = 0x1A;  // Ctrl+Z
// Only this much of the end of a file is looked at for a Ctrl+Z to cut off.
constexpr std::int64_t kEndOfTextWindow = 128;

// The end-of-file mark an old editor left in `tail`, the end of a file: its first Ctrl+Z and what
// follows, when that is nothing but Ctrl+Z bytes and line breaks. Empty when there is none, or
// when text follows the Ctrl+Z: that text is still read by everyone else, and a cut would lose it.
std::string_view EndOfTextMark(std::string_view tail) {
  const std::size_t first = tail.find(kEndOfText);
  if (first == std::string_view::npos) return {};
  const std::string_view mark = tail.substr(first);
  if (mark.find_first_not_of("\x1A\r\n") != std::string_view::npos) return {};
  return mark;
}

}  // namespace

ByteBlock ReadLinesBlock(const std::string& path, std::size_t buffer_size) {
  os::NativeFile file =
      os::NativeFile::OpenExisting(path, os::FileAccess::kRead, os::FileLock::kShared);
  // Only what the file holds now is read: a writer that does not heed our lock could otherwise
  // cut the list short under us, or keep it growing for ever.
  const os::NativeFile::State opened = file.CurrentState();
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
  std::size_t left = size;
  while (left > 0 && !text.Ended()) {
    char* out = block.Reserve(room);
    char* piece = out + piece_offset;
    const std::size_t got = file.Read(piece, std::min(buffer_size, left));
    if (got == 0) break;
    left -= got;
    block.Commit(text.Convert(piece, got, out));
  }
  // The file ended before the size it had when it was opened: cut short meanwhile, and maybe grown
  // back since.
  if (left > 0 && !text.Ended()) throw os::EInOutError(os::file_error::kSharingViolation);
  // Another program wrote to the list meanwhile (or put another file in its place): it is in use,
  // as Windows would have refused that writer while we read.
  if (file.CurrentState() != opened || os::NativeFile::StateAt(path) != opened)
    throw os::EInOutError(os::file_error::kSharingViolation);
  block.Commit(text.Finish(block.Reserve(ListTextConverter::kMaxFinish)));
  file.Close();
  return block;
}

void AppendToTextFile(const std::string& path, std::string_view bytes) {
  os::NativeFile file =
      os::NativeFile::OpenExisting(path, os::FileAccess::kAppend, os::FileLock::kExclusive);
  const std::int64_t size = file.Size();
  const std::int64_t from = std::max<std::int64_t>(size - kEndOfTextWindow, 0);
  char tail[kEndOfTextWindow];
  const std::size_t got = file.ReadAt(tail, static_cast<std::size_t>(size - from), from);
  const std::string_view mark = EndOfTextMark({tail, got});
  const std::int64_t cut = from + static_cast<std::int64_t>(got - mark.size());
  if (!mark.empty()) file.Truncate(cut);
  try {
    file.Write(bytes.data(), bytes.size());
  } catch (const os::EInOutError&) {
    // The write took its own bytes back; the mark goes back too, so the file is as it was. It
    // fits where it was, as the failed write has let go of what it took.
    try {
      if (!mark.empty() && file.Size() == cut) file.Write(mark.data(), mark.size());
    } catch (const os::EInOutError&) {
      // The first failure is the one to report.
    }
    throw;
  }
  file.Close();
}

}  // namespace adblock
