// What the Windows test programs read of a window: its text in UTF-8 on one line, its class.
#pragma once

#include <windows.h>

#include <string>

namespace window_text {

inline std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

// A window's text on one line: line breaks become "\n".
inline std::string TextOf(HWND window) {
  wchar_t text[4096] = {};
  GetWindowTextW(window, text, 4096);
  std::string one_line;
  for (char c : Utf8(text)) {
    if (c == '\r') continue;
    one_line += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return one_line;
}

inline std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

}  // namespace window_text
