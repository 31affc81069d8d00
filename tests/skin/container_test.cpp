/*
 * Checks that the packed skin reader splits a container into named entries and refuses damaged
 * ones with a message naming the entry and the reason. Raw builds container bytes field by field,
 * so one field can be wrong on its own: Header writes the magic text and the entry count, and each
 * entry is a name length, the name, an unpacked length and a compressed stream. Refused inputs run
 * as a parameterised suite of BadCase values, each matched against the message of the
 * os::ESkinError thrown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.h"
#include "os/exceptions.h"
#include "skin/packed_reader.h"
#include "skin/packed_writer.h"

namespace {

using skin_test::Bytes;

// Hand-made container bytes, so each field can be wrong on its own.
class Raw {
 public:
  // Appends the bytes as they are, with no length or terminator, so a caller writes any length
  // first with Int.
  Raw& Text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  // Four bytes, lowest first; a negative value keeps its sign bits, so Int(-1) writes four 0xFF
  // bytes.
  Raw& Int(std::int32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
  }
  // The compressed form of the content, which the reader expects right after an entry's unpacked
  // length.
  Raw& Stream(std::string_view content) {
    const auto stream = skin::CompressStream(Bytes(content));
    bytes_.insert(bytes_.end(), stream.begin(), stream.end());
    return *this;
  }
  // A well-formed entry whose declared length equals the content's size, so that only a field
  // written by hand around it can be wrong.
  Raw& Entry(std::string_view name, std::string_view content) {
    return Int(static_cast<std::int32_t>(name.size()))
        .Text(name)
        .Int(static_cast<std::int32_t>(content.size()))
        .Stream(content);
  }
  // Drops the last count bytes; count must not exceed the bytes held.
  Raw& Cut(std::size_t count) {
    bytes_.resize(bytes_.size() - count);
    return *this;
  }
  // Inverts every bit of the byte from_end places from the end, so Flip(1) changes the last byte.
  Raw& Flip(std::size_t from_end) {
    bytes_[bytes_.size() - from_end] ^= 0xFF;
    return *this;
  }
  // Lets a chain of calls stand where a byte vector is expected, as in BadCase and the data
  // variables.
  operator std::vector<std::uint8_t>() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The count may disagree with the entries that follow, which is how the count cases are built.
Raw Header(std::int32_t count) {
  return Raw().Text("ASzf").Int(count);
}

const std::string kLong(3000, 'x');

TEST(Container, ReadsEntriesBackToBack) {
  const std::vector<std::uint8_t> data =
      Header(3).Entry("Options.dat", "[A]\nB=1\n").Entry("empty", "").Entry("Big.bmp", kLong);
  const auto entries = skin::ReadPackedEntries(data);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Options.dat");
  EXPECT_EQ(entries[0].data, Bytes("[A]\nB=1\n"));
  EXPECT_EQ(entries[1].name, "empty");
  EXPECT_TRUE(entries[1].data.empty());
  EXPECT_EQ(entries[2].data, Bytes(kLong));
}

// The first entry declares 3 bytes but its stream inflates to 6: the reader keeps 3 and finds the
// next entry after the whole stream, so the stream's own end, not the declared length, sets where
// reading goes on.
TEST(Container, KeepsDeclaredLengthOfALongerStreamAndGoesOnAfterIt) {
  const std::vector<std::uint8_t> data =
      Header(2).Int(1).Text("a").Int(3).Stream("abcdef").Entry("b", "second");
  const auto entries = skin::ReadPackedEntries(data);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].data, Bytes("abc"));
  EXPECT_EQ(entries[1].name, "b");
  EXPECT_EQ(entries[1].data, Bytes("second"));
}

// One refused container: its name for the test output, its bytes and the message expected.
struct BadCase {
  const char* what;
  std::vector<std::uint8_t> data;
  std::string message;  // exact when `exact`, else a part of the message
  bool exact = false;
};

// Prints a case by its name in gtest's output instead of as a dump of its bytes.
void PrintTo(const BadCase& c, std::ostream* out) {
  *out << c.what;
}

class BadContainer : public testing::TestWithParam<BadCase> {};

TEST_P(BadContainer, IsRefusedWithItsReason) {
  const BadCase& c = GetParam();
  try {
    skin::ReadPackedEntries(c.data);
    // Reached only when nothing was thrown; an exception of any other type escapes the catch below
    // and fails the test.
    FAIL() << "accepted: " << c.what;
  } catch (const os::ESkinError& error) {
    if (c.exact)
      EXPECT_EQ(error.Message(), c.message);
    else
      EXPECT_NE(error.Message().find(c.message), std::string::npos) << error.Message();
  }
}

const std::string kNotPacked = "Loaded data is not a packed AlphaSkin file";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadContainer,
    testing::Values(
        BadCase{"empty", Raw(), kNotPacked, true},
        BadCase{"three bytes", Raw().Text("ASz"), kNotPacked, true},
        BadCase{"wrong magic", Raw().Text("PK\x03\x04").Int(0), kNotPacked, true},
        BadCase{"count missing", Raw().Text("ASzf").Int(1).Cut(2), "entry count is missing"},
        BadCase{"negative count", Header(-1), "entry count -1 is negative"},
        BadCase{"count beyond the data", Header(1000000).Entry("a", "b"),
                "entry count 1000000 is impossible"},
        BadCase{"name length missing",
                Header(2).Entry("abcdefghijklmnopqrstuvwxyz", "b").Text("xy"),
                "entry 2 of 2: the name length is missing"},
        BadCase{"negative name length", Header(1).Int(-5).Text("0123456789012345"),
                "entry 1 of 1: the name length -5 is negative"},
        BadCase{"name past the end", Header(1).Int(1000).Text("abcdefghijklmnop"),
                "entry 1 of 1: the name length 1000 runs past"},
        BadCase{"unpacked length missing", Header(1).Int(12).Text("abcdefghijkl"),
                "(\"abcdefghijkl\"): the unpacked length is missing"},
        BadCase{"negative unpacked length", Header(1).Int(1).Text("a").Int(-1).Stream("x"),
                "(\"a\"): the unpacked length -1 is negative"},
        BadCase{"unpacked length beyond any ratio",
                Header(1).Int(1).Text("a").Int(2000000000).Stream("x"),
                "(\"a\"): the unpacked length 2000000000 is impossible"},
        BadCase{"damaged stream",
                Header(1).Int(1).Text("a").Int(5).Text("\x78\x9c\xff\xff\xff\xff\xff\xff\xff"),
                "(\"a\"): the stream is damaged"},
        BadCase{"damaged checksum", Header(1).Entry("a", "hello").Flip(1),
                "(\"a\"): the stream is damaged"},
        BadCase{"stream cut short", Header(1).Entry("a", kLong).Cut(6),
                "(\"a\"): the stream does not end"},
        BadCase{"short stream",
                Header(2).Entry("ok", "1").Int(1).Text("b").Int(100).Stream("only ten b"),
                "entry 2 of 2 (\"b\"): the stream ends after 10 of 100 bytes"}),
    [](const testing::TestParamInfo<BadCase>& info) {
      // Parameter names may hold only letters, digits and underscores, so "three bytes" becomes
      // "three_bytes".
      std::string name = info.param.what;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace

namespace {

// An entry whose declared length is possible for the bytes that follow, but past what a skin may
// take, is refused before anything is inflated.
TEST(Container, EntriesUnpackingPastTheSkinBoundAreRefused) {
  // Plain 'x' bytes, not a stream, a thousandth of the bound long: a declared length of the whole
  // bound stays possible for them at a high ratio, so only the skin bound can refuse it.
  const std::string stream_bytes(skin::kMaxSkinBytes / 1000, 'x');
  try {
    const std::vector<std::uint8_t> data =
        Header(2).Entry("a", "small").Int(1).Text("b").Int(skin::kMaxSkinBytes).Text(stream_bytes);
    skin::ReadPackedEntries(data);
    FAIL() << "accepted";
  } catch (const os::ESkinError& error) {
    // Together with the 5 bytes of "small", entry 2 would take the total past the bound, so it is
    // refused by its declared length; its bytes are never inflated, which is why the message is
    // not the one for a damaged stream.
    EXPECT_EQ(error.Message(),
              "Packed skin entry 2 of 2 (\"b\"): the entries unpack to more than the 67108864 "
              "bytes a skin may take");
  }
}

}  // namespace
