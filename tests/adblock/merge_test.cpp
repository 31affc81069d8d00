// What the merge writes, byte by byte, for lists and hosts files of every shape.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "adblock/byte_block.h"
#include "adblock/hosts_merge.h"
#include "adblock/text_file.h"
#include "test_files.h"

namespace {

using adblock_test::ReadBytes;
using adblock_test::TempDir;
using adblock_test::WriteBytes;
using namespace std::string_literals;

const std::string kHosts = "127.0.0.1 localhost\n";

struct ListCase {
  const char* name;
  std::string list;
  std::string added;  // what the merge appends to kHosts
};

// Names the case in test output instead of a dump of its bytes.
void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

std::string Line1000() {
  return std::string(999, 'x') + 'y';
}

const ListCase kListCases[] = {
    {"Empty", "", "\r\n\r\n"},
    {"OneLetterWithoutBreak", "a", "\r\na\r\n\r\n"},
    {"LfOnlyLines", "0.0.0.0 a.example\n0.0.0.0 b.example\n0.0.0.0 c.example",
     "\r\n0.0.0.0 a.example\r\n0.0.0.0 b.example\r\n0.0.0.0 c.example\r\n\r\n"},
    {"StrayCrDropped", "a\rb\r\n", "\r\nab\r\n\r\n"},
    {"StrayCrsAroundBreaks", "\ra\r\r\nb\r", "\r\na\r\nb\r\n\r\n"},
    {"EndingWithBreakHasNoExtraLine", "a\r\nb\r\n", "\r\na\r\nb\r\n\r\n"},
    {"EmptyMiddleLine", "a\n\nb\r\n\r\nc\n", "\r\na\r\n\r\nb\r\n\r\nc\r\n\r\n"},
    {"LoneBreak", "\n", "\r\n\r\n\r\n"},
    {"CtrlZStartingLineThree",
     "a\nb\n\x1A"
     "c\nd\n",
     "\r\na\r\nb\r\n\r\n"},
    {"CtrlZMidLine",
     "a\nb\x1A"
     "c\nd\n",
     "\r\na\r\nb\r\n\r\n"},
    {"CtrlZAfterStrayCr", "a\r\x1A\n", "\r\na\r\n\r\n"},
    {"CtrlZFirst",
     "\x1A"
     "a\n",
     "\r\n\r\n"},
    {"LongCrLfLinesWithStrayCrAndCtrlZ",
     "0.0.0.0 first.example.com\r\n0.0.0.0 sec\rond.example.com\r\r\n0.0.0.0 third.example\x1A"
     ".com\r\n",
     "\r\n0.0.0.0 first.example.com\r\n0.0.0.0 second.example.com\r\n0.0.0.0 "
     "third.example\r\n\r\n"},
    {"LongLine", Line1000() + "\n", "\r\n" + Line1000() + "\r\n\r\n"},
    {"ZeroAndHighBytes", "\0\x80\xff\xe4\xb8\xad\n\xfe"s,
     "\r\n\0\x80\xff\xe4\xb8\xad\r\n\xfe\r\n\r\n"s},
};

class ListShapes : public testing::TestWithParam<ListCase> {};

TEST_P(ListShapes, MergeAppendsLinesWithCrLf) {
  TempDir dir;
  WriteBytes(dir / "list", GetParam().list);
  WriteBytes(dir / "hosts", kHosts);
  adblock::MergeHostsList(dir / "list", dir / "hosts");
  EXPECT_EQ(ReadBytes(dir / "hosts"), kHosts + GetParam().added);
  EXPECT_EQ(ReadBytes(dir / "list"), GetParam().list);
}

// Tiny buffers put every break, stray CR and Ctrl+Z on a buffer edge somewhere; 17 and 33 give the
// 16-byte steps of the converter a piece to end in.
TEST_P(ListShapes, ReaderGivesTheSameLinesAtAnyBufferSize) {
  TempDir dir;
  WriteBytes(dir / "list", GetParam().list);
  for (const std::size_t buffer_size : {1, 2, 3, 5, 17, 33}) {
    const adblock::ByteBlock block = adblock::ReadLinesBlock(dir / "list", buffer_size);
    EXPECT_EQ(block.View(), GetParam().added) << "buffer size " << buffer_size;
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, ListShapes, testing::ValuesIn(kListCases),
                         [](const auto& info) { return info.param.name; });

struct HostsCase {
  const char* name;
  std::string before;
  std::string after;  // with kAdded appended
};

// Names the case in test output instead of a dump of its bytes.
void PrintTo(const HostsCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kList = "0.0.0.0 ads.example\n";
const std::string kAdded = "\r\n0.0.0.0 ads.example\r\n\r\n";

const HostsCase kHostsCases[] = {
    {"Empty", "", ""},
    {"LastLineWithoutBreak", "127.0.0.1 localhost", "127.0.0.1 localhost"},
    {"CtrlZNearEndCutAtFirstOneEarlierKept",
     "a\x1A" + std::string(200, 'h') +
         "b\x1A"
         "\r\n\x1A"
         "\n",
     "a\x1A" + std::string(200, 'h') + "b"},
    {"CtrlZExactly128FromEndCut", "\x1A" + std::string(127, '\n'), ""},
    {"CtrlZ129FromEndKept", "\x1A" + std::string(128, '\n'), "\x1A" + std::string(128, '\n')},
};

class HostsShapes : public testing::TestWithParam<HostsCase> {};

TEST_P(HostsShapes, MergeAppendsAfterTheText) {
  TempDir dir;
  WriteBytes(dir / "list", kList);
  WriteBytes(dir / "hosts", GetParam().before);
  adblock::MergeHostsList(dir / "list", dir / "hosts");
  EXPECT_EQ(ReadBytes(dir / "hosts"), GetParam().after + kAdded);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostsShapes, testing::ValuesIn(kHostsCases),
                         [](const auto& info) { return info.param.name; });

TEST(Merge, TwoMergesAppendTwice) {
  TempDir dir;
  WriteBytes(dir / "list", kList);
  WriteBytes(dir / "hosts", kHosts);
  adblock::MergeHostsList(dir / "list", dir / "hosts");
  adblock::MergeHostsList(dir / "list", dir / "hosts");
  EXPECT_EQ(ReadBytes(dir / "hosts"), kHosts + kAdded + kAdded);
}

TEST(Merge, RelativeListIsFoundInTheCurrentFolder) {
  TempDir dir;
  WriteBytes(dir / "hosts.ini", kList);
  WriteBytes(dir / "hosts", kHosts);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.str());
  EXPECT_NO_THROW(adblock::MergeHostsList("hosts.ini", "hosts"));
  std::filesystem::current_path(previous);
  EXPECT_EQ(ReadBytes(dir / "hosts"), kHosts + kAdded);
}

// A list can hold more than its size said at open (a file still being written, a pipe): the block
// then grows past its first size.
TEST(ByteBlock, GrowsPastItsFirstSizeKeepingTheBytes) {
  adblock::ByteBlock block(1);
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    const std::string piece = std::to_string(i) + "\r\n";
    block.Append(piece);
    expected += piece;
  }
  EXPECT_EQ(block.View(), expected);
}

}  // namespace
