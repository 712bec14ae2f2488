// The host build has no windows: the top-level window classes it reports as open are the ones a
// test has declared, as if the destination application were running.
#ifndef PLATFORM_HOST_OPEN_WINDOWS_H_
#define PLATFORM_HOST_OPEN_WINDOWS_H_

#include <string>
#include <vector>

namespace platform::host {

void SetOpenWindowClasses(std::vector<std::string> classNames);
// Compared as Windows compares class names: without regard to ASCII letter case.
bool IsWindowClassDeclaredOpen(const std::string& className);

}  // namespace platform::host

#endif  // PLATFORM_HOST_OPEN_WINDOWS_H_
