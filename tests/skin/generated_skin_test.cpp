/*
 * Reads the packed skin art named by SKIN_ART_FILE and checks it end to end: the three packed
 * entries in their order, the options' master bitmap, the version and the name, then each section
 * the renderer draws. Frames, dialogs, menus and buttons need a slice in all four states. Icons
 * and check boxes need a hot glyph taken from a different part of the image than the normal one.
 */
#include <gtest/gtest.h>

#include "skin/packed_reader.h"
#include "skin/skin_model.h"
#include "skin/skin_package.h"

namespace {

TEST(GeneratedSkin, MacMetalReadsBackWithEverySectionTheRendererDraws) {
  const std::vector<std::uint8_t> bytes = skin::ReadFileBytes(SKIN_ART_FILE);
  const auto entries = skin::ReadPackedEntries(bytes);
  ASSERT_EQ(entries.size(), 3u);
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Options.dat", "ButtonHuge.bmp", "Master.bmp"}));

  skin::SkinPackage package = skin::ReadPackedSkin(bytes);
  EXPECT_EQ(*package.options.Find("GLOBALINFO", "MASTERBITMAP"), "Master.bmp");
  const auto skin = skin::BuildSkin(package);
  EXPECT_EQ(skin->Version(), 8);
  EXPECT_EQ(skin->Name(), "MacMetal");

  for (std::string_view name : {skin::section::kForm, skin::section::kDialog,
                                skin::section::kMainMenu, skin::section::kButton}) {
    const skin::Element* element = skin->Find(name);
    ASSERT_NE(element, nullptr) << name;
    for (skin::State state :
         {skin::State::kNormal, skin::State::kHot, skin::State::kPressed, skin::State::kDisabled})
      EXPECT_TRUE(element->Paint(state).slice) << name;
  }
  for (std::string_view name :
       {skin::section::kCloseIcon, skin::section::kMaximizeIcon, skin::section::kMinimizeIcon,
        skin::section::kCheckBox, skin::section::kCheckBoxChecked}) {
    const skin::Element* element = skin->Find(name);
    ASSERT_NE(element, nullptr) << name;
    // Both glyphs are dereferenced, so each of these sections must carry a glyph in the normal and
    // hot states.
    EXPECT_NE(element->Paint(skin::State::kNormal).glyph->source,
              element->Paint(skin::State::kHot).glyph->source)
        << name;
  }
  const skin::FrameMetrics frame = skin::FrameMetricsOf(*skin->Find(skin::section::kForm));
  // The caption height must equal the top border of the normal slice, so the caption is exactly
  // the slice's fixed top band.
  EXPECT_EQ(frame.caption_height,
            skin->Find(skin::section::kForm)->Paint(skin::State::kNormal).slice->margins.top);
  EXPECT_GT(frame.border_width, 0);
  EXPECT_GT(frame.icon_width, 0);

  // The frame's rounded corner is see-through, its caption is not.
  const skin::NineSlice& slice =
      *skin->Find(skin::section::kForm)->Paint(skin::State::kNormal).slice;
  // Element 3 of a pixel is its alpha: 0 at the picture's top-left corner, and 255 five rows down
  // in the middle.
  EXPECT_EQ(slice.image->At(slice.source.x, slice.source.y)[3], 0);
  EXPECT_EQ(slice.image->At(slice.source.x + slice.source.width / 2, slice.source.y + 5)[3], 255);
}

}  // namespace
