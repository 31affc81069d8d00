#include "adblock/list_text.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ADBLOCK_SSE2 1
#endif

namespace adblock {

namespace {

constexpr char kEndOfText = 0x1A;  // Ctrl+Z

// Converts [in, end), which holds no Ctrl+Z. Lines of hosts lists are short (30 to 60 bytes), so
// the cost is per break: the text is taken in 16-byte words at fixed steps, and for each break in
// a word the run before it is stored with one 16-byte copy and the break put right after it. No
// load waits for the one before, so the loads overlap. Stores run up to 16 bytes past what they
// keep, and a word's loads reach 16 bytes past it.
char* ConvertBreaks(const char* in, const char* end, char* out) {
#if ADBLOCK_SSE2
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const auto copy16 = [](char* to, const char* from) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
  };
  while (end - in >= 32) {
    const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const unsigned lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(word, lf)));
    unsigned breaks = lfs | static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(word, cr)));
    const char* run = in;
    while (breaks != 0) {
      const int at = std::countr_zero(breaks);
      breaks &= breaks - 1;
      copy16(out, run);
      out += in + at - run;
      // An LF becomes CR LF; a CR is dropped (before an LF it is the LF that writes the break).
      out[0] = '\r';
      out[1] = '\n';
      out += 2 * ((lfs >> at) & 1);
      run = in + at + 1;
    }
    copy16(out, run);
    in += 16;
    out += in - run;
  }
#endif
  while (in < end) {
    const char c = *in++;
    if (c == '\r') continue;
    if (c == '\n') *out++ = '\r';
    *out++ = c;
  }
  return out;
}

}  // namespace

char* ListTextConverter::Convert(const char* text, std::size_t size, char* out) {
  if (ended_) return out;
  const char* end = static_cast<const char*>(std::memchr(text, kEndOfText, size));
  ended_ = end != nullptr;
  if (!end) end = text + size;
  if (end == text) return out;
  line_open_ = end[-1] != '\n';
  return ConvertBreaks(text, end, out);
}

char* ListTextConverter::Finish(char* out) const {
  const char* tail = line_open_ ? "\r\n\r\n" : "\r\n";
  const std::size_t size = line_open_ ? 4 : 2;
  std::memcpy(out, tail, size);
  return out + size;
}

}  // namespace adblock
