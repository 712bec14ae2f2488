// Message boxes of the converter. Their texts come from section "MESSAGE" of the settings file;
// every box is modal and carries the application name as its caption.
#ifndef RUNTIME_MESSAGES_H_
#define RUNTIME_MESSAGES_H_

#include <initializer_list>

#include "runtime/qv_string.h"

namespace QV {

// The caption of every box: the program file's name without extension until start-up replaces
// it with the configured one.
QV_String ApplicationName();
void SetApplicationName(const QV_String& name);

// A box with the text (empty when absent), an OK button and the exclamation icon.
void ShowWarning(const QV_String& text);
// A Yes/No box with the exclamation icon; true only when Yes was chosen.
bool AskYesNo(const QV_String& text);
// A plain box with an OK button and no icon.
void ShowPlain(const QV_String& text);
// A box with an OK button and the information icon, for an outcome that is no fault (there is
// nothing new to migrate): the exclamation icon would tell the user that something went wrong.
void ShowInformation(const QV_String& text);
// A Yes/No box with the information icon, for a routine question that either answer settles
// safely (the plan, the photo boxes migrated before, the offer of the report). AskYesNo's
// exclamation icon is kept for the question before anything is done. True only when Yes was
// chosen.
bool AskQuestion(const QV_String& text);
// ShowWarning / AskYesNo with the text of a key of section "MESSAGE".
void ShowMessage(const char* key);
bool ConfirmMessage(const char* key);
// ShowMessage with the text of fallbackKey where the settings have no text for key: a settings
// file kept from an earlier version lacks the keys added since.
void ShowMessage(const char* key, const char* fallbackKey);
// The text ShowMessage(key, fallbackKey) shows.
QV_String MessageText(const char* key, const char* fallbackKey);

// Fills a message template: its first "%s" receives the argument and "%%" stands for one percent
// sign. Any other directive is shown as it is written, so a template can never make the program
// read arguments it was not given. Absent when the template is absent.
QV_String FormatTemplate(const QV_String& pattern, const char* argument);
// The same with several arguments: the first "%s" receives the first, the second the second, and
// a "%s" beyond them is shown as it is written.
QV_String FormatTemplate(const QV_String& pattern, std::initializer_list<const char*> arguments);

}  // namespace QV

#endif  // RUNTIME_MESSAGES_H_
