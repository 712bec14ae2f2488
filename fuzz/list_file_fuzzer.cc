// The list file that the extraction leaves, read as the driver reads it: split into lines, each
// line taken by the album table builder or skipped, the pictures grouped into albums by folder
// with the comments their lines carry. Whatever the file holds, every picture taken lands once in
// the one album of its folder, however many lines name it in whatever letter case, and a comment
// is only ever the text a line carries. Paths are read with backslashes alone (a slash separates
// as a backslash does).
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "converter/album_table_builder.h"
#include "fuzz/fuzz_folder.h"
#include "include/carried_comment.h"
#include "include/list_file.h"
#include "runtime/text_functions.h"

namespace {

using fuzzing::Check;

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  QV::AlbumTableBuilder builder;
  std::set<std::string> taken;  // the pictures, by their keys
  list_file::LineReader lines(text);
  for (std::string_view line; lines.Next(line);) {
    list_file::Line listed;
    if (builder.AddLine(line) && list_file::Parse(line, listed) == list_file::LineKind::kPicture) {
      taken.insert(QV::PictureKey(listed.picturePath));
    }
  }
  AlbumTable table = builder.Build();

  std::set<std::string> pictures, folders;
  for (const AlbumEntry& album : table) {
    Check(album.title.Length() > 0, "an album has no title");
    std::string folder = album.sourceFolder.TextOrEmpty();
    Check(folders.insert(folder).second, "two albums of one folder");
    // A drive's root is its own album, titled with the drive.
    bool driveRoot = folder == std::string(album.title.Text()) + "\\";
    Check(driveRoot || EndsWith(folder, std::string("\\") + album.title.Text() + "\\"),
          "an album's title is not its folder's name");
    for (const PictureEntry& picture : album.pictures) {
      std::string path = picture.sourcePath.TextOrEmpty();
      Check(pictures.insert(QV::PictureKey(path)).second, "a picture is in the table twice");
      Check(picture.fileName.Length() > 0, "a picture has no file name");
      Check(std::string(QV::ParentPath(path.c_str()).TextOrEmpty()) == folder,
            "a picture is in the album of another folder");
      Check(path == folder + picture.fileName.Text(), "a picture's name is not its path's end");
      if (!picture.comment.IsAbsent()) {
        std::string carried(picture.comment.Text(), static_cast<size_t>(picture.comment.Length()));
        Check(text.find("\t" + carried_comment::Escape(carried)) != std::string::npos,
              "a comment is no line's text");
      }
    }
  }
  Check(pictures == taken, "pictures taken and pictures in albums differ");
  return 0;
}
