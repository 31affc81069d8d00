// Every input is tried three ways: as a packed skin, as Options.dat text over a small image, and
// as a bitmap. Refusing it with ESkinError is fine; anything else (a crash, a sanitizer report,
// another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/exceptions.h"
#include "skin/image.h"
#include "skin/ini_file.h"
#include "skin/skin_model.h"
#include "skin/skin_package.h"

namespace {

void ReadAsPackedSkin(std::span<const std::uint8_t> data) {
  skin::SkinPackage package = skin::ReadPackedSkin(data);
  skin::BuildSkin(package);
}

void ReadAsOptions(std::span<const std::uint8_t> data) {
  skin::SkinPackage package;
  package.options = skin::IniFile::Parse(
      std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  package.images.emplace("Master.bmp", std::make_shared<skin::Image>(skin::Image::Blank(64, 64)));
  skin::BuildSkin(package);
}

template <typename Read>
void Try(Read read, std::span<const std::uint8_t> data) {
  try {
    read(data);
  } catch (const platform::ESkinError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  Try(ReadAsPackedSkin, input);
  Try(ReadAsOptions, input);
  Try([](std::span<const std::uint8_t> bytes) { skin::DecodeBitmap(bytes); }, input);
  return 0;
}
