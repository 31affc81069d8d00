// The merge against real failures: missing files and folders, missing rights, files in use by
// another process, a full disk. Each runs merge_cli in a child process (under another user or in
// a mount namespace of its own where needed) and checks the error it reports, that it let go of
// both files, and what the hosts file holds afterwards.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "adblock/hosts_merge.h"
#include "adblock/text_file.h"
#include "test_files.h"

namespace {

using adblock_test::ReadBytes;
using adblock_test::TempDir;
using adblock_test::WriteBytes;

const std::string kList = "0.0.0.0 ads.example\n0.0.0.0 tracker.example\n";
const std::string kAdded = "\r\n0.0.0.0 ads.example\r\n0.0.0.0 tracker.example\r\n\r\n";
const std::string kHosts = "127.0.0.1 localhost\n";

// Runs a shell command with CLI, LOCK, WRITER and DIR in its environment; returns stdout and
// stderr.
std::string RunShell(const std::string& command, const TempDir& dir) {
  setenv("CLI", MERGE_CLI, 1);
  setenv("LOCK", LOCK_HOLDER, 1);
  setenv("WRITER", LIST_WRITER, 1);
  setenv("HELPER", HOSTS_HELPER, 1);
  setenv("SCRIPTS", SYSTEM_HOSTS_SCRIPTS, 1);
  setenv("DIR", dir.str().c_str(), 1);
  FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
  if (!pipe) return "popen failed";
  std::string output;
  char chunk[4096];
  while (const std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
  pclose(pipe);
  return output;
}

enum class Needs { kNothing, kMountNamespace, kRoot, kAddressSpaceLimit };

// Empty when the machine lets the test set up what it needs, else why not.
std::string Unavailable(Needs needs) {
  if (needs == Needs::kRoot && geteuid() != 0) return "switching to user nobody needs root";
#ifdef __SANITIZE_ADDRESS__
  if (needs == Needs::kAddressSpaceLimit)
    return "AddressSanitizer's shadow memory does not fit under an address space limit";
#endif
  if (needs == Needs::kMountNamespace) {
    static const bool permitted =
        system("unshare -m sh -c 'mount -t tmpfs -o size=4k tmpfs /mnt' >/dev/null 2>&1") == 0;
    if (!permitted) return "unshare -m / mount are not permitted here";
  }
  return {};
}

enum class Hosts { kUnchanged, kAbsent, kAppended };

struct FaultCase {
  const char* name;
  Needs needs;
  const char* command;
  const char* result;   // merge_cli's first line
  const char* checked;  // the file or folder looked at afterwards, in DIR
  Hosts hosts;
};

// Names the case in test output instead of a dump of its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

const FaultCase kFaultCases[] = {
    {"MissingList", Needs::kNothing, R"("$CLI" "$DIR/missing.ini" "$DIR/hosts")",
     "error 2 File not found", "hosts", Hosts::kUnchanged},
    {"MissingListInCurrentFolder", Needs::kNothing, R"(cd "$DIR" && "$CLI" missing.ini hosts)",
     "error 2 File not found", "hosts", Hosts::kUnchanged},
    {"MissingHosts", Needs::kNothing, R"("$CLI" "$DIR/list" "$DIR/missing")",
     "error 2 File not found", "missing", Hosts::kAbsent},
    {"MissingHostsFolder", Needs::kNothing, R"("$CLI" "$DIR/list" "$DIR/folder/hosts")",
     "error 3 Invalid filename", "folder", Hosts::kAbsent},
    {"FileInPlaceOfFolder", Needs::kNothing, R"("$CLI" "$DIR/list" "$DIR/hosts/hosts")",
     "error 3 Invalid filename", "hosts", Hosts::kUnchanged},
    {"ListIsAFolder", Needs::kNothing, R"("$CLI" "$DIR" "$DIR/hosts")",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    {"HostsIsAFolder", Needs::kNothing, R"("$CLI" "$DIR/list" "$DIR")",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    // Neither a FIFO without a writer (which would hold open() for ever) nor a device (/dev/zero
    // never ends) is taken for a file; the timeout and the memory cap only bound a failing run.
    {"ListIsAFifo", Needs::kNothing,
     R"(mkfifo "$DIR/fifo" && timeout 10 "$CLI" "$DIR/fifo" "$DIR/hosts")",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    {"ListIsDevZero", Needs::kAddressSpaceLimit,
     R"(ln -s /dev/zero "$DIR/zero" && ulimit -v 1000000 && timeout 10 "$CLI" "$DIR/zero" "$DIR/hosts")",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    {"ListIsASocket", Needs::kNothing,
     R"(python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$DIR/socket" &&
        "$CLI" "$DIR/socket" "$DIR/hosts")",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    {"HostsIsASocket", Needs::kNothing,
     R"(python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$DIR/socket" &&
        "$CLI" "$DIR/list" "$DIR/socket")",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    {"HostsIsAFifo", Needs::kNothing,
     R"(mkfifo "$DIR/fifo" && timeout 10 "$CLI" "$DIR/list" "$DIR/fifo")",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    // The system's hosts file without rights of our own (a read-only bind over /etc/hosts): the
    // block goes in through the helper when a stand-in pkexec gives the rights, and "File access
    // denied" stands when it refuses or there is none.
    {"AdministratorAppends", Needs::kMountNamespace,
     R"(cp "$SCRIPTS/pkexec-accept.sh" "$DIR/pkexec" &&
        STANDIN_HOSTS="$DIR/hosts" PATH="$DIR:/usr/bin:/bin" "$SCRIPTS/merge.sh")",
     "ok", "hosts", Hosts::kAppended},
    {"AdministratorRefused", Needs::kMountNamespace,
     R"(cp "$SCRIPTS/pkexec-refuse.sh" "$DIR/pkexec" && PATH="$DIR:/usr/bin:/bin" "$SCRIPTS/merge.sh")",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    {"NoPkexec", Needs::kMountNamespace, R"(PATH="$DIR/none" "$SCRIPTS/merge.sh")",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    {"AdministratorFindsHostsInUse", Needs::kMountNamespace,
     R"(cp "$SCRIPTS/pkexec-accept.sh" "$DIR/pkexec" && export STANDIN_HOSTS="$DIR/hosts" &&
        PATH="$DIR:/usr/bin:/bin" "$LOCK" exclusive "$DIR/hosts" "$SCRIPTS/merge.sh")",
     "error 32 I/O error 32", "hosts", Hosts::kUnchanged},
    {"HostsOnReadOnlyMount", Needs::kMountNamespace,
     R"(unshare -m sh -c 'mount --bind "$DIR" "$DIR" && mount -o remount,bind,ro "$DIR" &&
                          "$CLI" "$DIR/list" "$DIR/hosts"')",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    {"HostsNotWritableForUser", Needs::kRoot,
     R"(setpriv --reuid=nobody --regid=nogroup --clear-groups "$CLI" "$DIR/list" "$DIR/hosts")",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    {"ListNotReadableForUser", Needs::kRoot,
     R"(chmod 600 "$DIR/list" &&
        setpriv --reuid=nobody --regid=nogroup --clear-groups "$CLI" "$DIR/list" "$DIR/hosts")",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    // Root reading a list through a link: not a link someone else could have made (in a folder of
    // another user), nor one into a file only root may read, which would then go into the hosts
    // file for everyone to read. Root's own link to a list anyone may read is followed.
    {"RootRefusesAnotherUsersLink", Needs::kRoot,
     R"(chown nobody "$DIR" && ln -s list "$DIR/link" && chown -h nobody "$DIR/link" &&
        "$CLI" "$DIR/link" "$DIR/hosts")",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    {"RootRefusesLinkToRootOnlyFile", Needs::kRoot,
     R"(printf 'root:secret\n' >"$DIR/secret" && chmod 600 "$DIR/secret" &&
        ln -s secret "$DIR/link" && "$CLI" "$DIR/link" "$DIR/hosts")",
     "error 5 File access denied", "hosts", Hosts::kUnchanged},
    {"RootFollowsOwnLinkToReadableList", Needs::kRoot,
     R"(ln -s list "$DIR/link" && "$CLI" "$DIR/link" "$DIR/hosts")", "ok", "hosts",
     Hosts::kAppended},
    {"HostsInUseByReader", Needs::kNothing,
     R"("$LOCK" shared "$DIR/hosts" "$CLI" "$DIR/list" "$DIR/hosts")", "error 32 I/O error 32",
     "hosts", Hosts::kUnchanged},
    {"HostsInUseByWriter", Needs::kNothing,
     R"("$LOCK" exclusive "$DIR/hosts" "$CLI" "$DIR/list" "$DIR/hosts")", "error 32 I/O error 32",
     "hosts", Hosts::kUnchanged},
    {"ListInUseByWriter", Needs::kNothing,
     R"("$LOCK" exclusive "$DIR/list" "$CLI" "$DIR/list" "$DIR/hosts")", "error 32 I/O error 32",
     "hosts", Hosts::kUnchanged},
    {"ListSharedWithReader", Needs::kNothing,
     R"("$LOCK" shared "$DIR/list" "$CLI" "$DIR/list" "$DIR/hosts")", "ok", "hosts",
     Hosts::kAppended},
};

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, ReportedAndHostsAsExpected) {
  const FaultCase& c = GetParam();
  if (const std::string why = Unavailable(c.needs); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  WriteBytes(dir / "list", kList);
  WriteBytes(dir / "hosts", kHosts);
  // Open to user nobody except where a case takes rights away.
  chmod(dir.str().c_str(), 0755);
  chmod((dir / "list").c_str(), 0644);
  chmod((dir / "hosts").c_str(), 0644);

  EXPECT_EQ(RunShell(c.command, dir), std::string(c.result) + "\nheld 0\n");

  const std::string checked = dir / c.checked;
  switch (c.hosts) {
    case Hosts::kAbsent:
      EXPECT_FALSE(std::filesystem::exists(checked));
      break;
    case Hosts::kUnchanged:
      EXPECT_EQ(ReadBytes(checked), kHosts);
      break;
    case Hosts::kAppended:
      EXPECT_EQ(ReadBytes(checked), kHosts + kAdded);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Merge, Faults, testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return info.param.name; });

// The helper pkexec runs: standard input appended to /etc/hosts and nothing else, the
// Windows-numbered code printed on failure.
TEST(HostsHelper, AppendsStandardInputToTheSystemHostsFileOnly) {
  if (const std::string why = Unavailable(Needs::kMountNamespace); !why.empty()) {
    GTEST_SKIP() << why;
  }
  TempDir dir;
  WriteBytes(dir / "hosts", kHosts);
  EXPECT_EQ(RunShell(R"(printf 'x\r\n' | "$HELPER" "$DIR/hosts"; echo "rc=$?")", dir),
            "usage: project1-hosts-helper < block\nrc=2\n");
  EXPECT_EQ(RunShell(R"(unshare -m sh -c 'mount --bind "$DIR/hosts" /etc/hosts &&
                          mount -o remount,bind,ro /etc/hosts &&
                          printf "x\r\n" | "$HELPER"; echo "rc=$?"')",
                     dir),
            "5\nrc=1\n");
  EXPECT_EQ(ReadBytes(dir / "hosts"), kHosts);
  EXPECT_EQ(RunShell(R"(unshare -m sh -c 'mount --bind "$DIR/hosts" /etc/hosts &&
                          printf "x\r\n" | "$HELPER"; echo "rc=$?"')",
                     dir),
            "rc=0\n");
  EXPECT_EQ(ReadBytes(dir / "hosts"), kHosts + "x\r\n");
}

// A list of `size` bytes or a little more, in lines of about 26 bytes; `added` gets the block the
// merge appends for it.
std::string LargeList(std::size_t size, std::string& added) {
  std::string list;
  added = "\r\n";
  for (int i = 1000000; list.size() < size; ++i) {
    const std::string line = "0.0.0.0 ad" + std::to_string(i) + ".example";
    list += line + "\n";
    added += line + "\r\n";
  }
  added += "\r\n";
  return list;
}

// Another program writes to the list while the merge reads it, heedless of its lock: cuts it short
// mid-line, keeps it growing, renames another file over it, or rewrites it to its old size and sets
// its modification time back. Windows refuses such a writer while the list is open; here the merge
// finds the change and stops the same way, with code 32, before anything is appended.
class ListChangedWhileRead : public testing::TestWithParam<const char*> {};

TEST_P(ListChangedWhileRead, StopsWithSharingViolationAndAppendsNothing) {
  TempDir dir;
  std::string added;
  WriteBytes(dir / "list", LargeList(32 << 20, added));
  WriteBytes(dir / "hosts", kHosts);
  EXPECT_EQ(RunShell(std::string("timeout 60 \"$WRITER\" ") + GetParam() +
                         R"( "$DIR/list" "$CLI" "$DIR/list" "$DIR/hosts")",
                     dir),
            "error 32 I/O error 32\nheld 0\n");
  const std::string after = ReadBytes(dir / "hosts");
  EXPECT_TRUE(after == kHosts) << "hosts file of " << after.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Merge, ListChangedWhileRead,
                         testing::Values("truncate", "append", "replace", "copy_in", "regrow"),
                         [](const auto& info) { return std::string(info.param); });

// The disk has room for about half the block. The part of it the write put there before the disk
// filled is taken back: the hosts file is as it was, with no cut line for the next merge to
// continue, and the error is reported.
TEST(FullDisk, TakesBackWhatWasWrittenBeforeTheFailure) {
  if (const std::string why = Unavailable(Needs::kMountNamespace); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const std::size_t room = 2 * adblock::kTextFileBufferSize + 64 * 1024;
  TempDir dir;
  std::string added;
  WriteBytes(dir / "list", LargeList(2 * room, added));
  WriteBytes(dir / "hosts", kHosts);
  std::filesystem::create_directory(dir / "disk");

  EXPECT_EQ(RunShell("ROOM=" + std::to_string(room / 1024) + "k; " +
                         R"(unshare -m sh -c 'mount -t tmpfs -o size=$0 tmpfs "$DIR/disk" &&
                                          cp "$DIR/hosts" "$DIR/disk/hosts" &&
                                          "$CLI" "$DIR/list" "$DIR/disk/hosts";
                                          cp "$DIR/disk/hosts" "$DIR/hosts.after"' "$ROOM")",
                     dir),
            "error 112 I/O error 112\nheld 0\n");
  const std::string after = ReadBytes(dir / "hosts.after");
  EXPECT_TRUE(after == kHosts) << "hosts file of " << after.size() << " bytes";
}

// The helper on a full disk takes its block back the same way, and prints the code.
TEST(FullDisk, HelperTakesBackWhatItWrote) {
  if (const std::string why = Unavailable(Needs::kMountNamespace); !why.empty()) {
    GTEST_SKIP() << why;
  }
  TempDir dir;
  std::string added;
  LargeList(256 * 1024, added);
  WriteBytes(dir / "block", added);
  WriteBytes(dir / "hosts", kHosts);
  std::filesystem::create_directory(dir / "disk");
  EXPECT_EQ(RunShell(R"(unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs "$DIR/disk" &&
                          cp "$DIR/hosts" "$DIR/disk/hosts" &&
                          mount --bind "$DIR/disk/hosts" /etc/hosts &&
                          "$HELPER" <"$DIR/block"; echo "rc=$?";
                          cp "$DIR/disk/hosts" "$DIR/hosts.after"')",
                     dir),
            "112\nrc=1\n");
  const std::string after = ReadBytes(dir / "hosts.after");
  EXPECT_TRUE(after == kHosts) << "hosts file of " << after.size() << " bytes";
}

// The end of a hosts file, with the block appended after it (normal disk) and after a failed
// append on a full disk, by the merge and by the helper. A Ctrl+Z near the end is cut off only when
// nothing but Ctrl+Z bytes and line breaks follow it; a failed append puts back every byte.
struct EndingCase {
  const char* name;
  std::string hosts;
  std::string kept;  // what stays before the block
};

void PrintTo(const EndingCase& c, std::ostream* os) {
  *os << c.name;
}

const EndingCase kEndingCases[] = {
    {"CtrlZLast", "127.0.0.1 localhost\n\x1A", "127.0.0.1 localhost\n"},
    {"CtrlZThenLine", "#\x1A\n10.0.0.9 keepme\n", "#\x1A\n10.0.0.9 keepme\n"},
    {"CtrlZThenBreaks", "127.0.0.1 localhost\n\x1A\r\n\n\r\n", "127.0.0.1 localhost\n"},
    {"CtrlZThenBlanks", "127.0.0.1 localhost\n\x1A \t\r\n", "127.0.0.1 localhost\n\x1A \t\r\n"},
    {"SeveralCtrlZAndBreaks", "127.0.0.1 localhost\x1A\r\n\x1A\x1A\n", "127.0.0.1 localhost"},
    {"SeveralCtrlZWithText", "a\x1A\nb\x1A\n", "a\x1A\nb\x1A\n"},
};

class HostsEndings : public testing::TestWithParam<EndingCase> {};

TEST_P(HostsEndings, CutOnlyWhereNothingIsLostAndRestoredWhenTheDiskIsFull) {
  if (const std::string why = Unavailable(Needs::kMountNamespace); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const EndingCase& c = GetParam();
  TempDir dir;
  WriteBytes(dir / "list", kList);
  WriteBytes(dir / "hosts", c.hosts);
  adblock::MergeHostsList(dir / "list", dir / "hosts");
  EXPECT_EQ(ReadBytes(dir / "hosts"), c.kept + kAdded) << "merge";

  WriteBytes(dir / "hosts", c.hosts);
  WriteBytes(dir / "block", kAdded);
  EXPECT_EQ(RunShell(R"(unshare -m sh -c 'mount --bind "$DIR/hosts" /etc/hosts &&
                          "$HELPER" <"$DIR/block"; echo "rc=$?"')",
                     dir),
            "rc=0\n");
  EXPECT_EQ(ReadBytes(dir / "hosts"), c.kept + kAdded) << "helper";

  // A block four times the size of the disk.
  std::string added;
  WriteBytes(dir / "list", LargeList(256 * 1024, added));
  WriteBytes(dir / "block", added);
  WriteBytes(dir / "hosts", c.hosts);
  std::filesystem::create_directory(dir / "disk");
  EXPECT_EQ(RunShell(R"(unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs "$DIR/disk" &&
                          cp "$DIR/hosts" "$DIR/disk/hosts" &&
                          "$CLI" "$DIR/list" "$DIR/disk/hosts";
                          cp "$DIR/disk/hosts" "$DIR/merge.after" &&
                          mount --bind "$DIR/disk/hosts" /etc/hosts &&
                          "$HELPER" <"$DIR/block"; echo "rc=$?";
                          cp "$DIR/disk/hosts" "$DIR/helper.after"')",
                     dir),
            "error 112 I/O error 112\nheld 0\n112\nrc=1\n");
  EXPECT_EQ(ReadBytes(dir / "merge.after"), c.hosts) << "merge on a full disk";
  EXPECT_EQ(ReadBytes(dir / "helper.after"), c.hosts) << "helper on a full disk";
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostsEndings, testing::ValuesIn(kEndingCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
