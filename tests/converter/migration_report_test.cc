// The report of a run, as the driver writes it from the extraction's account: what came over
// per photo box, what did not and why, and the message that points the user to it.
#include "converter/migration_report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "converter/conversion_driver.h"
#include "include/plmr_data_conv.h"
#include "include/run_account.h"
#include "platform/env.h"
#include "runtime/headless_progress.h"
#include "tests/support/folder_tree.h"
#include "tests/support/program_in_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_extraction_library.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/user_folders.h"

namespace {

using testing_support::MakeFolders;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

class MigrationReportTest : public ::testing::Test {
 protected:
  MigrationReportTest()
      : program_(dir_ / "program\\"),
        folders_(dir_ / ""),
        runner_(std::chrono::milliseconds(5)),
        scope_(runner_) {
    WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                   "[SYSTEM]\r\nDSTCATEGORYTITLE=Imported\r\nConfigFileNameInCategory=Album.ini\r\n"
                   "[MESSAGE]\r\nERR_SRCDATAREADING=cannot read\r\n"
                   "ERR_SRCDATAREADINGAT=the photo box %s\r\nSUCCESS_CONVERTED=Done: %s\r\n"
                   "SUCCESS_SHORTFALL=left: %s pictures, %s comments; see %s\r\n");
    MakeFolders(dir_ / "data");
    paths_.dataFolder = QV::QV_String((dir_ / "data").c_str());
    paths_.categoryFileName = QV::QV_String("Category.ini");
    WriteFileBytes(dir_ / "data\\Category.ini", "[DATA]\r\n");
  }

  std::string Picture(const std::string& name) {
    MakeFolders(dir_ / "Box");
    WriteFileBytes(dir_ / "Box\\" + name, "picture " + name);
    return dir_ / "Box\\" + name;
  }

  // Start writes the list file and the account, and answers the result.
  void StartGives(int result, const std::string& listText,
                  const std::vector<run_account::Box>& account,
                  const std::vector<std::string>& unreachable = {}) {
    std::string accountPath = dir_ / "AppData\\Kaltor\\Melvato\\account.log";
    library_.onStart = [=, this](const std::string& path) {
      WriteFileBytes(path, listText);
      MakeFolders(dir_ / "AppData\\Kaltor\\Melvato");
      WriteFileBytes(accountPath, run_account::Format(account, unreachable));
      return result;
    };
  }

  bool Run() { return QV::RunConversion(nullptr, paths_, library_); }

  // The reports in the documents folder, each without its date line.
  std::vector<std::string> Reports() const {
    std::vector<std::string> reports;
    for (const auto& [name, bytes] : testing_support::TreeOf(dir_ / "Documents\\")) {
      EXPECT_EQ(name.rfind("Photo-box migration report ", 0), 0u) << name;
      size_t date = bytes.find("Date: ");
      reports.push_back(bytes.substr(0, date) + bytes.substr(bytes.find("\r\n", date) + 2));
    }
    return reports;
  }

  testing_support::ScratchFolder dir_;
  testing_support::ProgramInFolder program_;
  testing_support::UserFolders folders_;
  testing_support::ScriptedMessageBoxes boxes_;
  HeadlessProgressRunner runner_;
  ScopedProgressDialogRunner scope_;
  testing_support::ScriptedExtractionLibrary library_;
  QV::DestinationPaths paths_;
};

// Of a photo box, a record whose picture is missing (with a comment of two lines), one refused
// for its name (with a control character, shown escaped), and two pictures whose comments need
// one comment file; the second photo box came over whole. The summary comes first, and each
// comment that did not come over is quoted whole.
TEST_F(MigrationReportTest, NamesEachItemThatDidNotComeOverWithItsReason) {
  std::string box = dir_ / "Box\\a.xpb", other = dir_ / "Box\\b.xpb";
  std::string jpg = Picture("IMG_1.JPG"), raw = Picture("img_1.cr2");
  std::string plain = Picture("c.jpg"), commented = Picture("d.jpg");
  StartGives(Completed,
             "2," + jpg + "\tthe JPEG's\r\n2," + raw + "\tthe raw one's\r\n0," + plain + "\r\n2," +
                 commented + "\tits own\r\n",
             {{box,
               run_account::BoxState::kExtracted,
               2,
               {{run_account::LeftReason::kPictureFileMissing, "gone.jpg", "by the sea\r\nin May"},
                {run_account::LeftReason::kNameRefused, "..\\x\x1B.jpg", ""}}},
              {other, run_account::BoxState::kExtracted, 2, {}}});

  ASSERT_TRUE(Run());

  std::vector<std::string> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0],
            "Photo-box migration report\r\n"
            "Result: the photo boxes were migrated into the category \"Imported\".\r\n"
            "Not migrated: 2 pictures and 2 comments, each named below with the reason.\r\n"
            "What to do: a picture whose file is missing can be added in the album store by "
            "hand once found; a comment quoted below can be copied into its picture by hand.\r\n"
            "\r\n"
            "Photo box: " +
                box +
                "\r\n"
                "  Migrated: 2 pictures, 1 comments\r\n"
                "  Picture not migrated: gone.jpg (picture file missing)\r\n"
                "    Its comment:\r\n"
                "      by the sea\r\n"
                "      in May\r\n"
                "  Picture not migrated: ..\\x\\x1B.jpg (unsafe name refused)\r\n"
                "  Comment not migrated: IMG_1.JPG (comment shares its file with another "
                "picture's)\r\n"
                "    Its comment:\r\n"
                "      the JPEG's\r\n\r\n"
                "Photo box: " +
                other +
                "\r\n"
                "  Migrated: 2 pictures, 1 comments\r\n\r\n"
                "In all: 1 albums, 4 pictures, 2 comments, 0.1 KB\r\n"
                "New category: Imported\r\n");
  std::vector<std::string> texts = boxes_.texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Done: Imported");
  EXPECT_EQ(texts[1].rfind("left: 2 pictures, 2 comments; see " + dir_ / "Documents\\", 0), 0u)
      << texts[1];
  EXPECT_FALSE(testing_support::Exists(dir_ / "AppData\\Kaltor\\Melvato\\account.log"));
}

// One picture file that several records name (a photo box and a copy of its file, one record
// twice, one in other letters) is one picture: copied once and counted once, with the photo box
// of its first record, its comment with the record that gave it. Where the comments differ the
// last arrives, and each other text is quoted once, with its reason, under the photo box whose
// record gave it; a comment like the one that arrived loses nothing.
TEST_F(MigrationReportTest, APictureOfSeveralRecordsIsOnePicture) {
  std::string box = dir_ / "Box\\a.xpb", copy = dir_ / "Box\\a - copy.xpb";
  std::string p = Picture("p.jpg"), q = Picture("q.jpg");
  WriteFileBytes(p, std::string(2048, 'p'));  // counted twice, the size would be 5.0 KB
  WriteFileBytes(q, std::string(1024, 'q'));
  std::string upper = platform::env().ToUpper(p);
  StartGives(Completed,
             "2," + p + "\tsea\r\n2," + q + "\tsame\r\n2," + p + "\tsea\r\n" +  // the box
                 "2," + upper + "\tlake\r\n2," + q + "\tsame\r\n",              // its copy
             {{box, run_account::BoxState::kExtracted, 3, {}},
              {copy, run_account::BoxState::kExtracted, 2, {}}});

  ASSERT_TRUE(Run());

  std::vector<std::string> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0],
            "Photo-box migration report\r\n"
            "Result: the photo boxes were migrated into the category \"Imported\".\r\n"
            "Not migrated: 0 pictures and 1 comments, each named below with the reason.\r\n"
            "What to do: a picture whose file is missing can be added in the album store by "
            "hand once found; a comment quoted below can be copied into its picture by hand.\r\n"
            "\r\n"
            "Photo box: " +
                box +
                "\r\n"
                "  Migrated: 2 pictures, 0 comments\r\n"
                "  Comment not migrated: p.jpg (the picture carries another record's comment)\r\n"
                "    Its comment:\r\n"
                "      sea\r\n\r\n"
                "Photo box: " +
                copy +
                "\r\n"
                "  Migrated: 0 pictures, 2 comments\r\n\r\n"
                "In all: 1 albums, 2 pictures, 2 comments, 3.0 KB\r\n"
                "New category: Imported\r\n");
  std::vector<std::string> texts = boxes_.texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].rfind("left: 0 pictures, 1 comments; see ", 0), 0u) << texts[1];
  testing_support::FolderTree album = testing_support::TreeOf(dir_ / "data\\a00000\\a00000\\");
  EXPECT_EQ(album.count("DCIM\\100QVIMG\\p.jpg") + album.count("DCIM\\100QVIMG\\q.jpg"), 2u);
  EXPECT_EQ(album.size(), 9u) << "the album file, two copies, two comment files, four folders";
}

// Everything came over: the report, and no message beyond the success.
TEST_F(MigrationReportTest, AWholeMigrationHasNoFurtherMessage) {
  StartGives(Completed, "0," + Picture("a.jpg") + "\r\n",
             {{dir_ / "Box\\a.xpb", run_account::BoxState::kExtracted, 1, {}}});
  ASSERT_TRUE(Run());
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Done: Imported"});
  EXPECT_EQ(Reports().size(), 1u);
}

// The success says what came over, from the report's figures; the shortfall tells pictures that
// were not on the disk apart from those that could not be copied, each line only when there is
// such a thing.
TEST_F(MigrationReportTest, TheEndMessagesCountWhatCameOverAndWhatDidNot) {
  WriteFileBytes(
      dir_ / "program\\Env\\DataConv\\DataConv.ini",
      ReadFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini") +
          "SUCCESS_WHATCAMEOVER=came: %s pictures, %s comments, %s\r\n"
          "SHORTFALL_HEAD=Not in the albums:\r\nSHORTFALL_NOTONDISK=- not on disk: %s\r\n"
          "SHORTFALL_NOTCOPIED=- not copied: %s\r\nSHORTFALL_COMMENTS=- comments: %s\r\n"
          "SHORTFALL_WHERE=See %s\r\n");
  struct Case {
    std::vector<run_account::LeftRecord> left;
    std::string lines;  // between the head and the report's place
  };
  const Case cases[] = {
      {{{run_account::LeftReason::kPictureFileMissing, "gone.jpg", "its comment"}},
       "- not on disk: 1\n- comments: 1\n"},
      {{{run_account::LeftReason::kPictureFileMissing, "gone.jpg", ""},
        {run_account::LeftReason::kNameRefused, "..\\out.jpg", ""}},
       "- not on disk: 1\n- not copied: 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    testing_support::ScriptedMessageBoxes boxes;
    WriteFileBytes(dir_ / "data\\Category.ini", "[DATA]\r\n");
    std::string picture = Picture("a.jpg");
    WriteFileBytes(picture, std::string(2048, 'p'));
    StartGives(Completed, "2," + picture + "\tkept\r\n",
               {{dir_ / "Box\\a.xpb", run_account::BoxState::kExtracted, 1, c.left}});
    ASSERT_TRUE(Run());
    ASSERT_EQ(boxes.texts().size(), 2u);
    EXPECT_EQ(boxes.texts()[0], "Done: Imported\n\ncame: 1 pictures, 1 comments, 2.0 KB");
    EXPECT_EQ(
        boxes.texts()[1].rfind("Not in the albums:\n" + c.lines + "See " + dir_ / "Documents\\", 0),
        0u)
        << boxes.texts()[1];
  }
}

// The shell as far as the report is concerned: what it was asked to open, and whether it could.
class Shell : public platform::EnvWrapper {
 public:
  explicit Shell(bool opens) : EnvWrapper(platform::env()), opens_(opens), scope_(*this) {}
  bool OpenDocument(const std::string& path) override {
    opened.push_back(path);
    return opens_;
  }
  std::vector<std::string> opened;

 private:
  bool opens_;
  platform::ScopedEnv scope_;
};

// When something did not come over, the message offers the report, a routine question with the
// information sign: Yes opens it where the shell opens text files, No leaves it be, and a shell
// that cannot open it gets its place named, with the warning sign.
TEST_F(MigrationReportTest, TheReportIsOfferedWhenSomethingDidNotComeOver) {
  WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                 ReadFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini") +
                     "OFFERREPORT=Open it?\r\nERR_REPORTNOTOPENED=Open %s yourself\r\n");
  struct Case {
    bool yes, opens;
    size_t opened, boxes;
  };
  for (const Case& c : {Case{true, true, 1, 2}, Case{false, true, 0, 2}, Case{true, false, 1, 3}}) {
    SCOPED_TRACE(std::string(c.yes ? "Yes" : "No") + (c.opens ? "" : ", the shell cannot"));
    for (const auto& [name, bytes] : testing_support::TreeOf(dir_ / "Documents\\")) {
      platform::env().RemoveFile(dir_ / "Documents\\" + name);
    }
    WriteFileBytes(dir_ / "data\\Category.ini", "[DATA]\r\n");
    StartGives(Completed, "0," + Picture("a.jpg") + "\r\n",
               {{dir_ / "Box\\a.xpb",
                 run_account::BoxState::kExtracted,
                 1,
                 {{run_account::LeftReason::kPictureFileMissing, "gone.jpg", ""}}}});
    testing_support::ScriptedMessageBoxes boxes;
    boxes.QueueAnswer(c.yes);
    Shell shell(c.opens);
    ASSERT_TRUE(Run());
    auto reports = testing_support::TreeOf(dir_ / "Documents\\");
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = dir_ / "Documents\\" + reports.begin()->first;
    ASSERT_EQ(boxes.shown().size(), c.boxes);
    using Kind = testing_support::ScriptedMessageBoxes::Kind;
    EXPECT_EQ(boxes.shown()[1].kind, Kind::kQuestion);
    EXPECT_EQ(boxes.shown()[1].text,
              "left: 1 pictures, 0 comments; see " + report + "\n\nOpen it?");
    EXPECT_EQ(shell.opened, std::vector<std::string>(c.opened, report));
    if (c.boxes == 3) {
      EXPECT_EQ(boxes.shown()[2].text, "Open " + report + " yourself");
      EXPECT_EQ(boxes.shown()[2].kind, Kind::kWarning);
    }
  }
}

// A report name in the settings that would lead out of the documents folder gives way to the
// built-in one: the report is written there and nowhere else.
TEST_F(MigrationReportTest, TheReportStaysInTheDocumentsFolder) {
  WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                 ReadFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini") +
                     "[REPORT]\r\nFILENAME=..\\escaped\r\n");
  StartGives(Completed, "0," + Picture("a.jpg") + "\r\n",
             {{dir_ / "Box\\a.xpb", run_account::BoxState::kExtracted, 1, {}}});
  ASSERT_TRUE(Run());
  EXPECT_EQ(Reports().size(), 1u);  // each named with the built-in name
  for (const auto& [name, bytes] : testing_support::TreeOf(dir_ / "")) {
    EXPECT_EQ(name.find("escaped"), std::string::npos) << name;
  }
}

// Photo-box folders that could not be reached are named with their drives before the plan: Yes
// migrates the others and the report names the folders; No ends the run with nothing made.
TEST_F(MigrationReportTest, FoldersNotReachedAreNamedBeforeThePlanAndInTheReport) {
  WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                 ReadFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini") +
                     "UNREACHABLEFOLDERS=Not found:\\n%s\\nGo on?\r\n");
  const std::vector<std::string> unreachable = {"E:\\Photos\\Trip\\", "\\\\nas\\share\\Box\\"};
  for (bool goOn : {false, true}) {
    SCOPED_TRACE(goOn ? "Yes" : "No");
    testing_support::ScriptedMessageBoxes boxes;
    boxes.QueueAnswer(goOn);
    WriteFileBytes(dir_ / "data\\Category.ini", "[DATA]\r\n");
    StartGives(Completed, "0," + Picture("a.jpg") + "\r\n",
               {{dir_ / "Box\\a.xpb", run_account::BoxState::kExtracted, 1, {}}}, unreachable);
    EXPECT_EQ(Run(), goOn);
    ASSERT_GE(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0],
              "Not found:\nE:\\Photos\\Trip (E:)\n\\\\nas\\share\\Box (\\\\nas\\share)\nGo on?");
    std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), goOn ? 1u : 0u);
    if (!goOn) {
      EXPECT_FALSE(testing_support::Exists(dir_ / "data\\a00000"));
      continue;
    }
    EXPECT_NE(reports[0].find("Every picture and comment of the photo boxes came over.\r\n"
                              "Not reached, so nothing of its photo boxes was migrated: "
                              "E:\\Photos\\Trip (drive E:)\r\n"
                              "Not reached, so nothing of its photo boxes was migrated: "
                              "\\\\nas\\share\\Box (drive \\\\nas\\share)\r\n"),
              std::string::npos)
        << reports[0];
    for (const auto& [name, bytes] : testing_support::TreeOf(dir_ / "Documents\\")) {
      platform::env().RemoveFile(dir_ / "Documents\\" + name);
    }
  }
}

// A photo box that cannot be read is named in the message, and the report says only that
// nothing was migrated and why, in the words of the message.
TEST_F(MigrationReportTest, AnUnreadablePhotoBoxIsNamed) {
  std::string good = dir_ / "Box\\a.xpb", bad = dir_ / "Broken\\b.xpb", later = dir_ / "c.xpb";
  StartGives(SourceError, "",
             {{good, run_account::BoxState::kExtracted, 1, {}},
              {bad, run_account::BoxState::kUnreadable, 0, {}},
              {later, run_account::BoxState::kNotReached, 0, {}}});

  EXPECT_FALSE(Run());

  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"cannot read\n\nthe photo box " + bad});
  std::vector<std::string> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0],
            "Photo-box migration report\r\n"
            "Result: nothing was migrated.\r\nWhy:\r\ncannot read\r\n\r\nthe photo box " +
                bad + "\r\n");
}

}  // namespace
