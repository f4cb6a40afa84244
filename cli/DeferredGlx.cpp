// Stand-ins for the three GLX entry points that OpenCV's core refers to.
//
// OpenCV's OpenGL interoperability asks GLX for the current context before it touches any
// OpenGL buffer. The tool never shares pictures with OpenGL, yet linking GLX outright loads it
// and the X11 libraries behind it at every start: about 2 ms of a 12 ms start. These functions
// take GLX's place at link time and load the real library the first time one of them is
// called; without it they answer as GLX does with no current context.

#include <dlfcn.h>

namespace {

void* glxLibrary() {
    static void* const handle = dlopen("libGLX.so.0", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

template <class Function>
Function realGlx(const char* name) {
    void* const library = glxLibrary();
    return library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

}  // namespace

// Context and display handles are pointers to GLX's own types; the tool only passes them on.
extern "C" void* glXGetCurrentContext() {
    static const auto real = realGlx<void* (*)()>("glXGetCurrentContext");
    return real != nullptr ? real() : nullptr;
}

extern "C" void* glXGetCurrentDisplay() {
    static const auto real = realGlx<void* (*)()>("glXGetCurrentDisplay");
    return real != nullptr ? real() : nullptr;
}

using GlxProcedure = void (*)();
extern "C" GlxProcedure glXGetProcAddressARB(const unsigned char* name) {
    static const auto real = realGlx<GlxProcedure (*)(const unsigned char*)>("glXGetProcAddressARB");
    return real != nullptr ? real(name) : nullptr;
}
