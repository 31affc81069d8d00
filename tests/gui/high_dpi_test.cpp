// The main window at a high resolution (Xft.dpi in the display's X resources): the window, its
// skin frame, the controls and their text grow together by the form font's text height there
// over 13, as the table both builds' tests read gives them, the skin's art smoothly; under
// GDK_SCALE=2, which doubles the pixels itself, nothing grows a second time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "gui_harness.h"
#include "skin/frame_controller.h"

namespace {

const char* kPage = "<html><head><title>Dpi page</title></head><body></body></html>";

// One line of tests/common/high_dpi_cases.txt.
struct DpiCase {
  int dpi = 0, text_height = 0, width = 0, height = 0, inset_x = 0, inset_y = 0;
  int check_box_width = 0, check_box_height = 0, button_width = 0, button_height = 0, font = 0;
  double Scale() const { return text_height / 13.0; }
};

std::vector<DpiCase> DpiCases() {
  std::ifstream table(HIGH_DPI_CASES);
  std::vector<DpiCase> cases;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    DpiCase c;
    std::istringstream(line) >> c.dpi >> c.text_height >> c.width >> c.height >> c.inset_x >>
        c.inset_y >> c.check_box_width >> c.check_box_height >> c.button_width >> c.button_height >>
        c.font;
    cases.push_back(c);
  }
  return cases;
}

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

// What the window shows, in the display's pixels.
struct Looks {
  gui::Geometry outer;
  int border = 0;         // the frame's left edge, up to the page
  int caption = 0;        // the caption bar, down to the page
  Box controls;           // the button and the check box, in the window
  Box check_box_content;  // the square and the label, in the window
  Box label;              // the check box's text alone
  int border_shades = 0;  // different colours across the left border half-way down
};

// The pixels of a rectangle of a PNG, a row after another, as "#RRGGBB".
std::vector<std::string> Pixels(const std::string& png, int x, int y, int width, int height) {
  std::istringstream text(gui::Run("convert " + gui::Quote(png) + " -crop " +
                                   std::to_string(width) + "x" + std::to_string(height) + "+" +
                                   std::to_string(x) + "+" + std::to_string(y) +
                                   " -depth 8 txt:- 2>/dev/null")
                              .output);
  std::vector<std::string> pixels;
  for (std::string line; std::getline(text, line);)
    if (size_t hash = line.find(" #"); line[0] != '#' && hash != std::string::npos)
      pixels.push_back(line.substr(hash + 1, 7));
  return pixels;
}

// The bounding box of what differs from the corner's colour, within a rectangle of a PNG.
Box Trimmed(const std::string& png, const Box& area, int fuzz_percent) {
  std::string geometry = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                         std::to_string(area.x) + "+" + std::to_string(area.y);
  std::string text =
      gui::Run("convert " + gui::Quote(png) + " -crop " + geometry + " +repage -fuzz " +
               std::to_string(fuzz_percent) + "% -format '%@' info: 2>/dev/null")
          .output;
  Box box;
  if (std::sscanf(text.c_str(), "%dx%d+%d+%d", &box.width, &box.height, &box.x, &box.y) != 4)
    return {};
  return {area.x + box.x, area.y + box.y, box.width, box.height};
}

int FirstWhite(const std::vector<std::string>& line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == "#FFFFFF") return static_cast<int>(i);
  return -1;
}

// The resolution programs started from now on find in the display's X resources.
void SetDisplayDpi(int dpi) {
  gui::Run("echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -merge");
}

// `environment` after LANG=C.UTF-8.
std::vector<std::string> WithUtf8Locale(const std::vector<std::string>& environment) {
  std::vector<std::string> variables{"LANG=C.UTF-8"};
  variables.insert(variables.end(), environment.begin(), environment.end());
  return variables;
}

// Starts the program with the display's Xft.dpi at `dpi` and the environment given, measures its
// main window and closes it.
Looks Measure(int dpi, const std::vector<std::string>& environment = {}) {
  SetDisplayDpi(dpi);
  gui::RunningProgram run(kPage, {}, WithUtf8Locale(environment));
  Looks looks;
  if (!run.WaitForMainWindow("^Dpi page$")) {
    ADD_FAILURE() << run.program->Stderr();
    return looks;
  }
  const gui::Window& window = *run.window;
  looks.outer = window.Outer();
  std::string png = (run.folder.path() / "window.png").string();
  // The page has loaded once its white shows below the caption.
  gui::WaitUntil([&] {
    gui::Run("import -window " + window.id + " " + gui::Quote(png) + " 2>/dev/null");
    looks.caption = FirstWhite(Pixels(png, looks.outer.width / 2, 0, 1, looks.outer.height / 2));
    return looks.caption > 0;
  });
  std::vector<std::string> middle_row = Pixels(png, 0, looks.outer.height / 2, 100, 1);
  looks.border = FirstWhite(middle_row);
  looks.border_shades =
      static_cast<int>(std::set(middle_row.begin(), middle_row.begin() + looks.border).size());
  int right = looks.outer.width - looks.border;
  looks.controls = Trimmed(
      png, {right / 2, looks.caption, right - right / 2, (looks.outer.height - looks.caption) / 8},
      0);
  // The check box is the right 49 of the 121 pixels from the button's left to its right.
  const Box& controls = looks.controls;
  int check_box_width = controls.width * 49 / 121;
  Box check_box{controls.x + controls.width - check_box_width, controls.y, check_box_width,
                controls.height};
  looks.check_box_content = Trimmed(png, check_box, 5);
  looks.label = Trimmed(png, check_box, 30);  // the square's light outline left out
  window.Close();
  EXPECT_EQ(run.program->Wait(), 0);
  return looks;
}

void ExpectScaled(const Looks& base, const Looks& scaled, double factor, bool outer = true) {
  auto near = [factor](int base_size, int size, int slack) {
    return std::abs(size - base_size * factor) <= slack;
  };
  if (outer) {
    EXPECT_EQ(scaled.outer.width, base.outer.width * factor);
    EXPECT_EQ(scaled.outer.height, base.outer.height * factor);
  }
  EXPECT_TRUE(near(base.border, scaled.border, 1)) << scaled.border;
  EXPECT_TRUE(near(base.caption, scaled.caption, 1)) << scaled.caption;
  const Box &controls = scaled.controls, &base_controls = base.controls;
  for (auto [base_size, size] :
       {std::pair{base_controls.x, controls.x}, std::pair{base_controls.y, controls.y},
        std::pair{base_controls.width, controls.width},
        std::pair{base_controls.height, controls.height}})
    EXPECT_TRUE(near(base_size, size, 2)) << base_size << " to " << size;
  // A font of the same pixel size, or a square of the same size, would not grow as the rest.
  for (auto [base_box, box] : {std::pair{base.check_box_content, scaled.check_box_content},
                               std::pair{base.label, scaled.label}}) {
    EXPECT_TRUE(near(base_box.width, box.width, base_box.width / 10))
        << base_box.width << " to " << box.width;
    EXPECT_TRUE(near(base_box.height, box.height, std::max(2, base_box.height / 6)))
        << base_box.height << " to " << box.height;
  }
}

// Outer size and client inset exactly as the table has them (the Windows build's test reads the
// same lines); the controls and their text grow by the table's scale.
TEST(HighDpi, EachResolutionAsTheTableHasIt) {
  const std::vector<DpiCase> cases = DpiCases();
  ASSERT_EQ(cases.size(), 4u);
  ASSERT_EQ(cases[0].dpi, 96);
  Looks base = Measure(96);
  EXPECT_EQ(std::tie(base.outer.x, base.outer.y), std::make_tuple(192, 115));
  const skin::FrameMetrics frame = gui::CarriedFrame();
  EXPECT_EQ(base.caption, frame.caption_height);
  EXPECT_EQ(base.border, frame.border_width);
  ASSERT_GT(base.border_shades, 1) << "a border of one colour shows no filtering";
  for (const DpiCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
    Looks looks = c.dpi == 96 ? base : Measure(c.dpi);
    EXPECT_EQ(std::tie(looks.outer.width, looks.outer.height), std::tie(c.width, c.height));
    EXPECT_EQ(std::tie(looks.border, looks.caption), std::tie(c.inset_x, c.inset_y));
    ExpectScaled(base, looks, c.Scale(), false);
    // A copy of each pixel twice would show the shades the border has; smoothing blends more.
    if (c.dpi == 192) {
      EXPECT_GT(looks.border_shades, base.border_shades);
    }
  }
}

// GDK doubles every pixel: the layout, the frame and the fonts do not double once more, whether
// Xft.dpi counts the doubled pixels or GDK_DPI_SCALE takes them out.
TEST(HighDpi, UnderGdkScale2NothingGrowsTwice) {
  Looks base = Measure(96);
  ExpectScaled(base, Measure(192, {"GDK_SCALE=2"}), 2);
  ExpectScaled(base, Measure(192, {"GDK_SCALE=2", "GDK_DPI_SCALE=0.5"}), 2);
  ExpectScaled(base, Measure(96, {"GDK_SCALE=2"}), 2);
}

// The caption icon's pixels as the display shows them, in a PNG file: the program `run`, its
// layout at `layout_scale` in GDK's pixels, `gdk_scale` of the display's each; closed after.
std::string CaptionIcon(const gui::RunningProgram& run, double layout_scale, int gdk_scale) {
  const std::optional<gui::Window> window = gui::WaitForWindow("^Dpi page$");
  if (!window) {
    ADD_FAILURE() << run.program->Stderr();
    return {};
  }
  const gui::ProgramFolder& folder = run.folder;
  const gui::Geometry outer = window->Outer();
  skin::FrameController frame(*gui::CarriedSkin(), skin::section::kForm, layout_scale,
                              skin::CaptionButtonSet::kAll, 0);
  skin::Rect icon = frame.Paint({outer.width / gdk_scale, outer.height / gdk_scale}, true).icon;
  const std::string png = (folder.path() / "icon.png").string();
  // Painted once the caption shows its text beside the icon: two looks in a row the same.
  std::string crop = std::to_string(icon.width * gdk_scale) + "x" +
                     std::to_string(icon.height * gdk_scale) + "+" +
                     std::to_string(icon.x * gdk_scale) + "+" + std::to_string(icon.y * gdk_scale);
  std::string last, now;
  gui::WaitUntil([&] {
    gui::Run("import -window " + window->id + " -crop " + crop + " +repage " + gui::Quote(png) +
             " 2>/dev/null");
    last = now;
    now = gui::Run("identify -format '%#' " + gui::Quote(png) + " 2>/dev/null").output;
    return !now.empty() && now == last;
  });
  window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
  return png;
}

// How far the caption icon in `shown` is from the icon file's first image of `image_width`,
// scaled to the shown size: that image drawn over what the caption shows changes next to nothing
// when it is what the caption drew (any other image differs from it all over). The root mean
// square difference, as a fraction.
double DifferenceFromImage(const std::string& shown, int image_width,
                           const std::filesystem::path& folder) {
  std::string width = gui::Run("identify -format '%w' " + gui::Quote(shown)).output;
  // The file's images, one a line: index and width.
  std::string index;
  std::istringstream images(
      gui::Run("identify -format '%p %w\\n' " + gui::Quote(ICON_ART_FILE)).output);
  for (std::string image_index, each_width; images >> image_index >> each_width;)
    if (each_width == std::to_string(image_width)) {
      index = image_index;
      break;
    }
  if (index.empty()) {
    ADD_FAILURE() << "no " << image_width << " px image in " << ICON_ART_FILE;
    return 1;
  }
  const std::string redrawn = (folder / "redrawn.png").string();
  gui::Run("convert " + gui::Quote(shown) + " \\( " +
           gui::Quote(std::string(ICON_ART_FILE) + "[" + index + "]") + " -resize " + width + "x" +
           width + " \\) -composite " + gui::Quote(redrawn));
  // compare prints the root mean square difference, and after it, in brackets, as a fraction.
  std::string difference = gui::Run("compare -metric RMSE " + gui::Quote(shown) + " " +
                                    gui::Quote(redrawn) + " null: 2>&1")
                               .output;
  size_t bracket = difference.find('(');
  if (bracket == std::string::npos) {
    ADD_FAILURE() << difference;
    return 1;
  }
  return std::stod(difference.substr(bracket + 1));
}

// At a resolution whose caption icon size the icon file holds no image of, the caption shows the
// next larger image scaled down smoothly, not the small one enlarged.
TEST(HighDpi, TheCaptionIconComesFromTheNextLargerImage) {
  for (const DpiCase& c : DpiCases()) {
    if (c.dpi != 120 && c.dpi != 144) continue;
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
    SetDisplayDpi(c.dpi);
    gui::RunningProgram run(kPage, {}, WithUtf8Locale({}));
    const std::string shown = CaptionIcon(run, c.Scale(), 1);
    ASSERT_FALSE(shown.empty());
    const double from_larger = DifferenceFromImage(shown, 32, run.folder.path());
    const double from_smaller = DifferenceFromImage(shown, 16, run.folder.path());
    EXPECT_LT(from_larger, 0.05);
    // Nearer to the larger image than to the small one, even that enlarged smoothly.
    EXPECT_LT(from_larger, from_smaller);
  }
}

// GDK doubles the pixels: the caption shows the icon file's image of twice the size, not its
// small image enlarged. Drawn once more over what the caption shows, that image changes next to
// nothing (an enlarged small image differs from it all over).
TEST(HighDpi, UnderGdkScale2TheCaptionIconIsTheLargerImage) {
  // Under GDK_SCALE=2 at an Xft.dpi of 192 the layout, at 96 dpi in GDK's pixels, is not scaled
  // again.
  SetDisplayDpi(192);
  gui::RunningProgram run(kPage, {}, WithUtf8Locale({"GDK_SCALE=2", "GDK_DPI_SCALE=0.5"}));
  std::string doubled = CaptionIcon(run, 1.0, 2);
  ASSERT_FALSE(doubled.empty());
  std::string width = gui::Run("identify -format '%w' " + gui::Quote(doubled)).output;
  // The file's images, one a line: index and width; the first of the caption icon's width.
  std::string index;
  std::istringstream images(
      gui::Run("identify -format '%p %w\\n' " + gui::Quote(ICON_ART_FILE)).output);
  for (std::string image_index, image_width; images >> image_index >> image_width;)
    if (image_width == width) {
      index = image_index;
      break;
    }
  ASSERT_FALSE(index.empty()) << "no " << width << " px image in " << ICON_ART_FILE;
  const std::string redrawn = (run.folder.path() / "redrawn.png").string();
  gui::Run("convert " + gui::Quote(doubled) + " " +
           gui::Quote(std::string(ICON_ART_FILE) + "[" + index + "]") + " -composite " +
           gui::Quote(redrawn));
  // compare prints the root mean square difference, and after it, in brackets, as a fraction.
  std::string difference = gui::Run("compare -metric RMSE " + gui::Quote(doubled) + " " +
                                    gui::Quote(redrawn) + " null: 2>&1")
                               .output;
  size_t bracket = difference.find('(');
  ASSERT_NE(bracket, std::string::npos) << difference;
  EXPECT_LT(std::stod(difference.substr(bracket + 1)), 0.02) << difference;
}

}  // namespace
