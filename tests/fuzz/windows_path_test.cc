// Where the fuzz targets' file system takes a path to lead, as Windows resolves it, and that it
// stops a run at the first write aimed anywhere else.
#include "fuzz/windows_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_folder.h"
#include "fuzz/recording_file_system.h"
#include "platform/env.h"

namespace {

using fuzzing::ResolveWindowsPath;
using Components = std::vector<std::string>;

TEST(ResolveWindowsPath, ResolvesAsWindowsWouldOrFurther) {
  const struct {
    const char* path;
    Components components;
    bool stream = false;
    bool device = false;
  } cases[] = {
      {"C:\\a\\b", {"C:", "a", "b"}},
      {"C:/a/./b/../c\\\\d\\", {"C:", "a", "c", "d"}},
      {"C:\\..\\..\\x", {"C:", "x"}},  // the root is never left
      {"C:\\a\\b. . \\c.jpg.", {"C:", "a", "b", "c.jpg"}},
      {"C:\\a\\b\\. .\\...\\c", {"C:", "c"}},  // dots and spaces alone may climb
      {"C:\\a\\ \\.\\c", {"C:", "a", "c"}},
      // A trail byte 0x5C separates nothing; an escape the rule does not read is a name.
      {"C:\\a\\\x83\x5C\\b", {"C:", "a", "\x83\x5C", "b"}},
      {"C:\\a\\..<U+005C>..<U+005C>x", {"C:", "a", "..<U+005C>..<U+005C>x"}},
      {"C:\\a\\<U+1F600>.jpg", {"C:", "a", "<U+1F600>.jpg"}},
      // ".." goes first, past colons too; then a colon makes a stream of the file before it.
      {"C:\\a\\x.jpg:s\\..\\..\\y", {"C:", "y"}},
      {"C:\\a\\x.jpg:s:$DATA", {"C:", "a", "x.jpg"}, true},
      {"C:\\a\\b:c\\d", {"C:", "a", "b"}, true},
      {"C:\\a\\nul.txt", {"C:", "a", "nul.txt"}, false, true},
      {"C:\\a\\Com1 .jpg", {"C:", "a", "Com1 .jpg"}, false, true},
      {"C:\\nul\\a", {"C:", "nul", "a"}},  // only the last name opens a device
  };
  for (const auto& c : cases) {
    auto place = ResolveWindowsPath(c.path);
    ASSERT_TRUE(place) << c.path;
    EXPECT_EQ(place->components, c.components) << c.path;
    EXPECT_EQ(place->stream, c.stream) << c.path;
    EXPECT_EQ(place->device, c.device) << c.path;
  }
  for (const char* nowhere : {"a\\b", "\\a\\b", "\\\\server\\share\\a", "C:a", "C:", ""}) {
    EXPECT_FALSE(ResolveWindowsPath(nowhere)) << nowhere;
  }
}

TEST(ResolveWindowsPath, ComparesPlacesWithoutRegardToLetterCase) {
  auto folder = ResolveWindowsPath("c:\\Boxes\\_TMP");
  EXPECT_TRUE(ResolveWindowsPath("C:\\boxes\\_tmp\\x.txt")->IsWithin(*folder));
  EXPECT_TRUE(ResolveWindowsPath("C:\\boxes\\_tmp")->IsWithin(*folder));
  EXPECT_FALSE(ResolveWindowsPath("C:\\boxes\\_tmp2\\x")->IsWithin(*folder));
  EXPECT_FALSE(ResolveWindowsPath("C:\\boxes\\_tmp\\..\\x")->IsWithin(*folder));
  EXPECT_FALSE(ResolveWindowsPath("C:\\boxes\\_tmp\\con")->IsWithin(*folder));
  auto file = ResolveWindowsPath("C:\\Temp\\list.tmp");
  EXPECT_TRUE(ResolveWindowsPath("c:\\temp\\LIST.tmp:s")->IsFile(*file));
  EXPECT_FALSE(ResolveWindowsPath("c:\\temp\\list.tmp\\x")->IsFile(*file));
}

TEST(RecordingFileSystem, StopsTheRunAtTheFirstWriteOutside) {
  fuzzing::FuzzPath("");  // the process's own root, with its drive C:
  fuzzing::RecordingFileSystem files(platform::env());
  files.AllowFolder("C:\\F\\Box\\_tmp");
  platform::ScopedEnv judged(files);
  EXPECT_TRUE(platform::env().MakeFolderPath("C:\\F\\Box\\_tmp"));
  EXPECT_TRUE(platform::env().OpenFile("C:\\F\\Box\\_tmp\\x.txt", platform::OpenMode::kCreate));
  EXPECT_DEATH(platform::env().RemoveFile("C:\\F\\Box\\_tmp\\..\\x.jpg"), "aims outside");
  EXPECT_DEATH(platform::env().OpenFile("C:\\F\\Box\\_tmp\\. .\\x", platform::OpenMode::kCreate),
               "aims outside");
  EXPECT_DEATH(platform::env().MakeFolder("\\\\server\\share\\x"), "aims outside");
}

}  // namespace
