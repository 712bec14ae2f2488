// The host build has no windows: its boxes go to the standard error stream, and a question is
// answered No, the answer that changes nothing.
#include <cstdio>

#include "runtime/message_boxes.h"

namespace QV {
namespace {

class ConsoleMessageBoxes : public MessageBoxes {
 public:
  void ShowWarning(const char* caption, const char* text) override { Print(caption, text); }
  bool AskYesNo(const char* caption, const char* text) override { return AnswerNo(caption, text); }
  void ShowPlain(const char* caption, const char* text) override { Print(caption, text); }
  void ShowInformation(const char* caption, const char* text) override { Print(caption, text); }
  bool AskQuestion(const char* caption, const char* text) override {
    return AnswerNo(caption, text);
  }

 private:
  static bool AnswerNo(const char* caption, const char* text) {
    Print(caption, text);
    std::fputs("(answered No: no one to ask)\n", stderr);
    return false;
  }
  static void Print(const char* caption, const char* text) {
    std::fprintf(stderr, "[%s] %s\n", caption != nullptr ? caption : "",
                 text != nullptr ? text : "");
  }
};

}  // namespace

MessageBoxes& MessageBoxes::Default() {
  static ConsoleMessageBoxes boxes;
  return boxes;
}

}  // namespace QV
