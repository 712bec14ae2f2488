// The seam's view of other programs and of temporary files, in both builds: named mutexes, the
// top-level window search and unique temporary files behave as the Win32 calls do.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/env.h"
#include "tests/support/scratch_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/host/open_windows.h"
#endif

namespace {

using platform::env;
using testing_support::ScratchFolder;

// Checks what env() reports about things shared between programs: whether a named mutex already
// existed, that temporary files get distinct names, and whether a window of a given class is open.
// The window test has two forms. On Windows it registers a class and opens a real window, while on
// the host it declares the open classes through SetOpenWindowClasses.
TEST(EnvMutex, ASecondHandleLearnsThatTheMutexExists) {
  const std::string name =
      "qv-test-mutex-" +
      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  // Starts as the opposite of the expected answer, so the check fails if the call leaves the flag
  // unwritten.
  bool existed = true;
  auto first = env().CreateNamedMutex(name, &existed);
  ASSERT_TRUE(first);
  EXPECT_FALSE(existed);

  auto second = env().CreateNamedMutex(name, &existed);
  ASSERT_TRUE(second);
  EXPECT_TRUE(existed);

  bool otherExisted = true;
  auto other = env().CreateNamedMutex(name + "-other", &otherExisted);
  EXPECT_FALSE(otherExisted);

  // Both handles have to go before the name is asked for again, since either one would keep the
  // mutex alive.
  second.reset();
  first.reset();
  auto again = env().CreateNamedMutex(name, &existed);
  ASSERT_TRUE(again);
  EXPECT_FALSE(existed) << "the mutex goes with its last handle";
}

TEST(EnvTempFile, EachCallMakesANewEmptyFile) {
  ScratchFolder dir;
  auto a = env().CreateTempFile(dir.path(), "DataConv_");
  auto b = env().CreateTempFile(dir.path(), "DataConv_");
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_NE(*a, *b);
  for (const std::string& path : {*a, *b}) {
    // Only the first three characters of the prefix reach the name: "DataConv_" gives "Dat". rfind
    // from position 0 returns 0 only if the path starts that way.
    EXPECT_EQ(path.rfind(dir / "Dat", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".tmp") << path;
    EXPECT_EQ(testing_support::ReadFileBytes(path), "") << path;
  }
  EXPECT_FALSE(env().CreateTempFile(dir / "missing\\", "DataConv_"));
}

#ifdef _WIN32

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(window, message, w, l);
}

TEST(EnvWindows, FindsAnOpenTopLevelWindowByItsClass) {
  const char kClass[] = "QvTestDestinationMain";
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = PlainWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kClass;
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  EXPECT_FALSE(env().IsWindowClassOpen(kClass));
  // Hidden and untitled: the search goes by class alone.
  HWND window = CreateWindowExA(0, kClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(env().IsWindowClassOpen(kClass));
  EXPECT_TRUE(env().IsWindowClassOpen("qvtestdestinationmain"));
  // The window goes before its class, because Windows refuses to unregister a class that still has
  // a window.
  DestroyWindow(window);
  EXPECT_FALSE(env().IsWindowClassOpen(kClass));
  UnregisterClassA(kClass, windowClass.hInstance);
}

#else

TEST(EnvWindows, AnswersFromTheDeclaredWindowClasses) {
  EXPECT_FALSE(env().IsWindowClassOpen("QvTestDestinationMain"));
  platform::host::SetOpenWindowClasses({"QvTestDestinationMain"});
  EXPECT_TRUE(env().IsWindowClassOpen("qvtestdestinationmain"));
  // The declared list outlives the call, so it is emptied here to keep the class from showing as
  // open in later tests.
  platform::host::SetOpenWindowClasses({});
  EXPECT_FALSE(env().IsWindowClassOpen("QvTestDestinationMain"));
}

#endif

}  // namespace
