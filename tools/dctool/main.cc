// dctool COMMAND [ARGS...]: support and test tool over the project's libraries.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/dctool/commands.h"

namespace {

// The order of the groups is the order of the usage listing and of the search in main, where the
// first matching name wins.
std::vector<dctool::Command> AllCommands() {
  std::vector<dctool::Command> all;
  for (const auto* group : {&dctool::AlbumCommands(), &dctool::XpbCommands(),
                            &dctool::SurveyCommands(), &dctool::VerifyCommands()}) {
    all.insert(all.end(), group->begin(), group->end());
  }
  return all;
}

int Usage(const std::vector<dctool::Command>& commands) {
  std::fputs("usage: dctool COMMAND [ARGS...]\ncommands:\n", stderr);
  for (const auto& command : commands) {
    std::fprintf(stderr, "  %s %s\n", command.name, command.usage);
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<dctool::Command> commands = AllCommands();
  if (argc < 2) return Usage(commands);
  std::string name = argv[1];
  for (const auto& command : commands) {
    // Skips the program and the command name: dctool verify A B passes {A, B}. The check of argc
    // above keeps argv + 2 within the array, and with argc 2 the range is empty.
    if (name == command.name) return command.run(dctool::Arguments(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "dctool: unknown command '%s'\n", name.c_str());
  return Usage(commands);
}
