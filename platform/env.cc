/*
 * Keeps a process-wide override of the default environment, which text comparison also goes
 * through.
 */
#include "platform/env.h"

namespace platform {
namespace {

Env* installed = nullptr;

}  // namespace

Env& Env::Current() { return installed != nullptr ? *installed : DefaultEnv(); }

ScopedEnv::ScopedEnv(Env& env) : previous_(installed) { installed = &env; }

// Nested overrides must end in reverse order, or a finished one is reinstalled.
ScopedEnv::~ScopedEnv() { installed = previous_; }

int CompareNoCase(std::string_view a, std::string_view b) {
  Env& e = env();
  return e.ToUpper(a).compare(e.ToUpper(b));
}

}  // namespace platform
