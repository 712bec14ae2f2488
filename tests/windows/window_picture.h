// Pictures of windows as a person sees them on the screen, saved as PNG files so that a reviewer
// can look at what the tests drove.
#ifndef TESTS_WINDOWS_WINDOW_PICTURE_H_
#define TESTS_WINDOWS_WINDOW_PICTURE_H_

#include <windows.h>

#include <string>

namespace window_picture {

// Copies the window's area of the screen (frame included) to a PNG file named `fileName` in
// the test program's folder, or at `fileName` itself when it names a folder too. Answers the
// path written, or empty when it could not be taken.
std::string SaveWindowPicture(HWND window, const std::string& fileName);
// The same for an area of the screen, for a window together with its pop-ups.
std::string SaveAreaPicture(HWND window, RECT area, const std::string& fileName);

}  // namespace window_picture

#endif  // TESTS_WINDOWS_WINDOW_PICTURE_H_
