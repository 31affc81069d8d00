/*
 * Exercises the skin text format end to end: IniFile parsing and lookup, reading and formatting
 * the GLOBALINFO version, and BuildSkin turning a SkinPackage into elements whose per-state paint
 * is resolved. TinyPackage supplies the options text plus one test bitmap, which the options then
 * refer to through MASTERBITMAP or IMAGE. Bad input is expected to raise os::ESkinError with a
 * message naming the section and key.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixtures.h"
#include "os/exceptions.h"
#include "skin/ini_file.h"
#include "skin/skin_model.h"
#include "skin/skin_package.h"

namespace {

using skin::State;

// The image is stored as "master.BMP" while the options say "Master.bmp", and BuildSkin still
// finds it across that difference in case.
skin::SkinPackage TinyPackage(const std::string& options) {
  skin::SkinPackage package;
  package.options = skin::IniFile::Parse(options);
  package.images.emplace(
      "master.BMP", std::make_shared<skin::Image>(skin::DecodeBitmap(skin_test::TinyBitmap())));
  return package;
}

TEST(Options, NamesAreCaseSensitiveAndTheFirstKeyWins) {
  const skin::IniFile ini = skin::IniFile::Parse(
      "\xEF\xBB\xBF; comment\r\nLOOSE=1\r\n[Form]\r\n A = one \r\nA=two\r\nno "
      "equals\r\n[FORM]\r\nA=upper");
  // Spaces around key and value are trimmed and the first A in a section wins over later ones; the
  // line with no '=' is skipped without an error.
  EXPECT_EQ(*ini.Find("Form", "A"), "one");
  EXPECT_EQ(*ini.Find("FORM", "A"), "upper");
  EXPECT_EQ(ini.Find("form", "A"), nullptr);
  EXPECT_EQ(ini.Find("Form", "a"), nullptr);
  // Section names are case-sensitive, so Form and FORM are two sections, and the key placed before
  // any section creates none.
  EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"FORM", "Form"}));
}

TEST(Version, ReadsAndFormatsWithoutTrailingZeros) {
  const struct {
    const char* options;
    std::string shown;
  } cases[] = {{"[GLOBALINFO]\nVERSION=8.00", "8"},
               {"[GLOBALINFO]\nVERSION=7.50", "7.5"},
               {"[GLOBALINFO]\nVERSION=8.02", "8.02"},
               {"[GLOBALINFO]\nNAME=x", "0"}};
  // 8.00 shows as 8 and 7.50 as 7.5; options without VERSION count as version 0.
  for (const auto& c : cases)
    EXPECT_EQ(skin::FormatVersion(skin::SkinVersion(skin::IniFile::Parse(c.options))), c.shown)
        << c.options;
  // A comma as the decimal mark is refused rather than read as 8.
  EXPECT_THROW(skin::SkinVersion(skin::IniFile::Parse("[GLOBALINFO]\nVERSION=8,00")),
               os::ESkinError);
}

TEST(Model, StatesInheritFromNormalKeyByKey) {
  skin::SkinPackage package = TinyPackage(
      "[GLOBALINFO]\nMASTERBITMAP=Master.bmp\n"
      "[BUTTON]\nRECT=0,0,4,2\nMARGINS=1,0,1,0\nHOTRECT=0,1,4,1\nCOLOR=#102030\nCOLOR2=#40506080\n"
      "PRESSEDFONTCOLOR=#FFFFFF\nDRAWCENTER=0\nHEIGHT=7\n"
      "[BORDERICONCLOSE]\nGLYPH=1,0,2,2\n");
  const auto skin = skin::BuildSkin(package);
  const skin::Element* button = skin->Find("BUTTON");
  ASSERT_NE(button, nullptr);
  const skin::StatePaint& normal = button->Paint(State::kNormal);
  ASSERT_TRUE(normal.slice && normal.fill && normal.fill_to);
  EXPECT_EQ(normal.slice->source, (skin::Rect{0, 0, 4, 2}));
  EXPECT_EQ(normal.slice->margins, (skin::Margins{1, 0, 1, 0}));
  EXPECT_FALSE(normal.slice->draw_center);
  // COLOR2 has eight hex digits, so its last pair is the alpha; the six-digit COLOR gets alpha
  // 255, as the disabled state shows below.
  EXPECT_EQ(*normal.fill_to, (skin::Color{0x40, 0x50, 0x60, 0x80}));
  EXPECT_FALSE(normal.font);

  // HOTRECT replaces only the source rectangle; the hot state's margins and image are inherited
  // from the normal state key by key.
  const skin::StatePaint& hot = button->Paint(State::kHot);
  EXPECT_EQ(hot.slice->source, (skin::Rect{0, 1, 4, 1}));
  EXPECT_EQ(hot.slice->margins, normal.slice->margins);
  EXPECT_EQ(hot.slice->image, normal.slice->image);
  // PRESSEDFONTCOLOR gives only the pressed state a font colour, while the disabled state has no
  // keys of its own and takes the normal fill.
  EXPECT_EQ(*button->Paint(State::kPressed).font, (skin::Color{255, 255, 255, 255}));
  EXPECT_EQ(*button->Paint(State::kDisabled).fill, (skin::Color{0x10, 0x20, 0x30, 255}));
  EXPECT_EQ(button->Metric("HEIGHT"), 7);
  // Metric returns the given default when the key is absent.
  EXPECT_EQ(button->Metric("WIDTH", -1), -1);
  // A section holding only GLYPH still yields a hot glyph through inheritance from the normal
  // state.
  EXPECT_EQ(skin->Find("BORDERICONCLOSE")->Paint(State::kHot).glyph->source,
            (skin::Rect{1, 0, 2, 2}));
  // A section the options do not contain gives no element.
  EXPECT_EQ(skin->Find("FORM"), nullptr);
}

// TRANSPARENTCOLOR sets alpha to 0 on pixels of exactly that colour; all others keep their alpha.
TEST(Model, TransparentColorClearsAlpha) {
  skin::SkinPackage package = TinyPackage(
      "[GLOBALINFO]\nMASTERBITMAP=Master.bmp\nTRANSPARENTCOLOR=#FF0000\n[X]\nGLYPH=0,0,4,2\n");
  const skin::Image& image =
      *skin::BuildSkin(package)->Find("X")->Paint(State::kNormal).glyph->image;
  EXPECT_EQ(image.At(0, 0)[3], 0);    // red: the key colour
  EXPECT_EQ(image.At(0, 1)[3], 128);  // blue keeps its alpha
}

TEST(Model, RefusesBadValuesNamingSectionAndKey) {
  const struct {
    const char* section;
    std::string message;
  } cases[] = {
      {"[B]\nRECT=0,0,5,2",
       "Skin section B, RECT: the rectangle does not lie inside its 4x2 image"},
      {"[B]\nRECT=0,0,4,2\nHOTRECT=1,1,4",
       "Skin section B, HOTRECT: \"1,1,4\" is not four whole numbers"},
      {"[B]\nRECT=0,0,4,2\nMARGINS=3,0,3,0", "Skin section B, MARGINS: the margins do not fit"},
      {"[B]\nCOLOR=red", "Skin section B, COLOR: \"red\" is not a colour"},
      {"[B]\nIMAGE=Other.bmp\nGLYPH=0,0,1,1",
       "Skin section B, IMAGE: the image \"Other.bmp\" is not in the skin"},
      {"[B]\nDRAWCENTER=2\nRECT=0,0,1,1", "Skin section B, DRAWCENTER: \"2\" is not 0 or 1"},
  };
  // Each row follows a valid GLOBALINFO section, so the only bad value is in section B; the
  // margins row fails because 3 + 3 exceeds the rectangle's width of 4.
  for (const auto& c : cases) {
    skin::SkinPackage package =
        TinyPackage(std::string("[GLOBALINFO]\nMASTERBITMAP=Master.bmp\n") + c.section);
    try {
      skin::BuildSkin(package);
      ADD_FAILURE() << "accepted " << c.section;
    } catch (const os::ESkinError& error) {
      // rfind from position 0 checks that the message starts with the expected text, leaving room
      // for more after it.
      EXPECT_EQ(error.Message().rfind(c.message, 0), 0u) << error.Message();
    }
  }
}

}  // namespace
