/*
 * Turns a skin name into a built skin by trying, in turn, a packed file, a folder holding
 * Options.dat and the skins carried in the program, and returns the first that exists, read and
 * built. The paths are joined with the separator given at construction. A relative skin directory
 * is resolved against the executable's folder only for the folder case.
 */
#include "skin/skin_lookup.h"

#include <algorithm>

#include "os/system.h"
#include "skin/skin_package.h"

namespace skin {

std::string NormalizeSkinName(std::string name) {
  // The length test keeps a bare ".asz" as it is; "Blue.ASZ" becomes "Blue".
  if (name.size() > 4 && EndsWithNoCase(name, ".asz")) name.resize(name.size() - 4);
  return name;
}

// A folder that ends in a double-byte character whose trail byte is the separator's still needs
// one: the last character, not the last byte, decides.
std::string SkinLookup::Join(std::string_view folder, std::string_view name) const {
  std::string path(folder);
  // An empty folder still gets the separator, so Join("", "Blue") gives "/Blue"; "skins/" gets no
  // second one.
  if (path.empty() || path.substr(os::LastCharacterStart(path)) != std::string(1, separator_))
    path += separator_;
  return path + std::string(name);
}

bool SkinLookup::IsAbsolute(std::string_view path) const {
  if (path.starts_with(separator_)) return true;
  // "C:\..." on Windows
  return separator_ == '\\' && path.size() >= 2 && path[1] == ':';
}

std::string SkinLookup::PackedFilePath(std::string_view name,
                                       std::string_view skin_directory) const {
  return Join(skin_directory, std::string(name) + ".asz");
}

std::string SkinLookup::FolderPath(std::string_view name, std::string_view skin_directory) const {
  // PackedFilePath uses skin_directory unresolved, so a relative directory means the process's
  // current folder there but the executable's folder here.
  const std::string directory = IsAbsolute(skin_directory) ? std::string(skin_directory)
                                                           : Join(executable_dir_, skin_directory);
  return Join(directory, name);
}

std::optional<FoundSkin> SkinLookup::Load(std::string_view name, std::string_view skin_directory,
                                          std::vector<CarriedSkin>& carried) const {
  const std::string packed_file = PackedFilePath(name, skin_directory);
  if (os::IsRegularFile(packed_file)) {
    SkinPackage package = ReadPackedSkin(ReadFileBytes(packed_file));
    return FoundSkin{BuildSkin(package), SkinSource::kPackedFile, packed_file};
  }
  const std::string folder = FolderPath(name, skin_directory);
  if (os::IsRegularFile(Join(folder, kOptionsName))) {
    SkinPackage package = ReadSkinFolder(folder);
    return FoundSkin{BuildSkin(package), SkinSource::kFolder, folder};
  }
  if (carried.empty()) return std::nullopt;
  auto item = std::find_if(carried.begin(), carried.end(),
                           [&](const CarriedSkin& skin) { return skin.name == name; });
  // With no carried skin of that name, the first item in the caller's vector is renamed in place,
  // so a later lookup of the same name finds it by name.
  if (item == carried.end()) {
    item = carried.begin();
    item->name = std::string(name);
  }
  SkinPackage package = ReadPackedSkin(item->data);
  return FoundSkin{BuildSkin(package), SkinSource::kCarried, item->name};
}

}  // namespace skin
