// The settings file the build ships beside the program: every key the program reads is there
// (the fixed list-file path only as a comment), in code page 932 as the program reads it.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "runtime/settings.h"

namespace {

// An absent value comes back as the text "<absent>", so a failed comparison tells a missing key
// from one whose value is empty.
std::string Show(const QV::QV_String& s) { return s.IsAbsent() ? "<absent>" : s.Text(); }

// Every check here is an EXPECT, so one bad entry does not stop the others and a single run names
// them all. The first table asks only whether a key is there and not empty; the second counts the
// "%s" in a text. A new key that takes fills belongs in the second, because the first does not
// look inside the value.
TEST(ShippedSettings, EveryKeyIsThereInCodePage932) {
  const char* file = QV_SHIPPED_SETTINGS;
  // Section and key of each value that must be present and not empty. Some keys, such as
  // ERR_DSTNOROOM, also stand in the second table, where their fills are counted. TmpLogFileName
  // must stay out of this list, since the test expects it to be absent.
  const std::pair<const char*, const char*> keys[] = {
      {"SYSTEM", "APPNAME"},
      {"SYSTEM", "MyMutexKey"},
      {"SYSTEM", "AppMutexKey"},
      {"SYSTEM", "AppWndClass"},
      {"SYSTEM", "DstAppDataDir"},
      {"SYSTEM", "DstConfigFileName"},
      {"SYSTEM", "DstDefaultDocDir"},
      {"SYSTEM", "DstConfigAddDataDir_Section"},
      {"SYSTEM", "DstConfigAddDataDir_Label"},
      {"SYSTEM", "SubConfigFileName"},
      {"SYSTEM", "DstConfigCategorySw_Section"},
      {"SYSTEM", "DstConfigCategorySw_Label"},
      {"SYSTEM", "DSTCATEGORYTITLE"},
      {"SYSTEM", "ConfigFileNameInCategory"},
      {"MESSAGE", "ERR_MAINAPPRUNNING"},
      {"MESSAGE", "STARTWARNING"},
      {"MESSAGE", "ERR_SRCDATAREADING"},
      {"MESSAGE", "ERR_MAINCOPYNODIRENTRY"},
      {"MESSAGE", "ERR_MAINCOPYSTOPPED"},
      {"MESSAGE", "ERR_MAINCOPY"},
      {"MESSAGE", "ERR_DSTCATEGORYFILE"},
      {"MESSAGE", "SUCCESS_CONVERTED"},
      {"MESSAGE", "ERR_DSTGETDIRENTRY"},
      {"MESSAGE", "ERR_MAKEDSTDIR"},
      {"MESSAGE", "STOPPROGRESS"},
      {"MESSAGE", "ERR_DSTNOROOM"},
      {"MESSAGE", "ERR_MAINCOPYAT"},
      {"MESSAGE", "ERR_MAINCOPYSOURCEGONE"},
      {"MESSAGE", "REASON_MISSING"},
      {"MESSAGE", "REASON_DISKFULL"},
      {"MESSAGE", "REASON_ACCESSDENIED"},
      {"MESSAGE", "REASON_INUSE"},
      {"MESSAGE", "REASON_UNREADABLE"},
      {"MESSAGE", "REASON_PATHTOOLONG"},
      {"MESSAGE", "REASON_OTHER"},
      {"MESSAGE", "ERR_SRCDATAREADINGAT"},
      {"MESSAGE", "SUCCESS_SHORTFALL"},
      {"MESSAGE", "SUCCESS_ACCOUNTUNKNOWN"},
      {"MESSAGE", "ERR_REPORTNOTWRITTEN"},
      {"DIALOG", "MAINCOPY_PROGRESSTITLE"},
      {"DIALOG", "MAINCOPY_PROGRESSMESSAGE"},
      {"DIALOG", "MAINCOPY_PROGRESSSTOPBUTTON"},
  };
  for (auto [section, key] : keys) {
    QV::QV_String value = QV::ReadIniString(section, key, file);
    // Absence and emptiness are checked apart, so the failure shows whether the key is gone or has
    // merely lost its value.
    EXPECT_FALSE(value.IsAbsent()) << section << " " << key;
    EXPECT_GT(value.Length(), 0) << section << " " << key;
  }
  // A sample deployment deletes its list file: the fixed path is only shown.
  EXPECT_TRUE(QV::ReadIniString("SYSTEM", "TmpLogFileName", file).IsAbsent());

  // "中止" in code page 932, and a message of two lines.
  EXPECT_EQ(Show(QV::ReadIniString("DIALOG", "MAINCOPY_PROGRESSSTOPBUTTON", file)),
            "\x92\x86\x8e\x7e");
  // An INI value ends with its line, so the line feed looked for here can only come out of the
  // reading, not stand as such in the file.
  std::string failed = Show(QV::ReadIniString("MESSAGE", "ERR_SRCDATAREADING", file));
  EXPECT_NE(failed.find('\n'), std::string::npos);
  for (const char* key : {"SUCCESS_CONVERTED", "ERR_MAKEDSTDIR"}) {
    std::string pattern = Show(QV::ReadIniString("MESSAGE", key, file));
    // A missing key fails here too, because "<absent>" holds no "%s".
    EXPECT_NE(pattern.find("%s"), std::string::npos) << key;
    // First and last percent sign at the same place means there is exactly one, which the line
    // above has shown to belong to a "%s". "Done: %s" gives 6 and 6 and passes; "%s of %s" gives 0
    // and 6 and fails, and so would a literal percent sign beside the directive. Searching byte by
    // byte works in code page 932, where no second byte of a character has the value of "%".
    EXPECT_EQ(pattern.find('%'), pattern.rfind('%')) << key << ": one directive only";
  }
  // Each template takes as many fills as the program gives it: needed and free room; pictures,
  // comments and the report's place; the report's texts.
  const struct {
    // Needed in the failure message as well as for the look-up: MIGRATEDBEFORE stands in both
    // MESSAGE and REPORT, with different numbers of fills.
    const char* section;
    const char* key;
    // The exact number of "%s" in the text; 0 stands for a text that takes no fill.
    size_t fills;
  } templates[] = {
      {"MESSAGE", "ERR_DSTNOROOM", 3},
      {"MESSAGE", "ERR_SRCDATAREADINGAT", 1},
      {"MESSAGE", "SUCCESS_SHORTFALL", 3},
      {"MESSAGE", "SUCCESS_WHATCAMEOVER", 3},
      {"MESSAGE", "SHORTFALL_HEAD", 0},
      {"MESSAGE", "SHORTFALL_NOTONDISK", 1},
      {"MESSAGE", "SHORTFALL_NOTCOPIED", 1},
      {"MESSAGE", "SHORTFALL_COMMENTS", 1},
      {"MESSAGE", "SHORTFALL_WHERE", 1},
      {"MESSAGE", "SUCCESS_ACCOUNTUNKNOWN", 1},
      {"MESSAGE", "CONFIRMPLAN", 8},
      {"MESSAGE", "MIGRATEDBEFORE", 3},
      {"MESSAGE", "MIGRATEDBEFOREBOX", 3},
      {"MESSAGE", "PLAN_MIGRATEDBEFORE", 1},
      {"MESSAGE", "UNREACHABLEFOLDERS", 1},
      {"MESSAGE", "UNREACHABLEFOLDER", 2},
      {"MESSAGE", "ERR_REPORTNOTOPENED", 1},
      {"DIALOG", "MAINCOPY_PROGRESSCOUNT", 3},
      {"DIALOG", "MAINCOPY_PROGRESSSIZE", 2},
      {"DIALOG", "MAINCOPY_PROGRESSREMAINING", 1},
      {"DIALOG", "DURATION_SECONDS", 1},
      {"DIALOG", "DURATION_MINUTES", 1},
      {"DIALOG", "DURATION_HOURS", 2},
      {"DIALOG", "DURATION_FEWSECONDS", 0},
      {"REPORT", "FILENAME", 0},
      {"REPORT", "TITLE", 0},
      {"REPORT", "DATE", 1},
      {"REPORT", "MIGRATED", 1},
      {"REPORT", "NOTHINGMIGRATED", 0},
      {"REPORT", "WHY", 1},
      {"REPORT", "CANCELLED", 0},
      {"REPORT", "NOCATEGORYFOLDER", 0},
      {"REPORT", "NOACCOUNT", 0},
      {"REPORT", "PHOTOBOX", 1},
      {"REPORT", "SUMMARYALL", 0},
      {"REPORT", "SUMMARYLEFT", 2},
      {"REPORT", "NEXTSTEP", 0},
      {"REPORT", "QUOTEDCOMMENT", 0},
      {"REPORT", "ARRIVED", 2},
      {"REPORT", "ALBUMRENAMED", 1},
      {"REPORT", "PICTURELEFT", 2},
      {"REPORT", "COMMENTLEFT", 2},
      {"REPORT", "REASON_PICTUREMISSING", 0},
      {"REPORT", "REASON_NAMEREFUSED", 0},
      {"REPORT", "REASON_PICTURENOTALLOWED", 0},
      {"REPORT", "REASON_PICTUREINUSE", 0},
      {"REPORT", "REASON_PICTUREDAMAGED", 0},
      {"REPORT", "REASON_PICTUREPATHTOOLONG", 0},
      {"REPORT", "REASON_PICTURENOTCOPIED", 0},
      {"REPORT", "REASON_COMMENTSHARESFILE", 0},
      {"REPORT", "REASON_ANOTHERRECORDSCOMMENT", 0},
      {"REPORT", "UNREACHABLE", 2},
      {"REPORT", "MIGRATEDBEFORE", 1},
      {"REPORT", "TOTALS", 4},
      {"REPORT", "CATEGORY", 1},
  };
  for (const auto& t : templates) {
    std::string pattern = Show(QV::ReadIniString(t.section, t.key, file));
    EXPECT_GT(pattern.size(), 0u) << t.key;
    size_t fills = 0;
    // The search goes on two characters after each hit, past the "%s" just counted. In "%s of %s"
    // it finds 0, then 6, then starts at 8, the end of the text, and stops with two fills. Other
    // percent signs are not counted.
    for (size_t at = pattern.find("%s"); at != std::string::npos; at = pattern.find("%s", at + 2)) {
      ++fills;
    }
    // Equality, not a minimum: a translation that drops a fill and one that repeats a fill both
    // fail.
    EXPECT_EQ(fills, t.fills) << t.section << " " << t.key;
  }
}

}  // namespace
