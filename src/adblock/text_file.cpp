#include "adblock/text_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace adblock {

namespace {

constexpr char kEndOfText = 0x1A;  // Ctrl+Z
// Only this much of the end of a file is looked at for a Ctrl+Z to cut off.
constexpr std::int64_t kEndOfTextWindow = 128;

std::size_t FindByte(const char* base, std::size_t from, std::size_t to, char byte) {
  const void* hit = std::memchr(base + from, byte, to - from);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : to;
}

}  // namespace

TextFileReader::TextFileReader(const std::string& path, std::size_t buffer_size)
    : file_(platform::NativeFile::OpenExisting(path, platform::FileAccess::kRead,
                                               platform::FileLock::kShared)),
      size_at_open_(file_.Size()),
      capacity_(std::max<std::size_t>(buffer_size, 1)),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

bool TextFileReader::Fill() {
  pos_ = 0;
  end_ = file_.Read(buffer_.get(), capacity_);
  text_end_ = FindByte(buffer_.get(), 0, end_, kEndOfText);
  next_cr_ = FindByte(buffer_.get(), 0, text_end_, '\r');
  return end_ > 0;
}

std::size_t TextFileReader::FindCr(std::size_t from) const {
  return FindByte(buffer_.get(), from, text_end_, '\r');
}

std::string_view TextFileReader::ReadLineAssembled() {
  assembled_.clear();
  bool assembling = false;
  // Hands out the line ending with the bytes [start, stop) of the buffer.
  const auto finish = [&](std::size_t start, std::size_t stop) -> std::string_view {
    const char* base = buffer_.get();
    if (!assembling) return {base + start, stop - start};
    assembled_.append(base + start, stop - start);
    return assembled_;
  };
  const auto keep = [&](std::size_t start, std::size_t stop) {
    assembled_.append(buffer_.get() + start, stop - start);
    assembling = true;
  };

  for (;;) {
    if (pos_ == end_ && !Fill()) break;  // a last line without a break
    const char* base = buffer_.get();
    const std::size_t start = pos_;
    const std::size_t lf = FindByte(base, start, next_cr_, '\n');
    if (lf < next_cr_) {
      pos_ = lf + 1;
      return finish(start, lf);
    }
    if (next_cr_ == text_end_) {
      if (text_end_ < end_) {  // Ctrl+Z: the line stops before it, and it stays unread
        pos_ = text_end_;
        return finish(start, text_end_);
      }
      keep(start, end_);  // the line goes on in the next buffer
      pos_ = end_;
      continue;
    }
    // A CR never belongs to a line: before LF it is part of the break, elsewhere it is dropped.
    const std::size_t cr = next_cr_;
    pos_ = cr + 1;
    next_cr_ = FindCr(pos_);
    if (pos_ < text_end_ && base[pos_] == '\n') {
      ++pos_;
      return finish(start, cr);
    }
    keep(start, cr);
  }
  return assembled_;
}

TextFileAppender::TextFileAppender(const std::string& path, std::size_t buffer_size)
    : file_(platform::NativeFile::OpenExisting(path, platform::FileAccess::kReadWrite,
                                               platform::FileLock::kExclusive)),
      capacity_(std::max<std::size_t>(buffer_size, 1)),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {
  const std::int64_t size = file_.Size();
  const std::int64_t from = std::max<std::int64_t>(size - kEndOfTextWindow, 0);
  char tail[kEndOfTextWindow];
  const std::size_t got = file_.ReadAt(tail, static_cast<std::size_t>(size - from), from);
  if (const void* eot = std::memchr(tail, kEndOfText, got)) {
    file_.Truncate(from + (static_cast<const char*>(eot) - tail));
  }
  file_.SeekToEnd();
}

void TextFileAppender::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == 0 && bytes.size() >= capacity_) {
      // A whole buffer's worth goes out straight from the caller: the same pieces, one copy less.
      file_.Write(bytes.data(), capacity_);
      bytes.remove_prefix(capacity_);
      continue;
    }
    const std::size_t n = std::min(capacity_ - used_, bytes.size());
    std::memcpy(buffer_.get() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
    if (used_ == capacity_) Flush();
  }
}

void TextFileAppender::Flush() {
  const std::size_t n = std::exchange(used_, 0);
  file_.Write(buffer_.get(), n);
}

void TextFileAppender::Close() {
  if (used_ > 0) Flush();
  file_.Close();
}

}  // namespace adblock
