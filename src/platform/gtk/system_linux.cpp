/*
 * Provides the Linux system services: the executable path from /proc, conversions between the
 * locale's code set and UTF-8 or UTF-16 through iconv, character boundaries by the C library's
 * multibyte functions, and the floating-point control setup. Each conversion opens its own iconv
 * descriptor and converts in 4 KB chunks. Unconvertible input is replaced with a fixed substitute
 * instead of failing.
 */
#include <fenv.h>
#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <memory>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#include <xmmintrin.h>
#endif

#include "platform/system.h"

namespace platform {

std::string ExecutablePath() {
  std::vector<char> buffer(PATH_MAX + 1);
  // readlink does not NUL-terminate, so the returned length sizes the string, and one byte is left
  // spare. An error gives an empty path.
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return length > 0 ? std::string(buffer.data(), length) : std::string();
}

std::string_view PathSeparators() {
  return "/";
}

namespace {

const char* LocaleCodeset() {
  const char* codeset = nl_langinfo(CODESET);
  // An empty or missing code set name falls back to the ASCII set's name.
  return codeset && *codeset ? codeset : "ANSI_X3.4-1968";
}

class Iconv {
 public:
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Iconv() {
    if (valid()) iconv_close(handle_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  // iconv_open reports failure as (iconv_t)-1, not null; an invalid converter gives empty output.
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts everything; a character the target cannot hold (or a malformed unit) becomes the
  // substitute and conversion goes on, as the system's default conversion does. `skip` tells how
  // many input bytes the refused character spans.
  template <class SkipFn>
  std::string Convert(const char* input, size_t size, SkipFn skip_of, std::string_view substitute) {
    std::string out;
    if (!valid()) return out;
    char chunk[4096];
    auto* in = const_cast<char*>(input);
    size_t in_left = size;
    while (in_left > 0) {
      char* dst = chunk;
      size_t dst_left = sizeof chunk;
      size_t result = iconv(handle_, &in, &in_left, &dst, &dst_left);
      out.append(chunk, dst - chunk);
      if (result == static_cast<size_t>(-1)) {
        // E2BIG only means the chunk filled up. The loop has already appended it and continues
        // where iconv stopped.
        if (errno == E2BIG) continue;
        out.append(substitute);  // EILSEQ or EINVAL: skip one unit
        // The skip is capped at what is left, so `in` never passes the end of the input.
        size_t skip = std::min<size_t>(skip_of(in, in_left), in_left);
        in += skip;
        in_left -= skip;
        // Resets the converter's shift state after a skip, so the next unit starts fresh.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    char* dst = chunk;
    size_t dst_left = sizeof chunk;
    // The final flush writes any closing shift sequence that a stateful target needs.
    iconv(handle_, nullptr, nullptr, &dst, &dst_left);
    out.append(chunk, dst - chunk);
    return out;
  }

 private:
  iconv_t handle_;
};

size_t OneByte(const char*, size_t) {
  return 1;
}

// A surrogate pair the code page cannot hold is one character: one substitute, not two.
size_t OneUtf16Character(const char* at, size_t left) {
  // Reads little-endian units. A high surrogate followed by a low surrogate spans four bytes; a
  // lone surrogate or any other unit spans two.
  auto unit = [at](size_t i) { return static_cast<unsigned char>(at[i]) | at[i + 1] << 8; };
  bool pair = left >= 4 && (unit(0) & 0xFC00) == 0xD800 && (unit(2) & 0xFC00) == 0xDC00;
  return pair ? 4 : 2;
}

}  // namespace

std::string AnsiFromUtf16(std::u16string_view text) {
  Iconv to_ansi(LocaleCodeset(), "UTF-16LE");
  // The size is doubled because iconv counts bytes, two per UTF-16 unit.
  return to_ansi.Convert(reinterpret_cast<const char*>(text.data()), text.size() * 2,
                         OneUtf16Character, "?");
}

std::u16string Utf16FromAnsi(std::string_view text) {
  Iconv to_utf16("UTF-16LE", LocaleCodeset());
  std::string bytes =
      to_utf16.Convert(text.data(), text.size(), OneByte, std::string("\xFD\xFF", 2));
  // The byte result is copied into whole UTF-16 units; dividing by 2 drops a stray odd byte.
  std::u16string out(bytes.size() / 2, u'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

std::string AnsiFromUtf8(std::string_view text) {
  Iconv to_ansi(LocaleCodeset(), "UTF-8");
  return to_ansi.Convert(text.data(), text.size(), OneByte, "?");
}

std::string Utf8FromAnsi(std::string_view text) {
  Iconv to_utf8("UTF-8", LocaleCodeset());
  return to_utf8.Convert(text.data(), text.size(), OneByte, "\xEF\xBF\xBD");
}

// Scans forward with mbrlen and one state throughout, since a byte of a multibyte encoding cannot
// be judged alone. Empty text gives its size, 0.
size_t LastCharacterStart(std::string_view text) {
  std::mbstate_t state{};
  size_t position = 0;
  size_t last = text.size();
  while (position < text.size()) {
    size_t length = std::mbrlen(text.data() + position, text.size() - position, &state);
    // Any byte that does not begin a complete character is counted as a character of one byte.
    if (length == 0 || length > text.size() - position) length = 1;  // NUL, invalid or cut short
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2)) {
      length = 1;
      state = {};
    }
    last = position;
    position += length;
  }
  return last;
}

void MaskFloatingPointExceptions() {
#if defined(__i386__) || defined(__x86_64__)
  fpu_control_t word = 0x133F;  // all six masked, 64-bit significand, round to nearest
  __fpu_control = word;         // what glibc loads again when it resets the unit
  __asm__ volatile("fnclex");
  // Pending exceptions are cleared before the word is loaded, so none fires at the next x87
  // instruction.
  _FPU_SETCW(word);
  _mm_setcsr((_mm_getcsr() & ~0x7E3Fu) | 0x1F80u);  // SSE: all masked, nearest, flags clear
#else
  // Without x86, the portable fenv calls clear, mask and set the rounding instead.
  feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
  fesetround(FE_TONEAREST);
#endif
}

std::uint16_t FloatingPointControlWord() {
#if defined(__i386__) || defined(__x86_64__)
  fpu_control_t word;
  _FPU_GETCW(word);
  return static_cast<std::uint16_t>(word);
#else
  // Builds the word from the enabled traps: start from the all-masked word and clear the mask bit
  // of each enabled exception. Enabling FE_DIVBYZERO, for example, clears 0x04.
  int enabled = fegetexcept();
  std::uint16_t word = 0x133F;
  if (enabled & FE_INVALID) word &= ~0x01;
  if (enabled & FE_DIVBYZERO) word &= ~0x04;
  if (enabled & FE_OVERFLOW) word &= ~0x08;
  if (enabled & FE_UNDERFLOW) word &= ~0x10;
  if (enabled & FE_INEXACT) word &= ~0x20;
  return word;
#endif
}

}  // namespace platform
