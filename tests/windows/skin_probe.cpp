// The Wine skin tests' eyes and hands on Project1's skinned windows, a Windows program of ours in
// the same prefix. Expected colours come from the skin itself (read with our skin module, as the
// Linux skin tests read them); what the screen shows comes from a capture of the X screen in
// binary PPM (Win32 screen coordinates are the X screen's under Wine).
//   skin_probe look SCREEN.ppm SKIN.asz button normal|hot|pressed|disabled
//       the push button's left edge half-way down shows the BUTTON picture of that state
//   skin_probe look SCREEN.ppm SKIN.asz focus on|off
//       a dotted focus rectangle two pixels inside the button's left edge, in the button's text
//       colour, or none
//   skin_probe look SCREEN.ppm SKIN.asz menu skinned|standard
//       the visible popup menu's left edge half-way down is MAINMENU's, or not
//   skin_probe look SCREEN.ppm SKIN.asz menu_shape skinned|standard
//       the visible popup menu's window is cut to MAINMENU's picture (its corner off), or not
//   skin_probe look SCREEN.ppm SKIN.asz icon SCALE ICON.ico
//       the main window's caption icon is the icon's smallest image at least as large as the
//       caption's icon size at SCALE, scaled down smoothly: its opaque pixels as the skin's rule
//       makes them
//   skin_probe look SCREEN.ppm SKIN.asz dialog CAPTION skinned|standard
//       the caption bar of the visible "#32770" box titled CAPTION is DIALOG's, or not
//   skin_probe look SCREEN.ppm SKIN.asz dialog_text CAPTION skinned|standard
//       the text of that box stands on DIALOG's colour, or on another
//   skin_probe look SCREEN.ppm SKIN.asz text button|checkbox
//       the control's caption is drawn as characters in its text colour, not as one shape (a
//       missing character's empty box) repeated
//   skin_probe disable             disables the button (it asks for its repaint itself)
//   skin_probe focus_cues show|hide  the main window's focus cues, as keyboard or mouse use
//                                  switches them
//   skin_probe trigger N [W [L]]   posts WM_APP + N (wParam W, lParam L) to the test program's
//                                  trigger window
//   skin_probe close CAPTION       answers the box titled CAPTION with OK
// Exit status 0 when the look is as asked (or the action was done), 1 otherwise, with what was
// seen on standard output.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/skin_samples.h"
#include "os/icon_file.h"
#include "skin/frame_controller.h"
#include "skin/image.h"
#include "skin/look.h"
#include "skin/skin_model.h"
#include "skin/skin_package.h"

namespace {

using skin_samples::Colours;
using skin_samples::LeftEdgeColours;
using skin_samples::Pixel;

class Screen {
 public:
  explicit Screen(const std::string& ppm_path) {
    std::ifstream file(ppm_path, std::ios::binary);
    std::string magic;
    int max = 0;
    file >> magic >> width_ >> height_ >> max;
    file.get();
    if (magic != "P6" || max != 255 || width_ <= 0 || height_ <= 0) return;
    bytes_.assign(std::istreambuf_iterator<char>(file), {});
    if (bytes_.size() < static_cast<std::size_t>(width_) * height_ * 3) bytes_.clear();
  }
  bool Valid() const { return !bytes_.empty(); }
  Pixel At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) +
                    (static_cast<std::size_t>(y) * width_ + x) * 3;
    return {p[0], p[1], p[2]};
  }

 private:
  int width_ = 0, height_ = 0;
  std::string bytes_;
};

std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  return utf8;
}

struct TopLevelSearch {
  const std::string &window_class, &caption;
  HWND found = nullptr;
};

// Enumeration callbacks are real stdcall functions: the 32-bit compiler takes no lambda for them.
BOOL CALLBACK CheckTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TopLevelSearch*>(param);
  if (!IsWindowVisible(window) || ClassOf(window) != search->window_class ||
      (!search->caption.empty() && TextOf(window) != search->caption))
    return TRUE;
  search->found = window;
  return FALSE;
}

// The first visible top-level window of a class (and caption, unless empty).
HWND FindTopLevel(const std::string& window_class, const std::string& caption = {}) {
  TopLevelSearch search{window_class, caption};
  EnumWindows(&CheckTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Project1's first button of one of the types.
HWND FormButton(std::initializer_list<LONG> types) {
  HWND form = FindTopLevel("TForm");
  for (HWND child = form ? GetWindow(form, GW_CHILD) : nullptr; child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG type = GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK;
    if (ClassOf(child) == "Button" && std::find(types.begin(), types.end(), type) != types.end())
      return child;
  }
  return nullptr;
}

// Project1's push button "屏蔽广告": owner-drawn in the skin, a plain push button without it.
HWND PushButton() {
  return FormButton({BS_OWNERDRAW, BS_PUSHBUTTON});
}

// Project1's check box "置顶".
HWND CheckBox() {
  return FormButton({BS_AUTOCHECKBOX});
}

template <class Shown>
std::string Text(const Shown& shown) {
  std::ostringstream text;
  text << shown;
  return text.str();
}

int Verdict(bool as_asked, const std::string& what) {
  std::printf("%s %s\n", as_asked ? "as asked:" : "not as asked:", what.c_str());
  return as_asked ? 0 : 1;
}

skin::State StateNamed(const std::string& name) {
  if (name == "hot") return skin::State::kHot;
  if (name == "pressed") return skin::State::kPressed;
  if (name == "disabled") return skin::State::kDisabled;
  return skin::State::kNormal;
}

int LookAtButton(const Screen& screen, const skin::Skin& skin, const std::string& state) {
  HWND button = PushButton();
  if (!button) return Verdict(false, "no push button");
  RECT r;
  GetWindowRect(button, &r);
  const Colours expected =
      LeftEdgeColours(*skin.Find(skin::section::kButton)->Paint(StateNamed(state)).slice);
  const Pixel seen = screen.At(r.left, (r.top + r.bottom) / 2);
  return Verdict(expected.Hold(seen),
                 "button " + state + " " + Text(seen) + " in " + Text(expected));
}

// The focus mark's dots alternate along the line, in the text's colour; the skin's picture is
// smooth there.
int LookAtFocus(const Screen& screen, const skin::Skin& skin, bool focused) {
  HWND button = PushButton();
  if (!button) return Verdict(false, "no push button");
  RECT r;
  GetWindowRect(button, &r);
  const std::optional<skin::Color> text =
      skin.Find(skin::section::kButton)->Paint(skin::State::kNormal).font;
  if (!text) return Verdict(false, "BUTTON has no text colour");
  const Pixel text_pixel{text->r, text->g, text->b};
  int changes = 0, in_text_colour = 0, pixels = 0;
  for (int y = r.top + 3; y < r.bottom - 3; ++y, ++pixels) {
    const Pixel a = screen.At(r.left + 2, y), b = screen.At(r.left + 2, y + 1);
    if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++changes;
    if (skin_samples::Near(a, text_pixel)) ++in_text_colour;
  }
  const bool dotted = changes >= pixels / 2;
  return Verdict(focused ? dotted && in_text_colour >= pixels / 3 : !dotted,
                 "focus line: " + std::to_string(changes) + " changes and " +
                     std::to_string(in_text_colour) + " pixels of " + Text(text_pixel) + " along " +
                     std::to_string(pixels) + " pixels");
}

int LookAtMenu(const Screen& screen, const skin::Skin& skin, bool skinned) {
  HWND menu = FindTopLevel("#32768");
  if (!menu) return Verdict(false, "no popup menu");
  RECT r;
  GetWindowRect(menu, &r);
  const Colours expected =
      LeftEdgeColours(*skin.Find(skin::section::kMainMenu)->Paint(skin::State::kNormal).slice);
  const Pixel seen = screen.At(r.left, (r.top + r.bottom) / 2);
  return Verdict(expected.Hold(seen) == skinned,
                 "menu edge " + Text(seen) + " against " + Text(expected));
}

int LookAtMenuShape(bool skinned) {
  HWND menu = FindTopLevel("#32768");
  if (!menu) return Verdict(false, "no popup menu");
  RECT r;
  GetWindowRect(menu, &r);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  const int kind = GetWindowRgn(menu, region);
  const bool cut = (kind == SIMPLEREGION || kind == COMPLEXREGION) && !PtInRegion(region, 0, 0) &&
                   PtInRegion(region, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
  DeleteObject(region);
  return Verdict(cut == skinned, std::string("menu window ") + (cut ? "cut" : "not cut") +
                                     " (region kind " + std::to_string(kind) + ")");
}

// The 32-bit image of an icon file the caption's icon at `size` comes from, decoded.
std::optional<skin::Image> IconFileImage(const std::string& path, int size) {
  const std::vector<std::uint8_t> file = skin::ReadFileBytes(path);
  std::vector<os::IconImage> images;
  for (const os::IconImage& image : os::IconImages(file))
    if (image.bit_count == 32 && image.data.size() >= 40) images.push_back(image);
  std::vector<skin::IconCandidate> widths;
  for (const auto& image : images) widths.push_back({image.width, image.bit_count});
  const int chosen = skin::IconSourceIndex(widths, size);
  if (chosen < 0) return std::nullopt;
  const auto& data = images[chosen].data;
  auto word = [&](std::size_t at) {
    return static_cast<std::uint32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                      data[at + 3] << 24);
  };
  const int width = images[chosen].width;
  const std::size_t header = word(0);
  if (data.size() < header + static_cast<std::size_t>(width) * width * 4) return std::nullopt;
  skin::Image image = skin::Image::Blank(width, width);
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* bgra =
          &data[header + (static_cast<std::size_t>(width - 1 - y) * width + x) * 4];
      std::uint8_t* rgba = image.At(x, y);
      rgba[0] = bgra[2], rgba[1] = bgra[1], rgba[2] = bgra[0], rgba[3] = bgra[3];
    }
  return image;
}

// The caption icon's opaque pixels against the icon's image scaled as the skin's rule says.
int LookAtIcon(const Screen& screen, const skin::Skin& skin, double scale, const std::string& ico) {
  HWND form = FindTopLevel("TForm");
  if (!form) return Verdict(false, "no main window");
  RECT r;
  GetWindowRect(form, &r);
  const skin::FrameController frame(skin, skin::section::kForm, scale, skin::CaptionButtonSet::kAll,
                                    0);
  const skin::Rect place = frame.Paint({r.right - r.left, r.bottom - r.top}, true).icon;
  const std::optional<skin::Image> source = IconFileImage(ico, place.width);
  if (!source) return Verdict(false, "no image in " + ico);
  const skin::Image expected = skin::Resampled(*source, place.width, place.height);
  int opaque = 0, alike = 0;
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x) {
      const std::uint8_t* p = expected.At(x, y);
      if (p[3] != 255) continue;
      ++opaque;
      if (skin_samples::Near(screen.At(r.left + place.x + x, r.top + place.y + y),
                             Pixel{p[0], p[1], p[2]}, 12))
        ++alike;
    }
  return Verdict(opaque > 0 && alike * 10 >= opaque * 9,
                 "caption icon " + std::to_string(place.width) + " px from the " +
                     std::to_string(source->width) + " px image: " + std::to_string(alike) +
                     " of " + std::to_string(opaque) + " opaque pixels alike");
}

// The samples of a skinned frame, from DIALOG: its caption bar (taken between the title and the
// close button) and its left border. A box in the standard look has no DIALOG caption bar.
int LookAtDialog(const Screen& screen, const skin::Skin& skin, const std::string& caption,
                 bool skinned) {
  HWND box = FindTopLevel("#32770", caption);
  if (!box) return Verdict(false, "no box titled " + caption);
  RECT r;
  GetWindowRect(box, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  std::vector<skin_samples::Sample> samples =
      skin_samples::FrameSamples(skin, width, height, skin::section::kDialog);
  samples.front().x = width * 2 / 3;
  if (!skinned) samples.resize(1);
  bool as_asked = true;
  std::string seen;
  for (const auto& sample : samples) {
    const Pixel pixel = screen.At(r.left + sample.x, r.top + sample.y);
    as_asked = as_asked && sample.expected.Hold(pixel) == skinned;
    seen += " " + sample.what + " " + Text(pixel) + " against " + Text(sample.expected);
  }
  return Verdict(as_asked, caption + ":" + seen);
}

// The box's text stands on the client area's colour from DIALOG (skinned), or on another (the
// system's face colour): the colour most of the text's rectangle shows.
int LookAtDialogText(const Screen& screen, const skin::Skin& skin, const std::string& caption,
                     bool skinned) {
  HWND box = FindTopLevel("#32770", caption);
  if (!box) return Verdict(false, "no box titled " + caption);
  HWND text = nullptr;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (ClassOf(child) == "Static" && !TextOf(child).empty()) text = child;
  if (!text) return Verdict(false, "no text in " + caption);
  const std::optional<skin::Color> fill =
      skin.Find(skin::section::kDialog)->Paint(skin::State::kNormal).fill;
  if (!fill) return Verdict(false, "DIALOG has no colour");
  RECT r;
  GetWindowRect(text, &r);
  std::map<std::string, int> counts;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) ++counts[Text(screen.At(x, y))];
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  if (most == counts.end()) return Verdict(false, "an empty text in " + caption);
  const std::string expected = Text(Pixel{fill->r, fill->g, fill->b});
  return Verdict((most->first == expected) == skinned,
                 caption + " text on " + most->first + " against DIALOG's " + expected);
}

// Glyphs are anti-aliased: a stroke of a small character is mostly pixels between the text's
// colour and the background. A pixel counts as ink once it lies a quarter of the way from its
// row's background (the row's most common colour: text covers little of a row, and a skinned
// button's picture changes colour only from row to row) towards the text colour, and has an ink
// neighbour (a focus rectangle's dots have none). A missing character is drawn as the same empty
// box each time, at whole-pixel advances: the ink of such a caption repeats itself, column for
// column, one advance further on. Chinese characters differ from each other.
int LookAtText(const Screen& screen, const skin::Skin& skin, const std::string& control) {
  const bool button = control == "button";
  HWND window = button ? PushButton() : CheckBox();
  if (!window) return Verdict(false, "no " + control);
  const COLORREF system_text = GetSysColor(COLOR_BTNTEXT);
  std::optional<skin::Color> skin_text;
  if (button)
    skin_text = skin::ButtonTextColor(*skin.Find(skin::section::kButton), skin::State::kNormal);
  const Pixel text =
      skin_text ? Pixel{skin_text->r, skin_text->g, skin_text->b}
                : Pixel{GetRValue(system_text), GetGValue(system_text), GetBValue(system_text)};
  RECT r;
  GetWindowRect(window, &r);
  // The caption's part of the control: inside the button's edge, right of the check box's square.
  const int left = button ? r.left + 1 : r.left + (r.bottom - r.top), right = r.right - 1;
  const int top = r.top + 1, bottom = r.bottom - 1;
  if (left >= right || top >= bottom) return Verdict(false, control + " too small");
  std::vector<Pixel> background;
  for (int y = top; y < bottom; ++y) {
    std::map<std::string, std::pair<int, Pixel>> counts;
    for (int x = left; x < right; ++x) {
      auto& [count, pixel] = counts[Text(screen.At(x, y))];
      ++count;
      pixel = screen.At(x, y);
    }
    background.push_back(
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
          return a.second.first < b.second.first;
        })->second.second);
  }
  const auto towards_text = [&](int x, int y) {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    const Pixel p = screen.At(x, y), b = background[y - top];
    const int dr = text.r - b.r, dg = text.g - b.g, db = text.b - b.b;
    const int contrast = dr * dr + dg * dg + db * db;
    const int along = (p.r - b.r) * dr + (p.g - b.g) * dg + (p.b - b.b) * db;
    return contrast > 0 && 4 * along >= contrast;
  };
  // Each column's ink, top to bottom.
  std::vector<std::string> columns;
  std::vector<int> column_ink;
  for (int x = left; x < right; ++x) {
    std::string column;
    for (int y = top; y < bottom; ++y) {
      const bool ink = towards_text(x, y) && (towards_text(x - 1, y) || towards_text(x + 1, y) ||
                                              towards_text(x, y - 1) || towards_text(x, y + 1));
      column += ink ? '#' : ' ';
    }
    columns.push_back(column);
    column_ink.push_back(static_cast<int>(std::count(column.begin(), column.end(), '#')));
  }
  // The caption: of the groups of inked columns with fewer empty columns than half the control's
  // height between them, the one with the most ink (a skinned button's edges are groups of their
  // own; empty boxes leave wider margins than characters do).
  const int widest_gap = (bottom - top) / 2, count = static_cast<int>(columns.size());
  int first = -1, last = -1, ink_pixels = 0;
  for (int x = 0; x < count;) {
    if (column_ink[x] == 0) {
      ++x;
      continue;
    }
    const int group_first = x;
    int group_last = x, group_ink = 0;
    for (; x < count && x - group_last <= widest_gap; ++x) {
      if (column_ink[x] == 0) continue;
      group_last = x;
      group_ink += column_ink[x];
    }
    if (group_ink > ink_pixels) {
      ink_pixels = group_ink;
      first = group_first;
      last = group_last;
    }
  }
  if (ink_pixels < bottom - top)
    return Verdict(
        false, control + " text in " + Text(text) + ": " + std::to_string(ink_pixels) + " pixels");
  // The same columns again one shift further on, over at least a third of the caption.
  const int span = last - first + 1;
  int repeat = 0;
  for (int shift = 2; !repeat && 3 * (span - shift) >= span && span - shift >= 3; ++shift) {
    bool same = true;
    for (int x = first; same && x + shift <= last; ++x) same = columns[x] == columns[x + shift];
    if (same) repeat = shift;
  }
  return Verdict(repeat == 0,
                 control + " text in " + Text(text) + ": " + std::to_string(ink_pixels) +
                     " pixels over " + std::to_string(span) + " columns" +
                     (repeat ? ", one shape every " + std::to_string(repeat) + " columns"
                             : ", no shape repeated"));
}

int Look(int argc, char** argv) {
  if (argc < 6) return 2;
  const Screen screen(argv[2]);
  if (!screen.Valid()) return Verdict(false, std::string("cannot read ") + argv[2]);
  skin::SkinPackage package = skin::ReadPackedSkin(skin::ReadFileBytes(argv[3]));
  const auto skin = skin::BuildSkin(package);
  const std::string what = argv[4], arg = argv[5];
  if (what == "button") return LookAtButton(screen, *skin, arg);
  if (what == "focus") return LookAtFocus(screen, *skin, arg == "on");
  if (what == "text") return LookAtText(screen, *skin, arg);
  if (what == "menu") return LookAtMenu(screen, *skin, arg == "skinned");
  if (what == "menu_shape") return LookAtMenuShape(arg == "skinned");
  if (what == "icon" && argc > 6) return LookAtIcon(screen, *skin, std::atof(arg.c_str()), argv[6]);
  if (what == "dialog" && argc > 6)
    return LookAtDialog(screen, *skin, arg, std::string(argv[6]) == "skinned");
  if (what == "dialog_text" && argc > 6)
    return LookAtDialogText(screen, *skin, arg, std::string(argv[6]) == "skinned");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  int result = 2;
  try {
    if (command == "look") result = Look(argc, argv);
    if (command == "disable") {
      HWND button = PushButton();
      result = button ? (EnableWindow(button, FALSE), 0) : 1;
    }
    if (command == "focus_cues" && argc > 2) {
      // As the system's dialog keys send it to the top-level window, which passes it on to its
      // children; the button is told as well, should the form not pass it on.
      const WPARAM change =
          MAKEWPARAM(std::string(argv[2]) == "hide" ? UIS_SET : UIS_CLEAR, UISF_HIDEFOCUS);
      HWND form = FindTopLevel("TForm"), button = PushButton();
      result = form && button ? 0 : 1;
      if (form) SendMessageW(form, WM_CHANGEUISTATE, change, 0);
      if (button) SendMessageW(button, WM_UPDATEUISTATE, change, 0);
    }
    if (command == "trigger" && argc > 2) {
      HWND trigger = FindWindowA("SkinHookTrigger", nullptr);
      const WPARAM w = argc > 3 ? std::strtoul(argv[3], nullptr, 0) : 0;
      const LPARAM l = argc > 4 ? static_cast<LPARAM>(std::strtoul(argv[4], nullptr, 0)) : 0;
      result = trigger && PostMessageA(trigger, WM_APP + std::atoi(argv[2]), w, l) ? 0 : 1;
    }
    if (command == "close" && argc > 2) {
      HWND box = FindTopLevel("#32770", argv[2]);
      result = box && PostMessageA(box, WM_COMMAND, IDOK, 0) ? 0 : 1;
    }
  } catch (const std::exception& error) {
    std::printf("error: %s\n", error.what());
    result = 1;
  }
  std::fflush(stdout);
  return result;
}
