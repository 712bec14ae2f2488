/*
 * Checks QV::CreateCategoryFolder on real folders in a scratch folder: the path it returns, the
 * number it sets, the folder it makes and the messages it shows. The fixture writes the message
 * templates to a settings file below the program's folder and records message boxes instead of
 * opening them. ListingOf stands in front of the environment for one folder pattern, for cases
 * that would be slow or hard to bring about on disk. A successful call is expected to show no box,
 * a failed one at most one.
 */
#include "albumstore/category_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"
#include "tests/support/program_in_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/show_text.h"

namespace {

using QV::QV_String;
using testing_support::Exists;
using testing_support::MakeFolders;
using testing_support::ProgramInFolder;
using testing_support::ScratchFolder;
using testing_support::ScriptedMessageBoxes;
using testing_support::Show;
using testing_support::WriteFileBytes;

// Adds folders to the listing of one pattern, or makes that listing fail.
class ListingOf : public platform::EnvWrapper {
 public:
  // The base class takes platform::env() before scope_ is built, so target() is the environment
  // that was current earlier and not this object itself. An extraFolders of nullopt makes the
  // listing fail.
  ListingOf(std::string pattern, std::optional<int> extraFolders)
      : EnvWrapper(platform::env()),
        pattern_(std::move(pattern)),
        extra_(extraFolders),
        scope_(*this) {}

  std::optional<std::vector<platform::DirEntry>> ListEntries(const std::string& pattern) override {
    auto entries = target().ListEntries(pattern);
    if (pattern != pattern_) return entries;
    if (!extra_) return std::nullopt;
    // A real listing that failed is replaced by an empty one, so the added folders then stand
    // alone.
    if (!entries) entries.emplace();
    for (int i = 0; i < *extra_; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "a%05d", i);
      entries->push_back({name, platform::FileAttributes{.folder = true}});
    }
    return entries;
  }

 private:
  std::string pattern_;
  std::optional<int> extra_;
  // Declared last, so it is built after pattern_ and extra_ and destroyed before them: the
  // override is not in place while they do not exist.
  platform::ScopedEnv scope_;
};

class CategoryFolderTest : public ::testing::Test {
 protected:
  // Only %s is expected to be filled in. The "%d%n%x" must come back unchanged in the shown text,
  // which proves that a template from the settings file is not handed to a printf-style function.
  static constexpr const char* kMessages =
      "[MESSAGE]\r\n"
      "ERR_MAKEDSTDIR=Cannot make %s (%d%n%x)\r\n"
      "ERR_DSTGETDIRENTRY=Cannot list the data folder\r\n";

  // program_ is built from dir_, so dir_ has to stay declared before it.
  CategoryFolderTest() : program_(dir_ / "program\\") { WriteSettings(kMessages); }

  void WriteSettings(const std::string& text) {
    WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini", text);
  }

  ScratchFolder dir_;
  ProgramInFolder program_;
  ScriptedMessageBoxes boxes_;
};

TEST_F(CategoryFolderTest, TakesTheSmallestNumberNoCategoryFolderUsesAndNoListNames) {
  struct Case {
    const char* name;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    int32_t number;
    std::vector<int32_t> listed = {};  // the numbers the category list names
  };
  // In the first case 0 and 2 are taken, "abc", "a" and "a1x" are not a number after the letter,
  // "b00001" has another letter and a00003 is a file, so 1 is free. In the fourth, "a0", "a000001"
  // and "a2" use up 0, 1 and 2 whatever their digit count, which leaves 3.
  const Case cases[] = {
      {"gaps and other names", {"a00000", "a00002", "abc", "a", "a1x", "b00001"}, {"a00003"}, 1},
      {"a7 only", {"a7"}, {}, 0},
      {"empty", {}, {}, 0},
      {"more or fewer digits", {"a0", "a000001", "a2"}, {}, 3},
      {"digits past 32 bits", {"a99999999999"}, {}, 0},
      // A listed category whose folder is gone still owns its number and its title.
      {"listed without its folder", {"a00000", "a00002"}, {}, 3, {0, 1, 2}},
      {"listed only", {}, {}, 2, {1, 0, 5, -1, 2147483647}},
      // Folder names are one whatever their case where the file system ignores it: a00001
      // could not be made beside A00001.
      {"a name in upper case", {"a00000", "A00001"}, {}, 2},
  };
  for (const Case& c : cases) {
    // Each case gets a data folder of its own, named after the case, so folders made by one do not
    // take numbers from the next.
    std::string data = dir_ / (std::string(c.name) + "\\");
    MakeFolders(data);
    for (const auto& folder : c.folders) MakeFolders(data + folder);
    for (const auto& file : c.files) WriteFileBytes(data + file, "");
    // Neither a folder number nor the -1 of a failure, so a call that left number untouched would
    // be noticed.
    int32_t number = -2;
    QV_String made = QV::CreateCategoryFolder(data.c_str(), c.listed, number);
    char expected[16];
    std::snprintf(expected, sizeof expected, "a%05d\\", c.number);
    EXPECT_EQ(Show(made), data + expected) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
    EXPECT_TRUE(Exists(data + expected)) << c.name;
  }
  EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(CategoryFolderTest, AfterA99999ComesASixDigitNumber) {
  std::string data = dir_ / "data\\";
  MakeFolders(data);
  // Lists a00000 to a99999 without making them on disk. The five digits are a minimum width, so
  // the next name simply grows to a100000.
  ListingOf hundredThousand(data + "*.*", 100000);
  int32_t number = -2;
  EXPECT_EQ(Show(QV::CreateCategoryFolder(data.c_str(), {}, number)), data + "a100000\\");
  EXPECT_EQ(number, 100000);
}

TEST_F(CategoryFolderTest, MakesAMissingDataFolderLevelByLevel) {
  // No level of this path is made beforehand. Splitting at the 0x5C byte inside the first kanji
  // would create wrong folders, and the Exists check below would fail.
  std::string data = dir_ / "My Albums\\Data\\\x95\x5C\x8E\xA6\\";  // 表示: trail byte 0x5C
  int32_t number = -2;
  EXPECT_EQ(Show(QV::CreateCategoryFolder(data.c_str(), {}, number)), data + "a00000\\");
  EXPECT_EQ(number, 0);
  EXPECT_TRUE(Exists(data + "a00000"));
  EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(CategoryFolderTest, ADataFolderWithoutItsFinalBackslashHoldsTheCategory) {
  std::string data = dir_ / "data";
  // a00000 inside the folder must be seen as taken even though the path lacks its backslash. A
  // wrong join would look beside the folder and answer 0.
  MakeFolders(data + "\\a00000");
  int32_t number = -2;
  EXPECT_EQ(Show(QV::CreateCategoryFolder(data.c_str(), {}, number)), data + "\\a00001\\");
  EXPECT_EQ(number, 1);
  EXPECT_TRUE(Exists(data + "\\a00001"));
}

TEST_F(CategoryFolderTest, FailuresAreShownOnceAndGiveNoFolder) {
  WriteFileBytes(dir_ / "blocker", "a file where a level of the data folder should be");
  std::string data = dir_ / "taken\\";
  MakeFolders(data);
  // A file does not count as a category folder, so 0 is still chosen and making the folder then
  // fails. That is why this case expects number 0, while failures before a number is chosen expect
  // -1.
  WriteFileBytes(data + "a00000", "a file where the category folder should be");
  std::string unlisted = dir_ / "unlisted\\";
  MakeFolders(unlisted);
  // The folder itself exists, so only the listing can be the cause of this failure.
  ListingOf failing(unlisted + "*.*", std::nullopt);

  struct Case {
    const char* name;
    std::string dataFolder;
    int32_t number;
    std::string shown;
  };
  const Case cases[] = {
      {"a level cannot be made", dir_ / "blocker\\data\\", -1,
       "Cannot make " + (dir_ / "blocker") + " (%d%n%x)"},
      {"the category folder cannot be made", data, 0, "Cannot make " + data + "a00000 (%d%n%x)"},
      {"the data folder cannot be listed", unlisted, -1, "Cannot list the data folder"},
      {"no data folder at all", "", -1, "Cannot list the data folder"},
  };
  for (const Case& c : cases) {
    // Fresh boxes for each case, so that the count of one below belongs to this call alone.
    ScriptedMessageBoxes boxes;
    int32_t number = -2;
    EXPECT_TRUE(QV::CreateCategoryFolder(c.dataFolder.c_str(), {}, number).IsAbsent()) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
    // Stops the test when no box was shown, since the next line reads the first one.
    ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
    EXPECT_EQ(boxes.shown()[0].text, c.shown) << c.name;
  }
}

TEST_F(CategoryFolderTest, FolderMessageIsOptionalAndCutToItsBuffer) {
  std::string data = dir_ / "taken\\";
  MakeFolders(data);
  // The file blocks a00000, so both calls below fail at the same step and differ only in the
  // template they find.
  WriteFileBytes(data + "a00000", "");
  int32_t number = -2;

  WriteSettings("[MESSAGE]\r\n");
  EXPECT_TRUE(QV::CreateCategoryFolder(data.c_str(), {}, number).IsAbsent());
  EXPECT_TRUE(boxes_.texts().empty()) << "no template, no box";

  // 1,998 letters and a double-byte character: the character would end past the 1,999 bytes
  // that fit, so it goes whole.
  WriteSettings("[MESSAGE]\r\nERR_MAKEDSTDIR=" + std::string(1998, 'x') + "\x95\x5C%s\r\n");
  EXPECT_TRUE(QV::CreateCategoryFolder(data.c_str(), {}, number).IsAbsent());
  // The list covers both calls: one entry means that the first call added none and the second
  // exactly one.
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{std::string(1998, 'x')});
}

}  // namespace
