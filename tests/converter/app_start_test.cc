/*
 * Start-up tests for the converter application, run against a faked desktop. A test writes
 * DataConv.ini into a scratch program folder, scripts the answers to the message boxes, then calls
 * PrepareStart for the checks and the question alone, or InitInstance for the whole run. The
 * outcome is read from the return value, the boxes shown, the calls recorded by the extraction
 * library and the state of named mutexes. The application finds its folders and windows through
 * platform::env(), which Desktop stands in for while the fixture lives, so the settings must be
 * written before the application under test starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "converter/albrix2_data_conv_app.h"
#include "platform/env.h"
#include "runtime/messages.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_extraction_library.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/show_text.h"

namespace {

using QV::CAlbrix2_DataConvApp;
using QV::QV_String;
using testing_support::MakeFolders;
using testing_support::ScratchFolder;
using testing_support::ScriptedExtractionLibrary;
using testing_support::ScriptedMessageBoxes;
using testing_support::Show;
using testing_support::WriteFileBytes;

// A user's desktop as the converter sees it: where the program lies, the user's special folders
// (either may be missing) and the top-level windows that are open.
class Desktop : public platform::EnvWrapper {
 public:
  // The base class takes the environment in force before scope_ puts this object in its place, so
  // calls not overridden here still reach the previous one.
  explicit Desktop(const ScratchFolder& dir)
      : EnvWrapper(platform::env()),
        program_(dir / "program\\Albrix2_DataConv.exe"),
        appData_(dir / "roaming"),
        documents_(dir / "documents"),
        scope_(*this) {
    // WriteFileBytes puts DataConv.ini in this folder, and the missing-file test needs the folder
    // to be there with no file in it.
    MakeFolders(dir / "program\\Env\\DataConv");
  }

  std::string ModulePath() override { return program_; }
  std::optional<std::string> SpecialFolderPath(platform::SpecialFolder which) override {
    return which == platform::SpecialFolder::kApplicationData ? appData_ : documents_;
  }
  bool IsWindowClassOpen(const std::string& className) override {
    return openClasses.contains(className);
  }

  // The overrides read these fields afresh on each call, so a test can change the desktop between
  // two applications, or between two calls.
  std::string program_;
  std::optional<std::string> appData_;
  std::optional<std::string> documents_;
  std::set<std::string> openClasses;

 private:
  // Declared last, so it is constructed after the fields the overrides read and destroyed before
  // them; the environment in force never refers to fields that are already gone.
  platform::ScopedEnv scope_;
};

// Mutex names of their own per test run, so that runs of both builds side by side never meet.
std::string UniqueName(const char* stem) {
  // The clock's tick count is the distinguishing part. A test that needs the name twice must keep
  // the result, since a second call may give another name.
  return stem + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Member order matters: desktop_ builds its paths from dir_, so dir_ has to be declared first, and
// it also outlives desktop_.
class StartUpTest : public ::testing::Test {
 protected:
  StartUpTest() : desktop_(dir_) {}
  ~StartUpTest() override { QV::SetApplicationName(QV_String()); }  // a name per process

  // Replaces the whole settings file. The system text goes directly before "[MESSAGE]", so each
  // line in it must bring its own "\r\n"; otherwise the section header would run on from the last
  // key.
  void Settings(const std::string& system, const std::string& extra = "") {
    WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini",
                   "[SYSTEM]\r\n" + system +
                       "[MESSAGE]\r\nSTARTWARNING=Convert now?\r\n"
                       "ERR_MAINAPPRUNNING=Close Albrix first.\r\n" +
                       extra);
  }

  ScratchFolder dir_;
  Desktop desktop_;
  ScriptedExtractionLibrary library_;
};

TEST_F(StartUpTest, TheUserConfirmsBeforeAnythingIsDone) {
  Settings("APPNAME=Albrix Converter\r\n");
  for (bool yes : {true, false}) {
    // Fresh boxes for each answer, so that index 0 and the count of one refer to this pass alone.
    ScriptedMessageBoxes boxes;
    boxes.QueueAnswer(yes);
    CAlbrix2_DataConvApp app(library_);
    EXPECT_EQ(app.PrepareStart(), yes);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, ScriptedMessageBoxes::Kind::kYesNo);
    EXPECT_EQ(boxes.shown()[0].caption, "Albrix Converter");
    EXPECT_EQ(boxes.shown()[0].text, "Convert now?");
  }
}

TEST_F(StartUpTest, WithoutInstanceKeysTwoConvertersRunSideBySide) {
  // Neither MyMutexKey nor AppMutexKey is set, so no instance check stands in the way. With
  // APPNAME missing too, the caption falls back to the program file's name without its extension.
  Settings("");
  ScriptedMessageBoxes boxes;
  boxes.QueueAnswer(true);
  boxes.QueueAnswer(true);
  CAlbrix2_DataConvApp first(library_), second(library_);
  EXPECT_TRUE(first.PrepareStart());
  EXPECT_TRUE(second.PrepareStart());
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Convert now?", "Convert now?"}));
  EXPECT_EQ(boxes.shown()[0].caption, "Albrix2_DataConv") << "the program file's name";
}

// Every text of the program lies in its settings file: without it, or when it cannot be read,
// the program says so in words of its own (install it again) and ends, having asked nothing.
TEST_F(StartUpTest, WithoutItsSettingsFileTheProgramSaysSoAndEnds) {
  const std::string settings = dir_ / "program\\Env\\DataConv\\DataConv.ini";
  // "もう一度インストールしてください" (install it again)
  const std::string installAgain =
      "\x82\xe0\x82\xa4\x88\xea\x93\x78\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b"
      "\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2";
  for (bool folderInItsPlace : {false, true}) {
    SCOPED_TRACE(folderInItsPlace ? "a folder in its place" : "missing");
    // Clears the way for both passes. In the first there is no file yet, as the fixture makes just
    // the folder around it.
    platform::env().RemoveFile(settings);
    // A folder of that name exists but cannot be read as a file, which covers the unreadable case
    // without touching access rights.
    if (folderInItsPlace) MakeFolders(settings);
    ScriptedMessageBoxes boxes;
    CAlbrix2_DataConvApp app(library_);
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, ScriptedMessageBoxes::Kind::kWarning);
    EXPECT_NE(boxes.shown()[0].text.find(installAgain), std::string::npos) << boxes.shown()[0].text;
    EXPECT_NE(boxes.shown()[0].text.find("DataConv.ini"), std::string::npos);
    EXPECT_TRUE(library_.calls.empty());
    // Takes away the folder the second pass made; in the first pass there is none.
    platform::env().RemoveFolder(settings);
  }
}

TEST_F(StartUpTest, ASecondConverterEndsSilently) {
  Settings("MyMutexKey=" + UniqueName("converter-") + "\r\n");
  ScriptedMessageBoxes boxes;
  boxes.QueueAnswer(true);
  CAlbrix2_DataConvApp first(library_);
  // PrepareStart leaves the instance mutex held when it succeeds, and that is what the second
  // converter runs into.
  ASSERT_TRUE(first.PrepareStart());

  CAlbrix2_DataConvApp second(library_);
  EXPECT_FALSE(second.InitInstance());
  EXPECT_EQ(boxes.shown().size(), 1u) << "only the first converter's question";
  EXPECT_TRUE(library_.calls.empty());

  // A named mutex exists until its last handle is closed, so both converters let go before the
  // third one tries the name.
  first.ReleaseInstanceMutex();
  second.ReleaseInstanceMutex();
  boxes.QueueAnswer(false);
  CAlbrix2_DataConvApp third(library_);
  EXPECT_FALSE(third.PrepareStart()) << "answered No";
  EXPECT_EQ(boxes.shown().size(), 2u) << "the third converter got as far as its question";
}

TEST_F(StartUpTest, ARunningDestinationIsReported) {
  const std::string mutexName = UniqueName("albrix-running-");
  Settings("AppMutexKey=" + mutexName + "\r\nAppWndClass=AlbrixMain\r\n");

  {  // by its mutex
    bool existed = true;
    // The handle stands for the running destination and must stay open across PrepareStart. It
    // closes at the end of the block, so the next block can test the window class with the mutex
    // gone.
    auto destination = platform::env().CreateNamedMutex(mutexName, &existed);
    ScriptedMessageBoxes boxes;
    CAlbrix2_DataConvApp app(library_);
    EXPECT_FALSE(app.PrepareStart());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Close Albrix first."});
    EXPECT_EQ(boxes.shown()[0].kind, ScriptedMessageBoxes::Kind::kWarning);
  }
  {  // by its main window
    desktop_.openClasses = {"AlbrixMain"};
    ScriptedMessageBoxes boxes;
    CAlbrix2_DataConvApp app(library_);
    EXPECT_FALSE(app.PrepareStart());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Close Albrix first."});
    desktop_.openClasses.clear();
  }
  {  // not running: the probe of its mutex is closed again
    ScriptedMessageBoxes boxes;
    boxes.QueueAnswer(true);
    CAlbrix2_DataConvApp app(library_);
    EXPECT_TRUE(app.PrepareStart());
    // Starts as true so that the expectation holds only if the call itself reports a new mutex.
    // The application is still alive here, so its probe must have been closed within PrepareStart,
    // not by its destructor.
    bool existed = true;
    auto destination = platform::env().CreateNamedMutex(mutexName, &existed);
    EXPECT_FALSE(existed);
  }
}

TEST_F(StartUpTest, ResolvesTheDestinationFiles) {
  const std::string kLocations =
      "DstAppDataDir=Albrix\\Albrix2\r\nDstConfigFileName=Albrix2.ini\r\n"
      "DstDefaultDocDir=Albrix2 Data\r\nSubConfigFileName=Category.ini\r\n";
  // These two keys name the section and label under which the destination's own configuration may
  // hold its data folder. Without them an existing "DataDir" entry is ignored, as the "no override
  // keys" case shows.
  const std::string kOverride =
      "DstConfigAddDataDir_Section=Folder\r\nDstConfigAddDataDir_Label=DataDir\r\n";
  const std::string config = dir_ / "roaming\\Albrix\\Albrix2\\Albrix2.ini";
  MakeFolders(dir_ / "roaming\\Albrix\\Albrix2");
  struct Case {
    const char* name;
    std::string settings;
    std::optional<std::string> configText;  // none: no configuration file
    bool specialFolders;
    std::string configFile;
    std::string dataFolder;
  };
  // An override is taken as written, trailing backslash included, and an empty one counts as none.
  // Missing special folders are replaced by the program's folder: "Albrix2 Data" then lies in
  // "program\". With no DstDefaultDocDir nothing follows the documents folder, so the path ends in
  // its backslash.
  const Case cases[] = {
      {"defaults", kLocations + kOverride, std::nullopt, true, config,
       dir_ / "documents\\Albrix2 Data"},
      {"another data folder", kLocations + kOverride, "[Folder]\r\nDataDir=E:\\Photos\\\r\n", true,
       config, "E:\\Photos\\"},
      {"an empty override", kLocations + kOverride, "[Folder]\r\nDataDir=\r\n", true, config,
       dir_ / "documents\\Albrix2 Data"},
      {"no override keys", kLocations, "[Folder]\r\nDataDir=E:\\Photos\\\r\n", true, config,
       dir_ / "documents\\Albrix2 Data"},
      {"no special folders", kLocations, std::nullopt, false,
       dir_ / "program\\Albrix\\Albrix2\\Albrix2.ini", dir_ / "program\\Albrix2 Data"},
      {"no folder keys", "DstConfigFileName=Albrix2.ini\r\n", std::nullopt, true,
       dir_ / "roaming\\Albrix2.ini", dir_ / "documents\\"},
  };
  for (const Case& c : cases) {
    Settings(c.settings);
    // The configuration written for an earlier case would otherwise override the data folder of a
    // case that expects none.
    platform::env().RemoveFile(config);
    if (c.configText) WriteFileBytes(config, *c.configText);
    // Both folders are set again in each pass, because the "no special folders" case clears them.
    desktop_.appData_ = c.specialFolders ? std::optional(dir_ / "roaming") : std::nullopt;
    desktop_.documents_ = c.specialFolders ? std::optional(dir_ / "documents") : std::nullopt;
    ScriptedMessageBoxes boxes;
    boxes.QueueAnswer(true);
    CAlbrix2_DataConvApp app(library_);
    ASSERT_TRUE(app.PrepareStart()) << c.name;
    EXPECT_EQ(Show(app.Destination().configFile), c.configFile) << c.name;
    EXPECT_EQ(Show(app.Destination().dataFolder), c.dataFolder) << c.name;
  }
  // The last case left settings without SubConfigFileName, so they are written anew. The category
  // file is kept as a bare name, not joined to a folder.
  Settings(kLocations);
  ScriptedMessageBoxes boxes;
  boxes.QueueAnswer(true);
  CAlbrix2_DataConvApp app(library_);
  ASSERT_TRUE(app.PrepareStart());
  EXPECT_EQ(Show(app.Destination().categoryFileName), "Category.ini");
}

TEST_F(StartUpTest, TheProgramFolderEndsWithOneBackslash) {
  // In a drive's root the folder is "C:\", where the backslash already there must not be doubled;
  // in a deeper folder the one before the file name is kept.
  for (auto [program, folder] :
       {std::pair{"C:\\Albrix2_DataConv.exe", "C:\\"},
        std::pair{"D:\\Tools\\Albrix\\DataConv.exe", "D:\\Tools\\Albrix\\"}}) {
    desktop_.program_ = program;
    EXPECT_EQ(Show(CAlbrix2_DataConvApp::GetModuleFolder()), folder);
  }
  desktop_.appData_ = dir_ / "roaming";
  EXPECT_EQ(Show(CAlbrix2_DataConvApp::GetSpecialFolder(platform::SpecialFolder::kApplicationData)),
            dir_ / "roaming\\");
  // A missing special folder is reported as absent, not as an empty path. That lets the caller
  // tell it apart and fall back to the program's folder, as the destination test expects.
  desktop_.appData_ = std::nullopt;
  EXPECT_TRUE(
      CAlbrix2_DataConvApp::GetSpecialFolder(platform::SpecialFolder::kApplicationData).IsAbsent());
}

TEST_F(StartUpTest, ConfirmedStartRunsTheConversionAndReleasesTheMutex) {
  const std::string instance = UniqueName("converter-");
  Settings("MyMutexKey=" + instance + "\r\n");
  ScriptedMessageBoxes boxes;
  boxes.QueueAnswer(true);
  CAlbrix2_DataConvApp app(library_);
  // InitInstance returns false here too, although the user confirmed: the conversion has run
  // inside it and the program is to end. The return value therefore cannot tell this from a
  // refused start, and the recorded "Start" call does.
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(library_.calls, std::vector<std::string>{"Start"}) << "the user cancelled the list";
  // The application object still exists, so a free name shows that InitInstance itself released
  // the mutex.
  bool existed = true;
  auto again = platform::env().CreateNamedMutex(instance, &existed);
  EXPECT_FALSE(existed) << "released when the program ends";
}

}  // namespace
