// What the program asks of the operating system outside the widget library: its own path and
// modules, the locale's 8-bit code page, file probes, large memory blocks, the floating-point unit.
// One implementation per backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace os {

// The running executable's full path, 8-bit, as the system reports it.
std::string ExecutablePath();

// Characters that end the folder part of a path ("/" on Linux, "\\:" on Windows).
std::string_view PathSeparators();
// The separator put between a folder and a name.
char PathSeparator();
// The folder part of a path, up to and including its last separator (empty without one), and the
// name after it. A trail byte of a double-byte character is never a separator.
std::string FolderPart(std::string_view path);
std::string FileNamePart(std::string_view path);

// The file name (without folder) of the module that holds `address`, and the address's offset
// from the module's start; nothing when no module holds it.
struct ModuleAddress {
  std::string module_name;
  std::uintptr_t offset = 0;
};
std::optional<ModuleAddress> ModuleOfAddress(const void* address);

// File probes with 8-bit paths in the locale's code page. Nothing here throws.
bool IsRegularFile(const std::string& path);
// The names of the regular files in a folder; nothing when the folder cannot be listed.
std::optional<std::vector<std::string>> RegularFilesIn(const std::string& folder);

// Conversions at the web view boundary, in the 8-bit code page of the current locale. Characters
// the code page cannot hold become the system's substitute; nothing is reported. On Linux a byte
// that is no character of the code page survives a trip through UTF-16 (paths are bytes there).
std::string AnsiFromUtf16(std::u16string_view text);
std::u16string Utf16FromAnsi(std::string_view text);
std::string AnsiFromUtf8(std::string_view text);
std::string Utf8FromAnsi(std::string_view text);
// UTF-8 to UTF-16 exactly; nothing when `text` is not valid UTF-8.
std::optional<std::u16string> Utf16FromUtf8(std::string_view text);
// Lower case by the rules of the locale's code page, character by character.
std::string AnsiLowerCase(std::string_view text);
// The byte length of the first character of an 8-bit string (0 when empty).
size_t FirstCharacterLength(std::string_view text);

// Byte offset of the first byte of the last character of an 8-bit string (the string's size when
// empty), by the locale's code page.
size_t LastCharacterStart(std::string_view text);

// Memory for one large run of bytes: address space reserved up front, pages supplied by the
// system as they are first written, released with the object. Throws std::bad_alloc.
// (Linux: an anonymous mapping with transparent huge pages; Windows: VirtualAlloc.)
class PageRun {
 public:
  explicit PageRun(std::size_t capacity);
  PageRun(PageRun&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}
  PageRun& operator=(PageRun&& other) noexcept {
    if (this != &other) {
      Release();
      data_ = std::exchange(other.data_, nullptr);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  PageRun(const PageRun&) = delete;
  PageRun& operator=(const PageRun&) = delete;
  ~PageRun() { Release(); }

  char* Data() const { return data_; }
  std::size_t Capacity() const { return capacity_; }
  // Makes room for `capacity` bytes, keeping the first `used` of them.
  void Grow(std::size_t capacity, std::size_t used);
  // The bytes are no longer needed, but the run may be used again: the system may take its pages
  // back when memory runs short, and what they hold is undefined from now on; until it does,
  // writing to them again costs no page faults. (Linux: MADV_FREE; Windows: VirtualAlloc with
  // MEM_RESET.)
  void DiscardContents() noexcept;

 private:
  void Release() noexcept;

  char* data_ = nullptr;
  std::size_t capacity_ = 0;
};

// Lets the process open as many files as the system allows it (Linux: the soft limit on open
// descriptors raised to the hard one; the default soft limit is far below it). Nothing on Windows.
void RaiseOpenFilesLimit() noexcept;
// How many more files the process may open now; SIZE_MAX where the system sets no such limit.
std::size_t FreeFileDescriptors() noexcept;

// The floating-point unit: all exceptions masked, extended precision, round to nearest.
void MaskFloatingPointExceptions();
// The x87 control word where there is an x87 unit, else a word of the same meaning.
std::uint16_t FloatingPointControlWord();

}  // namespace os
