// The converter's view of the extraction library: the two calls it makes into it. The program
// calls the library it was linked against; tests give a scripted one.
#ifndef CONVERTER_EXTRACTION_LIBRARY_H_
#define CONVERTER_EXTRACTION_LIBRARY_H_

namespace QV {

class ExtractionLibrary {
 public:
  virtual ~ExtractionLibrary() = default;
  // Finds and lists the photo boxes, lets the user confirm them, reads them and writes the list
  // file; answers a StartResult (include/plmr_data_conv.h).
  virtual int Start(const char* listFilePath) = 0;
  // Removes what the last Start left in the library's own folder.
  virtual int Clean() = 0;
};

}  // namespace QV

#endif  // CONVERTER_EXTRACTION_LIBRARY_H_
