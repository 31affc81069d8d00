/*
 * Turns a parsed skin package into an immutable Skin. Before any section is built, the transparent
 * colour is applied to the package's images. Each section except GLOBALINFO then becomes an
 * Element: four StatePaints, one per state, plus every whole-number key as a metric. A state's key
 * falls back to the normal state's key of the same property. A malformed value throws ESkinError
 * naming the section and the key actually read.
 */
#include "skin/skin_model.h"

#include <charconv>
#include <vector>

#include "os/exceptions.h"
#include "skin/skin_package.h"

namespace skin {
namespace {

using os::ESkinError;

// Indexed in the order of State, so the hot state reads "HOTCOLOR", and the normal state reads
// bare "COLOR".
constexpr std::array<std::string_view, kStateCount> kStatePrefixes = {"", "HOT", "PRESSED",
                                                                      "DISABLED"};
constexpr std::string_view kGlobal = "GLOBALINFO";

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Leading or trailing blanks, a '+', trailing text or an out-of-range number all give nullopt:
  // "12" parses, "12 " does not.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "a,b,c,d" with optional blanks around the numbers.
std::optional<std::array<int, 4>> ParseFour(std::string_view text) {
  std::array<int, 4> values{};
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view part = text.substr(0, comma);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    const std::optional<int> value = ParseInt(part);
    if (!value) return std::nullopt;
    values[i] = *value;
    text.remove_prefix(i < 3 ? comma + 1 : comma);
  }
  return values;
}

// Holds references to the package, the section name and its keys, so it must not outlive them;
// BuildSkin uses each one at once.
class SectionBuilder {
 public:
  SectionBuilder(SkinPackage& package, std::string_view name, const IniFile::Keys& keys)
      : package_(package), name_(name), keys_(keys) {}

  Element Build() {
    std::array<StatePaint, kStateCount> states;
    for (int i = 0; i < kStateCount; ++i) states[i] = BuildState(kStatePrefixes[i]);
    std::map<std::string, int, std::less<>> metrics;
    // Any key whose value is a whole number becomes a metric, not just the metric names.
    // "DRAWCENTER=1" is a metric too.
    for (const auto& [key, value] : keys_)
      if (const std::optional<int> number = ParseInt(value)) metrics.emplace(key, *number);
    return Element(std::move(states), std::move(metrics));
  }

 private:
  // A state's key, or the normal state's when the state does not give it.
  const std::string* Lookup(std::string_view prefix, std::string_view property,
                            std::string& key) const {
    key = std::string(prefix) + std::string(property);
    auto it = keys_.find(key);
    // On fallback, `key` is rewritten to the key found, so errors name "COLOR" when "HOTCOLOR" was
    // absent.
    if (it == keys_.end() && !prefix.empty()) it = keys_.find(key = std::string(property));
    return it == keys_.end() ? nullptr : &it->second;
  }

  [[noreturn]] void Fail(const std::string& key, const std::string& problem) const {
    throw ESkinError("Skin section " + std::string(name_) + ", " + key + ": " + problem);
  }

  std::optional<Color> ColorOf(std::string_view prefix, std::string_view property) const {
    std::string key;
    const std::string* text = Lookup(prefix, property, key);
    if (!text) return std::nullopt;
    const std::optional<Color> color = ParseColor(*text);
    // An absent key gives nullopt; a present but malformed one throws.
    if (!color) Fail(key, "\"" + *text + "\" is not a colour #RRGGBB");
    return color;
  }

  std::optional<std::array<int, 4>> FourOf(std::string_view prefix, std::string_view property,
                                           std::string& key) const {
    const std::string* text = Lookup(prefix, property, key);
    if (!text) return std::nullopt;
    const auto values = ParseFour(*text);
    if (!values) Fail(key, "\"" + *text + "\" is not four whole numbers a,b,c,d");
    return values;
  }

  std::shared_ptr<const Image> ImageOf(std::string_view prefix) const {
    std::string key;
    const std::string* name = Lookup(prefix, "IMAGE", key);
    if (!name) {
      // With neither the state's nor the normal IMAGE, the global MASTERBITMAP is used, and the
      // error names that key if its image is missing.
      name = package_.options.Find(kGlobal, "MASTERBITMAP");
      key = "GLOBALINFO/MASTERBITMAP";
      if (!name) Fail("IMAGE", "no image is named here nor as GLOBALINFO/MASTERBITMAP");
    }
    const auto it = package_.images.find(*name);
    if (it == package_.images.end()) Fail(key, "the image \"" + *name + "\" is not in the skin");
    return it->second;
  }

  Rect RectOf(std::string_view prefix, std::string_view property, const Image& image,
              std::string& key) const {
    // Only reached after Lookup found the property, so FourOf cannot be empty here.
    const std::array<int, 4> v = *FourOf(prefix, property, key);
    const Rect rect{v[0], v[1], v[2], v[3]};
    // Width and height are compared with the room left after x and y, so no sum can overflow. In a
    // 64x32 image, 60,0,8,8 fails because 8 > 64 - 60.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.width > image.width - rect.x || rect.height > image.height - rect.y)
      Fail(key, "the rectangle does not lie inside its " + std::to_string(image.width) + "x" +
                    std::to_string(image.height) + " image");
    return rect;
  }

  StatePaint BuildState(std::string_view prefix) const {
    StatePaint paint;
    paint.fill = ColorOf(prefix, "COLOR");
    paint.fill_to = ColorOf(prefix, "COLOR2");
    paint.border = ColorOf(prefix, "BORDERCOLOR");
    paint.font = ColorOf(prefix, "FONTCOLOR");
    std::string key;
    // A state gets a slice only when it or the normal state gives RECT; the margins and DRAWCENTER
    // then fall back key by key as well.
    if (Lookup(prefix, "RECT", key)) {
      NineSlice slice;
      slice.image = ImageOf(prefix);
      slice.source = RectOf(prefix, "RECT", *slice.image, key);
      if (const auto m = FourOf(prefix, "MARGINS", key)) {
        slice.margins = {(*m)[0], (*m)[1], (*m)[2], (*m)[3]};
        // The margins are left, top, right, bottom, and left + right must fit the width, top +
        // bottom the height. For a 20-wide source, 8,4,8,4 fits but 12,4,10,4 fails.
        if (m->at(0) < 0 || m->at(1) < 0 || m->at(2) < 0 || m->at(3) < 0 ||
            m->at(0) > slice.source.width - m->at(2) || m->at(1) > slice.source.height - m->at(3))
          Fail(key, "the margins do not fit the rectangle");
      }
      if (const std::string* center = Lookup(prefix, "DRAWCENTER", key)) {
        if (*center != "0" && *center != "1") Fail(key, "\"" + *center + "\" is not 0 or 1");
        slice.draw_center = *center == "1";
      }
      paint.slice = std::move(slice);
    }
    if (Lookup(prefix, "GLYPH", key)) {
      Glyph glyph;
      glyph.image = ImageOf(prefix);
      glyph.source = RectOf(prefix, "GLYPH", *glyph.image, key);
      paint.glyph = std::move(glyph);
    }
    return paint;
  }

  SkinPackage& package_;
  std::string_view name_;
  const IniFile::Keys& keys_;
};

// 24-bit skins mark transparent pixels with one colour.
void ApplyTransparentColor(SkinPackage& package) {
  const std::string* text = package.options.Find(kGlobal, "TRANSPARENTCOLOR");
  if (!text) return;
  const std::optional<Color> key = ParseColor(*text);
  if (!key)
    throw ESkinError("Skin section GLOBALINFO, TRANSPARENTCOLOR: \"" + *text +
                     "\" is not a colour #RRGGBB");
  for (auto& [name, image] : package.images)
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x) {
        std::uint8_t* p = image->At(x, y);
        if (p[0] == key->r && p[1] == key->g && p[2] == key->b) p[3] = 0;
      }
}

}  // namespace

int Element::Metric(std::string_view key, int fallback) const {
  const auto it = metrics_.find(key);
  return it == metrics_.end() ? fallback : it->second;
}

// A metric the section lacks reads as 0.
FrameMetrics FrameMetricsOf(const Element& frame) {
  return {frame.Metric(metric::kCaptionHeight), frame.Metric(metric::kBorderWidth),
          frame.Metric(metric::kTitleIndent),   frame.Metric(metric::kIconWidth),
          frame.Metric(metric::kIconHeight),    frame.Metric(metric::kIconSpacing),
          frame.Metric(metric::kIconMargin)};
}

const Element* Skin::Find(std::string_view section) const {
  const auto it = sections_.find(section);
  return it == sections_.end() ? nullptr : &it->second;
}

// Two hex digits per channel: "#FF8000" gives 255,128,0 with alpha 255, and an eighth and ninth
// digit set the alpha.
std::optional<Color> ParseColor(std::string_view text) {
  if (text.starts_with('#')) text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
  for (std::size_t i = 0; i < text.size() / 2; ++i) {
    const char* first = text.data() + 2 * i;
    const auto [end, error] = std::from_chars(first, first + 2, channels[i], 16);
    if (error != std::errc() || end != first + 2) return std::nullopt;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::shared_ptr<const Skin> BuildSkin(SkinPackage& package) {
  ApplyTransparentColor(package);
  std::map<std::string, Element, std::less<>> sections;
  for (const std::string& name : package.options.SectionNames()) {
    // The comparison is exact, so a section named in another case is built like any other.
    if (name == kGlobal) continue;
    sections.emplace(name, SectionBuilder(package, name, *package.options.Section(name)).Build());
  }
  // Without GLOBALINFO/NAME the skin's name is empty; SkinVersion throws for a malformed VERSION.
  const std::string* skin_name = package.options.Find(kGlobal, "NAME");
  return std::make_shared<const Skin>(skin_name ? *skin_name : std::string(),
                                      SkinVersion(package.options), std::move(sections));
}

}  // namespace skin
