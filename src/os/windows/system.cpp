// The system services on Windows: the ANSI code page of the thread's locale, the module list, the
// x87 control word and reserved memory, straight from the system.
#include "os/system.h"

#include <float.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace os {

// Passing a null module asks for the running executable; the returned length counts only the
// characters copied, so the string holds no trailing NUL.
std::string ExecutablePath() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH + 1);
  return std::string(buffer, length);
}

// Either character ends the folder part of a path, the colon covering drive prefixes such as
// "C:file".
std::string_view PathSeparators() {
  return "\\:";
}

char PathSeparator() {
  return '\\';
}

// Finds the module whose image holds the address without taking a reference, so nothing needs
// freeing. The offset is the address minus the module handle, which is the module's load base: an
// address of 0x401234 in a module at 0x400000 gives 0x1234.
std::optional<ModuleAddress> ModuleOfAddress(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCSTR>(address), &module))
    return std::nullopt;
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(module, path, MAX_PATH + 1);
  return ModuleAddress{
      FileNamePart(std::string_view(path, length)),
      reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module)};
}

// The A functions take the path in the ANSI code page, as every path of this program is.
bool IsRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Lists the names of non-directory entries. Gives nullopt when the folder cannot be opened, or
// when the enumeration stops for any reason other than running out of entries, so a partial list
// is never returned.
std::optional<std::vector<std::string>> RegularFilesIn(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<std::string> names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  // Read right after the loop ends, before FindClose can change the last error.
  const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(search);
  if (!complete) return std::nullopt;
  return names;
}

namespace {

// Works in two passes: the first call, with no buffer, returns the needed count of UTF-16 units,
// and the second fills a string of exactly that size. Empty input or a failed size query gives an
// empty string.
std::u16string WideFrom(UINT code_page, DWORD flags, std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::u16string out(static_cast<std::size_t>(length), u'\0');
  MultiByteToWideChar(code_page, flags, text.data(), size, reinterpret_cast<LPWSTR>(out.data()),
                      length);
  return out;
}

// Uses the same two-pass sizing toward bytes. With no default character passed, characters the
// code page lacks get the system's own substitute.
std::string NarrowFrom(UINT code_page, std::u16string_view text) {
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<LPCWSTR>(text.data());
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(code_page, 0, wide, size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(code_page, 0, wide, size, out.data(), length, nullptr, nullptr);
  return out;
}

}  // namespace

std::string AnsiFromUtf16(std::u16string_view text) {
  return NarrowFrom(CP_ACP, text);
}

std::u16string Utf16FromAnsi(std::string_view text) {
  return WideFrom(CP_ACP, 0, text);
}

// UTF-8 goes through UTF-16 because the system converts only between a byte code page and UTF-16.
std::string AnsiFromUtf8(std::string_view text) {
  return NarrowFrom(CP_ACP, WideFrom(CP_UTF8, 0, text));
}

std::string Utf8FromAnsi(std::string_view text) {
  return NarrowFrom(CP_UTF8, WideFrom(CP_ACP, 0, text));
}

// The validation pass with MB_ERR_INVALID_CHARS makes malformed UTF-8 give nullopt rather than an
// empty or partial string. Empty input is a valid empty result.
std::optional<std::u16string> Utf16FromUtf8(std::string_view text) {
  if (text.empty()) return std::u16string();
  const int size = static_cast<int>(text.size());
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0) <= 0)
    return std::nullopt;
  return WideFrom(CP_UTF8, MB_ERR_INVALID_CHARS, text);
}

std::string AnsiLowerCase(std::string_view text) {
  std::string lower(text);
  if (!lower.empty()) CharLowerBuffA(lower.data(), static_cast<DWORD>(lower.size()));
  return lower;
}

// In a double-byte code page a lead byte starts a two-byte character. A lead byte that is the last
// byte counts as one, so the length never runs past the text.
size_t FirstCharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  return text.size() > 1 && IsDBCSLeadByte(static_cast<BYTE>(text[0])) ? 2 : 1;
}

// Walks forward from the start, because a trail byte can look like a lead byte. Example: "a"
// followed by one two-byte character gives 1; empty text gives 0, its size.
size_t LastCharacterStart(std::string_view text) {
  size_t last = text.size();
  for (size_t position = 0; position < text.size();) {
    last = position;
    position += FirstCharacterLength(text.substr(position));
  }
  return last;
}

// The capacity is raised to at least 1, so a zero request still maps a region instead of failing.
PageRun::PageRun(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
  // Reserved and committed at once: the system supplies each page when it is first touched.
  data_ = static_cast<char*>(
      VirtualAlloc(nullptr, capacity_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (!data_) throw std::bad_alloc();
}

// std::exchange nulls data_ before the free, so a second Release does nothing.
void PageRun::Release() noexcept {
  if (data_) VirtualFree(std::exchange(data_, nullptr), 0, MEM_RELEASE);
}

// A capacity no larger than the current one does nothing. Otherwise a new run is made, the first
// `used` bytes are copied, and the new run replaces this one; `used` must not exceed the current
// capacity.
void PageRun::Grow(std::size_t capacity, std::size_t used) {
  if (capacity <= capacity_) return;
  PageRun larger(capacity);
  std::memcpy(larger.data_, data_, used);
  *this = std::move(larger);
}

// MEM_RESET lets the system drop these pages instead of saving them. They stay committed and
// usable, but their contents are undefined afterward.
void PageRun::DiscardContents() noexcept {
  if (data_) VirtualAlloc(data_, capacity_, MEM_RESET, PAGE_READWRITE);
}

// Windows sets no small default limit on open handles.
void RaiseOpenFilesLimit() noexcept {}

// SIZE_MAX means no practical limit, matching the empty RaiseOpenFilesLimit.
std::size_t FreeFileDescriptors() noexcept {
  return SIZE_MAX;
}

void MaskFloatingPointExceptions() {
  // The run time's own word first (on x86-64 that is SSE's MXCSR): all masked, round to nearest.
  _clearfp();
  // _clearfp runs first so that flags raised before the masks change are not left set.
  _controlfp(_MCW_EM | _RC_NEAR, _MCW_EM | _MCW_RC);
#if defined(__i386__) || defined(__x86_64__)
  // Then the x87 word exactly: all six masked, 64-bit significand, round to nearest.
  const unsigned short word = 0x133F;
  // fnclex clears pending x87 exceptions before fldcw loads the word, so none fires at the next
  // x87 instruction.
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(word));
#endif
}

// Reads the live word with fnstcw. Without an x87 unit it reports the word that
// MaskFloatingPointExceptions stands for.
std::uint16_t FloatingPointControlWord() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned short word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
#else
  return 0x133F;
#endif
}

}  // namespace os
