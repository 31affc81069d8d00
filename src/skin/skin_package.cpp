/*
 * Reads a skin into a SkinPackage from either a packed container's entries or a folder's files.
 * Options.dat is parsed as an INI file. Each ".BMP" is decoded to an image, and other packed
 * entries are kept raw. File reads are bounded by kMaxSkinBytes. Also parses the global version
 * and formats it back as text.
 */
#include "skin/skin_package.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>

#include "os/exceptions.h"
#include "os/system.h"
#include "skin/packed_reader.h"

namespace skin {
namespace {

using os::ESkinError;

// Only ASCII letters are folded; other bytes, including those of double-byte characters, compare
// as they are.
char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAscii(x) == UpperAscii(y);
         });
}

void AddImage(SkinPackage& package, const std::string& name, std::span<const std::uint8_t> bytes) {
  try {
    package.images.try_emplace(name, std::make_shared<Image>(DecodeBitmap(bytes)));
  } catch (const ESkinError& error) {
    throw ESkinError("Skin image \"" + name + "\": " + error.Message());
  }
}

}  // namespace

bool NoCaseLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Bytes compare as unsigned, so characters above 127 sort after all ASCII.
    return static_cast<unsigned char>(UpperAscii(x)) < static_cast<unsigned char>(UpperAscii(y));
  });
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

SkinPackage ReadPackedSkin(std::span<const std::uint8_t> data) {
  std::vector<PackedEntry> entries = ReadPackedEntries(data);
  SkinPackage package;
  const PackedEntry* options = nullptr;
  for (PackedEntry& entry : entries) {
    if (EqualsNoCase(entry.name, kOptionsName)) {
      // Only the first Options.dat entry is read; later ones are dropped.
      if (!options) options = &entry;
    } else if (EndsWithNoCase(entry.name, ".BMP")) {
      AddImage(package, entry.name, entry.data);
      // The raw bytes are released once decoded.
      entry.data = {};  // the decoded copy is enough
    } else {
      package.other_entries.try_emplace(entry.name, std::move(entry.data));
    }
  }
  if (!options) throw ESkinError("Packed skin: there is no Options.dat entry");
  package.options = IniFile::Parse(
      std::string_view(reinterpret_cast<const char*>(options->data.data()), options->data.size()));
  return package;
}

SkinPackage ReadSkinFolder(const std::string& folder) {
  // The separator here comes from os::PathSeparator, not from SkinLookup's.
  const std::string prefix = folder + os::PathSeparator();
  SkinPackage package;
  const std::vector<std::uint8_t> options = ReadFileBytes(prefix + std::string(kOptionsName));
  package.options = IniFile::Parse(
      std::string_view(reinterpret_cast<const char*>(options.data()), options.size()));
  const std::optional<std::vector<std::string>> names = os::RegularFilesIn(folder);
  if (!names) throw ESkinError("Cannot list the skin folder \"" + folder + "\"");
  // Only regular files are listed, and any not ending in ".bmp" (any case) are skipped.
  for (const std::string& name : *names)
    if (EndsWithNoCase(name, ".BMP")) AddImage(package, name, ReadFileBytes(prefix + name));
  return package;
}

// The size is checked before anything is read, and the reading stops at the bound too, in case the
// file grows meanwhile.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  // Opening at the end lets tellg give the size without reading.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) throw ESkinError("Cannot open file \"" + path + "\"");
  auto too_large = [&] {
    return ESkinError("The file \"" + path + "\" is larger than the " +
                      std::to_string(kMaxSkinBytes) + " bytes a skin may take");
  };
  const std::streamoff size = file.tellg();
  if (size > static_cast<std::streamoff>(kMaxSkinBytes)) throw too_large();
  file.seekg(0);
  std::vector<std::uint8_t> bytes;
  // tellg gives -1 on failure, so the reservation is clamped to 0.
  bytes.reserve(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)));
  std::array<char, 64 * 1024> chunk;
  // The final partial chunk fails the read but still has a positive gcount, so it is kept.
  while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
    bytes.insert(bytes.end(), chunk.data(), chunk.data() + file.gcount());
    if (bytes.size() > kMaxSkinBytes) throw too_large();
  }
  if (file.bad()) throw ESkinError("Cannot read file \"" + path + "\"");
  return bytes;
}

// Absent VERSION gives 0. "8", "+8" and "8.5" parse. "8e1" fails because only fixed notation is
// taken, and an infinity or NaN fails the finite test.
double SkinVersion(const IniFile& options) {
  const std::string* text = options.Find("GLOBALINFO", "VERSION");
  if (!text) return 0;
  double version = 0;
  const char* first = text->data();
  const char* last = first + text->size();
  if (first != last && *first == '+') ++first;  // from_chars takes no sign but '-'
  const auto [end, error] = std::from_chars(first, last, version, std::chars_format::fixed);
  if (text->empty() || error != std::errc() || end != last || !std::isfinite(version))
    throw ESkinError("'" + *text + "' is not a valid floating point value");
  return version;
}

std::string FormatVersion(double version) {
  char buffer[400];  // enough for any double in fixed notation
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, version, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace skin
