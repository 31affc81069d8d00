// The skin's options text (Options.dat, INI) and the model built from it over a blank master
// bitmap. Refusing an input with ESkinError is fine; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "os/exceptions.h"
#include "skin/image.h"
#include "skin/ini_file.h"
#include "skin/skin_model.h"
#include "skin/skin_package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    skin::SkinPackage package;
    package.options =
        skin::IniFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    package.images.emplace("Master.bmp", std::make_shared<skin::Image>(skin::Image::Blank(64, 64)));
    skin::BuildSkin(package);
  } catch (const os::ESkinError&) {
  }
  return 0;
}
