#include <dirent.h>
#include <dlfcn.h>
#include <fenv.h>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#include <xmmintrin.h>
#endif

#include "os/owning_ptr.h"
#include "os/system.h"

namespace os {

std::string ExecutablePath() {
  std::vector<char> buffer(PATH_MAX + 1);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return length > 0 ? std::string(buffer.data(), length) : std::string();
}

std::string_view PathSeparators() {
  return "/";
}

char PathSeparator() {
  return '/';
}

std::optional<ModuleAddress> ModuleOfAddress(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return std::nullopt;
  const std::string_view path = info.dli_fname;
  return ModuleAddress{FileNamePart(path), reinterpret_cast<std::uintptr_t>(address) -
                                               reinterpret_cast<std::uintptr_t>(info.dli_fbase)};
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<std::string>> RegularFilesIn(const std::string& folder) {
  const OwningPtr<DIR, closedir> dir(opendir(folder.c_str()));
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && IsRegularFile(folder + '/' + name)) names.push_back(name);
    errno = 0;
  }
  if (errno != 0) return std::nullopt;
  return names;
}

namespace {

const char* LocaleCodeset() {
  const char* codeset = nl_langinfo(CODESET);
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
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts everything; a character the target cannot hold (or a malformed unit) becomes the
  // substitute and conversion goes on, as the system's default conversion does. `skip` tells how
  // many input bytes the refused character spans, `substitute` what stands for them.
  template <class SkipFn, class SubstituteFn>
  std::string Convert(const char* input, size_t size, SkipFn skip_of, SubstituteFn substitute) {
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
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip one unit
        size_t skip = std::min<size_t>(skip_of(in, in_left), in_left);
        out.append(substitute(in, skip));
        in += skip;
        in_left -= skip;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    char* dst = chunk;
    size_t dst_left = sizeof chunk;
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

// The fixed substitute for whatever could not be converted.
auto Substitute(std::string_view text) {
  return [text](const char*, size_t) { return std::string(text); };
}

// A byte that is no character of the code page is kept in UTF-16 as the lone low surrogate
// U+DC00 + byte and becomes that byte again on the way back, so that a path of the file system,
// which is bytes, survives the trip through the web view's UTF-16 whatever the locale.
constexpr char16_t kEscapedByte = 0xDC00;

std::string EscapeByte(const char* at, size_t) {
  unsigned unit = kEscapedByte + static_cast<unsigned char>(*at);
  return {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};  // UTF-16LE
}

// A byte that Utf16FromAnsi escaped goes back to itself; anything else the code page cannot hold
// becomes `substitute`.
std::string UnescapeByteOr(const char* at, size_t length, std::string_view substitute) {
  unsigned unit = static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[1]) << 8;
  if (length == 2 && unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF)
    return std::string(1, static_cast<char>(unit - kEscapedByte));
  return std::string(substitute);
}

// A surrogate pair the code page cannot hold is one character: one substitute, not two.
size_t OneUtf16Character(const char* at, size_t left) {
  auto unit = [at](size_t i) { return static_cast<unsigned char>(at[i]) | at[i + 1] << 8; };
  bool pair = left >= 4 && (unit(0) & 0xFC00) == 0xD800 && (unit(2) & 0xFC00) == 0xDC00;
  return pair ? 4 : 2;
}

}  // namespace

// A UTF-8 code page holds every character: only an unpaired surrogate is refused, and it becomes
// U+FFFD, as the system's UTF-8 conversion does; other code pages take "?".
std::string AnsiFromUtf16(std::u16string_view text) {
  const char* codeset = LocaleCodeset();
  Iconv to_ansi(codeset, "UTF-16LE");
  const bool utf8 = strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
  return to_ansi.Convert(reinterpret_cast<const char*>(text.data()), text.size() * 2,
                         OneUtf16Character, [utf8](const char* at, size_t length) {
                           return UnescapeByteOr(at, length, utf8 ? "\xEF\xBF\xBD" : "?");
                         });
}

std::u16string Utf16FromAnsi(std::string_view text) {
  Iconv to_utf16("UTF-16LE", LocaleCodeset());
  std::string bytes = to_utf16.Convert(text.data(), text.size(), OneByte, EscapeByte);
  std::u16string out(bytes.size() / 2, u'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

std::string AnsiFromUtf8(std::string_view text) {
  Iconv to_ansi(LocaleCodeset(), "UTF-8");
  return to_ansi.Convert(text.data(), text.size(), OneByte, Substitute("?"));
}

std::string Utf8FromAnsi(std::string_view text) {
  Iconv to_utf8("UTF-8", LocaleCodeset());
  return to_utf8.Convert(text.data(), text.size(), OneByte, Substitute("\xEF\xBF\xBD"));
}

std::optional<std::u16string> Utf16FromUtf8(std::string_view text) {
  Iconv to_utf16("UTF-16LE", "UTF-8");
  bool invalid = false;
  std::string bytes = to_utf16.Convert(
      text.data(), text.size(),
      [&invalid](const char*, size_t) {
        invalid = true;
        return size_t{1};
      },
      Substitute(""));
  if (invalid || !to_utf16.valid()) return std::nullopt;
  std::u16string out(bytes.size() / 2, u'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

std::string AnsiLowerCase(std::string_view text) {
  std::string lower;
  std::mbstate_t in_state{}, out_state{};
  for (size_t position = 0; position < text.size();) {
    wchar_t wide = 0;
    size_t length = std::mbrtowc(&wide, text.data() + position, text.size() - position, &in_state);
    if (length == 0 || length > text.size() - position) {  // NUL, invalid or cut: keep the byte
      lower += text[position++];
      in_state = {};
      continue;
    }
    char buffer[MB_LEN_MAX];
    const size_t written =
        std::wcrtomb(buffer, static_cast<wchar_t>(std::towlower(wide)), &out_state);
    if (written != static_cast<size_t>(-1))
      lower.append(buffer, written);
    else
      lower.append(text.substr(position, length));
    position += length;
  }
  return lower;
}

size_t FirstCharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  std::mbstate_t state{};
  const size_t length = std::mbrlen(text.data(), text.size(), &state);
  return length == 0 || length > text.size() ? 1 : length;  // NUL, invalid or cut: one byte
}

size_t LastCharacterStart(std::string_view text) {
  std::mbstate_t state{};
  size_t position = 0;
  size_t last = text.size();
  while (position < text.size()) {
    size_t length = std::mbrlen(text.data() + position, text.size() - position, &state);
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

PageRun::PageRun(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
  void* pages = mmap(nullptr, capacity_, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  // Only advice: without transparent huge pages the run simply uses small ones.
  madvise(pages, capacity_, MADV_HUGEPAGE);
  data_ = static_cast<char*>(pages);
}

void PageRun::Release() noexcept {
  if (data_) munmap(std::exchange(data_, nullptr), capacity_);
}

void PageRun::Grow(std::size_t capacity, std::size_t) {
  if (capacity <= capacity_) return;
  // The pages move with the mapping; nothing is copied.
  void* pages = mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  madvise(pages, capacity, MADV_HUGEPAGE);
  data_ = static_cast<char*>(pages);
  capacity_ = capacity;
}

void PageRun::DiscardContents() noexcept {
  // Only advice: a kernel without MADV_FREE keeps the pages as they are.
  if (data_) madvise(data_, capacity_, MADV_FREE);
}

void RaiseOpenFilesLimit() noexcept {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

std::size_t FreeFileDescriptors() noexcept {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  std::size_t open = 0;
  if (const OwningPtr<DIR, closedir> fds(opendir("/proc/self/fd")); fds) {
    while (const dirent* entry = readdir(fds.get()))
      if (entry->d_name[0] != '.') ++open;
    --open;  // the listing's own
  }
  return limit.rlim_cur > open ? static_cast<std::size_t>(limit.rlim_cur - open) : 0;
}

void MaskFloatingPointExceptions() {
#if defined(__i386__) || defined(__x86_64__)
  fpu_control_t word = 0x133F;  // all six masked, 64-bit significand, round to nearest
  __fpu_control = word;         // what glibc loads again when it resets the unit
  __asm__ volatile("fnclex");
  _FPU_SETCW(word);
  _mm_setcsr((_mm_getcsr() & ~0x7E3Fu) | 0x1F80u);  // SSE: all masked, nearest, flags clear
#else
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

}  // namespace os
