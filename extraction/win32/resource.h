// Ids of the extraction library's resources: its two dialog templates, their controls and its
// string table. Shared by the resource script and the code that loads them.
#ifndef EXTRACTION_WIN32_RESOURCE_H_
#define EXTRACTION_WIN32_RESOURCE_H_

// Dialog templates.
#define IDD_PHOTO_BOX_LIST 1000
#define IDD_EXTRACTION_PROGRESS 1007

// Controls of the list dialog (besides IDOK, the start command, and IDCANCEL).
#define IDC_PHOTO_BOX_LIST 1000
#define IDC_ADD_PHOTO_BOX 1001
#define IDC_DELETE_PHOTO_BOX 1002

// Controls of the progress window (besides IDCANCEL).
#define IDC_EXTRACTION_PROGRESS 1003
#define IDC_PROGRESS_PERCENT 1004

// Strings.
#define IDS_APPLICATION_TITLE 1000
#define IDS_PROGRESS_TITLE 1008
#define IDS_ALREADY_LISTED 10000
#define IDS_CONVERSION_CANCELLED 10001
#define IDS_TIP_DELETE 20000
#define IDS_TIP_ADD 20001
#define IDS_TIP_LIST 20002

// The registry keys of the source product's editions sit at consecutive ids from here; discovery
// tries every id up to IDS_LAST_EDITION_KEY and skips the ones that hold no string.
#define IDS_FIRST_EDITION_KEY 57087
#define IDS_LAST_EDITION_KEY 57342

#endif  // EXTRACTION_WIN32_RESOURCE_H_
