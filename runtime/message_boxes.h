// How the converter shows its modal message boxes. The Windows build shows real ones; tests
// install a scripted set that records every text and answers from a queue.
#ifndef RUNTIME_MESSAGE_BOXES_H_
#define RUNTIME_MESSAGE_BOXES_H_

namespace QV {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // OK button and the exclamation icon.
  virtual void ShowWarning(const char* caption, const char* text) = 0;
  // Yes and No buttons and the exclamation icon; true only when Yes was chosen.
  virtual bool AskYesNo(const char* caption, const char* text) = 0;
  // OK button and no icon.
  virtual void ShowPlain(const char* caption, const char* text) = 0;
  // OK button and the information icon.
  virtual void ShowInformation(const char* caption, const char* text) = 0;
  // Yes and No buttons and the information icon; true only when Yes was chosen.
  virtual bool AskQuestion(const char* caption, const char* text) = 0;

  // The set in use: the build's own unless a test has installed another.
  static MessageBoxes& Current();
  // The build's own set: real boxes on Windows, the console on the host.
  static MessageBoxes& Default();
};

// Installs a set as MessageBoxes::Current() for its lifetime.
class ScopedMessageBoxes {
 public:
  explicit ScopedMessageBoxes(MessageBoxes& boxes);
  ~ScopedMessageBoxes();
  ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
  ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

 private:
  MessageBoxes* previous_;
};

}  // namespace QV

#endif  // RUNTIME_MESSAGE_BOXES_H_
