// "屏蔽广告" on the real window: the list in the current folder appended to the hosts file (a temp
// file bound over /etc/hosts in a private mount namespace), and a failure in the error box; with
// the hosts file read-only, the administrator's rights asked for through a stand-in pkexec.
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

const std::string kHostsBefore = "127.0.0.1 localhost\n";

// Binds the folder's file "hosts" over /etc/hosts.
std::string BindHostsFile(const gui::ProgramFolder& folder) {
  return "mount --bind " + gui::Quote((folder.path() / "hosts").string()) + " /etc/hosts";
}

// The program with the file "hosts" of its folder (holding `hosts_before`) bound over /etc/hosts
// in a private mount namespace, started in the folder's subfolder `working` (the folder itself
// when empty).
struct WithHostsFile : gui::RunningProgram {
  WithHostsFile(const std::string& hosts_before,
                const std::function<void(const gui::ProgramFolder&)>& prepare,
                const std::string& working = "")
      : RunningProgram(
            [working](const gui::ProgramFolder& folder) {
              return InMountNamespace(BindHostsFile(folder), {}, working)(folder);
            },
            kPage,
            [&](const gui::ProgramFolder& folder) {
              folder.Write("hosts", hosts_before);
              if (prepare) prepare(folder);
            }) {}
  std::filesystem::path hosts() const { return folder.path() / "hosts"; }
};

// Every case binds its own hosts file over /etc/hosts in a private mount namespace. Where none
// can be made, the cases skip.
class BlockAds : public testing::Test {
 protected:
  void SetUp() override {
    if (!gui::RunningProgram::MountNamespacePermitted())
      GTEST_SKIP() << "unshare -m / mount are not permitted here";
  }
};

void ClickBlockAds(const gui::Window& window) {
  window.Activate();
  window.ClickButton();
}

TEST_F(BlockAds, AppendsTheListFromTheCurrentFolderToTheHostsFile) {
  // The list is taken from the current folder, not from beside the program.
  WithHostsFile run(
      "127.0.0.1 localhost",
      [](const gui::ProgramFolder& folder) {
        std::filesystem::create_directory(folder.path() / "work");
        folder.Write("work/hosts.ini", "0.0.0.0 ads.example\n0.0.0.0 track.example");
      },
      "work");
  ASSERT_TRUE(run.WaitForMainWindow("^Ads$")) << run.program->Stderr();

  const std::string block = "\r\n0.0.0.0 ads.example\r\n0.0.0.0 track.example\r\n\r\n";
  ClickBlockAds(*run.window);
  EXPECT_TRUE(gui::WaitUntil([&] { return ReadAll(run.hosts()) == "127.0.0.1 localhost" + block; }))
      << ReadAll(run.hosts());
  ClickBlockAds(*run.window);
  EXPECT_TRUE(gui::WaitUntil([&] {
    return ReadAll(run.hosts()) == "127.0.0.1 localhost" + block + block;
  })) << ReadAll(run.hosts());
  EXPECT_TRUE(gui::FindWindows("^Project1$").empty()) << "success is silent";
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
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

// A hosts.ini that is missing, or is not a regular file, is refused at once, each click with its
// error box, and the button stays usable: a FIFO nobody writes to would hold open() for ever,
// /dev/zero would be read until memory runs out.
struct RefusedListCase {
  const char* name;
  void (*make)(const std::filesystem::path& list);
  const char* message;
};

void PrintTo(const RefusedListCase& c, std::ostream* os) {
  *os << c.name;
}

const RefusedListCase kRefusedListCases[] = {
    {"Missing", [](const std::filesystem::path&) {}, "File not found."},
    {"Fifo", [](const std::filesystem::path& list) { ASSERT_EQ(mkfifo(list.c_str(), 0644), 0); },
     "File access denied."},
    {"LinkToDevZero",
     [](const std::filesystem::path& list) { std::filesystem::create_symlink("/dev/zero", list); },
     "File access denied."},
};

class RefusedList : public BlockAds, public testing::WithParamInterface<RefusedListCase> {};

TEST_P(RefusedList, ShowsItsErrorAndLeavesTheHostsFile) {
  WithHostsFile run(kHostsBefore, [](const gui::ProgramFolder& folder) {
    GetParam().make(folder.path() / "hosts.ini");
  });
  ASSERT_TRUE(run.WaitForMainWindow("^Ads$")) << run.program->Stderr();
  ClickTwiceAndAnswerTheErrorBox(*run.window, GetParam().message);
  EXPECT_EQ(ReadAll(run.hosts()), kHostsBefore);
  run.window->Close();
  EXPECT_EQ(run.program->Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(BlockAds, RefusedList, testing::ValuesIn(kRefusedListCases),
                         [](const auto& info) { return info.param.name; });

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

// What the merge appends: made with the list, before the program starts.
struct LargeBlock {
  std::string block;
};

// The program started in a folder whose hosts.ini holds `lines` lines of 32 bytes, with a hosts
// file of one line; its window shown.
struct LargeMerge : LargeBlock, WithHostsFile {
  explicit LargeMerge(int lines)
      : WithHostsFile(kHostsBefore, [this, lines](const gui::ProgramFolder& folder) {
          block = WriteLargeList(folder.path() / "hosts.ini", lines);
        }) {
    window_shown = WaitForMainWindow("^Ads$");
  }
  const std::string before = kHostsBefore;
  bool window_shown = false;
};

// SIGTERM while the block is being written: the program ends as if its window were closed, once
// the write is over, so the hosts file holds the whole block (or none of it), never a part.
TEST_F(BlockAds, SigtermDuringAMergeLeavesTheWholeBlockOrNone) {
  LargeMerge merge(4'000'000);
  ASSERT_TRUE(merge.window_shown) << merge.program->Stderr();

  ClickBlockAds(*merge.window);
  // The moment the hosts file starts to grow, the block is being written: looked for closely, so
  // that the signal comes while it is.
  ASSERT_TRUE(gui::WaitUntil([&] { return SizeOf(merge.hosts()) != merge.before.size(); },
                             std::chrono::seconds(30), std::chrono::microseconds(100)))
      << "the write never began";
  ASSERT_EQ(kill(merge.program->pid(), SIGTERM), 0);
  EXPECT_EQ(merge.program->Wait(), 0) << merge.program->Stderr();
  const std::string after = ReadAll(merge.hosts());
  EXPECT_TRUE(after == merge.before || after == merge.before + merge.block)
      << "hosts file of " << after.size() << " bytes; whole block "
      << merge.before.size() + merge.block.size();
}

// Another program appending to the hosts file without taking its lock, all through a merge: its
// lines all stay, and the block lands whole between them.
TEST_F(BlockAds, LinesOthersAppendMeanwhileAreKept) {
  LargeMerge merge(2'000'000);
  ASSERT_TRUE(merge.window_shown) << merge.program->Stderr();

  std::string appended;
  std::thread appender([&] {
    const int fd = open(merge.hosts().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto deadline = std::chrono::steady_clock::now() + gui::Scaled(std::chrono::seconds(30));
    for (int i = 0;
         SizeOf(merge.hosts()) < merge.before.size() + merge.block.size() + appended.size() &&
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
  std::string after = ReadAll(merge.hosts());
  const auto at = after.find(merge.block);
  ASSERT_NE(at, std::string::npos) << "the block is not whole in the hosts file";
  after.erase(at, merge.block.size());
  EXPECT_TRUE(after == merge.before + appended) << "lines appended by the other program were lost";
  merge.window->Close();
  EXPECT_EQ(merge.program->Wait(), 0);
}

// Memory running out while the block is built (the address space capped under the program's
// feet): the error box says so, the hosts file is untouched, and the program goes on.
TEST_F(BlockAds, OutOfMemoryShowsTheErrorAndLeavesTheHostsFile) {
  LargeMerge merge(2'000'000);
  ASSERT_TRUE(merge.window_shown) << merge.program->Stderr();

  const std::string pid = std::to_string(merge.program->pid());
  const auto vm_size = gui::Run("awk '/^VmSize:/ {print $2}' /proc/" + pid + "/status");
  const long long cap = (std::stoll(vm_size.output) + 32 * 1024) * 1024;  // 32 MiB to spare
  ASSERT_EQ(gui::Run("prlimit --pid " + pid + " --as=" + std::to_string(cap) + ":").status, 0);
  ClickBlockAds(*merge.window);
  auto box = gui::WaitForWindow("^Project1$");
  ASSERT_TRUE(box) << merge.program->Stderr();
  EXPECT_NE(gui::MessageBoxText(*box).find("\nOut of memory.\n"), std::string::npos);
  box->Key("Return");
  ASSERT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Project1$").empty(); }));
  EXPECT_EQ(ReadAll(merge.hosts()), merge.before);

  ASSERT_EQ(gui::Run("prlimit --pid " + pid + " --as=unlimited:").status, 0);
  ClickBlockAds(*merge.window);
  EXPECT_TRUE(gui::WaitUntil(
      [&] { return SizeOf(merge.hosts()) == merge.before.size() + merge.block.size(); }));
  EXPECT_EQ(ReadAll(merge.hosts()), merge.before + merge.block);
  merge.window->Close();
  EXPECT_EQ(merge.program->Wait(), 0);
}

// Stands in for pkexec while the user takes their time with the password: it leaves its pid and
// its child's (the real one has its agent's connection) in $STANDIN_DIR and gives the rights once
// something is written to the FIFO $STANDIN_DIR/answer, never if nothing is.
const char* kSlowPkexec = R"(#!/bin/sh
[ "$1" = --disable-internal-agent ] && shift
echo $$ >"$STANDIN_DIR/pkexec.pid.new" && mv "$STANDIN_DIR/pkexec.pid.new" "$STANDIN_DIR/pkexec.pid"
sleep 600 &
echo $! >"$STANDIN_DIR/child.pid.new" && mv "$STANDIN_DIR/child.pid.new" "$STANDIN_DIR/child.pid"
read answer <"$STANDIN_DIR/answer"
kill $!
exec unshare -m sh -c 'mount --bind "$STANDIN_HOSTS" /etc/hosts && exec "$@"' pkexec "$@"
)";

// A process that has ended: gone, or a zombie nobody has reaped yet.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string fields;
  if (!std::getline(stat, fields)) return true;
  const auto state = fields.rfind(") ");
  return state != std::string::npos && fields.compare(state + 2, 1, "Z") == 0;
}

// The program with the hosts file read-only (bound over /etc/hosts in its mount namespace), the
// hosts helper beside it, and a stand-in pkexec (the slow one unless told) first on its PATH.
// The program and its helper lie in a tree only root can change, as an installed program's: the
// test folder (which lies in the world-writable /tmp) is bound over /mnt and the program started
// from there.
struct AdministratorMerge : gui::RunningProgram {
  explicit AdministratorMerge(const char* pkexec_stand_in = kSlowPkexec,
                              const std::vector<std::string>& environment = {},
                              const std::function<void(const gui::ProgramFolder&)>& prepare = {})
      : RunningProgram(
            [environment](const gui::ProgramFolder& folder) {
              std::vector<std::string> assignments = {
                  "PATH=" + (folder.path() / "bin").string() + ":/usr/bin:/bin",
                  "STANDIN_DIR=" + folder.path().string(),
                  "STANDIN_HOSTS=" + (folder.path() / "hosts").string()};
              assignments.insert(assignments.end(), environment.begin(), environment.end());
              return InMountNamespace(
                  BindHostsFile(folder) +
                      " && mount -o remount,bind,ro /etc/hosts && mount --bind " +
                      gui::Quote(folder.path().string()) + " /mnt",
                  "/mnt/Project1", {}, assignments)(folder);
            },
            kPage,
            [&](const gui::ProgramFolder& folder) {
              folder.Write("hosts.ini", "0.0.0.0 ads.example\n0.0.0.0 track.example");
              folder.Write("hosts", kHostsBefore);
              std::filesystem::copy_file(gui::BuildFolder() / "project1-hosts-helper",
                                         folder.path() / "project1-hosts-helper");
              std::filesystem::create_directory(folder.path() / "bin");
              folder.Write("bin/pkexec", pkexec_stand_in);
              std::filesystem::permissions(folder.path() / "bin/pkexec",
                                           std::filesystem::perms::owner_all);
              EXPECT_EQ(mkfifo((folder.path() / "answer").c_str(), 0600), 0);
              if (prepare) prepare(folder);
            }) {}
  ~AdministratorMerge() {
    // Whatever the program left behind does not outlive the test.
    for (const pid_t pid : {pkexec, child})
      if (pid > 0 && !Ended(pid)) kill(pid, SIGKILL);
  }

  std::filesystem::path hosts() const { return folder.path() / "hosts"; }

  // True once the stand-in is asking for the password.
  bool Asking() {
    auto read_pid = [&](const char* name) {
      pid_t pid = 0;
      std::ifstream(folder.path() / name) >> pid;
      return pid;
    };
    pkexec = read_pid("pkexec.pid");
    child = read_pid("child.pid");
    return pkexec > 0 && child > 0;
  }

  // The user gives the rights.
  bool Answer() const {
    return gui::WaitUntil([&] {
      const int fd = open((folder.path() / "answer").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) return false;
      const bool written = write(fd, "yes\n", 4) == 4;
      close(fd);
      return written;
    });
  }

  const std::string before = kHostsBefore;
  const std::string block = "\r\n0.0.0.0 ads.example\r\n0.0.0.0 track.example\r\n\r\n";
  pid_t pkexec = 0, child = 0;
};

// While the password is asked for, the window is as under a modal box: it keeps being laid out and
// painted (its controls follow a resize), but a click on "置顶" is lost; the merge ends when the
// rights are given, silently, with the block in the hosts file.
TEST_F(BlockAds, WindowStaysPaintedAndModalWhileThePasswordIsAskedFor) {
  AdministratorMerge merge;
  ASSERT_TRUE(merge.WaitForMainWindow("^Ads$")) << merge.program->Stderr();
  gui::Process& program = *merge.program;
  auto& window = merge.window;
  ClickBlockAds(*window);
  ASSERT_TRUE(gui::WaitUntil([&] { return merge.Asking(); })) << program.Stderr();

  // Resized, the window lays out its controls at the new top right corner and paints them.
  auto resized_and_painted = [&](int width) {
    window->MoveResize(50, 60, width, 400);
    auto pixel = [&](int x, int y) {
      const std::string shot = window->Capture(merge.folder.path() / "shot.png");
      return gui::Run("convert " + shot + " -format '%[pixel:p{" + std::to_string(x) + "," +
                      std::to_string(y) + "}]' info:")
          .output;
    };
    return gui::WaitUntil(
        [&] {
          return window->Client().width == width &&
                 pixel(gui::ButtonTarget(width).x, gui::ButtonTarget(width).y) != pixel(10, 200);
        },
        std::chrono::seconds(10));
  };
  EXPECT_TRUE(resized_and_painted(600)) << "not painted during the wait";
  window->Click(gui::CheckBoxTarget(600).x, gui::CheckBoxTarget(600).y);

  ASSERT_TRUE(merge.Answer());
  EXPECT_TRUE(gui::WaitUntil([&] { return ReadAll(merge.hosts()) == merge.before + merge.block; }))
      << ReadAll(merge.hosts());
  // Once the window has taken what came after the click, the click has been dropped, not kept
  // for later; the next one checks the box.
  ASSERT_TRUE(resized_and_painted(700));
  EXPECT_FALSE(window->HasState("_NET_WM_STATE_ABOVE")) << "the click during the wait was taken";
  window->Activate();
  window->ClickCheckBox();
  EXPECT_TRUE(gui::WaitUntil([&] { return window->HasState("_NET_WM_STATE_ABOVE"); }));
  EXPECT_TRUE(gui::FindWindows("^Project1$").empty()) << "success is silent";
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

// SIGTERM while the password is asked for ends the program within a second, as closing its window
// does, with the stand-in pkexec and what it started; the hosts file is unchanged.
TEST_F(BlockAds, SigtermWhileThePasswordIsAskedForEndsTheProgramAndPkexec) {
  AdministratorMerge merge;
  ASSERT_TRUE(merge.WaitForMainWindow("^Ads$")) << merge.program->Stderr();
  gui::Process& program = *merge.program;
  auto& window = merge.window;
  ClickBlockAds(*window);
  ASSERT_TRUE(gui::WaitUntil([&] { return merge.Asking(); })) << program.Stderr();

  ASSERT_EQ(kill(program.pid(), SIGTERM), 0);
  EXPECT_EQ(program.Wait(std::chrono::seconds(1)), 0) << program.Stderr();
  EXPECT_TRUE(gui::WaitUntil([&] { return Ended(merge.pkexec) && Ended(merge.child); },
                             std::chrono::seconds(1)))
      << "pkexec " << merge.pkexec << " or its child " << merge.child << " is still running";
  EXPECT_EQ(ReadAll(merge.hosts()), merge.before);
}

// Stands in for pkexec that is stopped before it can answer, as a terminal's job control stops a
// password prompt in a background process group: it leaves its arguments, one a line, and its pid
// in $STANDIN_DIR, then stops itself with $STANDIN_SIGNAL.
const char* kStoppingPkexec = R"(#!/bin/sh
printf '%s\n' "$@" >"$STANDIN_DIR/arguments"
echo $$ >"$STANDIN_DIR/pkexec.pid.new" && mv "$STANDIN_DIR/pkexec.pid.new" "$STANDIN_DIR/pkexec.pid"
kill -"$STANDIN_SIGNAL" $$
)";

class StoppedPkexec : public BlockAds, public testing::WithParamInterface<const char*> {};

// pkexec is told to give up without an agent of the desktop's rather than ask on the terminal;
// stopped all the same, it ends the wait at once, with "File access denied.", and is not left
// stopped behind.
TEST_P(StoppedPkexec, EndsTheWaitWithFileAccessDeniedAndIsEnded) {
  AdministratorMerge merge(kStoppingPkexec, {std::string("STANDIN_SIGNAL=") + GetParam()});
  ASSERT_TRUE(merge.WaitForMainWindow("^Ads$")) << merge.program->Stderr();
  gui::Process& program = *merge.program;
  auto& window = merge.window;
  ClickBlockAds(*window);
  auto box = gui::WaitForWindow("^Project1$");
  ASSERT_TRUE(box) << program.Stderr();
  EXPECT_NE(gui::MessageBoxText(*box).find("\nFile access denied.\n"), std::string::npos);
  EXPECT_EQ(ReadAll(merge.folder.path() / "arguments"),
            "--disable-internal-agent\n/mnt/project1-hosts-helper\n");
  std::ifstream(merge.folder.path() / "pkexec.pid") >> merge.pkexec;
  EXPECT_TRUE(gui::WaitUntil([&] { return Ended(merge.pkexec); })) << "pkexec left behind";
  box->Key("Return");
  ASSERT_TRUE(gui::WaitUntil([] { return gui::FindWindows("^Project1$").empty(); }));
  EXPECT_EQ(ReadAll(merge.hosts()), merge.before);
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(BlockAds, StoppedPkexec, testing::Values("STOP", "TSTP", "TTIN", "TTOU"),
                         [](const auto& info) { return std::string(info.param); });

// A helper that someone else than root could have replaced is never run through pkexec: the click
// says "File access denied." and standard error says why.
struct UnsafeHelperCase {
  const char* name;
  void (*make)(const std::filesystem::path& folder);
};

void PrintTo(const UnsafeHelperCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr uid_t kOtherUser = 65534;

const UnsafeHelperCase kUnsafeHelperCases[] = {
    {"HelperOfAnotherUser",
     [](const std::filesystem::path& folder) {
       ASSERT_EQ(chown((folder / "project1-hosts-helper").c_str(), kOtherUser, 0), 0);
     }},
    {"HelperWritableByItsGroup",
     [](const std::filesystem::path& folder) {
       ASSERT_EQ(chmod((folder / "project1-hosts-helper").c_str(), 0775), 0);
     }},
    {"FolderOfAnotherUser",
     [](const std::filesystem::path& folder) {
       ASSERT_EQ(chown(folder.c_str(), kOtherUser, kOtherUser), 0);
     }},
    {"FolderWritableByAll",
     [](const std::filesystem::path& folder) { ASSERT_EQ(chmod(folder.c_str(), 01777), 0); }},
    {"HelperIsALink",
     [](const std::filesystem::path& folder) {
       std::filesystem::remove(folder / "project1-hosts-helper");
       std::filesystem::create_symlink(gui::BuildFolder() / "project1-hosts-helper",
                                       folder / "project1-hosts-helper");
     }},
};

class UnsafeHelper : public BlockAds, public testing::WithParamInterface<UnsafeHelperCase> {};

TEST_P(UnsafeHelper, IsNotRunAndTheClickSaysFileAccessDenied) {
  AdministratorMerge merge(
      kSlowPkexec, {}, [](const gui::ProgramFolder& folder) { GetParam().make(folder.path()); });
  ASSERT_TRUE(merge.WaitForMainWindow("^Ads$")) << merge.program->Stderr();
  gui::Process& program = *merge.program;
  auto& window = merge.window;
  ClickTwiceAndAnswerTheErrorBox(*window, "File access denied.");
  EXPECT_FALSE(std::filesystem::exists(merge.folder.path() / "pkexec.pid")) << "pkexec was run";
  EXPECT_EQ(ReadAll(merge.hosts()), merge.before);
  window->Close();
  EXPECT_EQ(program.Wait(), 0);
  EXPECT_NE(program.Stderr().find("/mnt/project1-hosts-helper is not run as root: "),
            std::string::npos)
      << program.Stderr();
}

INSTANTIATE_TEST_SUITE_P(BlockAds, UnsafeHelper, testing::ValuesIn(kUnsafeHelperCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
