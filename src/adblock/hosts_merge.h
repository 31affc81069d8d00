// The "block ads" action: a list of hosts entries is added to the system hosts file.
#pragma once

#include <string>

#include "os/file.h"

namespace adblock {

// Appends the lines of the list file to the hosts file as one block. Throws os::EInOutError.
//
// The block is CR LF, then every line of the list followed by CR LF, then one more CR LF. The list
// is read completely before the hosts file is opened, so a list that cannot be read leaves the
// hosts file untouched. A write that fails takes back what it had written: the hosts file gets
// the whole block or none of it. When the system's hosts file may not be written for lack of
// rights, the block goes in with the administrator's rights if the system can ask for them and the
// user gives them; otherwise the error stands. The user's answer is waited for with `wait`.
void MergeHostsList(const std::string& list_path, const std::string& hosts_path,
                    const os::WaitForHandle& wait = os::BlockingWait);

}  // namespace adblock
