// What a skin is read from, before the model is built: the options and the decoded images. It
// comes from a packed container (a ".asz" file or a carried skin's Data) or from a skin folder,
// and is dropped once the model is built.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "skin/image.h"
#include "skin/ini_file.h"

namespace skin {

inline constexpr std::string_view kOptionsName = "Options.dat";

// Image names are file names from Windows: compared without regard to ASCII case.
struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

struct SkinPackage {
  IniFile options;
  std::map<std::string, std::shared_ptr<Image>, NoCaseLess> images;            // the ".BMP" entries
  std::map<std::string, std::vector<std::uint8_t>, NoCaseLess> other_entries;  // kept undecoded
};

// Throws os::ESkinError: container errors as ReadPackedEntries; a missing Options.dat; a
// bitmap that does not decode (named).
SkinPackage ReadPackedSkin(std::span<const std::uint8_t> data);

// `folder` holds Options.dat and the bitmap files (every "*.bmp", any case, is decoded).
SkinPackage ReadSkinFolder(const std::string& folder);

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// GLOBALINFO/VERSION, a real number with "." as separator; 0 when absent.
double SkinVersion(const IniFile& options);

// "8" for 8.00, "7.5" for 7.50: decimal, ".", no trailing zeros.
std::string FormatVersion(double version);

bool EndsWithNoCase(std::string_view text, std::string_view suffix);

}  // namespace skin
