// The hosts file with the administrator's rights on Windows: our helper, beside the executable,
// started through the system's consent prompt, takes the block through a named pipe that the
// program makes and names on the helper's command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace os {

// The helper's file name beside the executable.
inline constexpr wchar_t kHostsHelperFile[] = L"project1-hosts-helper.exe";
// The pipe's name is this followed by 32 lower-case hexadecimal digits of chance.
inline constexpr std::wstring_view kHostsPipePrefix = L"project1-hosts-";
// What the helper accepts as its one argument: a pipe's name of that form and nothing else, so
// that no path (another file, another machine) can be handed to it.
bool IsHostsPipeName(std::wstring_view name);
// The path of the pipe of that name on this machine.
std::wstring HostsPipePath(std::wstring_view name);
// The block goes through the pipe after its length (8 bytes, least significant first); a block
// larger than this is refused.
inline constexpr std::uint64_t kHostsBlockLimit = std::uint64_t{1} << 31;

// Starts `program` with `parameters` with the administrator's rights, asked for the system's way
// (ShellExecuteEx with the verb "runas": the consent prompt). Returns the process's handle, or
// null with the reason in GetLastError (ERROR_CANCELLED: the user said no). It blocks while the
// prompt is open, so it runs on a thread of its own.
using ElevatedStart = void* (*)(const std::wstring& program, const std::wstring& parameters);
// A test program puts a stand-in for the consent prompt in place of the system's.
void SetElevatedStart(ElevatedStart start);

}  // namespace os
