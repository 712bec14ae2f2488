/*
 * Repaints a window, copies its pixels off the screen and writes them as a PNG built by hand, with
 * no image or compression library. SaveAreaPicture runs the stages in order: painting, capture,
 * encoding, file. An empty area, a failed capture or a failed write gives an empty path. Because
 * the pixels come from the screen and not from the window, anything that covers the area is in the
 * picture too.
 */
#include "tests/windows/window_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace window_picture {
namespace {

using Bytes = std::vector<uint8_t>;

// Passing an earlier result as `crc` continues it over further bytes, since the inversion at the
// end is undone at the start.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied only for a set bit.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

uint32_t Adler32(const Bytes& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    // Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half. The single
    // byte 97 makes both 98, giving 0x00620062.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void PutBigEndian(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(Bytes& out, const char type[4], const Bytes& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  // The checksum covers the chunk's type and data but not its length, so it starts after the
  // length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) blocks: larger than need be, but a few lines long.
Bytes StoredZlib(const Bytes& raw) {
  Bytes out{0x78, 0x01};
  size_t offset = 0;
  // The body runs once even for empty input, because the stream needs a final block. 70000 bytes
  // make two blocks, of 65535 (the most a 16-bit length holds) and 4465.
  do {
    const size_t length = std::min<size_t>(raw.size() - offset, 65535);
    const bool last = offset + length == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    // The length is repeated with its bits inverted, low byte first like the length itself; only
    // the closing checksum is big-endian.
    out.push_back(static_cast<uint8_t>(~length));
    out.push_back(static_cast<uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + offset, raw.begin() + offset + length);
    offset += length;
  } while (offset < raw.size());
  PutBigEndian(out, Adler32(raw));
  return out;
}

// `pixels` are top-down rows of blue, green, red, unused.
Bytes EncodePng(int width, int height, const std::vector<uint8_t>& pixels) {
  Bytes raw;
  raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    const uint8_t* row = pixels.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      raw.insert(raw.end(), {row[x * 4 + 2], row[x * 4 + 1], row[x * 4]});
    }
  }
  Bytes header;
  PutBigEndian(header, width);
  PutBigEndian(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});
  return png;
}

std::vector<uint8_t> CaptureScreen(const RECT& area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
  // first.
  SelectObject(memory, previous);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // At 32 bits a pixel the rows need no padding, so a row is exactly width * 4 bytes, as EncodePng
  // expects.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  const int rows = GetDIBits(memory, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (rows != height) pixels.clear();
  return pixels;
}

std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, length);
  // The separator is kept, so a file name can be appended directly. Without one, npos + 1 wraps to
  // 0 and the folder is empty.
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Paints the window now and gives Wine the moment it takes to put the painting on the screen;
// a window of this thread has its messages processed meanwhile, as its own loop would.
void ShowLatestPainting(HWND window) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const DWORD until = GetTickCount() + 300;
  while (GetTickCount() < until) {
    MSG message;
    // PeekMessageA sees only the calling thread's queue, so for a window of another thread the
    // loop merely sleeps.
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() &&
        PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    } else {
      Sleep(10);
    }
  }
}

}  // namespace

std::string SaveWindowPicture(HWND window, const std::string& fileName) {
  RECT area{};
  GetWindowRect(window, &area);
  return SaveAreaPicture(window, area, fileName);
}

std::string SaveAreaPicture(HWND window, RECT area, const std::string& fileName) {
  ShowLatestPainting(window);
  if (area.right <= area.left || area.bottom <= area.top) return {};
  std::vector<uint8_t> pixels = CaptureScreen(area);
  if (pixels.empty()) return {};
  const Bytes png = EncodePng(area.right - area.left, area.bottom - area.top, pixels);
  // A colon counts as well, so a name with a drive letter is left as it is.
  const bool inFolder = fileName.find_first_of("\\/:") != std::string::npos;
  const std::string path = inFolder ? fileName : ProgramFolder() + fileName;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return {};
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // fclose comes first so that the file is closed even after a short write; it also reports
  // buffered bytes that could not be written out.
  return std::fclose(file) == 0 && written ? path : std::string();
}

}  // namespace window_picture
