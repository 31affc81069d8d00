// libFuzzer over the hosts-list reader: the block built from a list, in pieces of any size, must
// be the block a plain reading of the line rules gives, byte for byte. The first input byte picks
// the piece size, the rest is the list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "adblock/list_text.h"

namespace {

constexpr char kEndOfText = 0x1A;

// The rules as they are told, one byte at a time: the end test before every line (no byte left,
// or Ctrl+Z next), a line ending at LF or CR LF, any other CR dropped, a line stopping before a
// Ctrl+Z; the block is CR LF, each line with CR LF, then CR LF.
std::string ModelBlock(std::string_view list) {
  std::string block = "\r\n";
  std::size_t pos = 0;
  const auto at_text_end = [&] { return pos == list.size() || list[pos] == kEndOfText; };
  while (!at_text_end()) {
    std::string line;
    while (!at_text_end()) {
      const char c = list[pos++];
      if (c == '\n') break;
      if (c == '\r') {
        if (pos < list.size() && list[pos] == '\n') {
          ++pos;
          break;
        }
        continue;
      }
      line += c;
    }
    block += line + "\r\n";
  }
  return block + "\r\n";
}

// The reader's way: pieces converted one after another, each into room of exactly the size the
// converter asks for, so writing past it is caught.
std::string ConvertedBlock(std::string_view list, std::size_t piece_size) {
  adblock::ListTextConverter converter;
  std::string block = "\r\n";
  for (std::size_t at = 0; at < list.size() && !converter.Ended(); at += piece_size) {
    const std::string_view piece = list.substr(at, piece_size);
    // Copied so that reading past the piece is caught too.
    const auto in = std::make_unique<char[]>(piece.size());
    piece.copy(in.get(), piece.size());
    const std::size_t room = adblock::ListTextConverter::MaxOutput(piece.size());
    const auto out = std::make_unique<char[]>(room);
    block.append(out.get(), converter.Convert(in.get(), piece.size(), out.get()));
  }
  char tail[adblock::ListTextConverter::kMaxFinish];
  block.append(tail, converter.Finish(tail));
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece_size = data[0] == 0 ? size : data[0];
  const std::string_view list(reinterpret_cast<const char*>(data + 1), size - 1);
  if (ConvertedBlock(list, piece_size) != ModelBlock(list)) std::abort();
  return 0;
}
