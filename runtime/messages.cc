/*
 * Shows the converter's modal boxes and fills the templates for their texts. The calls that take a
 * key read their text from the settings and end in ShowWarning or AskYesNo; the box calls pass it
 * to the current MessageBoxes set, under the caption ApplicationName gives at that moment.
 * SetApplicationName changes the one name they share.
 */
#include "runtime/messages.h"

#include <string>

#include "platform/env.h"
#include "runtime/message_boxes.h"
#include "runtime/settings.h"
#include "runtime/text_functions.h"

namespace QV {
namespace {

// The program file's name without its folder and its last extension.
QV_String ProgramName() {
  std::string path = platform::env().ModulePath();
  StringArray parts = SplitText(path.c_str(), '\\');
  if (parts.Count() == 0) return QV_String("");
  QV_String name = parts[parts.Count() - 1];
  int32_t dot = -1;
  // FindChar's result counts from where the search began, hence at + i, and the last hit wins: in
  // "a.b.exe" dot goes from 1 to 3, which leaves "a.b".
  for (int32_t at = 0, i; (i = FindChar(name.TextOrEmpty() + at, '.')) >= 0; at += i + 1) {
    dot = at + i;
  }
  return dot < 0 ? name : SubText(name.Text(), 0, dot);
}

QV_String& ConfiguredName() {
  static QV_String name;
  return name;
}

}  // namespace

QV_String ApplicationName() {
  // Only an absent name falls back to the program file; a configured empty one stays, as an empty
  // caption.
  if (ConfiguredName().IsAbsent()) return ProgramName();
  return ConfiguredName();
}

void SetApplicationName(const QV_String& name) { ConfiguredName() = name; }

void ShowWarning(const QV_String& text) {
  MessageBoxes::Current().ShowWarning(ApplicationName().TextOrEmpty(), text.TextOrEmpty());
}

bool AskYesNo(const QV_String& text) {
  return MessageBoxes::Current().AskYesNo(ApplicationName().TextOrEmpty(), text.TextOrEmpty());
}

void ShowPlain(const QV_String& text) {
  MessageBoxes::Current().ShowPlain(ApplicationName().TextOrEmpty(), text.TextOrEmpty());
}

void ShowInformation(const QV_String& text) {
  MessageBoxes::Current().ShowInformation(ApplicationName().TextOrEmpty(), text.TextOrEmpty());
}

bool AskQuestion(const QV_String& text) {
  return MessageBoxes::Current().AskQuestion(ApplicationName().TextOrEmpty(), text.TextOrEmpty());
}

void ShowMessage(const char* key) { ShowWarning(ReadSetting("MESSAGE", key)); }

bool ConfirmMessage(const char* key) { return AskYesNo(ReadSetting("MESSAGE", key)); }

void ShowMessage(const char* key, const char* fallbackKey) {
  ShowWarning(MessageText(key, fallbackKey));
}

QV_String MessageText(const char* key, const char* fallbackKey) {
  QV_String text = ReadSetting("MESSAGE", key);
  // An empty text under key counts as found and is kept.
  return text.IsAbsent() ? ReadSetting("MESSAGE", fallbackKey) : text;
}

QV_String FormatTemplate(const QV_String& pattern, const char* argument) {
  // The braces choose the list overload; a bare argument would make this function call itself
  // without end.
  return FormatTemplate(pattern, {argument});
}

QV_String FormatTemplate(const QV_String& pattern, std::initializer_list<const char*> arguments) {
  if (pattern.IsAbsent()) return QV_String();
  const char* const* next = arguments.begin();
  platform::Env& env = platform::env();
  const char* p = pattern.Text();
  QV_String out("");
  while (*p != '\0') {
    // Both bytes go out together, so a trail byte is never examined as the start of a directive.
    if (env.IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0') {
      out.AppendChar(*p++);
      out.AppendChar(*p++);
    } else if (p[0] == '%' && p[1] == '%') {
      out.AppendChar('%');
      p += 2;
    } else if (p[0] == '%' && p[1] == 's' && next != arguments.end()) {
      // A null argument is used up but adds nothing.
      out.Append(*next++);
      p += 2;
    } else {
      out.AppendChar(*p++);
    }
  }
  return QV_String(out);
}

}  // namespace QV
