// A file system on which every folder named "_tmp" is a link, as a junction or symbolic link of
// that name would be; so the rules about such work folders run in both builds, also where the
// system makes no links.
#ifndef TESTS_EXTRACTION_WORK_FOLDERS_ARE_LINKS_H_
#define TESTS_EXTRACTION_WORK_FOLDERS_ARE_LINKS_H_

#include <optional>
#include <string>

#include "platform/env.h"

namespace testing_support {

// The first `failedLookUps` look-ups of such a folder's attributes fail, as when something holds
// it for a moment.
class WorkFoldersAreLinks : public platform::EnvWrapper {
 public:
  explicit WorkFoldersAreLinks(int failedLookUps = 0)
      : EnvWrapper(platform::env()), failedLookUps_(failedLookUps), scope_(*this) {}
  std::optional<platform::FileAttributes> GetAttributes(const std::string& path) override {
    auto attributes = target().GetAttributes(path);
    if (!attributes || !path.ends_with("\\_tmp")) return attributes;
    if (failedLookUps_ > 0) {
      --failedLookUps_;
      return std::nullopt;
    }
    attributes->link = true;
    return attributes;
  }

 private:
  int failedLookUps_;
  platform::ScopedEnv scope_;
};

}  // namespace testing_support

#endif  // TESTS_EXTRACTION_WORK_FOLDERS_ARE_LINKS_H_
