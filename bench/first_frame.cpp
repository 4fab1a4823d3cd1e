// Starts a program and reports, on one line, its process id and the milliseconds from start until its
// window (found by title) first shows a pixel that is not black. The program keeps running.
// Usage: first_frame TITLE TIMEOUT_SECONDS -- COMMAND [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

Window findWindow(Display* d, Window w, const char* title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) != 0 && name != nullptr) {
    const bool same = std::strcmp(name, title) == 0;
    XFree(name);
    if (same) return w;
  }
  Window root = 0, parent = 0, *kids = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &kids, &n) != 0) {
    for (unsigned i = 0; i < n && found == 0; ++i) found = findWindow(d, kids[i], title);
    if (kids != nullptr) XFree(kids);
  }
  return found;
}

// True when the window's middle row holds a pixel that is not black.
bool shows(Display* d, Window w) {
  XWindowAttributes a;
  if (XGetWindowAttributes(d, w, &a) == 0 || a.map_state != IsViewable || a.width <= 0) return false;
  XImage* img = XGetImage(d, w, 0, a.height / 2, static_cast<unsigned>(a.width), 1, AllPlanes, ZPixmap);
  if (img == nullptr) return false;
  bool lit = false;
  for (int x = 0; x < a.width && !lit; ++x) lit = (XGetPixel(img, x, 0) & 0xffffff) != 0;
  XDestroyImage(img);
  return lit;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
    std::fprintf(stderr, "usage: first_frame TITLE TIMEOUT_SECONDS -- COMMAND [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "first_frame: no display\n");
    return 1;
  }
  XSetErrorHandler(ignoreErrors);  // windows come and go while the tree is walked
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // The report is this program's output alone; a caller reading it must not wait for the child.
    if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), STDOUT_FILENO);
    execvp(argv[4], argv + 4);
    _exit(127);
  }
  std::fflush(stdout);
  const double timeout = std::stod(argv[2]);
  for (;;) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms > timeout * 1000) {
      std::printf("%d -1\n", pid);
      return 1;
    }
    // Searched afresh each time: a renderer may replace the window it was first given.
    const Window w = findWindow(d, DefaultRootWindow(d), argv[1]);
    if (w != 0 && shows(d, w)) {
      std::printf("%d %.0f\n", pid, ms);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
