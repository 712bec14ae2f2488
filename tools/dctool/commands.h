// The commands of dctool, the command-line tool over the project's libraries. Each command takes
// its own arguments (without the command name), writes its results to standard output and one
// line per error to standard error, and returns the process exit status.
#ifndef TOOLS_DCTOOL_COMMANDS_H_
#define TOOLS_DCTOOL_COMMANDS_H_

#include <string>
#include <vector>

namespace dctool {

using Arguments = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;  // the arguments, for the help text
  int (*run)(const Arguments& arguments);
};

// The commands of each group, registered in main.cc.
const std::vector<Command>& AlbumCommands();
const std::vector<Command>& XpbCommands();
const std::vector<Command>& SurveyCommands();

// dctool xpb-build MANIFEST OUT.
int XpbBuild(const Arguments& arguments);

}  // namespace dctool

#endif  // TOOLS_DCTOOL_COMMANDS_H_
