// zof-render on the real GDI: a hidden window, frames read through a DIB section, BMP files.
// Windows has no PNG or GIF library to link, and the profile functions always read the Windows
// directory's KivScrSvr.ini, so --ini and --gif belong to the Linux build only.
#include <cstdio>
#include <cstring>

#include "saver/CSaverStage.h"
#include "tools/RenderTarget.h"

namespace {

const char* const windowClass = "ZofRenderWindow";

void putLittleEndian(unsigned char*& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) *out++ = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

HWND openRenderWindow(int width, int height) {
  WNDCLASSA windowClassInfo{};
  windowClassInfo.lpfnWndProc = DefWindowProcA;
  windowClassInfo.hInstance = GetModuleHandleA(nullptr);
  windowClassInfo.lpszClassName = windowClass;
  RegisterClassA(&windowClassInfo);
  // Never shown, so the frames the stage copies to it reach no screen.
  HWND window = CreateWindowExA(0, windowClass, "zof-render", WS_POPUP, 0, 0, width, height,
                                nullptr, nullptr, windowClassInfo.hInstance, nullptr);
  if (!window) fail("cannot create the hidden window to render on");
  return window;
}

void closeRenderWindow(HWND window) { DestroyWindow(window); }

// GetDIBits may not read a bitmap that is selected into a context, and the stage keeps its back
// buffer selected, so each frame is copied into a DIB section whose bits are ours to read.
struct FrameReader::State {
  const CSaverStage& stage;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  const std::uint32_t* bits = nullptr;
  FramePixels frame;
};

FrameReader::FrameReader(const CSaverStage& stage) : state(new State{stage, nullptr, nullptr, nullptr, nullptr, {}}) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = stage.width;
  info.bmiHeader.biHeight = -stage.height;  // top-down, as FramePixels is
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  state->dc = CreateCompatibleDC(nullptr);
  state->bitmap = CreateDIBSection(state->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!state->dc || !state->bitmap) fail("cannot create the surface that frames are read into");
  state->previous = SelectObject(state->dc, state->bitmap);
  state->bits = static_cast<const std::uint32_t*>(bits);
  state->frame.width = stage.width;
  state->frame.height = stage.height;
  state->frame.pixels.resize(static_cast<std::size_t>(stage.width) * stage.height);
}

FrameReader::~FrameReader() {
  SelectObject(state->dc, state->previous);
  DeleteObject(state->bitmap);
  DeleteDC(state->dc);
}

const FramePixels& FrameReader::read() {
  const CSaverStage& stage = state->stage;
  BitBlt(state->dc, 0, 0, stage.width, stage.height, stage.backDC, 0, 0, SRCCOPY);
  GdiFlush();
  // A 32-bit DIB pixel is blue, green, red and a spare byte: 0x00RRGGBB read little-endian.
  std::memcpy(state->frame.pixels.data(), state->bits,
              state->frame.pixels.size() * sizeof(std::uint32_t));
  for (std::uint32_t& pixel : state->frame.pixels) pixel &= 0x00FFFFFF;
  return state->frame;
}

const char* const frameExtension = "bmp";

// A 24-bit bottom-up BMP: the simplest file that every viewer and ImageMagick read.
void writeFrame(const std::string& file, const FramePixels& frame) {
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(frame.width) * 3 + 3) & ~3u;
  const std::uint32_t headerBytes = 14 + 40;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(frame.height);
  std::vector<unsigned char> bytes(headerBytes + imageBytes, 0);
  unsigned char* out = bytes.data();
  *out++ = 'B';
  *out++ = 'M';
  putLittleEndian(out, headerBytes + imageBytes, 4);
  putLittleEndian(out, 0, 4);
  putLittleEndian(out, headerBytes, 4);
  putLittleEndian(out, 40, 4);
  putLittleEndian(out, static_cast<std::uint32_t>(frame.width), 4);
  putLittleEndian(out, static_cast<std::uint32_t>(frame.height), 4);
  putLittleEndian(out, 1, 2);   // planes
  putLittleEndian(out, 24, 2);  // bits per pixel
  putLittleEndian(out, 0, 4);   // BI_RGB
  putLittleEndian(out, imageBytes, 4);
  putLittleEndian(out, 2835, 4);  // 72 dots per inch, in dots per metre
  putLittleEndian(out, 2835, 4);
  putLittleEndian(out, 0, 4);
  putLittleEndian(out, 0, 4);
  for (int y = frame.height - 1; y >= 0; --y) {
    unsigned char* row = out;
    for (int x = 0; x < frame.width; ++x) putLittleEndian(row, frame.at(x, y), 3);
    out += rowBytes;
  }
  std::FILE* stream = std::fopen(file.c_str(), "wb");
  const bool written = stream && std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  if (stream && std::fclose(stream) != 0) fail("cannot write " + file);
  if (!written) fail("cannot write " + file);
}

const char* const iniUnavailable =
    "--ini is available only in the Linux build; Zof.scr and this program read KivScrSvr.ini "
    "in the Windows directory";
const char* const gifUnavailable = "--gif is available only in the Linux build";

void loadSettingsFile(const std::string&, CSaverSettings&) { fail(iniUnavailable); }

struct GifWriter::State {};
GifWriter::GifWriter(const std::string&, int, int) { fail(gifUnavailable); }
GifWriter::~GifWriter() = default;
void GifWriter::add(const FramePixels&) {}
