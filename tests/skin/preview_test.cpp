// The preview exchange's message handling: which messages name a skin, and the order of loads
// when messages arrive while a load (its error box) is running.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "skin/preview_exchange.h"

namespace {

TEST(PreviewMessage, NamesAPackedSkinOnly) {
  const struct {
    std::string message;
    bool names_skin;
  } cases[] = {
      {"/home/me/Skins/Metal.asz", true},
      {"/home/me/Skins/Metal.ASZ", true},
      {"Metal.asz", true},
      {"", false},
      {"/home/me/Skins/Metal", false},
      {"/home/me/Skins/Metal.asz.txt", false},
      {std::string("/tmp/a\0b.asz", 12), false},
      {"/tmp/\xFF.asz", false},                       // not UTF-8
      {"/tmp/\xED\xA0\x80.asz", false},               // a surrogate in UTF-8
      {"/" + std::string(4091, 'x') + ".asz", true},  // 4096 bytes
      {"/" + std::string(4092, 'x') + ".asz", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(skin::PreviewSkinPath(c.message).has_value(), c.names_skin) << c.message.size();
}

// The editor is the frontmost window of exactly its title that is not one of ours.
TEST(PreviewEditor, IsTheFrontmostOtherWindowOfItsTitle) {
  const std::string title = "AlphaSkins Editor";
  const struct {
    std::vector<skin::TopLevelWindow> windows;  // front to back
    std::optional<std::uintptr_t> editor;
  } cases[] = {
      {{}, std::nullopt},
      {{{1, "Page", true}, {2, title, false}}, 2},
      {{{1, title, true}}, std::nullopt},
      {{{1, title, true}, {2, title, false}}, 2},
      {{{1, title, false}, {2, title, false}}, 1},
      {{{1, title + " ", false}, {2, "alphaskins editor", false}, {3, "AlphaSkins", false}},
       std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(skin::FindSkinEditor(c.windows, title), c.editor) << c.windows.size();
}

// Each load gets the messages listed for it, as an error box's event loop would deliver them.
TEST(PreviewQueue, MessagesDuringALoadWaitAndTheLastOneWins) {
  std::vector<std::string> loaded;
  std::vector<std::vector<std::string>> arriving = {
      {"/b.asz", "not a skin", "/c.asz"},  // while /a.asz loads: /c.asz replaces /b.asz
      {"/d.asz"},                          // while /c.asz loads
      {}};
  int depth = 0, deepest = 0;
  skin::PreviewQueue* self = nullptr;
  skin::PreviewQueue queue([&](const std::string& path) {
    deepest = std::max(deepest, ++depth);
    std::vector<std::string> during = arriving[loaded.size()];
    loaded.push_back(path);
    for (const auto& message : during) self->Receive(message);
    --depth;
  });
  self = &queue;
  queue.Receive("/a.asz");
  EXPECT_EQ(loaded, (std::vector<std::string>{"/a.asz", "/c.asz", "/d.asz"}));
  EXPECT_EQ(deepest, 1);
  EXPECT_FALSE(queue.Loading());
}

// A transport that answers before loading keeps messages, last one winning, until it loads;
// what is kept during a load waits for that load's end.
TEST(PreviewQueue, KeptMessagesLoadLaterAndTheLastOneWins) {
  std::vector<std::string> loaded;
  skin::PreviewQueue* self = nullptr;
  skin::PreviewQueue queue([&](const std::string& path) {
    loaded.push_back(path);
    if (path == "/b.asz") {
      EXPECT_TRUE(self->Keep("/c.asz"));
      self->LoadKept();  // inside a load: only kept
      EXPECT_EQ(loaded.size(), 1u);
    }
  });
  self = &queue;
  EXPECT_TRUE(queue.Keep("/a.asz"));
  EXPECT_FALSE(queue.Keep("not a skin"));
  EXPECT_TRUE(queue.Keep("/b.asz"));
  EXPECT_TRUE(loaded.empty());
  queue.LoadKept();
  EXPECT_EQ(loaded, (std::vector<std::string>{"/b.asz", "/c.asz"}));
  queue.LoadKept();  // nothing kept: nothing loaded
  EXPECT_EQ(loaded.size(), 2u);
}

}  // namespace
