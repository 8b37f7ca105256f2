#include <algorithm>
#include <string>
#include <vector>

#include "platform/win.h"
#include "platform/message.h"
#include "platform/win32/japanese_font.h"
#include "platform/win32/message_box.h"
#include "platform/win32/wide.h"

namespace {

// Lays a message box out anew in a face that shows its Japanese text: the system's message font
// shows it as boxes on Windows outside Japan and under Wine, and in the same face the box reads
// alike in every language. The box is Windows' own, with its caption, beep, keys and copy; only
// its controls' font, places and size change, right after its own layout in WM_INITDIALOG and
// before it is drawn. The box comes from a call that tells nothing of what it belongs to, so the
// one being shown on this thread is found through `shown`, which the call sets and puts back.
class MessageInTypeface {
 public:
  explicit MessageInTypeface(std::wstring_view face) : outer(shown) {
    LOGFONTW description{};
    std::copy(face.begin(), face.end(), description.lfFaceName);
    HDC screen = GetDC(nullptr);
    // The points of the saver's dialog, at the screen's pixels per inch.
    description.lfHeight = -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    description.lfCharSet = DEFAULT_CHARSET;
    font = CreateFontIndirectW(&description);
    if (font) hook = SetWindowsHookExW(WH_CBT, watch, nullptr, GetCurrentThreadId());
    shown = this;
  }
  ~MessageInTypeface() {
    shown = outer;
    if (hook) UnhookWindowsHookEx(hook);
    // The box is gone when the call returns, and with it every control that had the font.
    if (font) DeleteObject(font);
  }
  MessageInTypeface(const MessageInTypeface&) = delete;
  MessageInTypeface& operator=(const MessageInTypeface&) = delete;

 private:
  // The box's window is being made: its procedure is taken over until its WM_INITDIALOG.
  static LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam) {
    MessageInTypeface* message = shown;
    if (code == HCBT_CREATEWND && message && !message->boxProcedure) {
      const HWND box = reinterpret_cast<HWND>(wParam);
      wchar_t windowClass[16] = {};
      GetClassNameW(box, windowClass, 16);
      if (std::wstring_view(windowClass) == L"#32770") {
        message->boxProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(initialise)));
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static LRESULT CALLBACK initialise(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageInTypeface* shownMessage = shown;
    const WNDPROC procedure = shownMessage->boxProcedure;
    if (message != WM_INITDIALOG) return CallWindowProcW(procedure, window, message, wParam, lParam);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    const LRESULT result = CallWindowProcW(procedure, window, message, wParam, lParam);
    shownMessage->layOut(window);
    return result;
  }

  void layOut(HWND box) const;

  static thread_local MessageInTypeface* shown;
  MessageInTypeface* outer;
  HFONT font = nullptr;
  HHOOK hook = nullptr;
  WNDPROC boxProcedure = nullptr;
};

thread_local MessageInTypeface* MessageInTypeface::shown = nullptr;

bool isStatic(HWND control) {
  wchar_t windowClass[16] = {};
  GetClassNameW(control, windowClass, 16);
  return std::wstring_view(windowClass) == L"Static";
}

std::wstring textOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void place(HWND control, int x, int y, int width, int height) {
  SetWindowPos(control, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void MessageInTypeface::layOut(HWND box) const {
  HWND text = nullptr, icon = nullptr;
  std::vector<HWND> buttons;
  for (HWND control = GetWindow(box, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    if (!(GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE)) continue;
    if (!isStatic(control))
      buttons.push_back(control);
    else if ((GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      // A box without an icon may still hold its empty place, which takes no room here.
      if (SendMessageW(control, STM_GETICON, 0, 0)) icon = control;
    }
    else
      text = control;
  }
  if (!text) return;

  HDC context = GetDC(box);
  HGDIOBJ previous = SelectObject(context, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(context, &metrics);
  // Dialog units of this font, as a dialog in it would have them.
  SIZE alphabet{};
  GetTextExtentPoint32W(context, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet);
  const int unitX = (alphabet.cx / 26 + 1) / 2, unitY = metrics.tmHeight;
  const auto across = [&](int units) { return MulDiv(units, unitX, 4); };
  const auto down = [&](int units) { return MulDiv(units, unitY, 8); };

  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT work = monitor.rcWork;
  RECT textArea{0, 0, (work.right - work.left) * 5 / 8, 0};
  const std::wstring words = textOf(text);
  DrawTextW(context, words.c_str(), static_cast<int>(words.size()), &textArea,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  // Each button as wide as the widest caption needs, and at least as wide as the dialog's own.
  int buttonWidth = across(50);
  for (HWND button : buttons) {
    // The saver's boxes have only OK, which reads "OK" as the dialog's own does, whatever the
    // system's language: so the box looks the same everywhere.
    if (GetDlgCtrlID(button) == IDOK) SetWindowTextW(button, L"OK");
    const std::wstring caption = textOf(button);
    SIZE size{};
    GetTextExtentPoint32W(context, caption.c_str(), static_cast<int>(caption.size()), &size);
    buttonWidth = std::max<int>(buttonWidth, size.cx + across(8));
  }
  SelectObject(context, previous);
  ReleaseDC(box, context);

  const int margin = across(10), top = down(10), gap = down(4), buttonHeight = down(14);
  RECT iconArea{};
  if (icon) GetWindowRect(icon, &iconArea);
  const int iconWidth = icon ? iconArea.right - iconArea.left : 0;
  const int iconHeight = icon ? iconArea.bottom - iconArea.top : 0;
  const int textLeft = margin + (icon ? iconWidth + margin : 0);
  const int contentHeight = std::max<int>(textArea.bottom, iconHeight);
  const int buttonsWidth = static_cast<int>(buttons.size()) * (buttonWidth + gap) - gap;
  const int clientWidth = std::max<int>(textLeft + textArea.right, buttonsWidth) + margin;
  const int buttonsTop = top + contentHeight + down(10);
  const int clientHeight = buttonsTop + buttonHeight + down(7);

  if (icon) place(icon, margin, top, iconWidth, iconHeight);
  place(text, textLeft, top + (contentHeight - textArea.bottom) / 2, textArea.right, textArea.bottom);
  SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  int left = (clientWidth - buttonsWidth) / 2;
  for (HWND button : buttons) {
    place(button, left, buttonsTop, buttonWidth, buttonHeight);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    left += buttonWidth + gap;
  }

  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE)));
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // Centred on its owner, as Windows centres a box, or on the work area of its monitor.
  RECT around = work;
  if (HWND owner = GetWindow(box, GW_OWNER); owner && IsWindowVisible(owner))
    GetWindowRect(owner, &around);
  const int x = std::clamp<int>((around.left + around.right - width) / 2, work.left,
                                std::max<int>(work.left, work.right - width));
  const int y = std::clamp<int>((around.top + around.bottom - height) / 2, work.top,
                                std::max<int>(work.top, work.bottom - height));
  place(box, x, y, width, height);
}

}  // namespace

int showMessageInJapaneseTypeface(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  const std::wstring face = japaneseTypefaceFor(text ? text : L"");
  if (face.empty()) return MessageBoxW(owner, text, caption, type);
  const MessageInTypeface shown(face);
  return MessageBoxW(owner, text, caption, type);
}

int showMessageInCodePage(HWND owner, UINT codePage, LPCSTR text, LPCSTR caption, UINT type) {
  // MessageBoxA would read the bytes in the system's code page, which is 932 only in Japan.
  return showMessageInJapaneseTypeface(owner, wideFrom(codePage, text).c_str(),
                                       wideFrom(codePage, caption).c_str(), type);
}
