// The skin manager component against a fake backend: what the stored definition applies, when
// SkinInfo becomes available, failures and the old-skin notice.
#include "forms/skin_manager_component.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "../skin/fixtures.h"
#include "app/unit1.h"
#include "common/native_path.h"
#include "fake_backend.h"
#include "forms/application.h"
#include "forms/component_classes.h"

namespace {

using forms::TApplication;
using forms::TsSkinManager;

// A form of our own: a check box, a button, and whatever skin manager the test gives it.
class TSkinForm : public forms::TForm {
 public:
  explicit TSkinForm(TComponent* owner) : TForm(owner, "TSkinForm") {}
};

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char digits[3];
  for (std::uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    text += digits;
  }
  return text;
}

// A skin manager carrying `data` as its one skin, named "Tiny", with TButton in ThirdButtons.
std::string ManagerText(const std::vector<std::uint8_t>& data) {
  return "object sSkinManager1: TsSkinManager\n"
         "  InternalSkins = <\n"
         "    item\n"
         "      Name = 'Tiny'\n"
         "      Shadow1Color = clBlack\n"
         "      Data = {" +
         Hex(data) +
         "}\n"
         "    end>\n"
         "  SkinDirectory = 'E:\\Skins'\n"
         "  SkinName = 'Tiny'\n"
         "  SkinInfo = '8'\n"
         "  ThirdParty.ThirdEdits.Strings = (\n"
         "    ' ')\n"
         "  ThirdParty.ThirdButtons.Strings = (\n"
         "    'TButton')\n"
         "end\n";
}

std::string FormText(const std::string& manager) {
  return "object SkinForm: TSkinForm\n"
         "  Width = 300\n"
         "  Height = 200\n"
         "  object CheckBox1: TCheckBox\n"
         "    Caption = 'box'\n"
         "  end\n"
         "  object Button1: TButton\n"
         "    Caption = 'button'\n"
         "  end\n" +
         manager + "end\n";
}

class SkinManagerComponent : public testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_ALL, "C.UTF-8");
    Start();
  }
  void TearDown() override {
    form.reset();
    application.reset();
    TsSkinManager::SetStartupSwitches({});
  }
  // A fresh backend and application, for each case of a table.
  void Start() {
    form.reset();
    application.reset();
    fake = std::make_unique<fake::FakeBackend>();
    application =
        std::make_unique<TApplication>(*fake, test_support::NativePath("/opt/app/Project1"));
  }
  // Builds our form; returns its skin manager, if it has one.
  TsSkinManager* Create(const std::string& manager_text) {
    form = std::make_unique<TSkinForm>(application.get());
    form->Create(forms::ParseDefinition(FormText(manager_text)));
    for (const auto& component : form->Components())
      if (auto* manager = dynamic_cast<TsSkinManager*>(component.get())) return manager;
    return nullptr;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const auto& call : fake->journal.calls)
      if (call.starts_with("Message ")) messages.push_back(call);
    return messages;
  }

  std::unique_ptr<fake::FakeBackend> fake;
  std::unique_ptr<TApplication> application;
  std::unique_ptr<TSkinForm> form;
};

TEST_F(SkinManagerComponent,
       StoredDefinitionSkinsTheWindowTheButtonMenusAndBoxesButNotTheCheckBox) {
  application->CreateForm(app::Form1);
  TsSkinManager& manager = *app::Form1->sSkinManager1;
  EXPECT_EQ(manager.SkinName(), "MacMetal (internal)");
  EXPECT_EQ(manager.SkinDirectory(), "E:\\虚拟机\\共享\\AlphaControls\\Skins");
  EXPECT_EQ(manager.SkinInfo(), "8");
  EXPECT_EQ(TsSkinManager::Version(), "8.02");

  ASSERT_TRUE(fake->form->skin);
  EXPECT_EQ(fake->form->skin->Name(), "MacMetal");
  EXPECT_EQ(fake->form->button->skin, fake->form->skin);
  EXPECT_FALSE(fake->form->check_box->skin);
  EXPECT_EQ(fake->skinned.skin, fake->form->skin);
  EXPECT_TRUE(fake->skinned.popup_menus);
  EXPECT_TRUE(fake->skinned.unowned_dialogs);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SkinManagerComponent, SkinInfoIsNotAvailableUntilLoadedAndDestroyingTakesTheSkinOff) {
  Create("");
  auto manager = std::make_unique<TsSkinManager>(form.get());
  manager->BeginLoading();
  forms::ReadContext context{*form};
  auto definition = forms::ParseDefinition(ManagerText(skin_test::TinySkin("tiny")));
  for (const auto& property : definition.properties) {
    manager->ReadProperty(property, context);
    EXPECT_EQ(manager->SkinInfo(), "N/A") << "after " << property.name;
  }
  EXPECT_FALSE(fake->form->skin);

  manager->Loaded();
  EXPECT_EQ(manager->SkinInfo(), "8");
  std::weak_ptr<const skin::Skin> applied = fake->form->skin;
  ASSERT_FALSE(applied.expired());
  EXPECT_EQ(fake->form->button->skin, fake->form->skin);

  manager.reset();
  EXPECT_FALSE(fake->form->skin);
  EXPECT_FALSE(fake->form->button->skin);
  EXPECT_FALSE(fake->skinned.skin);
  EXPECT_TRUE(applied.expired());
}

// At shutdown the window goes out of sight before its skin comes off: no frame flashes.
TEST_F(SkinManagerComponent, DestroyedFormIsHiddenBeforeItsSkinComesOff) {
  Create(ManagerText(skin_test::TinySkin("tiny")));
  ASSERT_TRUE(fake->form->skin);
  form.reset();
  EXPECT_FALSE(fake->journal.skin_taken_off_in_sight);
}

// A damaged skin at start-up or sent later: the "Error" box of the application, the name before it,
// and the standard look everywhere.
TEST_F(SkinManagerComponent, DamagedSkinShowsErrorKeepsThePreviousNameAndTheStandardLook) {
  skin_test::TempDir folder;
  skin_test::WriteFile(folder.Path() / "Broken.asz", skin_test::Bytes("not a skin"));
  const struct {
    const char* when;
    std::vector<std::uint8_t> carried;
    bool send_broken_file;
    std::string name_after;
  } cases[] = {{"carried skin damaged", skin_test::Bytes("ASzX"), false, ""},
               {"damaged file sent later", skin_test::TinySkin("tiny"), true, "Tiny"}};
  for (const auto& c : cases) {
    Start();
    TsSkinManager* manager = Create(ManagerText(c.carried));
    if (c.send_broken_file) {
      ASSERT_EQ(manager->SkinInfo(), "8");
      manager->LoadSkinFile((folder.Path() / "Broken.asz").string());
    }
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Message Error: Loaded data is not a packed AlphaSkin file"})
        << c.when;
    // The application's, as every box but the last-chance report: no taskbar button of its own.
    ASSERT_EQ(fake->message_owners.size(), 1u) << c.when;
    EXPECT_TRUE(fake->message_owners[0].application) << c.when;
    EXPECT_EQ(fake->message_icons, std::vector{ui::MessageIcon::kError}) << c.when;
    EXPECT_EQ(manager->SkinName(), c.name_after) << c.when;
    EXPECT_EQ(manager->SkinInfo(), "N/A") << c.when;
    EXPECT_FALSE(fake->form->skin) << c.when;
    EXPECT_FALSE(fake->form->button->skin) << c.when;
    EXPECT_FALSE(fake->skinned.skin) << c.when;
  }
}

// An absolute skin directory is taken as it is, in the platform's own form ("C:\..." on Windows),
// not under the program's folder.
TEST_F(SkinManagerComponent, SkinFolderInAnAbsoluteDirectoryIsFound) {
  skin_test::TempDir folder;
  skin_test::WriteFile(folder.Path() / "Metal" / "Options.dat",
                       skin_test::Bytes(skin_test::TinyOptions("from the folder")));
  skin_test::WriteFile(folder.Path() / "Metal" / "Master.bmp", skin_test::TinyBitmap());
  TsSkinManager* manager = Create(ManagerText(skin_test::TinySkin("tiny")));
  manager->SetSkinDirectory(folder.Path().string());
  manager->SetSkinName("Metal");
  ASSERT_TRUE(fake->form->skin);
  EXPECT_EQ(fake->form->skin->Name(), "from the folder");
}

TEST_F(SkinManagerComponent, OldSkinNoticeOnlyWithTheSwitchAndOnlyBelowVersionSeven) {
  const struct {
    const char* version;
    bool switch_given;
    bool notice;
  } cases[] = {{"6.50", true, true}, {"6.50", false, false}, {"8.00", true, false}};
  for (const auto& c : cases) {
    Start();
    TsSkinManager::SetStartupSwitches({.old_skin_notice = c.switch_given});
    Create(ManagerText(skin_test::TinySkin("tiny", c.version)));
    std::vector<std::string> expected;
    if (c.notice) expected.push_back("Message Project1: " + skin::OldSkinNoticeText(6.5));
    EXPECT_EQ(Messages(), expected) << c.version << " " << c.switch_given;
  }
}

}  // namespace
