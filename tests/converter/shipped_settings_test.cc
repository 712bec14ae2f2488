// The settings file the build ships beside the program: every key the program reads is there
// (the fixed list-file path only as a comment), in code page 932 as the program reads it.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "runtime/settings.h"

namespace {

std::string Show(const QV::QV_String& s) { return s.IsAbsent() ? "<absent>" : s.Text(); }

TEST(ShippedSettings, EveryKeyIsThereInCodePage932) {
  const char* file = QV_SHIPPED_SETTINGS;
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
      {"MESSAGE", "REASON_DISKFULL"},
      {"MESSAGE", "REASON_ACCESSDENIED"},
      {"MESSAGE", "REASON_INUSE"},
      {"MESSAGE", "REASON_UNREADABLE"},
      {"MESSAGE", "REASON_PATHTOOLONG"},
      {"MESSAGE", "REASON_OTHER"},
      {"DIALOG", "MAINCOPY_PROGRESSTITLE"},
      {"DIALOG", "MAINCOPY_PROGRESSMESSAGE"},
      {"DIALOG", "MAINCOPY_PROGRESSSTOPBUTTON"},
  };
  for (auto [section, key] : keys) {
    QV::QV_String value = QV::ReadIniString(section, key, file);
    EXPECT_FALSE(value.IsAbsent()) << section << " " << key;
    EXPECT_GT(value.Length(), 0) << section << " " << key;
  }
  // A sample deployment deletes its list file: the fixed path is only shown.
  EXPECT_TRUE(QV::ReadIniString("SYSTEM", "TmpLogFileName", file).IsAbsent());

  // "中止" in code page 932, and a message of two lines.
  EXPECT_EQ(Show(QV::ReadIniString("DIALOG", "MAINCOPY_PROGRESSSTOPBUTTON", file)),
            "\x92\x86\x8e\x7e");
  std::string failed = Show(QV::ReadIniString("MESSAGE", "ERR_SRCDATAREADING", file));
  EXPECT_NE(failed.find('\n'), std::string::npos);
  for (const char* key : {"SUCCESS_CONVERTED", "ERR_MAKEDSTDIR"}) {
    std::string pattern = Show(QV::ReadIniString("MESSAGE", key, file));
    EXPECT_NE(pattern.find("%s"), std::string::npos) << key;
    EXPECT_EQ(pattern.find('%'), pattern.rfind('%')) << key << ": one directive only";
  }
  std::string room = Show(QV::ReadIniString("MESSAGE", "ERR_DSTNOROOM", file));
  size_t first = room.find("%s");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(room.find("%s", first + 2), std::string::npos) << "needed, then free";
}

}  // namespace
