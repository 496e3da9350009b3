// Counts a program's presented frames at the swap, for benchmarks that compare programs which
// do not report their own frame rate. Preloaded (LD_PRELOAD), it stands in front of
// glXSwapBuffers, eglSwapBuffers and SDL_GL_SwapWindow, passes each call on, and keeps the
// count of calls in the file named by GW_SWAP_COUNT_FILE (a decimal number, rewritten in
// place), where another process can read it at any moment.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int g_fd = -2;
unsigned long long g_count = 0;

void Count() {
  if (g_fd == -2) {
    const char* path = std::getenv("GW_SWAP_COUNT_FILE");
    g_fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
  }
  ++g_count;
  if (g_fd < 0) return;
  char text[24];
  const int n = std::snprintf(text, sizeof text, "%20llu\n", g_count);
  if (n > 0) (void)pwrite(g_fd, text, static_cast<size_t>(n), 0);
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void glXSwapBuffers(void* display, unsigned long drawable) {
  using Fn = void (*)(void*, unsigned long);
  static Fn next = Next<Fn>("glXSwapBuffers");
  Count();
  if (next) next(display, drawable);
}

__attribute__((visibility("default"))) unsigned eglSwapBuffers(void* display, void* surface) {
  using Fn = unsigned (*)(void*, void*);
  static Fn next = Next<Fn>("eglSwapBuffers");
  Count();
  return next ? next(display, surface) : 0;
}

__attribute__((visibility("default"))) void SDL_GL_SwapWindow(void* window) {
  using Fn = void (*)(void*);
  static Fn next = Next<Fn>("SDL_GL_SwapWindow");
  Count();
  if (next) next(window);
}

}
