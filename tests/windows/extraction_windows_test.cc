// The extraction library's real windows, used the way a person uses them: the test's thread runs
// the list dialog, or owns the progress window, while a driver finds the window, reads what it
// shows, clicks its buttons and presses keys on it.
// windows.h first: the two headers after it build on its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>
// clang-format on
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "extraction/win32/resource.h"
#include "extraction/win32/win32_extraction_windows.h"
#include "tests/windows/window_driver.h"
#include "tests/windows/window_picture.h"

namespace {

using namespace window_driver;
using Paths = std::vector<std::string>;

// "デジカメPelmarデータコンバータ"
const char kApplicationTitle[] =
    "\x83\x66\x83W\x83J\x83\x81Pelmar\x83\x66\x81[\x83^\x83R\x83\x93\x83o\x81[\x83^";
// "以下のフォトボックスファイルが見つかりました。"
const char kFoundText[] =
    "\x88\xc8\x89\xba\x82\xcc\x83t\x83H\x83g\x83{\x83\x62\x83N\x83X\x83t\x83@\x83\x43\x83\x8b"
    "\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb5\x82\xbd\x81\x42";
// "フォトボックスファイル一覧(&L)"
const char kListLabel[] =
    "\x83t\x83H\x83g\x83{\x83\x62\x83N\x83X\x83t\x83@\x83\x43\x83\x8b\x88\xea\x97\x97(&L)";
// "一覧から削除(&D)"
const char kDeleteText[] = "\x88\xea\x97\x97\x82\xa9\x82\xe7\x8d\xed\x8f\x9c(&D)";
// "一覧に追加(&A)..."
const char kAddText[] = "\x88\xea\x97\x97\x82\xc9\x92\xc7\x89\xc1(&A)...";
// "キャンセル(&C)"
const char kCancelText[] = "\x83L\x83\x83\x83\x93\x83Z\x83\x8b(&C)";
// "変換開始(&S)"
const char kStartText[] = "\x95\xcf\x8a\xb7\x8aJ\x8en(&S)";
// "フォトボックスファイル一覧からフォトボックスファイルを削除します。"
const char kDeleteTip[] =
    "\x83t\x83H\x83g\x83{\x83\x62\x83N\x83X\x83t\x83@\x83\x43\x83\x8b\x88\xea\x97\x97\x82\xa9"
    "\x82\xe7\x83t\x83H\x83g\x83{\x83\x62\x83N\x83X\x83t\x83@\x83\x43\x83\x8b\x82\xf0\x8d\xed"
    "\x8f\x9c\x82\xb5\x82\xdc\x82\xb7\x81\x42";
// "フォトボックスファイル一覧にフォトボックスファイルを追加します。"
const char kAddTip[] =
    "\x83t\x83H\x83g\x83{\x83\x62\x83N\x83X\x83t\x83@\x83\x43\x83\x8b\x88\xea\x97\x97\x82\xc9"
    "\x83t\x83H\x83g\x83{\x83\x62\x83N\x83X\x83t\x83@\x83\x43\x83\x8b\x82\xf0\x92\xc7\x89\xc1"
    "\x82\xb5\x82\xdc\x82\xb7\x81\x42";
// "ここに登録されているフォトボックスファイルの写真とコメントを、Albrix 2
// のアルバムにコピーします。"
const char kListTip[] =
    "\x82\xb1\x82\xb1\x82\xc9\x93o\x98^\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xe9\x83t\x83H"
    "\x83g\x83{\x83"
    "b\x83N\x83X\x83t\x83@\x83"
    "C\x83\x8b\x82\xcc\x8e\xca\x90^\x82\xc6\x83R\x83\x81\x83\x93\x83g\x82\xf0\x81"
    "AAlbrix 2 \x82\xcc\x83"
    "A\x83\x8b\x83o\x83\x80\x82\xc9\x83R\x83s\x81[\x82\xb5\x82\xdc\x82\xb7\x81"
    "B";
// "このフォトボックスファイルは既に登録されています。"
const char kAlreadyListed[] =
    "\x82\xb1\x82\xcc\x83t\x83H\x83g\x83{\x83\x62\x83N\x83X\x83t\x83@\x83\x43\x83\x8b\x82\xcd"
    "\x8a\xf9\x82\xc9\x93o\x98^\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42";
// "データコンバートがキャンセルされました。"
const char kConversionCancelled[] =
    "\x83\x66\x81[\x83^\x83R\x83\x93\x83o\x81[\x83g\x82\xaa\x83L\x83\x83\x83\x93\x83Z\x83\x8b"
    "\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81\x42";
// "データ検索中・・・"
const char kProgressTitle[] = "\x83\x66\x81[\x83^\x8c\x9f\x8d\xf5\x92\x86\x81\x45\x81\x45\x81\x45";
// "ｷｬﾝｾﾙ"
const char kProgressCancel[] = "\xb7\xac\xdd\xbe\xd9";
// "デジカメPelmar フォトボックス ファイル (*.xpb)"
const char kPhotoBoxFilter[] =
    "\x83\x66\x83W\x83J\x83\x81Pelmar \x83t\x83H\x83g\x83{\x83\x62\x83N\x83X "
    "\x83t\x83@\x83\x43\x83\x8b (*.xpb)";
// "全てのファイル (*.*)"
const char kAllFilesFilter[] = "\x91S\x82\xc4\x82\xcc\x83t\x83@\x83\x43\x83\x8b (*.*)";
// "写真"
const char kPhotoFolder[] = "\x8e\xca\x90^";

// Without an X display, Wine shows nothing and the driver finds no window.
constexpr char kNoWindow[] = "no window appeared; has Wine an X display?";

extraction::ExtractionWindows& Windows() { return extraction::DefaultExtractionWindows(); }

// A template's rectangle in dialog units, as pixels of the dialog's client area.
RECT DialogRect(HWND dialog, int x, int y, int width, int height) {
  // The dialog manager converts the position and the size each on its own, so the right edge
  // is the converted x plus the converted width.
  RECT rect{x, y, width, height};
  MapDialogRect(dialog, &rect);
  return {rect.left, rect.top, rect.left + rect.right, rect.top + rect.bottom};
}

std::string Rect(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

RECT Offset(RECT rect, int dx, int dy) {
  OffsetRect(&rect, dx, dy);
  return rect;
}

SIZE OuterSize(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

#define EXPECT_RECT_EQ(actual, expected) EXPECT_EQ(Rect(actual), Rect(expected))

// A key pressed again while the window was already closing on the first press lands in the
// thread's queue; left there, it would reach the next test's window.
void DropLeftoverKeys() {
  MSG message;
  while (PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
}

// Cancels every dialog of the thread, the topmost first, until `done`: a failed script may
// leave a file-open dialog or a message box over the list dialog.
void CloseEverything(DWORD thread, const std::function<bool()>& done) {
  WaitUntil([&] {
    if (HWND top = FindDialog(thread)) {
      HWND owned = top;
      while (HWND above = FindDialog(thread, owned)) owned = above;
      PostMessageA(owned, WM_COMMAND, IDCANCEL, 0);
    }
    return WaitUntil(done, std::chrono::milliseconds(500));
  });
}

struct ListRun {
  bool started = false;
  Paths paths;
};

// Runs the list dialog on this thread while `script` drives it from a second thread. The
// script is expected to end the dialog; one it leaves open is cancelled, so that the test fails
// instead of hanging.
ListRun RunListDialog(Paths initial, const std::function<void(HWND dialog)>& script) {
  auto dialog = Windows().CreateListDialog(std::move(initial));
  const DWORD thread = GetCurrentThreadId();
  std::atomic<bool> returned{false};
  std::thread driver([&] {
    HWND window = WaitForDialog(thread);
    if (window == nullptr) {
      if (returned) return;
      std::fprintf(stderr, "the list dialog did not appear: %s\n", kNoWindow);
      std::fflush(stderr);
      std::_Exit(1);
    }
    script(window);
    if (!WaitUntil([&] { return returned.load(); })) {
      ADD_FAILURE() << "the list dialog is still open after the script";
      CloseEverything(thread, [&] { return returned.load(); });
    }
  });
  ListRun run;
  run.started = dialog->RunModal();
  returned = true;
  driver.join();
  DropLeftoverKeys();
  run.paths = dialog->Paths();
  return run;
}

// Presses a key on the dialog until it has gone: under Wine a freshly shown window may not
// take keys at once.
void PressUntilClosed(HWND dialog, WORD key) {
  EXPECT_TRUE(WaitUntil([&] {
    if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return true;
    PressKey(dialog, key);
    return WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); },
                     std::chrono::milliseconds(1500));
  })) << "the dialog did not close on key "
      << key;
}

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

int HorizontalExtent(HWND list) {
  return static_cast<int>(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0));
}

// The widest item in the list box's font, plus the margin the dialog keeps.
int ExpectedExtent(HWND list, const Paths& items) {
  HDC dc = GetDC(list);
  HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
  int widest = 0;
  for (const std::string& item : items) {
    SIZE size{};
    GetTextExtentPoint32A(dc, item.data(), static_cast<int>(item.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  SelectObject(dc, previous);
  ReleaseDC(list, dc);
  return widest + 20;
}

TEXTMETRICA FontMetrics(HWND window) {
  HDC dc = GetDC(window);
  HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return metrics;
}

struct Tip {
  HWND control = nullptr;
  std::string text;
  DWORD style = 0;
  int maxWidth = -1;
};

BOOL CALLBACK CollectTip(HWND window, LPARAM found) {
  auto& tips = *reinterpret_cast<std::vector<HWND>*>(found);
  if (lstrcmpiA(ClassName(window).c_str(), TOOLTIPS_CLASSA) == 0) tips.push_back(window);
  return TRUE;
}

// The tool tips owned by the dialog, each with the control it is bound to and its text.
std::vector<Tip> ToolTips(HWND dialog) {
  std::vector<HWND> windows;
  EnumThreadWindows(GetWindowThreadProcessId(dialog, nullptr), &CollectTip,
                    reinterpret_cast<LPARAM>(&windows));
  std::vector<Tip> tips;
  for (HWND window : windows) {
    if (GetWindow(window, GW_OWNER) != dialog) continue;
    // The wide form: the narrow one gives at most 80 bytes of a tip.
    wchar_t wide[1024] = L"";
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    if (!SendMessageW(window, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool))) continue;
    tool.lpszText = wide;
    SendMessageW(window, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
    char text[2048] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    tips.push_back({reinterpret_cast<HWND>(tool.uId), text,
                    static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)),
                    static_cast<int>(SendMessageA(window, TTM_GETMAXTIPWIDTH, 0, 0))});
  }
  return tips;
}

// In the middle of the screen, and every path whole: one wider than the list is reached with the
// list's horizontal scroll bar, up to the photo box's own name.
TEST(PhotoBoxListDialogTest, OpensWithThePathsSortedAsTheTemplateLaysItOut) {
  const std::string photos = std::string("D:\\") + kPhotoFolder + "\\c.xpb";
  const std::string deep = std::string("C:\\Users\\Hanako\\Pictures\\") + kPhotoFolder +
                           "\\Pelmar photo boxes\\Summer in Hokkaido 2019\\summer.xpb";
  const Paths initial{"C:\\Photos\\b.xpb", photos, "C:\\Photos\\a.xpb", "C:\\Photos\\Sub\\z.xpb",
                      deep};
  ListRun run = RunListDialog(initial, [&](HWND dialog) {
    EXPECT_EQ(WindowText(dialog), kApplicationTitle);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    EXPECT_TRUE(IsCentredOnScreen(dialog)) << "at " << Rect(frame);
    const LONG style = GetWindowLongA(dialog, GWL_STYLE);
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU),
              WS_POPUP | WS_CAPTION | WS_THICKFRAME);
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_RECT_EQ(client, DialogRect(dialog, 0, 0, 247, 195));

    HWND list = Item(dialog, IDC_PHOTO_BOX_LIST);
    EXPECT_EQ(ListItems(list), (Paths{"C:\\Photos\\a.xpb", "C:\\Photos\\b.xpb",
                                      "C:\\Photos\\Sub\\z.xpb", deep, photos}));
    // The scroll bars' style bits come and go with the need for them, and the system may draw
    // the border as a sunken edge instead.
    const LONG listStyle = GetWindowLongA(list, GWL_STYLE);
    const LONG wanted = LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP;
    EXPECT_EQ(listStyle & wanted, wanted);
    EXPECT_TRUE((listStyle & WS_BORDER) || (GetWindowLongA(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
    EXPECT_EQ(HorizontalExtent(list), ExpectedExtent(list, initial));
    EXPECT_TRUE(listStyle & WS_HSCROLL) << "no scroll bar to reach the end of " << deep;

    struct Control {
      int id;
      const char* text;
      RECT at;
    };
    for (const Control& c : {
             Control{IDC_PHOTO_BOX_LIST, "", DialogRect(dialog, 7, 35, 161, 127)},
             Control{IDC_DELETE_PHOTO_BOX, kDeleteText, DialogRect(dialog, 174, 36, 68, 14)},
             Control{IDC_ADD_PHOTO_BOX, kAddText, DialogRect(dialog, 174, 52, 68, 15)},
             Control{IDCANCEL, kCancelText, DialogRect(dialog, 137, 172, 50, 14)},
             Control{IDOK, kStartText, DialogRect(dialog, 192, 172, 50, 14)},
         }) {
      SCOPED_TRACE(c.id);
      HWND control = Item(dialog, c.id);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(WindowText(control), c.text);
      EXPECT_RECT_EQ(RectInParent(control), c.at);
      EXPECT_TRUE(IsWindowEnabled(control));
    }
    EXPECT_EQ(SendMessageA(Item(dialog, IDOK), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON,
              DLGC_DEFPUSHBUTTON);
    // The two labels, found by their place in the tab order.
    HWND found = GetWindow(dialog, GW_CHILD);
    HWND label = GetWindow(found, GW_HWNDNEXT);
    EXPECT_EQ(WindowText(found), kFoundText);
    EXPECT_RECT_EQ(RectInParent(found), DialogRect(dialog, 7, 7, 235, 8));
    EXPECT_EQ(WindowText(label), kListLabel);
    EXPECT_RECT_EQ(RectInParent(label), DialogRect(dialog, 7, 23, 235, 8));

    std::vector<Tip> tips = ToolTips(dialog);
    ASSERT_EQ(tips.size(), 3u);
    for (const Tip& tip : tips) {
      EXPECT_EQ(tip.style & (TTS_BALLOON | TTS_ALWAYSTIP), TTS_BALLOON | TTS_ALWAYSTIP);
      if (tip.control == Item(dialog, IDC_DELETE_PHOTO_BOX)) {
        EXPECT_EQ(tip.text, kDeleteTip);
      } else if (tip.control == Item(dialog, IDC_ADD_PHOTO_BOX)) {
        EXPECT_EQ(tip.text, kAddTip);
      } else {
        EXPECT_EQ(tip.control, list);
        EXPECT_EQ(tip.text, kListTip);
        EXPECT_EQ(tip.maxWidth, 150);
      }
    }

    // "ＭＳ Ｐゴシック" must have become a proportional font with Japanese characters, or the
    // texts do not fit their controls as they do on a Japanese desktop.
    TEXTMETRICA metrics = FontMetrics(dialog);
    EXPECT_EQ(metrics.tmCharSet, SHIFTJIS_CHARSET);
    // Against its name, the bit is set for a font of variable pitch.
    EXPECT_TRUE(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) << "a fixed-pitch font";
    EXPECT_NE(window_picture::SaveWindowPicture(dialog, "extraction_list_dialog.png"), "");
    // Scrolled to the end, with the pointer away from the list, whose tip would cover the rows.
    SetCursorPos(0, 0);
    SendMessageA(list, WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_NE(window_picture::SaveWindowPicture(dialog, "extraction_list_dialog_scrolled.png"), "");
    PressUntilClosed(dialog, VK_ESCAPE);
  });
  EXPECT_FALSE(run.started);
  EXPECT_EQ(run.paths, initial);
}

// The tip window of the dialog that is showing, if any.
HWND ShownTip(HWND dialog) {
  std::vector<HWND> windows;
  EnumThreadWindows(GetWindowThreadProcessId(dialog, nullptr), &CollectTip,
                    reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows) {
    if (GetWindow(window, GW_OWNER) == dialog && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

TEST(PhotoBoxListDialogTest, TipsShowWhenThePointerRestsOnTheirControls) {
  ListRun run = RunListDialog({"C:\\Box\\a.xpb"}, [](HWND dialog) {
    for (auto [id, text] : {std::pair{IDC_DELETE_PHOTO_BOX, kDeleteTip},
                            {IDC_ADD_PHOTO_BOX, kAddTip},
                            {IDC_PHOTO_BOX_LIST, kListTip}}) {
      SCOPED_TRACE(id);
      HWND tip = nullptr;
      // The pointer is moved again while waiting: a tip shows only after the pointer has
      // rested, and goes when it leaves.
      EXPECT_TRUE(WaitUntil([&] {
        PointAt(Item(dialog, id));
        tip = ShownTip(dialog);
        return tip != nullptr && WindowText(tip) == text;
      })) << "no tip, or another one";
      if (id != IDC_PHOTO_BOX_LIST || tip == nullptr) continue;
      RECT area{}, tipArea{};
      GetWindowRect(dialog, &area);
      GetWindowRect(tip, &tipArea);
      UnionRect(&area, &area, &tipArea);
      EXPECT_NE(window_picture::SaveAreaPicture(dialog, area, "extraction_list_dialog_tip.png"),
                "");
    }
    PressUntilClosed(dialog, VK_ESCAPE);
  });
  EXPECT_FALSE(run.started);
}

// Clicks Delete and waits until the list has one item less.
void DeleteSelected(HWND dialog) {
  HWND list = Item(dialog, IDC_PHOTO_BOX_LIST);
  const size_t before = ListItems(list).size();
  ASSERT_TRUE(Click(Item(dialog, IDC_DELETE_PHOTO_BOX)));
  ASSERT_TRUE(WaitUntil([&] { return ListItems(list).size() == before - 1; }));
}

TEST(PhotoBoxListDialogTest, DeleteSelectsTheNeighbourAndTheLastDeletionDisablesStart) {
  ListRun run = RunListDialog(
      {"C:\\B\\c.xpb", "C:\\B\\a.xpb", "C:\\B\\d.xpb", "C:\\B\\b.xpb"}, [](HWND dialog) {
        HWND list = Item(dialog, IDC_PHOTO_BOX_LIST);
        struct Step {
          int select;
          Paths left;
          int selected;
        };
        for (const Step& step : {
                 Step{
                     3, {"C:\\B\\a.xpb", "C:\\B\\b.xpb", "C:\\B\\c.xpb"}, 2},  // bottom: new bottom
                 Step{0, {"C:\\B\\b.xpb", "C:\\B\\c.xpb"}, 0},                 // top: new top
                 Step{1, {"C:\\B\\b.xpb"}, 0},
             }) {
          SCOPED_TRACE(step.select);
          SendMessageA(list, LB_SETCURSEL, step.select, 0);
          DeleteSelected(dialog);
          EXPECT_EQ(ListItems(list), step.left);
          EXPECT_EQ(ListSelection(list), step.selected);
          EXPECT_TRUE(IsWindowEnabled(Item(dialog, IDOK)));
          EXPECT_TRUE(IsWindowEnabled(Item(dialog, IDC_DELETE_PHOTO_BOX)));
        }
        DeleteSelected(dialog);
        EXPECT_FALSE(IsWindowEnabled(Item(dialog, IDOK)));
        EXPECT_FALSE(IsWindowEnabled(Item(dialog, IDC_DELETE_PHOTO_BOX)));
        EXPECT_EQ(HorizontalExtent(list), 20);

        // With nothing to convert, Enter does not start; Esc still cancels.
        ASSERT_TRUE(PressKey(dialog, VK_RETURN));
        PressUntilClosed(dialog, VK_ESCAPE);
      });
  EXPECT_FALSE(run.started);
  EXPECT_EQ(run.paths, Paths{});
}

// "≒" has two codes in code page 932, the NEC one (0x8790) and the JIS one (0x81E0); the list
// box gives back the JIS one.
TEST(PhotoBoxListDialogTest, DeleteRemovesAPathTheListBoxGivesBackInOtherBytes) {
  const std::string nec = "C:\\\x87\x90\\a.xpb";
  ListRun run = RunListDialog({nec, "C:\\B\\b.xpb"}, [](HWND dialog) {
    HWND list = Item(dialog, IDC_PHOTO_BOX_LIST);
    const Paths shown = ListItems(list);
    const auto jis = std::find(shown.begin(), shown.end(), "C:\\\x81\xe0\\a.xpb");
    ASSERT_NE(jis, shown.end()) << "the list box kept the bytes; nothing to show here";
    SendMessageA(list, LB_SETCURSEL, jis - shown.begin(), 0);
    DeleteSelected(dialog);
    PressUntilClosed(dialog, VK_RETURN);
  });
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.paths, Paths{"C:\\B\\b.xpb"});
}

// A folder of real files for the file-open dialog, removed at the end.
class FileFolder {
 public:
  FileFolder() {
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    path_ = std::string(temp) + kPhotoFolder + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~FileFolder() {
    for (const std::string& file : files_) DeleteFileA(file.c_str());
    RemoveDirectoryA(path_.c_str());
  }
  std::string Add(const std::string& name) {
    const std::string file = path_ + name;
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(handle);
    files_.push_back(file);
    return file;
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

Paths ComboItems(HWND combo) {
  Paths items;
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::string text(SendMessageA(combo, CB_GETLBTEXTLEN, i, 0) + 1, '\0');
    text.resize(SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data())));
    items.push_back(text);
  }
  return items;
}

BOOL CALLBACK FindEdit(HWND window, LPARAM found) {
  if (lstrcmpiA(ClassName(window).c_str(), "Edit") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// The file-open dialog's name field: an edit field of its own, or the edit inside its name
// combo box (which may sit inside an extended combo box).
HWND FileNameField(HWND fileDialog) {
  if (HWND edit = GetDlgItem(fileDialog, edt1)) return edit;
  HWND combo = GetDlgItem(fileDialog, cmb13);
  HWND edit = nullptr;
  if (combo != nullptr) EnumChildWindows(combo, &FindEdit, reinterpret_cast<LPARAM>(&edit));
  return edit;
}

// Clicks Add, waits for the file-open dialog and hands it to `use`.
void WithFileDialog(HWND dialog, const std::function<void(HWND fileDialog)>& use) {
  const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
  ASSERT_TRUE(Click(Item(dialog, IDC_ADD_PHOTO_BOX)));
  HWND fileDialog = WaitForDialog(thread, dialog);
  ASSERT_NE(fileDialog, nullptr) << "no file-open dialog";
  use(fileDialog);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(fileDialog); })) << "the file-open dialog stayed";
}

// Types the path into the file-open dialog and presses its Open button.
void OpenFile(HWND fileDialog, const std::string& path) {
  HWND field = FileNameField(fileDialog);
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(WaitUntil([&] {
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    return WindowText(field) == path;
  }));
  ASSERT_TRUE(Click(GetDlgItem(fileDialog, IDOK)));
}

TEST(PhotoBoxListDialogTest, AddThroughTheFileOpenDialogRefusingADuplicate) {
  FileFolder folder;
  const std::string first = folder.Add("one.xpb");
  const std::string second = folder.Add("two.dat");  // any file may be added
  ListRun run = RunListDialog({}, [&](HWND dialog) {
    HWND list = Item(dialog, IDC_PHOTO_BOX_LIST);
    EXPECT_FALSE(IsWindowEnabled(Item(dialog, IDOK)));
    EXPECT_FALSE(IsWindowEnabled(Item(dialog, IDC_DELETE_PHOTO_BOX)));

    WithFileDialog(dialog, [&](HWND fileDialog) {
      EXPECT_EQ(ComboItems(GetDlgItem(fileDialog, cmb1)),
                (Paths{kPhotoBoxFilter, kAllFilesFilter}));
      HWND readOnly = GetDlgItem(fileDialog, chx1);
      EXPECT_TRUE(readOnly == nullptr || !IsWindowVisible(readOnly));
      OpenFile(fileDialog, first);
    });
    ASSERT_TRUE(WaitUntil([&] { return ListItems(list) == Paths{first}; }));
    EXPECT_TRUE(IsWindowEnabled(Item(dialog, IDOK)));
    EXPECT_TRUE(IsWindowEnabled(Item(dialog, IDC_DELETE_PHOTO_BOX)));
    EXPECT_EQ(HorizontalExtent(list), ExpectedExtent(list, {first}));

    // The same file again: a message box says so, and the list stays as it is.
    WithFileDialog(dialog, [&](HWND fileDialog) { OpenFile(fileDialog, first); });
    HWND box = WaitForDialog(GetWindowThreadProcessId(dialog, nullptr), dialog);
    ASSERT_NE(box, nullptr) << "no message about the duplicate";
    SeenBox seen = ReadMessageBox(box);
    window_picture::SaveWindowPicture(box, "extraction_duplicate_message.png");
    EXPECT_EQ(seen.caption, kApplicationTitle);
    EXPECT_EQ(seen.text, kAlreadyListed);
    EXPECT_EQ(seen.buttons, std::set<int>{IDOK});
    EXPECT_EQ(seen.sign, Sign::kNone);
    ASSERT_TRUE(WaitUntil([&] {
      Click(GetDlgItem(box, IDOK));
      return WaitUntil([&] { return !IsWindow(box); }, std::chrono::milliseconds(1500));
    }));
    EXPECT_EQ(ListItems(list), Paths{first});

    // Cancelling the file-open dialog adds nothing.
    WithFileDialog(dialog, [&](HWND fileDialog) { Click(GetDlgItem(fileDialog, IDCANCEL)); });
    EXPECT_EQ(ListItems(list), Paths{first});

    WithFileDialog(dialog, [&](HWND fileDialog) { OpenFile(fileDialog, second); });
    ASSERT_TRUE(WaitUntil([&] { return ListItems(list).size() == 2; }));

    PressUntilClosed(dialog, VK_RETURN);
  });
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.paths, (Paths{first, second}));
}

TEST(PhotoBoxListDialogTest, ResizingFollowsTheAnchorsAndStopsAtTheFirstSize) {
  ListRun run = RunListDialog({"C:\\Box\\a.xpb"}, [](HWND dialog) {
    const SIZE first = OuterSize(dialog);
    const int ids[] = {IDC_PHOTO_BOX_LIST, IDC_DELETE_PHOTO_BOX, IDC_ADD_PHOTO_BOX, IDCANCEL, IDOK};
    std::vector<RECT> before;
    for (int id : ids) before.push_back(RectInParent(Item(dialog, id)));

    constexpr int dx = 240, dy = 130;
    SetWindowPos(dialog, nullptr, 0, 0, first.cx + dx, first.cy + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT grown = before[0];
    grown.right += dx;
    grown.bottom += dy;
    EXPECT_RECT_EQ(RectInParent(Item(dialog, IDC_PHOTO_BOX_LIST)), grown);
    EXPECT_RECT_EQ(RectInParent(Item(dialog, IDC_DELETE_PHOTO_BOX)), Offset(before[1], dx, 0));
    EXPECT_RECT_EQ(RectInParent(Item(dialog, IDC_ADD_PHOTO_BOX)), Offset(before[2], dx, 0));
    EXPECT_RECT_EQ(RectInParent(Item(dialog, IDCANCEL)), Offset(before[3], dx, dy));
    EXPECT_RECT_EQ(RectInParent(Item(dialog, IDOK)), Offset(before[4], dx, dy));
    EXPECT_NE(window_picture::SaveWindowPicture(dialog, "extraction_list_dialog_wider.png"), "");

    // Smaller than at first: the dialog stops at its first size, and so do its controls.
    SetWindowPos(dialog, nullptr, 0, 0, first.cx - 100, first.cy - 60,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const SIZE last = OuterSize(dialog);
    EXPECT_EQ(last.cx, first.cx);
    EXPECT_EQ(last.cy, first.cy);
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_RECT_EQ(RectInParent(Item(dialog, ids[i])), before[i]) << "control " << ids[i];
    }

    // A person drags the bottom-right corner: out, and then in past the first size.
    RECT frame{};
    GetWindowRect(dialog, &frame);
    const POINT corner{frame.right - 2, frame.bottom - 2};
    EXPECT_TRUE(Drag(corner, {corner.x + 60, corner.y + 40}));
    EXPECT_TRUE(WaitUntil([&] { return OuterSize(dialog).cx == first.cx + 60; }))
        << OuterSize(dialog).cx << " wide";
    EXPECT_EQ(OuterSize(dialog).cy, first.cy + 40);
    EXPECT_RECT_EQ(RectInParent(Item(dialog, IDOK)), Offset(before[4], 60, 40));
    GetWindowRect(dialog, &frame);
    EXPECT_TRUE(Drag({frame.right - 2, frame.bottom - 2}, {frame.right - 200, frame.bottom - 150}));
    EXPECT_TRUE(WaitUntil([&] { return OuterSize(dialog).cx == first.cx; }))
        << OuterSize(dialog).cx << " wide";
    EXPECT_EQ(OuterSize(dialog).cy, first.cy);
    PressUntilClosed(dialog, VK_RETURN);
  });
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.paths, Paths{"C:\\Box\\a.xpb"});
}

// A plain top-level window of the test's thread, active, as a calling program's window is.
class ActiveWindow {
 public:
  ActiveWindow()
      : window_(CreateWindowExA(0, "STATIC", "caller", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                                400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr)) {
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
  }
  ~ActiveWindow() { DestroyWindow(window_); }
  HWND get() const { return window_; }

 private:
  HWND window_;
};

// Key messages for the progress window taken from this thread's queue, seen on their way.
std::vector<MSG>* seenKeys = nullptr;
LRESULT CALLBACK WatchKeys(int code, WPARAM remove, LPARAM message) {
  const MSG& msg = *reinterpret_cast<MSG*>(message);
  if (code == HC_ACTION && remove == PM_REMOVE && seenKeys != nullptr &&
      (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP)) {
    seenKeys->push_back(msg);
  }
  return CallNextHookEx(nullptr, code, remove, message);
}

bool SawKeyUp(const std::vector<MSG>& keys, WPARAM key) {
  for (const MSG& msg : keys) {
    if (msg.message == WM_KEYUP && msg.wParam == key) return true;
  }
  return false;
}

TEST(ExtractionProgressWindowTest, ShowsItsStepsAndDisablesTheCallersWindow) {
  ActiveWindow caller;
  ASSERT_EQ(GetActiveWindow(), caller.get());
  {
    auto progress = Windows().CreateProgressWindow();
    ASSERT_TRUE(progress->Create());
    EXPECT_FALSE(IsWindowEnabled(caller.get()));
    HWND window = FindDialog(GetCurrentThreadId(), caller.get());
    ASSERT_NE(window, nullptr) << kNoWindow;
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(WindowText(window), kProgressTitle);
    RECT client{}, frame{};
    GetClientRect(window, &client);
    EXPECT_RECT_EQ(client, DialogRect(window, 0, 0, 186, 63));
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_SYSMENU, WS_SYSMENU);
    GetWindowRect(window, &frame);
    EXPECT_TRUE(IsCentredOnScreen(window)) << "at " << Rect(frame);

    HWND bar = Item(window, IDC_EXTRACTION_PROGRESS);
    HWND label = Item(window, IDC_PROGRESS_PERCENT);
    HWND cancel = Item(window, IDCANCEL);
    EXPECT_EQ(WindowText(cancel), kProgressCancel);
    EXPECT_EQ(WindowText(label), " 0 %");
    EXPECT_RECT_EQ(RectInParent(cancel), DialogRect(window, 67, 42, 50, 14));
    EXPECT_RECT_EQ(RectInParent(bar), DialogRect(window, 15, 18, 154, 13));
    EXPECT_RECT_EQ(RectInParent(label), DialogRect(window, 83, 7, 18, 8));
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);

    // Three photo-box files: the bar is full after the third.
    progress->SetStepCount(3);
    for (auto [position, text] : {std::pair{33, "33%"}, {66, "66%"}, {100, "100%"}}) {
      progress->Step();
      EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), position);
      EXPECT_EQ(WindowText(label), text);
    }
    EXPECT_NE(window_picture::SaveWindowPicture(window, "extraction_progress_window.png"), "");
    EXPECT_FALSE(progress->IsCancelled());
  }
  EXPECT_TRUE(IsWindowEnabled(caller.get()));
  EXPECT_EQ(FindDialog(GetCurrentThreadId()), nullptr);
}

// More photo boxes than the bar has units: the bar still moves and ends full.
TEST(ExtractionProgressWindowTest, TheBarMovesWithAHundredAndFiftyPhotoBoxes) {
  ActiveWindow caller;
  auto progress = Windows().CreateProgressWindow();
  ASSERT_TRUE(progress->Create());
  HWND window = FindDialog(GetCurrentThreadId(), caller.get());
  ASSERT_NE(window, nullptr) << kNoWindow;
  HWND bar = Item(window, IDC_EXTRACTION_PROGRESS);
  HWND label = Item(window, IDC_PROGRESS_PERCENT);
  progress->SetStepCount(150);
  std::vector<int> positions;
  for (int done = 1; done <= 150; ++done) {
    progress->Step();
    positions.push_back(static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0)));
  }
  EXPECT_EQ(positions[1], 1);
  EXPECT_EQ(positions[74], 50);
  EXPECT_EQ(positions[149], 100);
  EXPECT_EQ(WindowText(label), "100%");
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
}

TEST(ExtractionProgressWindowTest, CancelRaisesTheFlagOnceAndEnterDoesNothing) {
  ActiveWindow caller;
  auto progress = Windows().CreateProgressWindow();
  ASSERT_TRUE(progress->Create());
  HWND window = FindDialog(GetCurrentThreadId(), caller.get());
  ASSERT_NE(window, nullptr) << kNoWindow;
  HWND cancel = Item(window, IDCANCEL);

  // Two presses before the run looks count as one.
  ASSERT_TRUE(Click(cancel));
  ASSERT_TRUE(Click(cancel));
  EXPECT_TRUE(progress->IsCancelled());
  EXPECT_FALSE(progress->IsCancelled());

  std::vector<MSG> keys;
  seenKeys = &keys;
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, &WatchKeys, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  bool cancelled = false;
  ASSERT_TRUE(PressKey(window, VK_RETURN));
  EXPECT_TRUE(WaitUntil([&] {
    cancelled = progress->IsCancelled() || cancelled;
    return SawKeyUp(keys, VK_RETURN);
  })) << "Enter did not reach the window";
  EXPECT_FALSE(cancelled) << "Enter cancelled";
  EXPECT_TRUE(IsWindowVisible(window)) << "Enter closed the window";

  ASSERT_TRUE(PressKey(window, VK_ESCAPE));
  EXPECT_TRUE(WaitUntil([&] { return progress->IsCancelled(); })) << "Esc did not cancel";
  UnhookWindowsHookEx(hook);
  seenKeys = nullptr;

  // The close box.
  PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(WaitUntil([&] { return progress->IsCancelled(); })) << "the close box did not cancel";
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(progress->IsCancelled());
  DropLeftoverKeys();
}

TEST(ExtractionWindowsTest, CancelledMessageIsOwnedByTheActiveWindow) {
  ActiveWindow caller;
  const DWORD thread = GetCurrentThreadId();
  SeenBox seen;
  bool appeared = false;
  std::atomic<bool> returned{false};
  std::thread driver([&] {
    HWND box = nullptr;
    WaitUntil([&] { return returned || (box = FindDialog(thread)) != nullptr; });
    if (box == nullptr) {
      if (returned) return;
      std::fprintf(stderr, "the cancellation message did not appear: %s\n", kNoWindow);
      std::fflush(stderr);
      std::_Exit(1);
    }
    appeared = true;
    seen = ReadMessageBox(box);
    window_picture::SaveWindowPicture(box, "extraction_cancelled_message.png");
    WaitUntil([&] {
      Click(GetDlgItem(box, IDOK));
      return WaitUntil([&] { return returned.load(); }, std::chrono::milliseconds(1500));
    });
  });
  Windows().ShowCancelledMessage();
  returned = true;
  driver.join();
  ASSERT_TRUE(appeared) << kNoWindow;
  EXPECT_EQ(seen.caption, kApplicationTitle);
  EXPECT_EQ(seen.text, kConversionCancelled);
  EXPECT_EQ(seen.buttons, std::set<int>{IDOK});
  EXPECT_EQ(seen.sign, Sign::kNone);
  EXPECT_EQ(seen.owner, caller.get());
}

}  // namespace
