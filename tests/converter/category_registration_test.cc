#include "converter/category_registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/settings.h"
#include "tests/support/counting_file_system.h"
#include "tests/support/program_in_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/show_text.h"
#include "tests/support/user_folders.h"

namespace {

using QV::QV_String;
using testing_support::CountingFileSystem;
using testing_support::Exists;
using testing_support::MakeFolders;
using testing_support::MakeHardLink;
using testing_support::ProgramInFolder;
using testing_support::ReadFileBytes;
using testing_support::ScratchFolder;
using testing_support::ScriptedMessageBoxes;
using testing_support::Show;
using testing_support::WriteFileBytes;

class CategoryRegistrationTest : public ::testing::Test {
 protected:
  static constexpr const char* kSwitch =
      "[SYSTEM]\r\n"
      "DstConfigCategorySw_Section=View\r\n"
      "DstConfigCategorySw_Label=Categories\r\n";
  static constexpr const char* kSuccess = "[MESSAGE]\r\nSUCCESS_CONVERTED=Look in \"%s\".\r\n";

  CategoryRegistrationTest() : program_(dir_ / "program\\"), userFolders_(dir_ / "user\\") {
    MakeFolders(dir_ / "appdata");
    MakeFolders(dir_ / "data");
    paths_.configFile = QV_String((dir_ / "appdata\\Albrix.ini").c_str());
    paths_.dataFolder = QV_String((dir_ / "data\\").c_str());
    paths_.categoryFileName = QV_String("Category.ini");
  }

  void Settings(const std::string& title) {
    WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                   std::string(kSwitch) + "DSTCATEGORYTITLE=" + title + "\r\n" + kSuccess);
  }
  std::string CategoryFile() const { return dir_ / "data\\Category.ini"; }
  std::string Category(const char* section, const char* key) const {
    return Show(QV::ReadIniString(section, key, CategoryFile().c_str()));
  }
  // The names in a folder, sorted, so that nothing left beside a file goes unseen.
  std::vector<std::string> Names(const std::string& folder) const {
    std::vector<std::string> names;
    if (auto entries = platform::env().ListEntries(folder + "\\*")) {
      for (const auto& entry : *entries) {
        if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_.shown()) {
      EXPECT_EQ(box.kind, ScriptedMessageBoxes::Kind::kPlain);
      texts.push_back(box.text);
    }
    return texts;
  }

  // Where a run records what a run that ends abruptly would leave.
  std::string RecordFolder() const { return dir_ / "user\\AppData\\Kaltor\\Melvato\\"; }

  ScratchFolder dir_;
  ProgramInFolder program_;
  testing_support::UserFolders userFolders_;
  ScriptedMessageBoxes boxes_;
  QV::DestinationPaths paths_;
};

TEST_F(CategoryRegistrationTest, ChoosesATitleNoCategoryHas) {
  struct Case {
    const char* name;
    std::string categoryFile;  // "" for none
    std::string title;
    std::string list;  // "IDTBL" afterwards
    std::string chosen;
    std::string stored;  // "TITLE" of ID00007 afterwards
  };
  const Case cases[] = {
      {"no category file", "", "Imported", "7", "Imported", "Imported"},
      {"empty list", "[DATA]\r\nIDTBL=\r\n", "Imported", "7", "Imported", "Imported"},
      {"case is ignored",
       "[DATA]\r\nIDTBL=0,1\r\n[ID00000]\r\nTITLE=Family\r\n[ID00001]\r\nTITLE=Imported\r\n",
       "imported", "0,1,7", "imported~2", "imported~2"},
      {"the first free number",
       "[DATA]\r\nIDTBL=3,,5,6\r\n[ID00003]\r\nTITLE=Imported\r\n[ID00005]\r\nTITLE=Imported~2\r\n"
       "[ID00006]\r\nTITLE=imported~3\r\n",
       "Imported", "3,,5,6,7", "Imported~4", "Imported~4"},
      {"a listed category without a title", "[DATA]\r\nIDTBL=0\r\n[ID00000]\r\nOTHER=Imported\r\n",
       "Imported", "0,7", "Imported", "Imported"},
      {"leading digits and a sign name the section",
       "[DATA]\r\nIDTBL=2x,+4\r\n[ID00002]\r\nTITLE=A\r\n[ID00004]\r\nTITLE=A~2\r\n", "A",
       "2x,+4,7", "A~3", "A~3"},
      // Stored titles are escaped; compared in that form, this title would never match its own
      // earlier registration and would be registered twice.
      {"an escaped title matches its plain form",
       "[DATA]\r\nIDTBL=0\r\n[ID00000]\r\nTITLE=My_*Box_0 2\r\n", "My_Box, 2", "0,7", "My_Box, 2~2",
       "My_*Box_0 2~2"},
  };
  for (const Case& c : cases) {
    ScriptedMessageBoxes boxes;
    if (c.categoryFile.empty()) {
      platform::env().RemoveFile(CategoryFile());
    } else {
      WriteFileBytes(CategoryFile(), c.categoryFile);
    }
    Settings(c.title);
    QV::RegisterCategory(paths_, 7);
    EXPECT_EQ(Category("DATA", "IDTBL"), c.list) << c.name;
    EXPECT_EQ(Category("ID00007", "TITLE"), c.stored) << c.name;
    ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
    EXPECT_EQ(boxes.shown()[0].text, "Look in \"" + c.chosen + "\".") << c.name;
    EXPECT_EQ(boxes.shown()[0].kind, ScriptedMessageBoxes::Kind::kPlain) << c.name;
  }
}

TEST_F(CategoryRegistrationTest, SwitchesTheCategoryViewOn) {
  WriteFileBytes(paths_.configFile.Text(), "[View]\r\nCategories=0\r\nOther=x\r\n");
  Settings("Imported");
  EXPECT_TRUE(QV::RegisterCategory(paths_, 0));
  EXPECT_EQ(ReadFileBytes(paths_.configFile.Text()), "[View]\r\nCategories=1\r\nOther=x\r\n");
  // A switch that is on already is not written again: the file keeps its own line ends.
  WriteFileBytes(paths_.configFile.Text(), "[View]\nCategories=1\n");
  EXPECT_TRUE(QV::RegisterCategory(paths_, 1));
  EXPECT_EQ(ReadFileBytes(paths_.configFile.Text()), "[View]\nCategories=1\n");
}

// The switch only turns a view on: a destination that was installed but never started has no
// configuration folder yet, and a deployment may name no configuration file. The category is
// registered all the same, and the user told so.
TEST_F(CategoryRegistrationTest, ASwitchThatCannotBeWrittenIsLetBe) {
  struct Case {
    const char* name;
    std::string configFile;
  };
  const Case cases[] = {
      {"the configuration folder is missing", dir_ / "never started\\Albrix.ini"},
      {"no configuration file is named", dir_ / "appdata\\"},
  };
  Settings("Imported");
  int32_t number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedMessageBoxes boxes;
    paths_.configFile = QV_String(c.configFile.c_str());
    EXPECT_TRUE(QV::RegisterCategory(paths_, number));
    EXPECT_EQ(Category(("ID0000" + std::to_string(number)).c_str(), "TITLE"),
              number == 0 ? "Imported" : "Imported~2");
    EXPECT_EQ(boxes.texts().size(), 1u);
    ++number;
  }
  EXPECT_EQ(Category("DATA", "IDTBL"), "0,1");
  EXPECT_FALSE(Exists(dir_ / "never started"));
  EXPECT_EQ(Names(dir_ / "appdata"), std::vector<std::string>{});
}

TEST_F(CategoryRegistrationTest, WithoutATitleOnlyTheSwitchIsWritten) {
  WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini", std::string(kSwitch) + kSuccess);
  QV::RegisterCategory(paths_, 3);
  EXPECT_EQ(Show(QV::ReadIniString("View", "Categories", paths_.configFile.Text())), "1");
  EXPECT_FALSE(Exists(CategoryFile()));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(CategoryRegistrationTest, WithoutTheSwitchKeysTheConfigurationIsLeftAlone) {
  WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                 "[SYSTEM]\r\nDstConfigCategorySw_Section=View\r\nDSTCATEGORYTITLE=T\r\n");
  QV::RegisterCategory(paths_, 0);
  EXPECT_FALSE(Exists(paths_.configFile.Text()));
  EXPECT_EQ(Category("ID00000", "TITLE"), "T");
  EXPECT_TRUE(Shown().empty()) << "no success message configured";
}

TEST_F(CategoryRegistrationTest, AnEmptyTitleIsListedWithoutATitle) {
  WriteFileBytes(CategoryFile(), "[DATA]\r\nIDTBL=0\r\n[ID00000]\r\nTITLE=Old\r\n");
  Settings("");
  QV::RegisterCategory(paths_, 1);
  EXPECT_EQ(Category("DATA", "IDTBL"), "0,1");
  EXPECT_EQ(Category("ID00001", "TITLE"), "<absent>");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Look in \"\"."});
}

TEST_F(CategoryRegistrationTest, ALongTitleIsCutBeforeItsSuffix) {
  // 1,996 letters and a double-byte character make 1,998 bytes: alone it fits the 1,999 bytes of
  // the buffer, with "~2" the character must go whole.
  std::string title = std::string(1996, 'x') + "\x95\x5C";
  WriteFileBytes(CategoryFile(), "[DATA]\r\nIDTBL=0\r\n[ID00000]\r\nTITLE=" + title + "\r\n");
  WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                 "[SYSTEM]\r\nDSTCATEGORYTITLE=" + title + "\r\n");
  QV::RegisterCategory(paths_, 1);
  EXPECT_EQ(Category("ID00001", "TITLE"), std::string(1996, 'x') + "~2");
}

// A category list of n numbers with a title for each, as the category file of a destination
// that has seen n migrations.
std::string CategoriesFile(int n) {
  std::string list, sections;
  for (int i = 0; i < n; ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "ID%05d", i);
    list += (i == 0 ? "" : ",") + std::to_string(i);
    sections += std::string("[") + section + "]\r\nTITLE=Trip " + std::to_string(i) + "\r\n";
  }
  return "[DATA]\r\nIDTBL=" + list + "\r\n" + sections;
}

// The new list and the new title go into the file together, as the bytes the system's profile
// functions would have left after writing "IDTBL" and then "TITLE": a list of any length kept
// whole, replaced in place, the category's section added at the end.
TEST_F(CategoryRegistrationTest, WritesTheFileTheProfileFunctionsWould) {
  struct Case {
    const char* name;
    std::string before;  // "" for no file
    std::string after;
  };
  const std::string many = CategoriesFile(2500);  // a list of 11,389 bytes
  const std::string manyList = many.substr(0, many.find("\r\n[ID00000]"));
  const Case cases[] = {
      {"no file", "", "[DATA]\r\nIDTBL=2500\r\n[ID02500]\r\nTITLE=Trip 7\r\n"},
      {"2,500 categories", many,
       manyList + ",2500" + many.substr(manyList.size()) + "[ID02500]\r\nTITLE=Trip 7~2\r\n"},
      {"no line end at the end, LF line ends", "[DATA]\nIDTBL=0\n[ID00000]\nTITLE=Trip 7",
       "[DATA]\r\nIDTBL=0,2500\r\n[ID00000]\r\nTITLE=Trip 7\r\n[ID02500]\r\nTITLE=Trip 7~2\r\n"},
      {"a list that is not first, and a stale section of the number",
       "[Other]\r\nx=1\r\n[ID02500]\r\nTITLE=gone\r\nKEEP=1\r\n[DATA]\r\nIDTBL=\r\n",
       "[Other]\r\nx=1\r\n[ID02500]\r\nTITLE=Trip 7\r\nKEEP=1\r\n[DATA]\r\nIDTBL=2500\r\n"},
  };
  Settings("Trip 7");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::env().RemoveFile(CategoryFile());
    if (!c.before.empty()) WriteFileBytes(CategoryFile(), c.before);
    EXPECT_TRUE(QV::RegisterCategory(paths_, 2500));
    std::string after = ReadFileBytes(CategoryFile());
    // The bytes of a long file would flood the report: where they part tells enough.
    size_t same = std::mismatch(after.begin(), after.end(), c.after.begin(), c.after.end()).first -
                  after.begin();
    EXPECT_TRUE(after == c.after) << "differs from byte " << same << ": \""
                                  << after.substr(same, 40) << "\" instead of \""
                                  << c.after.substr(same, 40) << "\"";
    EXPECT_EQ(Names(dir_ / "data"), std::vector<std::string>{"Category.ini"});
  }
  // The last of 2,500 titles counts too: a list read short would have missed it.
  WriteFileBytes(CategoryFile(), many);
  Settings("Trip 2499");
  EXPECT_TRUE(QV::RegisterCategory(paths_, 2500));
  EXPECT_EQ(Category("ID02500", "TITLE"), "Trip 2499~2");
}

// A number the list names belongs to a category even when its folder is gone: listing it again
// would give that category's title to the new one.
TEST_F(CategoryRegistrationTest, ANumberTheListNamesIsNeverRegisteredAgain) {
  const std::string categories = "[DATA]\r\nIDTBL=0,+1x,2\r\n[ID00001]\r\nTITLE=Old\r\n";
  WriteFileBytes(CategoryFile(), categories);
  Settings("Imported");
  EXPECT_FALSE(QV::RegisterCategory(paths_, 1));
  EXPECT_EQ(ReadFileBytes(CategoryFile()), categories);
  EXPECT_FALSE(Exists(paths_.configFile.Text()));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(QV::ListedCategoryNumbers(paths_), (std::vector<int32_t>{0, 1, 2}));
}

// The destination reads each number of the list as the system's number parsing does: blanks and
// tabs before it skipped, leading zeros allowed. A number read otherwise would be given to the
// new category again, and its title overwritten.
TEST_F(CategoryRegistrationTest, ReadsEachListedNumberAsTheDestinationDoes) {
  struct Case {
    std::string list;
    std::vector<int32_t> numbers;
  };
  const Case cases[] = {
      {"0, 1", {0, 1}},
      {"0,\t 01", {0, 1}},
      {"007,-2, +3,4 ", {7, -2, 3, 4}},
      {"2x, x,,", {2, 0}},
  };
  for (const Case& c : cases) {
    WriteFileBytes(CategoryFile(), "[DATA]\r\nIDTBL=" + c.list + "\r\n");
    EXPECT_EQ(QV::ListedCategoryNumbers(paths_), c.numbers) << c.list;
  }
  const std::string categories = "[DATA]\r\nIDTBL=0, 1\r\n[ID00001]\r\nTITLE=Old\r\n";
  WriteFileBytes(CategoryFile(), categories);
  Settings("Imported");
  EXPECT_FALSE(QV::RegisterCategory(paths_, 1));
  EXPECT_EQ(ReadFileBytes(CategoryFile()), categories);
}

// The names beside the two files that their new bytes first take may be taken: by a second name
// of a file of the user's, or by a file that no record of this program names as its own. They
// are left as they are, and the new bytes take a name that is free. A file that a killed run
// made there, and recorded as its own, goes.
TEST_F(CategoryRegistrationTest, ATakenNameBesideTheFilesIsLeftAlone) {
  std::string config = paths_.configFile.Text();
  WriteFileBytes(config, "[View]\r\nCategories=0\r\n");
  WriteFileBytes(config + ".$$$", "not the run's");
  WriteFileBytes(CategoryFile(), "[DATA]\r\nIDTBL=0\r\n");
  WriteFileBytes(dir_ / "letter.txt", "the user's letter");
  MakeHardLink(CategoryFile() + ".$$$", dir_ / "letter.txt");
  std::string leftover = CategoryFile() + ".2.$$$";
  WriteFileBytes(leftover, "[DATA]\r\nIDT");
  MakeFolders(RecordFolder());
  WriteFileBytes(RecordFolder() + "replacement.log", leftover + "\r\n");
  Settings("Imported");

  EXPECT_TRUE(QV::RegisterCategory(paths_, 1));
  EXPECT_EQ(Category("DATA", "IDTBL"), "0,1");
  EXPECT_EQ(ReadFileBytes(config), "[View]\r\nCategories=1\r\n");
  EXPECT_EQ(ReadFileBytes(dir_ / "letter.txt"), "the user's letter");
  EXPECT_EQ(ReadFileBytes(CategoryFile() + ".$$$"), "the user's letter");
  EXPECT_EQ(ReadFileBytes(config + ".$$$"), "not the run's");
  EXPECT_EQ(Names(dir_ / "data"), (std::vector<std::string>{"Category.ini", "Category.ini.$$$"}));
  EXPECT_EQ(Names(dir_ / "appdata"), (std::vector<std::string>{"Albrix.ini", "Albrix.ini.$$$"}));
  EXPECT_EQ(Names(RecordFolder()), std::vector<std::string>{}) << "nothing left to record";
}

// Whatever fails, and wherever a write is cut short (a full disk), the category file is the old
// one or the old one with the whole new category, and nothing is left beside it. A registration
// that reports failure has changed neither file and told of no success.
TEST_F(CategoryRegistrationTest, TheCategoryFileIsReplacedWholeOrNotAtAll) {
  const std::string config = "[View]\r\nCategories=0\r\n";
  const std::string categories = CategoriesFile(300);
  Settings("Trip 299");
  auto prepare = [&] {
    WriteFileBytes(paths_.configFile.Text(), config);
    WriteFileBytes(CategoryFile(), categories);
  };
  prepare();
  int operations = 0, writes = 0;
  {
    ScriptedMessageBoxes boxes;
    CountingFileSystem fs(CountingFileSystem::Coverage::kEveryOperation);
    ASSERT_TRUE(QV::RegisterCategory(paths_, 300));
    operations = fs.count();
    writes = fs.writes();
  }
  const std::string registered = ReadFileBytes(CategoryFile());
  const std::string switched = ReadFileBytes(paths_.configFile.Text());
  ASSERT_NE(registered, categories);
  // The category file and the configuration, each in one write, and for each the record that
  // names the new file beside it as the run's own until it has taken the file's name.
  ASSERT_EQ(writes, 4);

  auto check = [&](int failAt, int cutWriteAt) {
    prepare();
    ScriptedMessageBoxes boxes;
    bool done;
    std::string step;
    {
      CountingFileSystem fs(CountingFileSystem::Coverage::kEveryOperation);
      fs.failAt = failAt;
      fs.cutWriteAt = cutWriteAt;
      done = QV::RegisterCategory(paths_, 300);
      step = failAt > 0 ? fs.Describe(failAt) : "write cut in " + fs.CutFile();
    }
    SCOPED_TRACE(step);
    // A settings file that cannot be read answers as one without the keys: no title, no
    // switch, no message, and then nothing to register.
    if (step.starts_with("profile read")) return;
    std::string after = ReadFileBytes(CategoryFile());
    EXPECT_TRUE(after == (done ? registered : categories)) << (done ? "registered" : "refused");
    std::string configAfter = ReadFileBytes(paths_.configFile.Text());
    EXPECT_TRUE(configAfter == config || (done && configAfter == switched)) << configAfter;
    EXPECT_EQ(boxes.texts().size(), done ? 1u : 0u);
    EXPECT_EQ(Names(dir_ / "data"), std::vector<std::string>{"Category.ini"});
    EXPECT_EQ(Names(dir_ / "appdata"), std::vector<std::string>{"Albrix.ini"});
  };
  for (int k = 1; k <= operations; ++k) check(k, 0);
  for (int k = 1; k <= writes; ++k) check(0, k);
}

// A category file that is there but cannot be read whole is never replaced: its list would
// come back short, and the earlier categories would drop out of the destination.
TEST_F(CategoryRegistrationTest, AFileThatCannotBeReadIsNotReplaced) {
  const std::string config = "[View]\r\nCategories=0\r\n";
  const std::string categories = "[DATA]\r\nIDTBL=0\r\n[ID00000]\r\nTITLE=Old\r\n";
  WriteFileBytes(paths_.configFile.Text(), config);
  WriteFileBytes(CategoryFile(), categories);
  Settings("Imported");
  bool registered;
  {
    CountingFileSystem fs(CountingFileSystem::Coverage::kEveryOperation);
    fs.before = [&](int n, CountingFileSystem::Op op, const std::string& path) {
      if (op == CountingFileSystem::Op::kRead && path == CategoryFile()) fs.failAt = n;
    };
    registered = QV::RegisterCategory(paths_, 1);
  }
  EXPECT_FALSE(registered);
  EXPECT_EQ(ReadFileBytes(paths_.configFile.Text()), config);
  EXPECT_EQ(ReadFileBytes(CategoryFile()), categories);
  EXPECT_TRUE(Shown().empty());
}

// Only the files it changes must be readable: a configuration it does not touch (no switch is
// configured) may be anything, here a folder.
TEST_F(CategoryRegistrationTest, AConfigurationLeftAloneNeedNotBeReadable) {
  WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                 "[SYSTEM]\r\nDSTCATEGORYTITLE=T\r\n");
  paths_.configFile = QV_String((dir_ / "appdata").c_str());
  EXPECT_TRUE(QV::RegisterCategory(paths_, 0));
  EXPECT_EQ(Category("ID00000", "TITLE"), "T");
}

}  // namespace
