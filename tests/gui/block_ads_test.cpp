// "屏蔽广告" on the real window: the list in the current folder appended to the hosts file (a temp
// file bound over /etc/hosts in a private mount namespace), and a failure in the error box.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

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

// Each click shows the error box with `message`, and the box goes with Enter: the
// button stays usable.
void ClickTwiceAndAnswerTheErrorBox(const gui::Window& window, const std::string& message) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    ClickBlockAds(window);
    auto box = gui::WaitForWindow("^Project1$");
    ASSERT_TRUE(box) << "attempt " << attempt;
    EXPECT_NE(gui::MessageBoxText(*box).find("\n" + message + "\n"), std::string::npos);
    box->Key("Return");
    ASSERT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Project1$").empty(); }));
  }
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
  ClickTwiceAndAnswerTheErrorBox(*window, "File not found.");
  EXPECT_EQ(ReadAll(hosts), "127.0.0.1 localhost\n");
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

// `lines` lines of 32 bytes; the block the merge appends for them.
std::string WriteLargeList(const std::filesystem::path& path, int lines) {
  std::string list, block = "\r\n";
  list.reserve(32u * lines);
  char line[40];
  for (int i = 0; i < lines; ++i) {
    const int n = std::snprintf(line, sizeof line, "0.0.0.0 ad%07d.adsrv.example", i);
    list.append(line, n) += '\n';
    block.append(line, n) += "\r\n";
  }
  std::ofstream(path, std::ios::binary) << list;
  return block + "\r\n";
}

std::uintmax_t SizeOf(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::file_size(path, ignored);
}

// A hosts.ini that is not a regular file is refused at once, with the button usable again: a FIFO
// nobody writes to would hold open() for ever, /dev/zero would be read until memory runs out.
struct NotAFileCase {
  const char* name;
  void (*make)(const std::filesystem::path& list);
};

void PrintTo(const NotAFileCase& c, std::ostream* os) {
  *os << c.name;
}

const NotAFileCase kNotAFileCases[] = {
    {"Fifo", [](const std::filesystem::path& list) { ASSERT_EQ(mkfifo(list.c_str(), 0644), 0); }},
    {"LinkToDevZero",
     [](const std::filesystem::path& list) { std::filesystem::create_symlink("/dev/zero", list); }},
};

class HostsListNotAFile : public testing::TestWithParam<NotAFileCase> {};

TEST_P(HostsListNotAFile, IsRefusedWithFileAccessDenied) {
  gui::ProgramFolder folder;
  folder.Write("index.html", kPage);
  GetParam().make(folder.path() / "hosts.ini");
  std::filesystem::path hosts = folder.path() / "hosts";
  std::ofstream(hosts, std::ios::binary) << "127.0.0.1 localhost\n";
  gui::Process program = StartWithHostsFile(folder, hosts, folder.path());
  auto window = gui::WaitForWindow("^Ads$");
  ASSERT_TRUE(window) << program.Stderr();
  ClickTwiceAndAnswerTheErrorBox(*window, "File access denied.");
  EXPECT_EQ(ReadAll(hosts), "127.0.0.1 localhost\n");
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(BlockAds, HostsListNotAFile, testing::ValuesIn(kNotAFileCases),
                         [](const auto& info) { return info.param.name; });

// The program started in a folder whose hosts.ini holds `lines` lines of 32 bytes, with a hosts
// file of one line.
struct LargeMerge {
  explicit LargeMerge(int list_lines) : lines(list_lines) {}

  std::string Prepare() const {
    folder.Write("index.html", kPage);
    std::ofstream(hosts, std::ios::binary) << before;
    return WriteLargeList(folder.path() / "hosts.ini", lines);
  }

  int lines;
  gui::ProgramFolder folder;
  std::filesystem::path hosts = folder.path() / "hosts";
  const std::string before = "127.0.0.1 localhost\n";
  const std::string block = Prepare();  // what the merge appends
  gui::Process program = StartWithHostsFile(folder, hosts, folder.path());
  std::optional<gui::Window> window = gui::WaitForWindow("^Ads$");
};

// SIGTERM while the block is being written: the program ends as if its window were closed, once
// the write is over, so the hosts file holds the whole block (or none of it), never a part.
TEST(BlockAds, SigtermDuringAMergeLeavesTheWholeBlockOrNone) {
  LargeMerge merge(4'000'000);
  ASSERT_TRUE(merge.window) << merge.program.Stderr();

  ClickBlockAds(*merge.window);
  // The moment the hosts file starts to grow, the block is being written.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (SizeOf(merge.hosts) == merge.before.size() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_EQ(kill(merge.program.pid(), SIGTERM), 0);
  EXPECT_EQ(merge.program.Wait(), 0) << merge.program.Stderr();
  const std::string after = ReadAll(merge.hosts);
  EXPECT_TRUE(after == merge.before || after == merge.before + merge.block)
      << "hosts file of " << after.size() << " bytes; whole block "
      << merge.before.size() + merge.block.size();
}

// Another program appending to the hosts file without taking its lock, all through a merge: its
// lines all stay, and the block lands whole between them.
TEST(BlockAds, LinesOthersAppendMeanwhileAreKept) {
  LargeMerge merge(2'000'000);
  ASSERT_TRUE(merge.window) << merge.program.Stderr();

  std::string appended;
  std::thread appender([&] {
    const int fd = open(merge.hosts.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0;
         SizeOf(merge.hosts) < merge.before.size() + merge.block.size() + appended.size() &&
         std::chrono::steady_clock::now() < deadline;
         ++i) {
      const std::string line = "10.0.0.1 other" + std::to_string(i) + ".example\n";
      ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
      appended += line;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    close(fd);
  });
  ClickBlockAds(*merge.window);
  appender.join();
  std::string after = ReadAll(merge.hosts);
  const auto at = after.find(merge.block);
  ASSERT_NE(at, std::string::npos) << "the block is not whole in the hosts file";
  after.erase(at, merge.block.size());
  EXPECT_TRUE(after == merge.before + appended) << "lines appended by the other program were lost";
  merge.window->Close();
  EXPECT_EQ(merge.program.Wait(), 0);
}

// Memory running out while the block is built (the address space capped under the program's
// feet): the error box says so, the hosts file is untouched, and the program goes on.
TEST(BlockAds, OutOfMemoryShowsTheErrorAndLeavesTheHostsFile) {
  LargeMerge merge(2'000'000);
  ASSERT_TRUE(merge.window) << merge.program.Stderr();

  const std::string pid = std::to_string(merge.program.pid());
  const auto vm_size = gui::Run("awk '/^VmSize:/ {print $2}' /proc/" + pid + "/status");
  const long long cap = (std::stoll(vm_size.output) + 32 * 1024) * 1024;  // 32 MiB to spare
  ASSERT_EQ(gui::Run("prlimit --pid " + pid + " --as=" + std::to_string(cap) + ":").status, 0);
  ClickBlockAds(*merge.window);
  auto box = gui::WaitForWindow("^Project1$");
  ASSERT_TRUE(box) << merge.program.Stderr();
  EXPECT_NE(gui::MessageBoxText(*box).find("\nOut of memory.\n"), std::string::npos);
  box->Key("Return");
  ASSERT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Project1$").empty(); }));
  EXPECT_EQ(ReadAll(merge.hosts), merge.before);

  ASSERT_EQ(gui::Run("prlimit --pid " + pid + " --as=unlimited:").status, 0);
  ClickBlockAds(*merge.window);
  EXPECT_TRUE(gui::WaitUntil(
      [&] { return SizeOf(merge.hosts) == merge.before.size() + merge.block.size(); }));
  EXPECT_EQ(ReadAll(merge.hosts), merge.before + merge.block);
  merge.window->Close();
  EXPECT_EQ(merge.program.Wait(), 0);
}

}  // namespace
