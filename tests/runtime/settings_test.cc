/*
 * Checks how settings are read from and written to ini files, and how the message functions turn
 * those settings into boxes. Each test works in a scratch folder, and where the program's own
 * folder matters, ProgramInFolder makes it look as if the program ran from there.
 * ScriptedMessageBoxes stands in for the real boxes: answers are queued first, then the messages
 * are shown, then the record of boxes is compared. Absent and empty values are told apart
 * throughout, because callers react to them differently.
 */
#include "runtime/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/env.h"
#include "runtime/messages.h"
#include "tests/support/program_in_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/show_text.h"

namespace {

using QV::QV_String;
using testing_support::ProgramInFolder;
using testing_support::ScratchFolder;
using testing_support::ScriptedMessageBoxes;
using testing_support::Show;
using testing_support::WriteFileBytes;

TEST(Settings, ValuesReadAsTheProgramSeesThem) {
  ScratchFolder dir;
  std::string ini = dir / "a.ini";
  // Values go in as raw bytes, so that what is tested is the reading alone, not a pair of write
  // and read that could agree on the same mistake.
  WriteFileBytes(ini,
                 "[MESSAGE]\r\n"
                 "TWO_LINES=first\\nsecond\r\n"
                 "EMPTY=\r\n"
                 "MARKER=errorString\r\n"
                 // "表n": the kanji's trail byte and the n are not a line break.
                 "KANJI=\x95\x5Cn\r\n"
                 "LONG=" +
                     std::string(25000, 'x') + "\r\n" +
                     // Cut to a first buffer, the kanji would not fit and be left out whole.
                     "LONG_KANJI=" + std::string(9998, 'x') + "\x95\x5C\r\n");
  struct Case {
    const char* key;
    std::string expected;
  };
  // Three outcomes to keep apart: a key with nothing after its equals sign reads as an empty text,
  // a key that is not there reads as absent, and so does one whose value is the marker
  // errorString.
  for (const Case& c : {Case{"TWO_LINES", "first\nsecond"}, Case{"EMPTY", ""},
                        Case{"MARKER", "<absent>"}, Case{"MISSING", "<absent>"},
                        Case{"KANJI", "\x95\x5Cn"}, Case{"LONG", std::string(25000, 'x')},
                        Case{"LONG_KANJI", std::string(9998, 'x') + "\x95\x5C"}}) {
    std::string read = Show(QV::ReadIniString("MESSAGE", c.key, ini.c_str()));
    // The bytes of a long value would flood the report: its length tells enough.
    EXPECT_TRUE(read == c.expected)
        << c.key << ": " << read.size() << " bytes, " << c.expected.size() << " expected";
  }
  // The same key is empty in a.ini but absent here: a missing file counts as a missing value, not
  // as a blank one.
  EXPECT_TRUE(QV::ReadIniString("MESSAGE", "EMPTY", (dir / "none.ini").c_str()).IsAbsent());
}

TEST(Settings, WriteCreatesAndAbsentValueRemoves) {
  ScratchFolder dir;
  std::string ini = dir / "config.ini";
  ASSERT_TRUE(QV::WriteIniString(QV_String("1"), "Category", "Switch", ini.c_str()));
  EXPECT_EQ(Show(QV::ReadIniString("Category", "Switch", ini.c_str())), "1");
  ASSERT_TRUE(QV::WriteIniString(QV_String(""), "Category", "Empty", ini.c_str()));
  EXPECT_EQ(Show(QV::ReadIniString("Category", "Empty", ini.c_str())), "");
  // An absent value deletes the key, while the empty text written above keeps it with nothing in
  // it. Passing the wrong one of the two would lose a setting or leave a blank one behind.
  QV::WriteIniString(QV_String(), "Category", "Switch", ini.c_str());
  EXPECT_TRUE(QV::ReadIniString("Category", "Switch", ini.c_str()).IsAbsent());
  // A missing file is created, as config.ini was, but a missing folder is not: the write reports
  // failure.
  EXPECT_FALSE(QV::WriteIniString(QV_String("1"), "S", "K", (dir / "no\\such.ini").c_str()));
}

TEST(Settings, ReadSettingUsesTheFolderBesideTheProgram) {
  ScratchFolder dir;
  ProgramInFolder program(dir.path());
  EXPECT_EQ(Show(QV::SettingsFolder()), dir.path() + "Env\\DataConv\\");
  // The absence found here must not be remembered, since the same call has to find the file
  // written just below.
  EXPECT_TRUE(QV::ReadSetting("SYSTEM", "APPNAME").IsAbsent()) << "no settings file yet";
  WriteFileBytes(dir / "Env\\DataConv\\DataConv.ini", "[SYSTEM]\r\nAPPNAME=Converter\r\n");
  WriteFileBytes(dir / "Env\\DataConv\\Other.ini", "[SYSTEM]\r\nAPPNAME=Other\r\n");
  EXPECT_EQ(Show(QV::ReadSetting("SYSTEM", "APPNAME")), "Converter");
  // A third argument names another file in the same folder; without it the call reads
  // DataConv.ini.
  EXPECT_EQ(Show(QV::ReadSetting("SYSTEM", "APPNAME", "Other.ini")), "Other");
}

TEST(Messages, BoxesCarryTheApplicationNameAndTheMessageText) {
  ScratchFolder dir;
  ProgramInFolder program(dir.path());
  WriteFileBytes(
      dir / "Env\\DataConv\\DataConv.ini",
      "[MESSAGE]\r\nSTARTWARNING=Convert now?\r\nERR_MAINCOPY=Copy failed.\\nSorry.\r\n");
  ScriptedMessageBoxes boxes;
  // An absent name brings back the default, taken from the program's file name. The name is not
  // tied to any object here, so it is cleared before the test and again after it, lest another
  // test see "Photo Converter".
  QV::SetApplicationName(QV_String());
  EXPECT_EQ(Show(QV::ApplicationName()), "Albrix2_DataConv") << "program name, no extension";

  // Answers are used in order by the boxes that ask: true and false go to the two confirmations,
  // the last true to AskQuestion.
  boxes.QueueAnswer(true);
  boxes.QueueAnswer(false);
  boxes.QueueAnswer(true);
  EXPECT_TRUE(QV::ConfirmMessage("STARTWARNING"));
  EXPECT_FALSE(QV::ConfirmMessage("STARTWARNING"));
  QV::SetApplicationName(QV_String("Photo Converter"));
  QV::ShowMessage("ERR_MAINCOPY");
  QV::ShowMessage("NO_SUCH_KEY");  // a missing text still shows a box, an empty one
  QV::ShowPlain(QV_String("done"));
  QV::ShowInformation(QV_String("nothing new"));
  EXPECT_TRUE(QV::AskQuestion(QV_String("Go on?")));
  QV::SetApplicationName(QV_String());

  using Kind = ScriptedMessageBoxes::Kind;
  const auto& shown = boxes.shown();
  // Stops the test on a wrong count, since the lines below index up to shown[6].
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[0].kind, Kind::kYesNo);
  EXPECT_EQ(shown[0].caption, "Albrix2_DataConv");
  EXPECT_EQ(shown[0].text, "Convert now?");
  EXPECT_EQ(shown[2].kind, Kind::kWarning);
  EXPECT_EQ(shown[2].caption, "Photo Converter");
  EXPECT_EQ(shown[2].text, "Copy failed.\nSorry.");
  EXPECT_EQ(shown[3].kind, Kind::kWarning);
  EXPECT_EQ(shown[3].text, "");
  EXPECT_EQ(shown[4].kind, Kind::kPlain);
  EXPECT_EQ(shown[5].kind, Kind::kInformation);
  EXPECT_EQ(shown[5].caption, "Photo Converter");
  EXPECT_EQ(shown[6].kind, Kind::kQuestion);
  EXPECT_EQ(shown[6].text, "Go on?");
}

// Patterns are ordinary settings text, so only %s and %% have a meaning: %d, %n and %x come out as
// written instead of reading arguments that were not passed. With one argument only the first %s
// is filled.
TEST(Messages, TemplatesFillOnlyTheirOneArgument) {
  struct Case {
    const char* pattern;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{{"Made %s.", "Made C:\\Data\\a00001."},
                                         {"%s and %s", "C:\\Data\\a00001 and %s"},
                                         {"100%% of %s", "100% of C:\\Data\\a00001"},
                                         {"%d %n %x %s", "%d %n %x C:\\Data\\a00001"},
                                         {"no directive", "no directive"},
                                         {"\x95\x5C%s",
                                          "\x95\x5C"
                                          "C:\\Data\\a00001"},  // "表" then the argument
                                         {"%", "%"}}) {
    EXPECT_EQ(Show(QV::FormatTemplate(QV_String(c.pattern), "C:\\Data\\a00001")), c.expected)
        << c.pattern;
  }
  // A missing template stays absent rather than turning into an empty text, so the caller can
  // still leave the line out.
  EXPECT_TRUE(QV::FormatTemplate(QV_String(), "x").IsAbsent());
  // Two arguments fill two directives in order; a third directive stays as it is written.
  EXPECT_EQ(Show(QV::FormatTemplate(QV_String("need %s, free %s, %s"), {"4 MB", "2 MB"})),
            "need 4 MB, free 2 MB, %s");
}

}  // namespace
