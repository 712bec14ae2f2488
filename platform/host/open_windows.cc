/*
 * Keeps one process-wide list of class names, replaced whole by each SetOpenWindowClasses call and
 * searched by IsWindowClassDeclaredOpen. Both hold the same mutex while they touch the list, so a
 * search never sees a half-replaced one.
 */
#include "platform/host/open_windows.h"

#include <strings.h>

#include <mutex>

namespace platform::host {
namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<std::string>& Declared() {
  static std::vector<std::string> classNames;
  return classNames;
}

}  // namespace

void SetOpenWindowClasses(std::vector<std::string> classNames) {
  std::lock_guard<std::mutex> guard(Lock());
  Declared() = std::move(classNames);
}

bool IsWindowClassDeclaredOpen(const std::string& className) {
  std::lock_guard<std::mutex> guard(Lock());
  for (const std::string& name : Declared()) {
    if (::strcasecmp(name.c_str(), className.c_str()) == 0) return true;
  }
  return false;
}

}  // namespace platform::host
