#include "converter/category_registration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/settings.h"
#include "tests/support/counting_file_system.h"
#include "tests/support/program_in_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/show_text.h"

namespace {

using QV::QV_String;
using testing_support::CountingFileSystem;
using testing_support::Exists;
using testing_support::MakeFolders;
using testing_support::ProgramInFolder;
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

  CategoryRegistrationTest() : program_(dir_ / "program\\") {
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
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_.shown()) {
      EXPECT_EQ(box.kind, ScriptedMessageBoxes::Kind::kPlain);
      texts.push_back(box.text);
    }
    return texts;
  }

  ScratchFolder dir_;
  ProgramInFolder program_;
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

TEST_F(CategoryRegistrationTest, SwitchesTheCategoryViewOnFirst) {
  WriteFileBytes(paths_.configFile.Text(), "[View]\r\nCategories=0\r\nOther=x\r\n");
  Settings("Imported");
  QV::RegisterCategory(paths_, 0);
  EXPECT_EQ(Show(QV::ReadIniString("View", "Categories", paths_.configFile.Text())), "1");
  EXPECT_EQ(Show(QV::ReadIniString("View", "Other", paths_.configFile.Text())), "x");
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

// A category listed without its title, or a switch turned on for a category that is not listed,
// would leave the destination half changed: each write that fails puts both files back, and
// the user is not told of a success.
TEST_F(CategoryRegistrationTest, AWriteThatFailsPutsBothFilesBack) {
  const std::string config = "[View]\r\nCategories=0\r\n";
  const std::string categories = "[DATA]\r\nIDTBL=0\r\n[ID00000]\r\nTITLE=Old\r\n";
  Settings("Imported");
  for (int write = 1; write <= 3; ++write) {  // the switch, "IDTBL", "TITLE"
    SCOPED_TRACE(write);
    WriteFileBytes(paths_.configFile.Text(), config);
    WriteFileBytes(CategoryFile(), categories);
    ScriptedMessageBoxes boxes;
    bool registered;
    {
      CountingFileSystem fs;
      int writes = 0;
      fs.before = [&](int n, CountingFileSystem::Op op, const std::string&) {
        if (op == CountingFileSystem::Op::kProfileWrite && ++writes == write) fs.failAt = n;
      };
      registered = QV::RegisterCategory(paths_, 1);
    }
    EXPECT_FALSE(registered);
    EXPECT_EQ(testing_support::ReadFileBytes(paths_.configFile.Text()), config);
    EXPECT_EQ(testing_support::ReadFileBytes(CategoryFile()), categories);
    EXPECT_TRUE(boxes.shown().empty());
  }
  // A category file that was not there before is not left behind either.
  platform::env().RemoveFile(CategoryFile());
  CountingFileSystem fs;
  int writes = 0;
  fs.before = [&](int n, CountingFileSystem::Op op, const std::string&) {
    if (op == CountingFileSystem::Op::kProfileWrite && ++writes == 3) fs.failAt = n;
  };
  EXPECT_FALSE(QV::RegisterCategory(paths_, 0));
  EXPECT_FALSE(Exists(CategoryFile()));
}

// A list the category file holds but whose read fails would come back as no list, and the new
// category alone would replace every earlier one: the registration stops and changes nothing.
TEST_F(CategoryRegistrationTest, AListThatCannotBeReadIsNotReplaced) {
  const std::string config = "[View]\r\nCategories=0\r\n";
  const std::string categories = "[DATA]\r\nIDTBL=0\r\n[ID00000]\r\nTITLE=Old\r\n";
  WriteFileBytes(paths_.configFile.Text(), config);
  WriteFileBytes(CategoryFile(), categories);
  Settings("Imported");
  bool registered;
  {
    CountingFileSystem fs;
    fs.before = [&](int n, CountingFileSystem::Op op, const std::string& path) {
      if (op == CountingFileSystem::Op::kProfileRead && path == CategoryFile()) fs.failAt = n;
    };
    registered = QV::RegisterCategory(paths_, 1);
  }
  EXPECT_FALSE(registered);
  EXPECT_EQ(testing_support::ReadFileBytes(paths_.configFile.Text()), config);
  EXPECT_EQ(testing_support::ReadFileBytes(CategoryFile()), categories);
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
