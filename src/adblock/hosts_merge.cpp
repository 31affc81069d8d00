#include "adblock/hosts_merge.h"

#include "adblock/byte_block.h"
#include "adblock/text_file.h"

namespace adblock {

namespace {

// CR LF, then each line of the list with CR LF. The list is closed again before this returns,
// also when reading fails.
ByteBlock ReadListBlock(const std::string& list_path) {
  TextFileReader list(list_path);
  // A byte read adds at most two to the block (a lone LF becomes CR LF): sized for that, the block
  // never has to move, and what it does not reach costs nothing.
  ByteBlock block(2 * static_cast<std::size_t>(list.SizeAtOpen()) + 8);
  block.Append("\r\n");
  while (!list.AtEnd()) {
    block.Append(list.ReadLine());
    block.Append("\r\n");
  }
  list.Close();
  return block;
}

}  // namespace

void MergeHostsList(const std::string& list_path, const std::string& hosts_path) {
  const ByteBlock block = ReadListBlock(list_path);
  TextFileAppender hosts(hosts_path);
  hosts.Write(block.View());
  hosts.WriteLineBreak();
  hosts.Close();
}

}  // namespace adblock
