// What the program asks of the operating system outside the widget library: its own path,
// the locale's 8-bit code page, the floating-point unit. One implementation per backend.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The running executable's full path, 8-bit, as the system reports it.
std::string ExecutablePath();

// Characters that end the folder part of a path ("/" here, "\\:" on Windows).
std::string_view PathSeparators();

// Conversions at the web view boundary, in the 8-bit code page of the current locale. Characters
// the code page cannot hold become the system's substitute; nothing is reported.
std::string AnsiFromUtf16(std::u16string_view text);
std::u16string Utf16FromAnsi(std::string_view text);
std::string AnsiFromUtf8(std::string_view text);
std::string Utf8FromAnsi(std::string_view text);

// Byte offset of the first byte of the last character of an 8-bit string (the string's size when
// empty), by the locale's code page.
size_t LastCharacterStart(std::string_view text);

// The floating-point unit: all exceptions masked, extended precision, round to nearest.
void MaskFloatingPointExceptions();
// The x87 control word where there is an x87 unit, else a word of the same meaning.
std::uint16_t FloatingPointControlWord();

}  // namespace platform
