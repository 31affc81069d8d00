/*
 * Drives skin::SkinManager through a fixture whose environment callbacks log every error message
 * and the name of every skin handed to the window layer. The tests pin the manager's order of
 * work: between BeginLoading and Loaded a named skin is loaded but not applied, and third-party
 * class lists are stored but not consulted, until Loaded puts both in force. They also cover
 * damaged skins, a skin found nowhere, the inactive state, per-kind window rules and the removal
 * of the skin when the manager is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures.h"
#include "skin/skin_manager.h"

namespace {

using skin_test::TempDir;
using skin_test::TinySkin;

// A manager whose callbacks record what the window layer would be told.
class ManagerTest : public testing::Test {
 protected:
  // The temporary directory is both program directory and skin directory, so a packed file written
  // there before MakeManager is the first thing Load finds.
  std::unique_ptr<skin::SkinManager> MakeManager() {
    auto manager = std::make_unique<skin::SkinManager>(skin::SkinManager::Environment{
        dir_.Path().string(), skin::kPathSeparator,
        [this](const std::string& message) { errors_.push_back(message); },
        [this](std::shared_ptr<const skin::Skin> skin) {
          applied_.push_back(skin ? skin->Name() : "<none>");
        }});
    manager->SetSkinDirectory(dir_.Path().string());
    return manager;
  }

  TempDir dir_;
  std::vector<std::string> errors_;
  std::vector<std::string> applied_;
};

TEST_F(ManagerTest, LoadsWhileLoadingAndAppliesWhenLoaded) {
  auto manager = MakeManager();
  manager->BeginLoading();
  manager->Settings().internal_skins.push_back({"MacMetal (internal)", 0, 0, 0, TinySkin("metal")});
  manager->SetSkinName("MacMetal (internal)");
  EXPECT_TRUE(manager->LoadedSkin());
  // Loaded but not yet applied: SkinInfo still reports "N/A" and nothing has reached the window
  // layer.
  EXPECT_EQ(manager->SkinInfo(), "N/A");
  EXPECT_TRUE(applied_.empty());

  manager->Loaded();
  // Once applied, SkinInfo reports the skin's version with trailing zeros dropped, and SetSkinInfo
  // leaves that value unchanged.
  EXPECT_EQ(manager->SkinInfo(), "8");
  manager->SetSkinInfo("ignored");
  EXPECT_EQ(manager->SkinInfo(), "8");
  EXPECT_EQ(skin::SkinManager::Version(), "8.02");

  manager.reset();
  EXPECT_EQ(applied_, (std::vector<std::string>{"metal", "<none>"}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ManagerTest, DamagedSkinReportsRestoresTheNameAndLeavesTheStandardLook) {
  // Written before MakeManager so that this packed file outranks any carried skin of the same
  // name.
  skin_test::WriteFile(dir_.Path() / "Broken.asz", skin_test::Bytes("not a skin"));
  auto manager = MakeManager();
  manager->Settings().internal_skins.push_back({"Good", 0, 0, 0, TinySkin("good", "7.50")});
  manager->SetSkinName("Good");
  EXPECT_EQ(manager->SkinInfo(), "7.5");

  manager->SetSkinName("Broken.asz");
  EXPECT_EQ(errors_, (std::vector<std::string>{"Loaded data is not a packed AlphaSkin file"}));
  EXPECT_EQ(manager->SkinName(), "Good");
  EXPECT_EQ(manager->SkinInfo(), "N/A");
  EXPECT_FALSE(manager->AppliedSkin());
  EXPECT_EQ(applied_, (std::vector<std::string>{"good", "<none>"}));
}

// The same failure during start-up loading leaves an empty name, as there is no earlier name to
// return to; nothing had been applied, so no removal is logged either.
TEST_F(ManagerTest, DamagedSkinAtStartUpLeavesAnEmptyName) {
  auto manager = MakeManager();
  manager->BeginLoading();
  manager->Settings().internal_skins.push_back(
      {"Bad", 0, 0, 0, skin_test::Bytes("ASzf\xff\xff\xff\xff")});
  manager->SetSkinName("Bad");
  manager->Loaded();
  EXPECT_EQ(manager->SkinName(), "");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("entry count -1 is negative"), std::string::npos);
  EXPECT_TRUE(applied_.empty());
}

// With no file, folder or carried entry, skinning switches off without any message and the
// requested name is kept.
TEST_F(ManagerTest, NothingCarriedTurnsSkinningOffQuietly) {
  auto manager = MakeManager();
  manager->SetSkinName("Missing");
  EXPECT_FALSE(manager->Active());
  EXPECT_EQ(manager->SkinName(), "Missing");
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(applied_.empty());
}

TEST_F(ManagerTest, InactiveManagerOnlyStoresTheName) {
  auto manager = MakeManager();
  manager->Settings().internal_skins.push_back({"A", 0, 0, 0, TinySkin("a")});
  manager->SetActive(false);
  // While inactive the name is only normalized and stored; turning the manager on then loads and
  // applies it.
  manager->SetSkinName("A.asz");
  EXPECT_EQ(manager->SkinName(), "A");
  EXPECT_TRUE(applied_.empty());
  manager->SetActive(true);
  EXPECT_EQ(applied_, (std::vector<std::string>{"a"}));
}

TEST_F(ManagerTest, WindowsTakeTheSkinByTheirRule) {
  auto manager = MakeManager();
  EXPECT_FALSE(manager->WindowTakesSkin(skin::WindowKind::kForm));  // nothing applied yet
  manager->Settings().internal_skins.push_back({"A", 0, 0, 0, TinySkin("a")});
  manager->SetSkinName("A");
  const struct {
    std::uint8_t rules;
    bool popups;
    bool form, dialog, popup;
  } cases[] = {{skin::kStdForms | skin::kStdDialogs | skin::kThirdParty, true, true, true, true},
               {skin::kStdForms, false, true, false, false},
               {skin::kStdDialogs, true, false, true, true}};
  for (const auto& c : cases) {
    // Rows: all three rules with popups on skin every kind; kStdForms alone with popups off skins
    // only forms; kStdDialogs alone with popups on skins dialogs and popups but not forms.
    manager->Settings().skinning_rules = c.rules;
    manager->Settings().skinned_popups = c.popups;
    EXPECT_EQ(manager->WindowTakesSkin(skin::WindowKind::kForm), c.form);
    EXPECT_EQ(manager->WindowTakesSkin(skin::WindowKind::kUnownedDialog), c.dialog);
    EXPECT_EQ(manager->WindowTakesSkin(skin::WindowKind::kPopupMenu), c.popup);
  }
}

TEST_F(ManagerTest, ThirdPartyListsTakeEffectWhenLoaded) {
  auto manager = MakeManager();
  manager->BeginLoading();
  ASSERT_EQ(skin::ThirdPartyKindFromName("ThirdScrollBar"), skin::ThirdPartyKind::kScrollBar);
  // Lines may end in CR LF, and the final empty line adds no entry.
  manager->SetThirdPartyText(*skin::ThirdPartyKindFromName("ThirdEdits"), "TEdit\r\nTMemo\r\n");
  manager->SetThirdPartyText(skin::ThirdPartyKind::kButtons, " ");
  // TEdit is in this list too, yet after Loaded it is reported as kEdits.
  manager->SetThirdPartyText(skin::ThirdPartyKind::kScrollBar, "TScrollBar\nTEdit");
  // Lists set since BeginLoading are not consulted before Loaded, so TEdit has no kind yet.
  EXPECT_FALSE(manager->ThirdPartyKindOf("TEdit"));
  manager->Loaded();

  EXPECT_EQ(manager->ThirdPartyKindOf("TEdit"), skin::ThirdPartyKind::kEdits);
  EXPECT_EQ(manager->ThirdPartyKindOf("TMemo"), skin::ThirdPartyKind::kEdits);
  EXPECT_EQ(manager->ThirdPartyKindOf("TScrollBar"), skin::ThirdPartyKind::kScrollBar);
  // A list of one space is kept exactly as text, but no class name matches it.
  EXPECT_EQ(manager->ThirdPartyText(skin::ThirdPartyKind::kButtons), " ");
  // Matching is exact, so a lower-case name, a space, an empty name and an unlisted class all find
  // no kind.
  for (const char* none : {"tedit", " ", "", "TButton"})
    EXPECT_FALSE(manager->ThirdPartyKindOf(none)) << none;
}

}  // namespace
