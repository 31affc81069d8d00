/*
 * Checks skin::SkinLookup against real files in a temporary directory. Load is expected to try a
 * packed .asz file first, then a folder holding Options.dat and Master.bmp, then the caller's
 * vector of carried skins, and to return nothing when all three miss. Each fixture skin carries
 * its own name, so Name() on the result shows which source won. The other tests pin how paths are
 * joined from the program directory, the skin directory and the separator, and how
 * NormalizeSkinName drops the suffix.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "os/system.h"
#include "skin/skin_lookup.h"

namespace {

using skin_test::TempDir;
using skin_test::TinySkin;
namespace fs = std::filesystem;

// A skin folder: Options.dat with the bitmap beside it.
void WriteSkinFolder(const fs::path& folder, const std::string& name) {
  // The name given goes into Options.dat, which is why the folder row in the table below expects
  // Name() to be "folder".
  skin_test::WriteFile(folder / "Options.dat", skin_test::Bytes(skin_test::TinyOptions(name)));
  skin_test::WriteFile(folder / "Master.bmp", skin_test::TinyBitmap());
}

// Each entry is named <name> but its skin is named "carried <name>", so a test can tell an entry's
// stored name apart from which entry's skin was loaded; the three numeric fields stay zero.
std::vector<skin::CarriedSkin> Carried(std::initializer_list<std::string> names) {
  std::vector<skin::CarriedSkin> items;
  for (const std::string& name : names)
    items.push_back({name, 0, 0, 0, TinySkin("carried " + name)});
  return items;
}

// Each row removes the sources that outrank the expected one: with file and folder both present
// the file wins, and with only the folder it beats the carried entry that is always present.
TEST(Lookup, PackedFileComesBeforeFolderBeforeCarried) {
  const struct {
    bool file, folder;
    skin::SkinSource source;
    std::string skin_name;
  } cases[] = {{true, true, skin::SkinSource::kPackedFile, "file"},
               {false, true, skin::SkinSource::kFolder, "folder"},
               {false, false, skin::SkinSource::kCarried, "carried Metal"}};
  for (const auto& c : cases) {
    // A new directory per row keeps one row's Metal.asz or Metal folder from being found by the
    // next row.
    TempDir dir;
    if (c.file) skin_test::WriteFile(dir.Path() / "Metal.asz", TinySkin("file"));
    if (c.folder) WriteSkinFolder(dir.Path() / "Metal", "folder");
    auto carried = Carried({"Metal"});
    // The skin directory is absolute, so the program directory "/nonexistent" plays no part here.
    const auto found = skin::SkinLookup("/nonexistent", os::PathSeparator())
                           .Load("Metal", dir.Path().string(), carried);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, c.source);
    EXPECT_EQ(found->skin->Name(), c.skin_name);
  }
}

TEST(Lookup, CarriedNamesMatchExactlyElseTheFirstIsRenamed) {
  TempDir dir;
  // "Metal" is the second entry, so finding it shows an exact name match is preferred over
  // position.
  auto carried = Carried({"metal", "Metal"});
  const skin::SkinLookup lookup("/nonexistent");
  EXPECT_EQ(lookup.Load("Metal", dir.Path().string(), carried)->skin->Name(), "carried Metal");

  // "METAL" matches neither name exactly, so entry 0 is used and its name is rewritten to "METAL"
  // in the caller's vector; entry 1 is left as it was.
  const auto fallback = lookup.Load("METAL", dir.Path().string(), carried);
  EXPECT_EQ(fallback->skin->Name(), "carried metal");
  EXPECT_EQ(carried[0].name, "METAL");
  EXPECT_EQ(carried[1].name, "Metal");
}

TEST(Lookup, NothingFoundAndNothingCarriedIsNoSkin) {
  TempDir dir;
  std::vector<skin::CarriedSkin> none;
  EXPECT_FALSE(skin::SkinLookup("/nonexistent", os::PathSeparator())
                   .Load("Metal", dir.Path().string(), none));
}

TEST(Lookup, RelativeSkinDirectoryIsTheExecutablesForFolders) {
  TempDir dir;
  WriteSkinFolder(dir.Path() / "bin" / "Skins" / "Metal", "beside the program");
  std::vector<skin::CarriedSkin> none;
  // The program directory is dir/bin and "Skins" is relative, so the folder is expected under
  // dir/bin/Skins.
  const skin::SkinLookup lookup((dir.Path() / "bin").string(), os::PathSeparator());
  const auto found = lookup.Load("Metal", "Skins", none);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->source, skin::SkinSource::kFolder);
  EXPECT_EQ(found->origin, (dir.Path() / "bin" / "Skins" / "Metal").string());
  // An absolute directory that already ends with the separator must still find the same folder.
  EXPECT_TRUE(
      lookup.Load("Metal", (dir.Path() / "bin" / "Skins").string() + os::PathSeparator(), none));
}

TEST(Lookup, PathsUseTheGivenSeparator) {
  const skin::SkinLookup windows("C:\\Program", '\\');
  EXPECT_EQ(windows.PackedFilePath("Metal", "C:\\Skins"), "C:\\Skins\\Metal.asz");
  // A trailing separator on the directory is not doubled.
  EXPECT_EQ(windows.PackedFilePath("Metal", "C:\\Skins\\"), "C:\\Skins\\Metal.asz");
  EXPECT_EQ(windows.FolderPath("Metal", "Skins"), "C:\\Program\\Skins\\Metal");
  // A drive-letter path counts as absolute and is used as given, while "Skins" on the line above
  // is placed under the program directory.
  EXPECT_EQ(windows.FolderPath("Metal", "D:\\Skins"), "D:\\Skins\\Metal");
  EXPECT_EQ(skin::SkinLookup("/opt/p").FolderPath("Metal", "/usr/share/skins"),
            "/usr/share/skins/Metal");
}

// The suffix is matched in any case and only at the very end; ".asz" alone keeps it, since
// stripping it would leave no name.
TEST(Lookup, AszSuffixIsDroppedFromNames) {
  const struct {
    const char* given;
    const char* stored;
  } cases[] = {{"Metal.asz", "Metal"}, {"Metal.ASZ", "Metal"},       {"x.aSz", "x"},
               {".asz", ".asz"},       {"Metal.aszx", "Metal.aszx"}, {"Metal", "Metal"}};
  for (const auto& c : cases) EXPECT_EQ(skin::NormalizeSkinName(c.given), c.stored) << c.given;
}

}  // namespace
