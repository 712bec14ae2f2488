// The host build's stand-in for a module's string table: the string tables of the project's
// resource scripts, turned into a table at build time.
#ifndef PLATFORM_HOST_STRING_RESOURCES_H_
#define PLATFORM_HOST_STRING_RESOURCES_H_

#include <map>
#include <string>

namespace platform::host {

// The texts by id, in UTF-8 as the scripts hold them.
const std::map<unsigned, std::string>& StringResources();

}  // namespace platform::host

#endif  // PLATFORM_HOST_STRING_RESOURCES_H_
