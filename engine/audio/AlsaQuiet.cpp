#include "engine/audio/AlsaQuiet.h"

#include <dlfcn.h>

namespace engine {
namespace {

// ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);

void quietHandler(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                  const char* /*fmt*/, ...) {}

}  // namespace

void silenceAlsaMessages() {
    static bool done = false;
    if (done) return;
    done = true;
    // Kept loaded for the life of the process: the handler is ALSA's global state, and
    // SDL's own dlopen of the same library shares it.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(quietHandler);
}

}  // namespace engine
