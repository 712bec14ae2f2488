// The machine a whole migration runs on, laid out in folders of the caller's: the program as its
// installer leaves it, and the destination product's configuration with a data folder that
// already holds categories. The source installation is the caller's own.
#ifndef TESTS_WINDOWS_MIGRATION_LAYOUT_H_
#define TESTS_WINDOWS_MIGRATION_LAYOUT_H_

#include <map>
#include <string>

namespace testing_support {

// Copies the program, its library and the shipped settings file from the build's bin folder
// (with a trailing backslash) into folder (likewise).
void InstallProgram(const std::string& buildBin, const std::string& folder);

// The destination's configuration in the application-data folder names dataFolder (with a
// trailing backslash) as its data folder, which holds two categories, the second titled
// takenTitle, so that a run registers its own under the next free title.
void LayDestination(const std::string& appData, const std::string& dataFolder,
                    const std::string& takenTitle);

// The reports that runs left in the user's documents folder, named "reportName date time.txt",
// by their paths; they are removed from there, so that the next run's report is told apart.
std::map<std::string, std::string> TakeReports(const std::string& reportName);

// The end messages of a run as the settings file words them: the success with what came over,
// and the shortfall with a line for each kind there is.
std::string SuccessMessage(const std::string& settingsFile, const std::string& title,
                           const std::string& pictures, const std::string& comments,
                           const std::string& size);
std::string ShortfallMessage(const std::string& settingsFile, int notOnDisk, int notCopied,
                             int comments, const std::string& reportPath);

}  // namespace testing_support

#endif  // TESTS_WINDOWS_MIGRATION_LAYOUT_H_
