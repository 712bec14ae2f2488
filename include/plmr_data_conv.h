// The extraction library's two exports, as the converter and any other caller link against them.
// Both are plain C functions exported by name; the caller removes the arguments.
#ifndef INCLUDE_PLMR_DATA_CONV_H_
#define INCLUDE_PLMR_DATA_CONV_H_

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && defined(PLMR_DATA_CONV_BUILDING)
#define PLMR_DATA_CONV_API __declspec(dllexport)
#elif defined(_WIN32) && !defined(PLMR_DATA_CONV_STATIC)
#define PLMR_DATA_CONV_API __declspec(dllimport)
#else
#define PLMR_DATA_CONV_API
#endif

// What Start answers.
enum StartResult {
  Completed = 0,            // every confirmed photo box extracted, list file written
  SourceError = 1,          // a photo box could not be opened, or the list file not written
  ListCancelled = 2,        // the user did not start from the list dialog; nothing written
  ExtractionCancelled = 3,  // the user cancelled; list file holds the lines gathered so far
};

// Finds the photo boxes, lets the user confirm the list, reads every photo box and writes the list
// file at listFilePath: a line per picture, with its comment. Writes nothing beside the photo
// boxes. Returns a StartResult.
PLMR_DATA_CONV_API int Start(const char* listFilePath);

// Removes what the last Start left in the library's own folder and the caller has not taken (the
// account of the run). 1 when it found that and removed it, 0 when there was nothing to remove
// (a second Clean, or one before any Start) or it could not be removed.
PLMR_DATA_CONV_API int Clean(void);

#ifdef __cplusplus
}
#endif

#endif  // INCLUDE_PLMR_DATA_CONV_H_
