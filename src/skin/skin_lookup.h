// Where a skin name is found: a packed file, then a skin folder, then the skins carried in the
// program (see Load). Reads and builds what it finds; keeping the name and reporting errors is the
// manager's part.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skin/skin_model.h"

namespace skin {

// The separator of the platform's paths; a Windows backend passes '\\'.
inline constexpr char kPathSeparator = '/';

// A skin carried inside the program (the manager's InternalSkins items).
struct CarriedSkin {
  std::string name;
  std::uint32_t shadow1_color = 0;  // 0x00BBGGRR
  int shadow1_offset = 0;
  int shadow1_transparency = 0;
  std::vector<std::uint8_t> data;  // a packed container
};

// "Name.asz" (any case, longer than 4 characters) -> "Name"; other names unchanged.
std::string NormalizeSkinName(std::string name);

enum class SkinSource { kPackedFile, kFolder, kCarried };

struct FoundSkin {
  std::shared_ptr<const Skin> skin;
  SkinSource source;
  std::string origin;  // the file or folder read, or the carried item's name
};

class SkinLookup {
 public:
  explicit SkinLookup(std::string executable_dir, char separator = kPathSeparator)
      : executable_dir_(std::move(executable_dir)), separator_(separator) {}

  // 1. <skin_directory><sep><name>.asz, read as a packed skin;
  // 2. <skin_directory resolved against the executable's folder><sep><name><sep>Options.dat, with
  //    the folder's bitmaps;
  // 3. the carried skin named exactly `name`, else the first one, renamed to `name`.
  // nullopt when nothing is found and nothing is carried. Throws os::ESkinError.
  std::optional<FoundSkin> Load(std::string_view name, std::string_view skin_directory,
                                std::vector<CarriedSkin>& carried) const;

  std::string PackedFilePath(std::string_view name, std::string_view skin_directory) const;
  std::string FolderPath(std::string_view name, std::string_view skin_directory) const;

 private:
  std::string Join(std::string_view folder, std::string_view name) const;
  bool IsAbsolute(std::string_view path) const;

  std::string executable_dir_;
  char separator_;
};

}  // namespace skin
