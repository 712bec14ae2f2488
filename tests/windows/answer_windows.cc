// answer_windows [--questions yes,no,...] PROGRAM [PICTURES-FOLDER]: runs a Windows program and
// answers its windows as a user who goes ahead would: Yes to the questions (or, with
// --questions, the answers given, in turn, and Yes past them), Start in the photo-box list, OK
// to every message. Keeps a picture of each window in the folder (given with a trailing backslash),
// prints one line per window seen (kind, caption, text; code page 932) and ends with the program's
// exit code, or 255 when it did not end in time. The demo runs the converter with it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/windows/program_driver.h"

namespace {

std::string OneLine(std::string text) {
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> questions;
  if (argc > 2 && std::string(argv[1]) == "--questions") {
    for (const char* answer = argv[2]; *answer != '\0';) {
      questions.push_back(std::strncmp(answer, "no", 2) == 0 ? IDNO : IDYES);
      const char* comma = std::strchr(answer, ',');
      if (comma == nullptr) break;
      answer = comma + 1;
    }
    argc -= 2;
    argv += 2;
  }
  if (argc < 2 || argc > 3) {
    std::fputs("usage: answer_windows [--questions yes,no,...] PROGRAM [PICTURES-FOLDER]\n",
               stderr);
    return 2;
  }
  using testing_support::WindowKind;
  testing_support::ProgramDriver driver({{WindowKind::kQuestion, IDYES},
                                         {WindowKind::kPhotoBoxList, IDOK},
                                         {WindowKind::kMessage, IDOK}},
                                        argc == 3 ? argv[2] : "");
  driver.questionAnswers = questions;
  int exitCode = driver.Run(argv[1], std::chrono::seconds(600));
  for (const auto& seen : driver.Seen()) {
    std::printf("%s | %s | %s\n", testing_support::KindName(seen.kind), seen.caption.c_str(),
                OneLine(seen.text).c_str());
    for (const std::string& item : seen.items) std::printf("  %s\n", item.c_str());
  }
  return exitCode < 0 ? 255 : exitCode;
}
