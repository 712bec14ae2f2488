// The host build's stand-in for the registry below HKEY_CURRENT_USER: a REGEDIT4 text file, the
// same file that the Windows tests import with "regedit /s". Its bytes are in the system code
// page, as regedit reads a REGEDIT4 file.
#ifndef PLATFORM_HOST_REGISTRY_FILE_H_
#define PLATFORM_HOST_REGISTRY_FILE_H_

#include <map>
#include <memory>
#include <string>

#include "platform/env.h"

namespace platform::host {

// The registry that OpenUserKey reads: a REGEDIT4 file (a Windows path); empty for none, which
// is the default: then no key exists.
void SetRegistryFile(const std::string& windowsPath);
const std::string& RegistryFile();

// The keys below HKEY_CURRENT_USER that a REGEDIT4 text defines, by their paths upper-cased,
// each with its values by their names upper-cased. Sections and values are applied in order,
// deletions ("[-KEY]", "NAME"=-) included; sections of other root keys are ignored.
struct RegistryTree {
  struct Key {
    std::map<std::string, RegistryValue> values;
  };
  std::map<std::string, Key> keys;
};
RegistryTree ParseRegedit4(const std::string& text);

// Opens a key of a parsed tree; none when neither the key nor any key below it is defined.
std::unique_ptr<RegistryKey> OpenTreeKey(std::shared_ptr<const RegistryTree> tree,
                                         const std::string& path);

}  // namespace platform::host

#endif  // PLATFORM_HOST_REGISTRY_FILE_H_
