// The carried skin on the real window: frame, caption buttons and the "屏蔽广告" button drawn from
// it, the check box in the standard look, the /acver box, a damaged skin, and the skin editor's
// preview exchange. Colours are read from the skin the build generated, with our skin module.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <tuple>

#include "common/skin_samples.h"
#include "gui_harness.h"

namespace {

const char* kPage = "<html><head><title>Skin page</title></head><body></body></html>";

using skin_samples::ImagePixel;
using skin_samples::Near;
using skin_samples::Pixel;

// The whole X window, frame included.
std::string CaptureWindow(const gui::Window& window, const std::string& png_path) {
  gui::Run("import -window " + window.id + " " + gui::Quote(png_path) + " 2>/dev/null");
  return png_path;
}

Pixel PixelAt(const std::string& png_path, int x, int y) {
  std::string text =
      gui::Run("convert " + gui::Quote(png_path) + " -crop 1x1+" + std::to_string(x) + "+" +
               std::to_string(y) + " -depth 8 txt:- 2>/dev/null")
          .output;
  unsigned r = 0, g = 0, b = 0;
  size_t hash = text.find(" #");
  if (hash == std::string::npos ||
      std::sscanf(text.c_str() + hash + 2, "%2x%2x%2x", &r, &g, &b) != 3)
    return {};
  return {static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)};
}

const skin::NineSlice& SliceOf(std::string_view section, skin::State state) {
  return *gui::CarriedSkin()->Find(section)->Paint(state).slice;
}

// The program with the skin page, in a UTF-8 locale.
struct Started : gui::RunningProgram {
  explicit Started(const std::vector<std::string>& arguments = {},
                   const std::function<void(const gui::ProgramFolder&)>& prepare = {})
      : RunningProgram(kPage, arguments, {"LANG=C.UTF-8"}, prepare) {}
  bool WaitForMainWindow(const std::string& title_regex = "^Skin page$") {
    return RunningProgram::WaitForMainWindow(title_regex);
  }
};

TEST(Skin, FrameIsTheSkinsAtTheStoredPlaceWithNoFrameOfTheWindowManagers) {
  Started run;
  ASSERT_TRUE(run.WaitForMainWindow()) << run.program->Stderr();
  gui::Geometry outer = run.window->Outer();
  EXPECT_EQ(std::tie(outer.x, outer.y, outer.width, outer.height),
            std::make_tuple(192, 115, 850, 550));
  EXPECT_TRUE(run.window->WindowManagerFrame() == skin::Margins{})
      << run.window->Property("_NET_FRAME_EXTENTS");

  std::string shot = CaptureWindow(*run.window, run.folder.path() / "frame.png");
  for (const skin_samples::Sample& sample :
       skin_samples::FrameSamples(*gui::CarriedSkin(), 850, 550)) {
    Pixel seen = PixelAt(shot, sample.x, sample.y);
    EXPECT_TRUE(sample.expected.Hold(seen))
        << sample.what << ": " << seen << " for " << sample.expected;
  }
}

// Each caption button shows its normal picture, and its hot one under the pointer.
TEST(Skin, CaptionButtonsShowTheSkinsNormalAndHotPictures) {
  Started run;
  ASSERT_TRUE(run.WaitForMainWindow()) << run.program->Stderr();
  for (skin::FramePart button : skin::kCaptionButtons)
    for (skin::State state : {skin::State::kNormal, skin::State::kHot}) {
      ASSERT_FALSE(Near(
          skin_samples::CaptionButtonSample(*gui::CarriedSkin(), button, skin::State::kNormal, 850)
              .expected.low,
          skin_samples::CaptionButtonSample(*gui::CarriedSkin(), button, skin::State::kHot, 850)
              .expected.low));
      const skin_samples::Sample sample =
          skin_samples::CaptionButtonSample(*gui::CarriedSkin(), button, state, 850);
      gui::Run(state == skin::State::kHot
                   ? "xdotool mousemove --window " + run.window->id + " " +
                         std::to_string(sample.x) + " " + std::to_string(sample.y)
                   : std::string("xdotool mousemove 0 0"));
      Pixel seen;
      EXPECT_TRUE(gui::WaitUntil([&] {
        seen = PixelAt(CaptureWindow(*run.window, run.folder.path() / "buttons.png"), sample.x,
                       sample.y);
        return Near(seen, sample.expected.low);
      })) << sample.what
          << ": " << seen << " for " << sample.expected.low;
    }
}

TEST(Skin, ButtonTakesTheSkinsNormalHotAndPressedLooks) {
  Started run;
  ASSERT_TRUE(run.WaitForMainWindow()) << run.program->Stderr();
  // The button's left edge half-way down, in window coordinates; the skin's picture has its
  // outline there.
  gui::Geometry client = run.window->Client();
  skin::Margins frame = run.window->SkinFrame();
  const gui::Geometry button = gui::ButtonPlace(client.width);
  int x = frame.left + button.x, y = frame.top + button.y + button.height / 2;
  auto expected = [](skin::State state) {
    const skin::NineSlice& slice = SliceOf(skin::section::kButton, state);
    return ImagePixel(*slice.image, slice.source.x, slice.source.y + slice.source.height / 2);
  };
  Pixel normal = expected(skin::State::kNormal), hot = expected(skin::State::kHot),
        pressed = expected(skin::State::kPressed);
  ASSERT_FALSE(Near(normal, hot) || Near(hot, pressed) || Near(normal, pressed));

  Pixel seen;
  auto shows = [&](const Pixel& colour) {
    return gui::WaitUntil([&] {
      seen = PixelAt(CaptureWindow(*run.window, run.folder.path() / "button.png"), x, y);
      return Near(seen, colour);
    });
  };
  EXPECT_TRUE(shows(normal)) << seen << " for " << normal;
  gui::Run("xdotool mousemove --window " + run.window->id + " " + std::to_string(x + 30) + " " +
           std::to_string(y));
  EXPECT_TRUE(shows(hot)) << seen << " for " << hot;
  gui::Run("xdotool mousedown 1");
  EXPECT_TRUE(shows(pressed)) << seen << " for " << pressed;
  // Released away from the button: no click, and its normal look again.
  gui::Run("xdotool mousemove --window " + run.window->id + " 300 300 mouseup 1");
  EXPECT_TRUE(shows(normal)) << seen << " for " << normal;
}

TEST(Skin, CaptionButtonsCloseMaximizeAndMinimize) {
  const skin::FrameMetrics frame = gui::CarriedFrame();
  const struct {
    const char* button;
    int from_right;  // buttons from the right: close, maximize, minimize
  } cases[] = {{"close", 0}, {"maximize", 1}, {"minimize", 2}};
  for (const auto& c : cases) {
    Started run;
    ASSERT_TRUE(run.WaitForMainWindow()) << run.program->Stderr();
    int x = 850 - frame.icon_margin - frame.icon_width / 2 -
            c.from_right * (frame.icon_width + frame.icon_spacing);
    gui::Run("xdotool mousemove --window " + run.window->id + " " + std::to_string(x) + " " +
             std::to_string(frame.caption_height / 2) + " click 1");
    if (c.from_right == 0) {
      EXPECT_EQ(run.program->Wait(), 0) << c.button;
      continue;
    }
    const char* state = c.from_right == 1 ? "_NET_WM_STATE_MAXIMIZED_HORZ" : "_NET_WM_STATE_HIDDEN";
    EXPECT_TRUE(gui::WaitUntil([&] { return run.window->HasState(state); }))
        << c.button << ": " << run.window->Property("_NET_WM_STATE");
  }
}

// However long the title, its text ends before the caption buttons: they look as they do under a
// short title.
TEST(Skin, LongTitleStaysClearOfTheCaptionButtons) {
  const skin::FrameMetrics frame = gui::CarriedFrame();
  // From a little left of the minimize button to the window's right edge.
  const int buttons_left =
      850 - frame.icon_margin - 3 * frame.icon_width - 2 * frame.icon_spacing - frame.icon_spacing;
  auto caption_buttons = [&](const char* name, const std::string& title) {
    Started run({}, [&](const gui::ProgramFolder& folder) {
      folder.Write("index.html", "<html><head><script>document.title = " + title +
                                     ";</script></head><body></body></html>");
    });
    if (!run.WaitForMainWindow("^Skin ")) return std::string();
    std::string shot = CaptureWindow(*run.window, run.folder.path() / "whole.png");
    std::string part = (run.folder.path() / (std::string(name) + ".png")).string();
    gui::Run("convert " + gui::Quote(shot) + " -crop " + std::to_string(850 - buttons_left) + "x" +
             std::to_string(frame.caption_height) + "+" + std::to_string(buttons_left) + "+0 " +
             gui::Quote(part));
    // Kept past the folder's end for the comparison.
    std::string kept = (std::filesystem::temp_directory_path() /
                        ("project1-caption-" + std::to_string(getpid()) + name + ".png"))
                           .string();
    std::filesystem::copy_file(part, kept, std::filesystem::copy_options::overwrite_existing);
    run.window->Close();
    run.program->Wait();
    return kept;
  };
  std::string short_title = caption_buttons("short", "'Skin page'");
  std::string long_title = caption_buttons("long", "'Skin ' + 'W'.repeat(300000)");
  ASSERT_FALSE(short_title.empty() || long_title.empty());
  EXPECT_EQ(gui::Run("compare -metric AE " + gui::Quote(short_title) + " " +
                     gui::Quote(long_title) + " null: 2>&1")
                .output,
            "0");
  std::filesystem::remove(short_title);
  std::filesystem::remove(long_title);
}

TEST(Skin, CaptionMovesTheWindowAndTheFramesEdgesResizeIt) {
  const struct {
    const char* part;
    int x, y;            // pressed there, in the window (its rounded corners are cut off)
    int dx, dy;          // dragged by
    gui::Geometry then;  // the outer rectangle afterwards
  } cases[] = {{"caption", 300, 10, 50, 40, {242, 155, 850, 550}},
               {"left edge", 0, 300, 30, 0, {222, 115, 820, 550}},
               {"right edge", 849, 300, -100, 0, {192, 115, 750, 550}},
               {"bottom right corner", 846, 546, -50, -60, {192, 115, 800, 490}}};
  for (const auto& c : cases) {
    Started run;
    ASSERT_TRUE(run.WaitForMainWindow()) << run.program->Stderr();
    gui::Run("xdotool mousemove --window " + run.window->id + " " + std::to_string(c.x) + " " +
             std::to_string(c.y) + " mousedown 1");
    // The window manager follows the pointer once it has taken it over: move until it has.
    int x = 192 + c.x + c.dx, y = 115 + c.y + c.dy;
    gui::Geometry outer;
    EXPECT_TRUE(gui::WaitUntil([&] {
      gui::Run("xdotool mousemove " + std::to_string(x - 1) + " " + std::to_string(y) +
               " mousemove " + std::to_string(x) + " " + std::to_string(y));
      outer = run.window->Outer();
      return std::tie(outer.x, outer.y, outer.width, outer.height) ==
             std::tie(c.then.x, c.then.y, c.then.width, c.then.height);
    })) << c.part
        << ": " << outer.x << "," << outer.y << " " << outer.width << "x" << outer.height;
    gui::Run("xdotool mouseup 1");
  }
}

// A double click on the caption maximises the window to the screen, and another gives it back its
// place and size, however it was maximised.
TEST(Skin, DoubleClickOnTheCaptionMaximisesAndRestores) {
  Started run;
  ASSERT_TRUE(run.WaitForMainWindow()) << run.program->Stderr();
  std::istringstream screen_size(gui::Run("xdotool getdisplaygeometry").output);
  int screen_width = 0, screen_height = 0;
  ASSERT_TRUE(screen_size >> screen_width >> screen_height);
  const skin::FrameMetrics frame = gui::CarriedFrame();
  // Each double click somewhere else on the caption: two quick ones at one place count as a triple.
  auto double_click = [](int x) {
    return " " + std::to_string(x) + " 10 click --repeat 2 --delay 80 1";
  };
  const std::string maximize_button =
      " " +
      std::to_string(850 - frame.icon_margin - frame.icon_width * 3 / 2 - frame.icon_spacing) +
      " " + std::to_string(frame.caption_height / 2) + " click 1";
  const gui::Geometry maximized{0, 0, screen_width, screen_height}, normal{192, 115, 850, 550};
  const struct {
    const char* what;
    std::string click;
    bool maximized;
    gui::Geometry outer;
  } steps[] = {{"double click on the normal window", double_click(300), true, maximized},
               {"double click on the maximised window", double_click(400), false, normal},
               {"maximise button", maximize_button, true, maximized},
               {"double click on the maximised window", double_click(500), false, normal}};
  for (const auto& step : steps) {
    gui::Run("xdotool mousemove --window " + run.window->id + step.click);
    gui::Geometry outer;
    EXPECT_TRUE(gui::WaitUntil([&] {
      outer = run.window->Outer();
      return run.window->HasState("_NET_WM_STATE_MAXIMIZED_HORZ") == step.maximized &&
             std::tie(outer.x, outer.y, outer.width, outer.height) ==
                 std::tie(step.outer.x, step.outer.y, step.outer.width, step.outer.height);
    })) << step.what
        << ": " << outer.x << "," << outer.y << " " << outer.width << "x" << outer.height << " "
        << run.window->Property("_NET_WM_STATE");
  }
}

// A maximised window has square corners: the frame's top and bottom edges run into them, and
// nothing shows through where the skin's corners are see-through.
TEST(Skin, MaximisedWindowHasNoCutCorners) {
  Started run;
  ASSERT_TRUE(run.WaitForMainWindow()) << run.program->Stderr();
  gui::Run("wmctrl -i -r " + run.window->id + " -b add,maximized_vert,maximized_horz");
  std::istringstream screen_size(gui::Run("xdotool getdisplaygeometry").output);
  int screen_width = 0, screen_height = 0;
  ASSERT_TRUE(screen_size >> screen_width >> screen_height);
  ASSERT_TRUE(gui::WaitUntil([&] {
    gui::Geometry outer = run.window->Outer();
    return outer.width == screen_width && outer.height == screen_height;
  }));
  const std::vector<skin_samples::Sample> corners =
      skin_samples::SquareCornerSamples(*gui::CarriedSkin(), screen_width, screen_height);
  ASSERT_FALSE(corners.empty()) << "the skin has no see-through corner to look at";
  for (const skin_samples::Sample& sample : corners) {
    Pixel seen;
    EXPECT_TRUE(gui::WaitUntil([&] {
      seen =
          PixelAt(CaptureWindow(*run.window, run.folder.path() / "corner.png"), sample.x, sample.y);
      return sample.expected.Hold(seen);
    })) << sample.what
        << ": " << seen << " for " << sample.expected;
  }
}

// The web view's context menu, opened with a right click on the page: an override-redirect
// window of the program's.
std::optional<gui::Window> OpenContextMenu(const gui::Window& window) {
  gui::Run("xdotool mousemove --window " + window.id + " 300 300 click 3");
  std::optional<gui::Window> menu;
  gui::WaitUntil([&] {
    std::istringstream ids(
        gui::Run("xdotool search --onlyvisible --class Project1 2>/dev/null").output);
    for (std::string id; std::getline(ids, id);)
      if (gui::Window candidate{id};
          candidate.Property("_NET_WM_WINDOW_TYPE").find("POPUP_MENU") != std::string::npos)
        menu = candidate;
    return menu.has_value();
  });
  return menu;
}

TEST(Skin, PopupMenusTakeTheSkinsMenuFrame) {
  Started run;
  ASSERT_TRUE(run.WaitForMainWindow()) << run.program->Stderr();
  std::optional<gui::Window> menu = OpenContextMenu(*run.window);
  ASSERT_TRUE(menu);
  const skin::NineSlice& slice = SliceOf(skin::section::kMainMenu, skin::State::kNormal);
  Pixel outline =
      ImagePixel(*slice.image, slice.source.x, slice.source.y + slice.source.height / 2);
  Pixel seen;
  EXPECT_TRUE(gui::WaitUntil([&] {
    std::string shot = CaptureWindow(*menu, run.folder.path() / "menu.png");
    seen = PixelAt(shot, 0, menu->Client().height / 2);
    return Near(seen, outline);
  })) << seen
      << " for " << outline;
}

// Where the skin's menu picture is see-through at its corner, the menu's window is cut away:
// the page under the menu shows there.
TEST(Skin, PopupMenusAreCutToTheSkinsPicture) {
  const skin::NineSlice& slice = SliceOf(skin::section::kMainMenu, skin::State::kNormal);
  std::optional<gui::Point> corner;
  for (int y = 0; y < slice.margins.top && !corner; ++y)
    for (int x = 0; x < slice.margins.left && !corner; ++x)
      if (slice.image->At(slice.source.x + x, slice.source.y + y)[3] == 0) corner = {x, y};
  ASSERT_TRUE(corner) << "the skin's menu has no see-through corner to look at";
  gui::RunningProgram run(
      "<html><head><title>Red page</title></head><body style='background:#ff0000'></body></html>",
      {}, {"LANG=C.UTF-8"});
  ASSERT_TRUE(run.WaitForMainWindow("^Red page$")) << run.program->Stderr();
  std::optional<gui::Window> menu = OpenContextMenu(*run.window);
  ASSERT_TRUE(menu);
  const gui::Geometry place = menu->Outer();
  const std::string screen = (run.folder.path() / "screen.png").string();
  const Pixel red{255, 0, 0};
  Pixel seen;
  EXPECT_TRUE(gui::WaitUntil([&] {
    gui::Run("import -window root -crop 1x1+" + std::to_string(place.x + corner->x) + "+" +
             std::to_string(place.y + corner->y) + " +repage " + gui::Quote(screen) +
             " 2>/dev/null");
    seen = PixelAt(screen, 0, 0);
    return Near(seen, red);
  })) << seen
      << " at the menu's corner " << corner->x << "," << corner->y;
}

TEST(Skin, VersionBoxOnceBeforeTheWindowForAcverInAnyCase) {
  const struct {
    std::vector<std::string> arguments;
    bool box;
  } cases[] = {{{"/acver"}, true},
               {{"page", "/ACVER", "-x", "/AcVeR"}, true},
               {{"-acver"}, false},
               {{"/acverx"}, false}};
  for (const auto& c : cases) {
    Started run(c.arguments);
    std::string name = c.arguments.front();
    if (c.box) {
      auto box = gui::WaitForWindow("^Project1$");
      ASSERT_TRUE(box) << name << run.program->Stderr();
      EXPECT_NE(gui::MessageBoxText(*box).find("\nAlphaControls v8.02\n"), std::string::npos)
          << name;
      EXPECT_TRUE(gui::FindWindows("^Skin page$").empty()) << name;
      box->Key("Return");
    }
    // A second box would stand in the window's way, as the first did.
    ASSERT_TRUE(run.WaitForMainWindow()) << name;
    EXPECT_TRUE(gui::FindWindows("^Project1$").empty()) << name;
    run.window->Close();
    EXPECT_EQ(run.program->Wait(), 0) << name;
  }
}

// An image of the check box alone.
std::string CheckBoxImage(Started& run, const std::string& name) {
  std::string client = run.window->Capture(run.folder.path() / (name + ".png"));
  std::string box = (run.folder.path() / (name + "-box.png")).string();
  const gui::Geometry place = gui::CheckBoxPlace(run.window->Client().width);
  gui::Run("convert " + gui::Quote(client) + " -crop " + std::to_string(place.width) + "x" +
           std::to_string(place.height) + "+" + std::to_string(place.x) + "+" +
           std::to_string(place.y) + " +repage " + gui::Quote(box));
  return box;
}

TEST(Skin, DamagedSkinShowsErrorAndTheWindowRunsInTheStandardLook) {
  // Where the stored skin folder, a Windows path, is looked for on Linux: a folder of that name
  // in the working folder.
  Started damaged({}, [](const gui::ProgramFolder& folder) {
    std::filesystem::path skins = folder.path() / "E:\\虚拟机\\共享\\AlphaControls\\Skins";
    std::filesystem::create_directory(skins);
    std::ofstream(skins / "MacMetal (internal).asz") << "not a skin";
  });
  auto box = gui::WaitForWindow("^Error$");
  ASSERT_TRUE(box) << damaged.program->Stderr();
  EXPECT_NE(gui::MessageBoxText(*box).find("\nLoaded data is not a packed AlphaSkin file\n"),
            std::string::npos);
  // The application's box: with no window of the application's own, the window being made
  // stands for it, as for the error display's.
  EXPECT_NE(box->Property("WM_TRANSIENT_FOR").find("window id #"), std::string::npos);
  EXPECT_TRUE(box->HasState("_NET_WM_STATE_MODAL"));
  box->Key("Return");
  ASSERT_TRUE(damaged.WaitForMainWindow());
  EXPECT_FALSE(damaged.window->WindowManagerFrame() == skin::Margins{});
  EXPECT_TRUE(damaged.window->SkinFrame() == skin::Margins{});
  std::string standard_box = CheckBoxImage(damaged, "standard");
  damaged.window->Close();
  ASSERT_EQ(damaged.program->Wait(), 0);

  Started skinned;
  ASSERT_TRUE(skinned.WaitForMainWindow());
  ASSERT_FALSE(skinned.window->SkinFrame() == skin::Margins{});
  std::string skinned_box = CheckBoxImage(skinned, "skinned");
  // Anti-aliased corners may round a step apart.
  EXPECT_EQ(gui::Run("compare -metric AE -fuzz 1% " + gui::Quote(standard_box) + " " +
                     gui::Quote(skinned_box) + " null: 2>&1")
                .output,
            "0");
}

// A window titled as the skin editor (any top-level window of that title: a window manager that
// has just started may leave it unmanaged, even unmapped).
struct Editor {
  gui::Process process{"/usr/bin/xmessage", {"-title", "AlphaSkins Editor", "editor"}};
  std::optional<gui::Window> window;

  // Its window; `other_than` names a window of the same title to pass over.
  bool WaitForWindow(const std::string& other_than = "") {
    return gui::WaitUntil([&] {
      std::istringstream ids(
          gui::Run("xdotool search --name '^AlphaSkins Editor$' 2>/dev/null").output);
      for (std::string id; ids >> id;)
        if (id != other_than) {
          window = gui::Window{id};
          return true;
        }
      return false;
    });
  }
  // What the editor sends, as the X tools send it: onto its own window.
  void Send(const std::string& path) const { SendOn(*window, path); }
  static void SendOn(const gui::Window& target, const std::string& path) {
    gui::Run("xprop -id " + target.id + " -f _PROJECT1_PREVIEW_SKIN 8u -set " +
             "_PROJECT1_PREVIEW_SKIN " + gui::Quote(path));
  }
};

void PreparePreviewSkins(const gui::ProgramFolder& folder) {
  folder.Write("Broken.asz", "not a skin");
  std::filesystem::copy_file(gui::BuildFolder() / "art" / "MacMetal.asz",
                             folder.path() / "Metal.asz");
}

// Presses OK on an "Error" box, once one shows `text`.
void DismissError(const std::string& text) {
  auto box = gui::WaitForWindow("^Error$");
  ASSERT_TRUE(box);
  EXPECT_NE(gui::MessageBoxText(*box).find(text), std::string::npos) << gui::MessageBoxText(*box);
  box->Key("Return");
  EXPECT_TRUE(gui::WaitUntil([&] {
    auto boxes = gui::FindWindows("^Error$");
    return std::none_of(boxes.begin(), boxes.end(),
                        [&](const gui::Window& left) { return left.id == box->id; });
  }));
}

constexpr const char* kNotASkin = "\nLoaded data is not a packed AlphaSkin file\n";

TEST(Skin, PreviewShowsTheSkinsTheEditorSends) {
  Editor editor;
  ASSERT_TRUE(editor.WaitForWindow()) << editor.process.Stderr();
  Started run({"/acpreview"}, PreparePreviewSkins);
  ASSERT_TRUE(run.WaitForMainWindow()) << run.program->Stderr();
  std::string offered = editor.window->Property("_PROJECT1_PREVIEW_CLIENT");
  size_t hex = offered.find("0x");
  ASSERT_NE(hex, std::string::npos) << offered;
  EXPECT_EQ(std::to_string(std::stoul(offered.substr(hex), nullptr, 16)), run.window->id);

  editor.Send((run.folder.path() / "Broken.asz").string());
  DismissError(kNotASkin);
  EXPECT_TRUE(
      gui::WaitUntil([&] { return !(run.window->WindowManagerFrame() == skin::Margins{}); }));

  editor.Send((run.folder.path() / "Metal.asz").string());
  EXPECT_TRUE(gui::WaitUntil([&] { return run.window->WindowManagerFrame() == skin::Margins{}; }));
  EXPECT_TRUE(gui::WaitUntil([&] { return run.window->Outer().width == 850; }));
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0) << run.program->Stderr();
}

// A client that floods the exchange: whatever it sends, the program shows at most one error box
// from it at a time, takes skins only from the editor's window it was offered to, and refuses a
// huge file without reading it.
TEST(Skin, PreviewWithstandsAFloodingClient) {
  Editor editor;
  ASSERT_TRUE(editor.WaitForWindow()) << editor.process.Stderr();
  Started run({"/acpreview"}, [](const gui::ProgramFolder& folder) {
    PreparePreviewSkins(folder);
    // 1 GiB that takes no disk.
    std::ofstream(folder.path() / "Huge.asz").close();
    std::filesystem::resize_file(folder.path() / "Huge.asz", 1ull << 30);
  });
  ASSERT_TRUE(run.WaitForMainWindow()) << run.program->Stderr();
  const std::string broken = (run.folder.path() / "Broken.asz").string();
  const std::string metal = (run.folder.path() / "Metal.asz").string();

  // Thousands of bad skins, each sent as soon as the one before has been taken, onto the editor's
  // window while we count the boxes; then onto ours, which takes none.
  const struct {
    const gui::Window& target;
    const char* taken;
  } floods[] = {{*editor.window, "3000 taken\n"}, {*run.window, "0 taken\n"}};
  for (const auto& flood : floods) {
    size_t most_boxes = 0;
    gui::Process client(PREVIEW_FLOOD, {flood.target.id, "3000", broken});
    while (!client.Wait(std::chrono::milliseconds(50)))
      most_boxes = std::max(most_boxes, gui::FindWindows("^Error$").size());
    most_boxes = std::max(most_boxes, gui::FindWindows("^Error$").size());
    EXPECT_LE(most_boxes, 1u) << "flood onto " << flood.target.id;
    EXPECT_EQ(client.Stderr(), flood.taken) << "flood onto " << flood.target.id;
    // The box shown, then the last skin that waited behind it.
    for (int boxes = 0; boxes < 2 && gui::WaitForWindow("^Error$", std::chrono::seconds(3));
         ++boxes)
      DismissError(kNotASkin);
  }
  EXPECT_TRUE(gui::FindWindows("^Error$").empty());

  editor.Send(metal);
  EXPECT_TRUE(gui::WaitUntil([&] { return run.window->WindowManagerFrame() == skin::Margins{}; }));
  // A bad skin sent onto our window, or by a second window titled as the editor, is not taken:
  // its box would come before the one for the editor's next message.
  Editor impostor;
  ASSERT_TRUE(impostor.WaitForWindow(editor.window->id)) << impostor.process.Stderr();
  Editor::SendOn(*run.window, broken);
  impostor.Send(broken);
  editor.Send((run.folder.path() / "Huge.asz").string());
  DismissError("is larger than the 67108864 bytes a skin may take");
  EXPECT_TRUE(gui::FindWindows("^Error$").empty());

  editor.Send(metal);
  EXPECT_TRUE(gui::WaitUntil([&] { return run.window->WindowManagerFrame() == skin::Margins{}; }));
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0) << run.program->Stderr();
}

// The program's own window is never taken for the editor, whatever its title: here the stored
// caption is the editor's while the window is offered, and no editor runs.
TEST(Skin, PreviewIsNeverOfferedToTheProgramsOwnWindow) {
  Started run({"/acpreview"}, [](const gui::ProgramFolder& folder) {
    std::ifstream in(folder.Program(), std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::string stored = "  Color = clBtnFace\n  Font.Charset = DEFAULT_CHARSET\n";
    const std::string captioned = "  Caption = 'AlphaSkins Editor'\n   Color = clBtnFace\n";
    ASSERT_EQ(stored.size(), captioned.size());
    const size_t at = bytes.find(stored);
    ASSERT_NE(at, std::string::npos);
    folder.Write("Project1", bytes.replace(at, stored.size(), captioned));
  });
  ASSERT_TRUE(run.WaitForMainWindow()) << run.program->Stderr();
  EXPECT_EQ(run.window->Property("_PROJECT1_PREVIEW_CLIENT").find("window id"), std::string::npos)
      << run.window->Property("_PROJECT1_PREVIEW_CLIENT");
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0) << run.program->Stderr();
}

}  // namespace
