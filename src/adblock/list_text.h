// The line rules of a hosts list, applied to its bytes as they arrive, in pieces of any size.
#pragma once

#include <cstddef>

namespace adblock {

// Turns the text of a list into the lines of a block: every line followed by CR LF. A line ends
// at LF or CR LF; any other CR neither ends a line nor belongs to it and is dropped; Ctrl+Z ends
// the text, and nothing after it is taken. A last line without a break still counts as a line.
//
// Put as bytes, that is: every CR dropped, every LF written as CR LF, and CR LF added after a last
// line that has no break. So no state but "the text has ended" and "a line is open" is carried
// from one piece to the next.
class ListTextConverter {
 public:
  // The most bytes Convert() may touch at `out` for `size` bytes of text (a lone LF becomes two,
  // and whole 16-byte words are stored at a time). The text may also lie inside that room, from
  // out + MaxOutput(size) - size on: what is written never overtakes what is still to be read.
  static constexpr std::size_t MaxOutput(std::size_t size) { return 2 * size + 64; }
  // The most bytes Finish() writes.
  static constexpr std::size_t kMaxFinish = 4;

  // Converts the next `size` bytes of the list to `out` and returns the end of what was written.
  // After a Ctrl+Z nothing more is taken.
  char* Convert(const char* text, std::size_t size, char* out);
  bool Ended() const { return ended_; }

  // Ends an open last line, then adds the CR LF that closes the block; returns the end.
  char* Finish(char* out) const;

 private:
  bool ended_ = false;
  bool line_open_ = false;
};

}  // namespace adblock
