// The "block ads" action: a list of hosts entries is added to the system hosts file.
#pragma once

#include <string>

namespace adblock {

// Appends the lines of the list file to the hosts file as one block. Throws platform::EInOutError.
//
// The block is CR LF, then every line of the list followed by CR LF, then one more CR LF. The list
// is read completely before the hosts file is opened, so a list that cannot be read leaves the
// hosts file untouched. A write that fails leaves what was written before it in place.
void MergeHostsList(const std::string& list_path, const std::string& hosts_path);

}  // namespace adblock
