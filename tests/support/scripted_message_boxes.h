// Message boxes for tests: every box shown is recorded, and questions are answered from a queue
// set in advance. A question with no answer queued fails the test and is answered No.
#ifndef TESTS_SUPPORT_SCRIPTED_MESSAGE_BOXES_H_
#define TESTS_SUPPORT_SCRIPTED_MESSAGE_BOXES_H_

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "runtime/message_boxes.h"

namespace testing_support {

class ScriptedMessageBoxes : public QV::MessageBoxes {
 public:
  // kYesNo is the question with the exclamation icon, kQuestion the one with the information
  // icon; kInformation is an OK box with the information icon.
  enum class Kind { kWarning, kYesNo, kPlain, kInformation, kQuestion };
  struct Shown {
    Kind kind;
    std::string caption;
    std::string text;
  };

  ScriptedMessageBoxes() : scope_(*this) {}

  void QueueAnswer(bool yes) { answers_.push_back(yes); }

  void ShowWarning(const char* caption, const char* text) override {
    shown_.push_back({Kind::kWarning, caption, text});
  }
  bool AskYesNo(const char* caption, const char* text) override {
    return Answer({Kind::kYesNo, caption, text});
  }
  void ShowPlain(const char* caption, const char* text) override {
    shown_.push_back({Kind::kPlain, caption, text});
  }
  void ShowInformation(const char* caption, const char* text) override {
    shown_.push_back({Kind::kInformation, caption, text});
  }
  bool AskQuestion(const char* caption, const char* text) override {
    return Answer({Kind::kQuestion, caption, text});
  }

  const std::vector<Shown>& shown() const { return shown_; }
  // The texts of the boxes shown, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> texts;
    for (const auto& box : shown_) texts.push_back(box.text);
    return texts;
  }

 private:
  bool Answer(Shown question) {
    shown_.push_back(question);
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected question: " << question.text;
      return false;
    }
    bool yes = answers_.front();
    answers_.pop_front();
    return yes;
  }

  QV::ScopedMessageBoxes scope_;
  std::vector<Shown> shown_;
  std::deque<bool> answers_;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_SCRIPTED_MESSAGE_BOXES_H_
