// "屏蔽广告" on the real window: the list in the current folder appended to the hosts file (a temp
// file bound over /etc/hosts in a private mount namespace), and a failure in the error box.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gui_harness.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

const char* kPage = "<html><head><title>Ads</title></head><body></body></html>";

// Starts the program in `folder` with `hosts` bound over /etc/hosts in a private mount namespace.
gui::Process StartWithHostsFile(const gui::ProgramFolder& program,
                                const std::filesystem::path& hosts,
                                const std::filesystem::path& folder) {
  return gui::Process("/usr/bin/unshare",
                      {"-m", "sh", "-c",
                       "mount --bind " + gui::Quote(hosts.string()) + " /etc/hosts && exec " +
                           gui::Quote(program.Program().string())},
                      folder);
}

void ClickBlockAds(const gui::Window& window) {
  window.Activate();
  window.Click(window.Client().width - 130 + 32, 8 + 8);
}

TEST(BlockAds, AppendsTheListFromTheCurrentFolderToTheHostsFile) {
  gui::ProgramFolder folder;
  folder.Write("index.html", kPage);
  // The list is taken from the current folder, not from beside the program.
  std::filesystem::path work = folder.path() / "work";
  std::filesystem::create_directory(work);
  std::ofstream(work / "hosts.ini", std::ios::binary)
      << "0.0.0.0 ads.example\n0.0.0.0 track.example";
  std::filesystem::path hosts = folder.path() / "hosts";
  std::ofstream(hosts, std::ios::binary) << "127.0.0.1 localhost";

  gui::Process program = StartWithHostsFile(folder, hosts, work);
  auto window = gui::WaitForWindow("^Ads$");
  ASSERT_TRUE(window) << program.Stderr();

  const std::string block = "\r\n0.0.0.0 ads.example\r\n0.0.0.0 track.example\r\n\r\n";
  ClickBlockAds(*window);
  EXPECT_TRUE(gui::WaitUntil([&] { return ReadAll(hosts) == "127.0.0.1 localhost" + block; }))
      << ReadAll(hosts);
  ClickBlockAds(*window);
  EXPECT_TRUE(gui::WaitUntil([&] {
    return ReadAll(hosts) == "127.0.0.1 localhost" + block + block;
  })) << ReadAll(hosts);
  EXPECT_TRUE(gui::FindWindows("^Project1$").empty()) << "success is silent";
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

TEST(BlockAds, MissingListShowsFileNotFoundAndTheButtonStaysUsable) {
  gui::ProgramFolder folder;
  folder.Write("index.html", kPage);
  std::filesystem::path hosts = folder.path() / "hosts";
  std::ofstream(hosts, std::ios::binary) << "127.0.0.1 localhost\n";
  gui::Process program = StartWithHostsFile(folder, hosts, folder.path());
  auto window = gui::WaitForWindow("^Ads$");
  ASSERT_TRUE(window) << program.Stderr();
  for (int attempt = 0; attempt < 2; ++attempt) {
    ClickBlockAds(*window);
    auto box = gui::WaitForWindow("^Project1$");
    ASSERT_TRUE(box) << "attempt " << attempt;
    EXPECT_NE(gui::MessageBoxText(*box).find("\nFile not found.\n"), std::string::npos);
    box->Key("Return");
    ASSERT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Project1$").empty(); }));
  }
  EXPECT_EQ(ReadAll(hosts), "127.0.0.1 localhost\n");
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

}  // namespace
