// Checks a picture of Project1's main window, taken from the X screen, against the skin's own
// pictures: the same places and expected colours as the Linux skin tests.
//   skin_frame_check SKIN.asz skinned WINDOW.bmp BACKGROUND
//       frame, caption bar, caption buttons in their normal look, the corners cut
//   skin_frame_check SKIN.asz hot WINDOW.bmp BUTTON
//       the caption button (close, maximize, minimize) in its hot look
//   skin_frame_check SKIN.asz standard WINDOW.bmp -
//       neither the skin's caption bar nor its caption buttons
//   skin_frame_check SKIN.asz place BUTTON WIDTH
//       prints where the middle of the caption button is on a window WIDTH wide: X Y
//   skin_frame_check - damage DRIVE SKIN_NAME
//       puts a damaged SKIN_NAME.asz in the stored skin folder on DRIVE (E:), named through
//       Wine's own file names whatever the locale
// WINDOW.bmp is the window's outer rectangle taken from the screen; BACKGROUND the screen's
// colour under the window as RRGGBB. Prints what failed; exits with 1 when anything did.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "common/skin_samples.h"
#include "skin/image.h"
#include "skin/skin_package.h"

namespace {

using skin_samples::Pixel;

int failures = 0;

void Expect(bool holds, const std::string& what) {
  if (holds) return;
  std::cout << "FAILED: " << what << "\n";
  ++failures;
}

std::string Text(const Pixel& p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

Pixel Seen(const skin::Image& shot, int x, int y) {
  return skin_samples::ImagePixel(shot, x, y);
}

void CheckSample(const skin::Image& shot, const skin_samples::Sample& sample) {
  const Pixel seen = Seen(shot, sample.x, sample.y);
  std::ostringstream expected;
  expected << sample.expected;
  Expect(sample.expected.Hold(seen), sample.what + " at " + std::to_string(sample.x) + "," +
                                         std::to_string(sample.y) + ": " + Text(seen) + " for " +
                                         expected.str());
}

Pixel Background(const char* hex) {
  const unsigned long value = std::strtoul(hex, nullptr, 16);
  return {static_cast<int>(value >> 16 & 255), static_cast<int>(value >> 8 & 255),
          static_cast<int>(value & 255)};
}

std::wstring Wide(const char* utf8) {
  std::wstring text(std::strlen(utf8), L'\0');
  text.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(),
                                                           static_cast<int>(text.size()) + 1)) -
              1);
  return text;
}

int PutDamagedSkin(const char* drive, const char* skin_name) {
  std::wstring folder = Wide(drive);
  for (const wchar_t* part : {L"虚拟机", L"共享", L"AlphaControls", L"Skins"}) {
    folder += L"\\";
    folder += part;
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      std::cout << "cannot make a folder: error " << GetLastError() << "\n";
      return 1;
    }
  }
  const std::wstring path = folder + L"\\" + Wide(skin_name) + L".asz";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::cout << "cannot make the skin file: error " << GetLastError() << "\n";
    return 1;
  }
  DWORD written = 0;
  WriteFile(file, "not a skin", 10, &written, nullptr);
  CloseHandle(file);
  return written == 10 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: skin_frame_check SKIN.asz CHECK WINDOW.bmp|BUTTON ARGUMENT\n";
    return 2;
  }
  if (std::string(argv[2]) == "damage") return PutDamagedSkin(argv[3], argv[4]);
  skin::SkinPackage package = skin::ReadPackedSkin(skin::ReadFileBytes(argv[1]));
  const auto skin = skin::BuildSkin(package);
  const std::string check = argv[2];
  const char* argument = argv[4];
  static const std::map<std::string, skin::FramePart> kButtons = {
      {"close", skin::FramePart::kClose},
      {"maximize", skin::FramePart::kMaximize},
      {"minimize", skin::FramePart::kMinimize}};
  if (check == "place") {
    const auto sample = skin_samples::CaptionButtonSample(
        *skin, kButtons.at(argv[3]), skin::State::kNormal, std::atoi(argument));
    std::cout << sample.x << " " << sample.y << "\n";
    return 0;
  }
  const skin::Image shot = skin::DecodeBitmap(skin::ReadFileBytes(argv[3]));
  if (check == "skinned") {
    const auto corner = skin_samples::SeeThroughCorner(*skin);
    Expect(corner.has_value(), "the skin has a see-through corner to look at");
    for (const auto& sample : skin_samples::FrameSamples(*skin, shot.width, shot.height))
      CheckSample(shot, sample);
    for (skin::FramePart button : skin::kCaptionButtons)
      CheckSample(
          shot, skin_samples::CaptionButtonSample(*skin, button, skin::State::kNormal, shot.width));
    const Pixel seen = corner ? Seen(shot, corner->x, corner->y) : Pixel{};
    Expect(corner && skin_samples::Near(seen, Background(argument)),
           "the corner shows " + Text(seen) + ", not what is below it");
  } else if (check == "maximized") {
    const auto corners = skin_samples::SquareCornerSamples(*skin, shot.width, shot.height);
    Expect(!corners.empty(), "the skin has a see-through corner to look at");
    for (const auto& sample : corners) {
      CheckSample(shot, sample);
      const Pixel seen = Seen(shot, sample.x, sample.y);
      Expect(!skin_samples::Near(seen, Background(argument)),
             "the " + sample.what + " shows what is below it, " + Text(seen));
    }
  } else if (check == "hot") {
    const skin_samples::Sample hot = skin_samples::CaptionButtonSample(
        *skin, kButtons.at(argument), skin::State::kHot, shot.width);
    const skin_samples::Sample normal = skin_samples::CaptionButtonSample(
        *skin, kButtons.at(argument), skin::State::kNormal, shot.width);
    Expect(!skin_samples::Near(hot.expected.low, normal.expected.low),
           "the skin's hot and normal pictures look alike");
    CheckSample(shot, hot);
  } else if (check == "standard") {
    for (const auto& sample : skin_samples::FrameSamples(*skin, shot.width, shot.height))
      if (sample.what == "caption bar")
        Expect(!sample.expected.Hold(Seen(shot, sample.x, sample.y)),
               "the caption bar shows the skin's colours " + Text(Seen(shot, sample.x, sample.y)));
    for (skin::FramePart button : skin::kCaptionButtons) {
      const auto sample =
          skin_samples::CaptionButtonSample(*skin, button, skin::State::kNormal, shot.width);
      Expect(!sample.expected.Hold(Seen(shot, sample.x, sample.y)),
             sample.what + " shows the skin's picture");
    }
  } else {
    std::cerr << "unknown check " << check << "\n";
    return 2;
  }
  return failures ? 1 : 0;
}
