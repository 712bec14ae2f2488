// What a run leaves outside the destination, and its removal whatever way the run ends: the list
// file, which carries every comment of the user's, unless the settings keep it; and, once the
// extraction has begun, what the library left in its own folder (Clean).
#ifndef CONVERTER_RUN_LEFTOVERS_H_
#define CONVERTER_RUN_LEFTOVERS_H_

#include "converter/extraction_library.h"
#include "runtime/qv_string.h"

namespace QV {

// The list file is made in the temporary folder with this prefix, unless the settings name a
// fixed path ("TmpLogFileName"), which is then kept after the run.
inline constexpr const char* kListFilePrefix = "DataConv_";
// The list file's name when no unique file can be made in the temporary folder.
inline constexpr const char* kFallbackListFileName = "__DataConv__Tmp.tmp";
// The temporary folder when the system names none.
inline constexpr const char* kFallbackTempFolder = "C:\\";

// The list file of one run, and whether it stays afterwards.
struct ListFile {
  QV_String path;
  bool keep = false;
};

// A fixed path from the settings wins; it is read first, so that no temporary file is made for
// nothing and left behind.
ListFile ChooseListFile();

class RunLeftovers {
 public:
  RunLeftovers(ExtractionLibrary& library, ListFile list) : library_(library), list_(list) {}
  ~RunLeftovers() { Remove(); }
  RunLeftovers(const RunLeftovers&) = delete;
  RunLeftovers& operator=(const RunLeftovers&) = delete;

  const QV_String& ListPath() const { return list_.path; }
  void ExtractionBegan() { clean_ = true; }
  // Removes them now, before the last messages: a session that ends while one is up leaves
  // nothing behind. Once only.
  void Remove();

 private:
  ExtractionLibrary& library_;
  ListFile list_;
  bool clean_ = false;
  bool removed_ = false;
};

}  // namespace QV

#endif  // CONVERTER_RUN_LEFTOVERS_H_
