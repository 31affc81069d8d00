// Text files the way hosts lists are written on any system: lines end with LF or CR LF, a stray
// CR is dropped, and Ctrl+Z marks the end of the text (old DOS editors still leave one behind).
// Bytes are carried as they are: no encoding is assumed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace adblock {

// Large enough that a big list costs few system calls, small enough to stay in the second-level
// cache while lines are taken from it.
inline constexpr std::size_t kTextFileBufferSize = 1024 * 1024;

// Reads an existing text file line by line under a shared lock (writers are kept out).
class TextFileReader {
 public:
  explicit TextFileReader(const std::string& path, std::size_t buffer_size = kTextFileBufferSize);

  // Size of the file when it was opened.
  std::int64_t SizeAtOpen() const { return size_at_open_; }

  // True when no byte is left or the next one is Ctrl+Z. Ctrl+Z is never consumed, so once it is
  // met the file stays at its end.
  bool AtEnd() {
    if (pos_ == end_ && !Fill()) return true;
    return pos_ == text_end_;
  }

  // The next line without its break; the break (LF or CR LF) is consumed. A line stops before a
  // Ctrl+Z. The view is valid until the next call on the reader.
  std::string_view ReadLine() {
    // Most lines lie inside the buffer and end in LF or CR LF; they are handed out where they are.
    if (pos_ < end_) {
      const char* base = buffer_.get();
      const std::size_t start = pos_;
      if (const void* lf = std::memchr(base + start, '\n', next_cr_ - start)) {
        pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - base) + 1;
        return {base + start, pos_ - 1 - start};
      }
      const std::size_t cr = next_cr_;
      if (cr + 1 < text_end_ && base[cr + 1] == '\n') {
        pos_ = cr + 2;
        next_cr_ = FindCr(pos_);
        return {base + start, cr - start};
      }
    }
    return ReadLineAssembled();
  }

  void Close() { file_.Close(); }

 private:
  // Refills the buffer once it is used up; false at the end of the file.
  bool Fill();
  // The next CR in the text of the buffer at or after `from`, or text_end_.
  std::size_t FindCr(std::size_t from) const;
  // Lines that span buffers, hold a stray CR or stop at the end of the file or at Ctrl+Z.
  std::string_view ReadLineAssembled();

  platform::NativeFile file_;
  std::int64_t size_at_open_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // Where the text ends inside the buffer: the first Ctrl+Z, or end_.
  std::size_t text_end_ = 0;
  // The next CR at or after pos_, or text_end_ when none is left in the buffer; found once per CR
  // rather than once per line, so LF-only lists never look for one again.
  std::size_t next_cr_ = 0;
  // A line that spans buffers or loses a stray CR is assembled here.
  std::string assembled_;
};

// Appends to an existing text file under an exclusive lock, through a buffer that is written out
// whenever it fills. A Ctrl+Z near the end of the file (within the last 128 bytes) is cut off
// first, with everything after it, so the appended text is not hidden behind it.
class TextFileAppender {
 public:
  explicit TextFileAppender(const std::string& path, std::size_t buffer_size = kTextFileBufferSize);

  void Write(std::string_view bytes);
  void WriteLineBreak() { Write("\r\n"); }

  // Writes what is buffered, then releases the file. Without Close() the buffered rest is dropped:
  // that only happens when a write already failed.
  void Close();

 private:
  void Flush();

  platform::NativeFile file_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace adblock
