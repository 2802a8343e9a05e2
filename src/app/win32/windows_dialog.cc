/*
 * Runs the tool's modal dialog and lets the update worker drive it from another thread. DialogProc
 * ties the window to its object and passes messages to OnMessage, which handles window events and
 * leaves the rest to OnRequest. The UpdateUi methods at the end send those requests, so the
 * controls and taskbarState_ change on the dialog's thread. Progress goes both to the bar and to
 * taskbarState_, from which ShowTaskbarProgress updates the taskbar button. The session decides
 * whether the dialog may start and whether it may close.
 */
#include "app/win32/windows_dialog.h"

#include <commctrl.h>

#include "app/app_texts.h"
#include "app/win32/about_dialog.h"
#include "app/win32/resource_ids.h"
#include "app/win32/wide_text.h"

WindowsDialog::WindowsDialog(UpdateSession* session)
    : session_(session),
      icon_(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME))),
      taskbarButtonCreated_(RegisterWindowMessageW(L"TaskbarButtonCreated")) {}

void WindowsDialog::DoModal() {
  // The object travels as the creation parameter and comes back as the lParam of WM_INITDIALOG.
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MAIN_DIALOG), nullptr,
                  &WindowsDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK WindowsDialog::DialogProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    // window_ must be set before OnMessage runs, since the handlers use it instead of taking a
    // handle.
    reinterpret_cast<WindowsDialog*>(lParam)->window_ = window;
  }
  auto* dialog = reinterpret_cast<WindowsDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  // A few messages (the font) come before WM_INITDIALOG.
  if (dialog == nullptr) return FALSE;
  return dialog->OnMessage(message, wParam, lParam);
}

INT_PTR WindowsDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The registered number is known only at run time, so it cannot be a case label. The zero check
  // keeps a failed registration from matching WM_NULL, which is message 0.
  if (taskbarButtonCreated_ != 0 && message == taskbarButtonCreated_) {
    OnTaskbarButtonCreated();
    return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG:
      if (OnInitDialog()) return TRUE;
      PostQuitMessage(0);
      // Ending the dialog while WM_INITDIALOG is being handled destroys it before it is ever
      // shown.
      EndDialog(window_, IDCANCEL);
      return FALSE;
    case WM_CLOSE:
      OnClose();
      return TRUE;
    case WM_COMMAND:
      // The dialog has no buttons; these are the keyboard's. Escape is the keyboard's way of
      // closing, so it goes through the close guard like the window's close box. Enter has no
      // button to press and does nothing: a stray Enter never ends the tool.
      if (LOWORD(wParam) == IDCANCEL) OnClose();
      return LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK;
    case WM_SYSCOMMAND:
      return OnSysCommand(wParam);
    case WM_PAINT:
      return OnPaint();
    case WM_DESTROY:
      OnDestroy();
      return FALSE;
    case WM_QUERYDRAGICON:
      // Answered directly, not through DWLP_MSGRESULT.
      return reinterpret_cast<INT_PTR>(icon_);
  }
  return OnRequest(message, wParam, lParam);
}

bool WindowsDialog::OnInitDialog() {
  // The button object exists from here until OnDestroy; handlers that run outside that span find
  // the optional empty and skip the taskbar.
  taskbarButton_.emplace(window_);
  // An elevated copy hears the shell, which runs with fewer rights, only when it lets it.
  if (taskbarButtonCreated_ != 0) {
    ChangeWindowMessageFilterEx(window_, taskbarButtonCreated_, MSGFLT_ALLOW, nullptr);
  }
  AddAboutEntry();
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  // The dialog shows once this message is answered.
  return session_->Start(this, [this] {
    progressBar_ = GetDlgItem(window_, IDC_PROGRESS);
    statusLine_ = GetDlgItem(window_, IDC_STATUS);
    SetWindowTextW(statusLine_, WideText(app_text::kPleaseWait).c_str());
  });
}

void WindowsDialog::AddAboutEntry() {
  // FALSE asks for this window's own copy of the system menu, so the added entry appears in no
  // other window.
  HMENU systemMenu = GetSystemMenu(window_, FALSE);
  if (systemMenu == nullptr) return;
  wchar_t text[128] = {};
  // The text is loaded before anything is appended, so a missing string leaves no stray separator
  // behind.
  if (LoadStringW(GetModuleHandleW(nullptr), IDS_ABOUTBOX, text, 128) <= 0) return;
  AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, text);
}

// The refusal text is shown from the dialog's own thread and owned by the dialog, so the dialog
// takes no input until that box is closed.
void WindowsDialog::OnClose() {
  const bool mayClose = session_->RequestClose([this](const char* text, const char* caption) {
    MessageBoxW(window_, WideText(text).c_str(), WideText(caption).c_str(), MB_OK);
  });
  if (mayClose) EndDialog(window_, IDCANCEL);
}

bool WindowsDialog::OnSysCommand(WPARAM command) {
  // Windows uses the low four bits of a system command itself, so they are masked off: 0x0013
  // still matches 0x0010. False leaves other commands, such as minimise, to the default handling.
  if ((command & 0xFFF0) != IDM_ABOUTBOX) return false;
  AboutDialog about;
  about.DoModal(window_);
  return true;
}

bool WindowsDialog::OnPaint() {
  if (!IsIconic(window_)) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  SendMessageW(window_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  GetClientRect(window_, &client);
  // Centres the icon, rounding an odd remainder up: a client width of 35 with a 32-pixel icon
  // gives (35 - 32 + 1) / 2 = 2.
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, icon_);
  EndPaint(window_, &paint);
  return true;
}

bool WindowsDialog::OnRequest(UINT request, WPARAM wParam, LPARAM lParam) {
  switch (request) {
    case kSetStatus:
      // lParam points into the worker's memory, which stays valid because the sender is blocked
      // until this returns.
      SetWindowTextW(statusLine_, WideText(reinterpret_cast<const char*>(lParam)).c_str());
      return true;
    case kSetRange:
      SendMessageW(progressBar_, PBM_SETRANGE32, wParam, lParam);
      taskbarState_.SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
      ShowTaskbarProgress();
      return true;
    case kSetPosition:
      SendMessageW(progressBar_, PBM_SETPOS, wParam, 0);
      taskbarState_.SetPosition(static_cast<int>(wParam));
      ShowTaskbarProgress();
      return true;
    case kSetResult:
      taskbarState_.SetResult(wParam != 0);
      ShowTaskbarProgress();
      return true;
    case kBoxOpens:
      OnBoxOpens();
      return true;
    case kBoxCloses:
      OnBoxCloses();
      return true;
  }
  return false;
}

void WindowsDialog::OnTaskbarButtonCreated() {
  // A new button starts blank, so progress reported before it existed, or before the shell
  // restarted, is shown again from taskbarState_.
  if (taskbarButton_ && taskbarButton_->Connect()) ShowTaskbarProgress();
}

void WindowsDialog::ShowTaskbarProgress() {
  if (taskbarButton_) taskbarButton_->Show(taskbarState_.progress());
}

// The order matters: the closing state is shown while the button still has its interface, and the
// reset then gives that up before the dialog and the COM apartment end.
void WindowsDialog::OnDestroy() {
  taskbarState_.Close();
  ShowTaskbarProgress();
  taskbarButton_.reset();
}

void WindowsDialog::OnBoxOpens() {
  // The state is told about the box even when there is no button, because its call is the left
  // operand. Whether to flash is its decision.
  if (taskbarState_.BoxOpens(ToolInFront()) && taskbarButton_) taskbarButton_->Flash();
}

void WindowsDialog::OnBoxCloses() {
  if (taskbarState_.BoxCloses() && taskbarButton_) taskbarButton_->StopFlash();
}

// Compares processes rather than windows, because the worker's boxes have no owner and are
// separate top-level windows. Windows may report no foreground window while activation is
// changing; that counts as not in front.
bool WindowsDialog::ToolInFront() {
  HWND front = GetForegroundWindow();
  if (front == nullptr) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(front, &process);
  return process == GetCurrentProcessId();
}

// The worker's side: each request waits until the dialog's thread has carried it out. Once the
// window is gone, SendMessageW returns at once without doing anything.

void WindowsDialog::SetStatus(const char* text) {
  SendMessageW(window_, kSetStatus, 0, reinterpret_cast<LPARAM>(text));
}

void WindowsDialog::ShowMessage(const char* text, const char* caption, BoxIcon icon) {
  // No owner: the dialog stays responsive (minimise, close attempts) while the box is open.
  const UINT style = MB_OK | (icon == BoxIcon::kInformation ? MB_ICONINFORMATION : 0);
  // Sent before the box exists, so the foreground check sees what the user was looking at and not
  // the box itself.
  SendMessageW(window_, kBoxOpens, 0, 0);
  MessageBoxW(nullptr, WideText(text).c_str(), WideText(caption).c_str(), style);
  SendMessageW(window_, kBoxCloses, 0, 0);
}

// The box runs on the calling thread, which waits for the answer. Anything but Yes, including a
// box that could not be shown, counts as no.
bool WindowsDialog::AskYesNo(const char* text, const char* caption) {
  return MessageBoxW(nullptr, WideText(text).c_str(), WideText(caption).c_str(),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void WindowsDialog::SetProgressRange(int lower, int upper) {
  // Negative bounds survive the trip: the casts widen the int, and OnRequest narrows it back to
  // the same value.
  SendMessageW(window_, kSetRange, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

void WindowsDialog::SetProgressPosition(int position) {
  SendMessageW(window_, kSetPosition, static_cast<WPARAM>(position), 0);
}

void WindowsDialog::ShowResult(bool succeeded) {
  SendMessageW(window_, kSetResult, succeeded ? 1 : 0, 0);
}

// Takes the same path as the close box, so the session can still refuse; the call returns once
// OnClose has finished.
void WindowsDialog::RequestClose() { SendMessageW(window_, WM_CLOSE, 0, 0); }
