/*
 * Lays out a small album collection on disk, runs the conversion over it and lists what the run
 * left in a category folder. Building the table writes each picture file and records its bytes in
 * a map, which the source check later compares with the disk. The settings are written in the
 * constructor, before a test can start a run. The expected and the actual tree are both sorted, so
 * tests can compare them as plain vectors.
 */
#include "tests/albumstore/conversion_fixture.h"

#include <algorithm>
#include <thread>

#include "platform/env.h"

namespace albumstore_test {

using QV::QV_String;
using testing_support::MakeFolders;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

bool CopyGate::CopyFileTo(const std::string& from, const std::string& to, bool failIfExists,
                          const platform::CopyProgress& progress) {
  // Set before the wait, so that a test that sees it knows a copy has got this far while the gate
  // may still be closed.
  reached = true;
  // The deadline belongs to this call: each copy waits up to kTimeout by itself, then goes ahead
  // even if the gate is still closed.
  auto deadline = std::chrono::steady_clock::now() + kTimeout;
  while (!open && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return target().CopyFileTo(from, to, failIfExists, progress);
}

ConversionFixture::ConversionFixture() : program_(dir_ / "program\\") {
  WriteSettings(std::string("[SYSTEM]\r\nConfigFileNameInCategory=") + kListFileName + "\r\n");
}

void ConversionFixture::WriteSettings(const std::string& text) {
  WriteFileBytes(dir_ / "program\\Env\\DataConv\\DataConv.ini", text);
}

PictureEntry ConversionFixture::Picture(const std::string& folder, const std::string& name,
                                        const std::optional<std::string>& comment) {
  std::string path = dir_ / ("src\\" + folder + "\\" + name);
  MakeFolders(dir_ / ("src\\" + folder));
  // Bytes that tell the pictures apart, with a zero and a high byte among them.
  std::string bytes = "picture " + path + std::string("\0\xff", 2);
  WriteFileBytes(path, bytes);
  // Keyed by full path, so making the same picture again replaces the bytes expected of it.
  sources_[path] = bytes;
  PictureEntry picture;
  picture.sourcePath = path.c_str();
  picture.fileName = name.c_str();
  // Without a value the entry keeps its default comment; an empty string is still assigned.
  if (comment) picture.comment = comment->c_str();
  return picture;
}

AlbumTable ConversionFixture::StandardTable() {
  AlbumTable table(kAlbumTableCapacity, kAlbumTableGrowBy);
  AlbumEntry japanese;
  japanese.title = kJapaneseTitle;
  japanese.sourceFolder = (dir_ / (std::string("src\\") + kJapaneseTitle + "\\")).c_str();
  japanese.pictures.Add(Picture(kJapaneseTitle, "IMG_0001.JPG", kFirstComment));
  // Differs from the picture before only in its extension, so both comments go to IMG_0001.fzt.
  japanese.pictures.Add(Picture(kJapaneseTitle, "IMG_0001.png", kSecondComment));
  japanese.pictures.Add(Picture(kJapaneseTitle, "README", ""));  // an empty comment is none
  table.Add(japanese);

  AlbumEntry escaped;
  escaped.title = kEscapedTitle;
  escaped.sourceFolder = (dir_ / "src\\misc\\").c_str();
  escaped.pictures.Add(Picture("misc", "x.jpg", std::nullopt));
  escaped.pictures.Add(Picture("misc", "y.jpg", std::nullopt));
  table.Add(escaped);

  AlbumEntry empty;
  empty.title = "empty";
  // No picture is made for this album, so the fixture never creates this folder.
  empty.sourceFolder = (dir_ / "src\\empty\\").c_str();
  table.Add(empty);
  return table;
}

// Gives 25 entries: the list file, six for each of the three albums (the "" entry is the album
// folder itself) and six single files.
std::vector<std::string> ConversionFixture::StandardTree() {
  std::vector<std::string> tree = {kListFileName};
  for (const char* album : {"a00000\\", "a00001\\", "a00002\\"}) {
    std::string a = album;
    for (const char* entry :
         {"", "DCIM\\", "DCIM\\100QVIMG\\", "srcimg\\", "thumbnale\\", "__album.fal"}) {
      tree.push_back(a + entry);
    }
  }
  for (const char* file : {"a00000\\IMG_0001.fzt", "a00000\\DCIM\\100QVIMG\\IMG_0001.JPG",
                           "a00000\\DCIM\\100QVIMG\\IMG_0001.png", "a00000\\DCIM\\100QVIMG\\README",
                           "a00001\\DCIM\\100QVIMG\\x.jpg", "a00001\\DCIM\\100QVIMG\\y.jpg"}) {
    tree.push_back(file);
  }
  std::sort(tree.begin(), tree.end());
  return tree;
}

std::string ConversionFixture::NewCategory(const std::string& tag) {
  std::string category = dir_ / ("data\\" + tag);
  MakeFolders(category);
  return category;
}

int32_t ConversionFixture::Convert(const AlbumTable& table, const std::string& category,
                                   CDlgProgress* dialog) {
  MoveDirThread worker;
  worker.albums = table;
  worker.categoryPath = category.c_str();
  worker.SetProgressDialog(dialog);
  worker.Run();
  return worker.result;
}

// Walks the folders with a stack of relative paths, "" being the top. Popping "a00000\" lists
// folder\a00000\*, and its DCIM folder is pushed as "a00000\DCIM\". A folder that cannot be listed
// adds nothing, so a missing top folder looks the same as an empty one.
std::vector<std::string> ConversionFixture::Tree(const std::string& folder) {
  std::vector<std::string> tree;
  std::vector<std::string> pending = {""};
  while (!pending.empty()) {
    std::string relative = pending.back();
    pending.pop_back();
    auto entries = platform::env().ListEntries(folder + "\\" + relative + "*");
    if (!entries) continue;
    for (const auto& entry : *entries) {
      if (entry.name == "." || entry.name == "..") continue;
      std::string path = relative + entry.name;
      if (entry.attributes.folder) {
        tree.push_back(path + "\\");
        pending.push_back(path + "\\");
      } else {
        tree.push_back(path);
      }
    }
  }
  std::sort(tree.begin(), tree.end());
  return tree;
}

void ConversionFixture::ExpectSourcesUnchanged() {
  for (const auto& [path, bytes] : sources_) {
    EXPECT_EQ(ReadFileBytes(path), bytes) << path;
  }
}

void ConversionFixture::ExpectNothingMadeLeft(const std::string& category) {
  std::vector<std::string> tree = Tree(category);
  // Removes only an entry equal to the bare name, at the top level; "a00000\album.ini" would still
  // count as left behind.
  std::erase(tree, std::string(kListFileName));
  EXPECT_TRUE(tree.empty()) << "left behind: " << ::testing::PrintToString(tree);
}

}  // namespace albumstore_test
