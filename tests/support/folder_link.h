// Links to folders, as users and tools leave them in a tree: symbolic links. Wine makes none
// itself but shows the host's symbolic links to folders as reparse points, so under Wine a link
// is made and removed by the host's own "ln" and "rm".
#ifndef TESTS_SUPPORT_FOLDER_LINK_H_
#define TESTS_SUPPORT_FOLDER_LINK_H_

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Makes `link` a link to the folder `target`; false where the system makes no links.
bool MakeFolderLink(const std::string& link, const std::string& target);
// Removes such a link and only the link: under Wine, removing it as a folder would remove the
// folder it leads to when that is empty.
void RemoveFolderLink(const std::string& link);

#ifdef _WIN32
// Under Wine, the host's path of a Windows path; empty on Windows.
std::string WineHostPath(const std::string& path);
// Under Wine, runs a program of the host (named by its Windows path, such as "Z:\bin\ln") and
// waits until `done` holds, for some seconds at most: Wine does not wait for a host program's
// end. Answers whether `done` came to hold.
bool RunOnHostUntil(const std::string& program, const std::vector<std::string>& arguments,
                    const std::function<bool()>& done);
#endif

}  // namespace testing_support

#endif  // TESTS_SUPPORT_FOLDER_LINK_H_
