#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/text_encoding.h"
#include "platform/ui_services.h"

namespace {

// Windows may vanish between listing and asking for their names; that must not end the process,
// as Xlib's default error handler would.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// The window's title as UTF-8: _NET_WM_NAME when it has one, otherwise WM_NAME.
std::string TitleOf(Display* display, Window window) {
  std::string title;
  Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    if (type == utf8 && format == 8) title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (!title.empty()) return title;
  }
  XTextProperty property = {};
  if (XGetWMName(display, window, &property) != 0 && property.value != nullptr) {
    char** list = nullptr;
    int items = 0;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &items) >= Success &&
        list != nullptr) {
      if (items > 0 && list[0] != nullptr) title = list[0];
      XFreeStringList(list);
    }
    XFree(property.value);
  }
  return title;
}

bool ClassIs(Display* display, Window window, const char* className) {
  XClassHint hint = {};
  if (XGetClassHint(display, window, &hint) == 0) return false;
  bool same = hint.res_class != nullptr && std::strcmp(hint.res_class, className) == 0;
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return same;
}

// Searches the window tree below `parent`: a window manager puts each program's top-level
// window into a frame of its own, so they sit one or two levels below the root.
// A null title or class matches any.
Window FindBelow(Display* display, Window parent, const std::string* title, const char* className,
                 int depth) {
  Window root = None;
  Window parentOfParent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0) return None;
  Window found = None;
  for (unsigned int i = 0; i < count && found == None; ++i) {
    Window child = children[i];
    const bool titleMatches = title == nullptr || TitleOf(display, child) == *title;
    const bool classMatches = className == nullptr || ClassIs(display, child, className);
    if (titleMatches && classMatches) {
      found = child;
    } else if (depth > 1) {
      found = FindBelow(display, child, title, className, depth - 1);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// A terminal has no windows of its own: the X display, when there is one, is where the game
// client and the online updater show theirs. A message box is a line on stderr.
class TerminalUiServices final : public UiServices {
 public:
  WindowHandle FindTopWindow(const char* className, const char* title) override {
    if (className == nullptr && title == nullptr) return nullptr;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') return nullptr;
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (display == nullptr) return nullptr;
    XErrorHandler previous = XSetErrorHandler(&IgnoreXError);
    const std::string wanted = title != nullptr ? GbkToUtf8(title) : std::string();
    const std::string* wantedTitle = title != nullptr ? &wanted : nullptr;
    Window found = None;
    for (int screen = 0; screen < ScreenCount(display.get()) && found == None; ++screen) {
      found =
          FindBelow(display.get(), RootWindow(display.get(), screen), wantedTitle, className, 3);
    }
    XSync(display.get(), False);
    XSetErrorHandler(previous);
    return found == None ? nullptr : reinterpret_cast<WindowHandle>(static_cast<uintptr_t>(found));
  }
  void SendDebugLine(WindowHandle, const char*) override {}
  void ShowMessageBox(WindowHandle, const char* text, const char* caption) override {
    if (caption != nullptr && caption[0] != '\0')
      std::fprintf(stderr, "%s: ", GbkToUtf8(caption).c_str());
    std::fprintf(stderr, "%s\n", GbkToUtf8(text).c_str());
  }
};

}  // namespace

UiServices* DefaultUiServices() {
  static TerminalUiServices services;
  return &services;
}
