// Text files the way hosts lists are written on any system: lines end with LF or CR LF, a stray
// CR is dropped, and Ctrl+Z marks the end of the text (old DOS editors still leave one behind).
// Bytes are carried as they are: no encoding is assumed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "adblock/byte_block.h"

namespace adblock {

// Read in pieces this large: few system calls, and each piece is still in the second-level cache
// when its lines are taken from it.
inline constexpr std::size_t kTextFileBufferSize = 256 * 1024;

// Reads the text file under a shared lock (writers are kept out) into a block: CR LF, then every
// line followed by CR LF, then one more CR LF. Only the bytes the file held when it was opened are
// read; when it changed meanwhile all the same (a writer that ignores the lock cut it short, made
// it grow, rewrote it and set its time back, or put another file at the path), or it ends before
// the size it had, it was in use: EInOutError with kSharingViolation, as Windows gives such a
// writer. The file is closed again before this returns, also when reading fails.
ByteBlock ReadLinesBlock(const std::string& path, std::size_t buffer_size = kTextFileBufferSize);

// Appends `bytes` to the existing text file under an exclusive lock. An end-of-file mark, a Ctrl+Z
// within the last 128 bytes followed by nothing but Ctrl+Z bytes and line breaks, is cut off
// first, so the appended text is not hidden behind it; a Ctrl+Z with text after it is left where
// it is with every byte around it. The bytes go to the end of the file as it is when they are
// written, so what another program appends meanwhile stays, before or after them. When the write
// fails, the file is taken back to what it was, the mark included (unless another program has
// appended since), so no part of `bytes` is left behind and nothing is lost.
void AppendToTextFile(const std::string& path, std::string_view bytes);

}  // namespace adblock
