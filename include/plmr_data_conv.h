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

// Finds the photo boxes, lets the user confirm the list, extracts every photo box into the work
// folder beside it and writes the list file at listFilePath. Returns a StartResult.
PLMR_DATA_CONV_API int Start(const char* listFilePath);

// Removes the work folders that the last confirmed Start left. 1 when the clean-up log was read,
// 0 when there was none to read.
PLMR_DATA_CONV_API int Clean(void);

#ifdef __cplusplus
}
#endif

#endif  // INCLUDE_PLMR_DATA_CONV_H_
