// A small collection to convert, made of real files in a scratch folder: three albums with five
// pictures and two comments (the two commented pictures share one comment file name), a title
// with every character that the album list file escapes, and an album without pictures. With
// the tools to run the conversion and to see what it left behind.
#ifndef TESTS_ALBUMSTORE_CONVERSION_FIXTURE_H_
#define TESTS_ALBUMSTORE_CONVERSION_FIXTURE_H_

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "albumstore/album_table.h"
#include "albumstore/move_dir_thread.h"
#include "platform/env.h"
#include "runtime/dlg_progress.h"
#include "tests/support/program_in_folder.h"
#include "tests/support/scratch_folder.h"

namespace albumstore_test {

// "表示": the trail byte of 表 is 0x5C, a backslash.
inline constexpr char kJapaneseTitle[] = "\x95\x5c\x8e\xa6";
// Every character of the list file's escape set, and the escape character itself.
inline constexpr char kEscapedTitle[] = "a,b&c=d/e%f\\g\r\nh?i_j";
inline constexpr char kEscapedTitleInList[] = "a_0b_1c_2d_3e_4f_5g_6_7h_8i_*j";
// "Aあ" and a second line.
inline constexpr char kFirstComment[] = "A\x82\xa0\r\nline 2";
inline constexpr char kSecondComment[] = "second";
inline constexpr char kListFileName[] = "album.ini";

// Holds every picture copy until the test opens the gate (or a long time has passed, so that a
// broken test cannot hold a run for ever): the worker is then seen busy.
class CopyGate : public platform::EnvWrapper {
 public:
  static constexpr std::chrono::seconds kTimeout{40};

  CopyGate() : EnvWrapper(platform::env()), scope_(*this) {}
  bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists,
                  const platform::CopyProgress& progress) override;

  std::atomic<bool> open{false};
  std::atomic<bool> reached{false};  // a copy is waiting or has waited

 private:
  platform::ScopedEnv scope_;
};

class ConversionFixture : public ::testing::Test {
 protected:
  ConversionFixture();

  // The standard collection: 3 albums, 5 pictures, 2 comments.
  AlbumTable StandardTable();
  // Adds a picture file with the given bytes to a source folder and returns its entry.
  PictureEntry Picture(const std::string& folder, const std::string& name,
                       const std::optional<std::string>& comment);

  // A fresh, empty category folder (without a trailing backslash) named after tag.
  std::string NewCategory(const std::string& tag);
  // Runs the conversion on this thread, reporting to the dialog when there is one.
  int32_t Convert(const AlbumTable& table, const std::string& category,
                  CDlgProgress* dialog = nullptr);

  // Everything below the folder: files by their relative paths, folders with a trailing
  // backslash.
  std::vector<std::string> Tree(const std::string& folder);
  // What a run that succeeds leaves in the category folder for the standard collection.
  static std::vector<std::string> StandardTree();
  // Checks that every source picture still holds the bytes it was made with.
  void ExpectSourcesUnchanged();
  // Checks that nothing but (possibly) the album list file is left in the category folder.
  void ExpectNothingMadeLeft(const std::string& category);

  void WriteSettings(const std::string& text);

  testing_support::ScratchFolder dir_;
  testing_support::ProgramInFolder program_;
  std::map<std::string, std::string> sources_;  // path -> bytes
};

}  // namespace albumstore_test

#endif  // TESTS_ALBUMSTORE_CONVERSION_FIXTURE_H_
