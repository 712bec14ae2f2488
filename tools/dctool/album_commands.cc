// dctool's commands over the destination's album and comment files:
//   album-make TITLE-FILE OUT     writes an album file whose title is the bytes of TITLE-FILE
//   comment-make TEXT-FILE OUT    writes a comment file of the bytes of TEXT-FILE
//   album-dump FILE [--raw]       checks an album file and prints its title
//   comment-dump FILE [--raw]     checks a comment file and prints its comment
// The input files hold code page 932 text, taken as the converter takes a comment: every byte
// up to the first zero byte, if any. The dumps exit with 1 and the reason when the file is not
// exactly what the writers make.
#include <cstdio>
#include <string>
#include <string_view>

#include "albumstore/album_file.h"
#include "albumstore/comment_file.h"
#include "albumstore/file_archive.h"
#include "runtime/file_utils.h"
#include "tools/dctool/commands.h"
#include "tools/dctool/console_output.h"

namespace dctool {
namespace {

using Reader = bool (*)(std::string_view bytes, QV::QV_String& text, std::string& reason);
using Writer = void (*)(QV::ARCBase& archive, const QV::QV_String& text);

constexpr int kUsageError = 2;

int Fail(const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "dctool: %s: %s\n", path.c_str(), reason.c_str());
  return 1;
}

int UsageError(const char* command, const char* usage) {
  std::fprintf(stderr, "usage: dctool %s %s\n", command, usage);
  return kUsageError;
}

int MakeFile(const Arguments& arguments, Writer write) {
  const std::string& input = arguments[0];
  const std::string& output = arguments[1];
  QV::FileBuffer buffer;
  if (!QV::ReadWholeFile(input.c_str(), buffer)) return Fail(input, "cannot read the file");
  try {
    QV::TmpWArc archive(output.c_str());
    write(archive, QV::QV_String(buffer.data()));
    archive.Close();
  } catch (const QV::FileException& e) {
    std::fprintf(stderr, "dctool: %s\n", e.what());  // names the file already
    return 1;
  }
  return 0;
}

int DumpFile(const std::string& path, bool raw, Reader read, const char* noText) {
  QV::FileBuffer buffer;
  if (!QV::ReadWholeFile(path.c_str(), buffer)) return Fail(path, "cannot read the file");
  std::string_view bytes(buffer.data(), static_cast<size_t>(buffer.size() - 1));
  QV::QV_String text;
  std::string reason;
  if (!read(bytes, text, reason)) return Fail(path, reason);
  std::string_view shown(text.TextOrEmpty(), static_cast<size_t>(text.Length()));
  if (raw) {
    PrintRaw(shown);
  } else {
    PrintReadable(text.IsAbsent() ? std::string_view(noText) : shown);
  }
  return 0;
}

// FILE and an optional --raw, in either order.
bool ParseDumpArguments(const Arguments& arguments, std::string& path, bool& raw) {
  raw = false;
  path.clear();
  for (const std::string& argument : arguments) {
    if (argument == "--raw" && !raw) {
      raw = true;
    } else if (path.empty() && !argument.empty()) {
      path = argument;
    } else {
      return false;
    }
  }
  return !path.empty();
}

void WriteAlbum(QV::ARCBase& archive, const QV::QV_String& title) {
  QV::WriteAlbumFile(archive, title);
}

constexpr const char* kMakeAlbumUsage = "TITLE-FILE OUT";
constexpr const char* kMakeCommentUsage = "TEXT-FILE OUT";
constexpr const char* kDumpUsage = "FILE [--raw]";

int AlbumMake(const Arguments& arguments) {
  if (arguments.size() != 2) return UsageError("album-make", kMakeAlbumUsage);
  return MakeFile(arguments, WriteAlbum);
}

int CommentMake(const Arguments& arguments) {
  if (arguments.size() != 2) return UsageError("comment-make", kMakeCommentUsage);
  return MakeFile(arguments, QV::WriteCommentFile);
}

int AlbumDump(const Arguments& arguments) {
  std::string path;
  bool raw = false;
  if (!ParseDumpArguments(arguments, path, raw)) return UsageError("album-dump", kDumpUsage);
  return DumpFile(path, raw, QV::ReadAlbumFile, "(no title)");
}

int CommentDump(const Arguments& arguments) {
  std::string path;
  bool raw = false;
  if (!ParseDumpArguments(arguments, path, raw)) return UsageError("comment-dump", kDumpUsage);
  return DumpFile(path, raw, QV::ReadCommentFile, "");
}

}  // namespace

const std::vector<Command>& AlbumCommands() {
  static const std::vector<Command> commands = {
      {"album-make", kMakeAlbumUsage, AlbumMake},
      {"comment-make", kMakeCommentUsage, CommentMake},
      {"album-dump", kDumpUsage, AlbumDump},
      {"comment-dump", kDumpUsage, CommentDump},
  };
  return commands;
}

}  // namespace dctool
