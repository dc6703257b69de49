#include "engine/audio/SdlMixerLibrary.h"

#include <dlfcn.h>

#include <map>

namespace engine {

const SdlMixerLibrary* SdlMixerLibrary::load(const std::string& file, std::string* error) {
    // Only the game's main thread opens the sound device, so no lock.
    static std::map<std::string, SdlMixerLibrary> loaded;
    if (auto it = loaded.find(file); it != loaded.end()) return &it->second;

    // RTLD_LOCAL: SDL_mixer's names stay out of the program's global scope.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        if (error) *error = "cannot load " + file + " (" + (why ? why : "no reason given") + ")";
        return nullptr;
    }
    SdlMixerLibrary library;
    const char* missing = nullptr;
    // Every function is looked up; the first one missing is named.
#define ZM_SDL_MIXER_RESOLVE(name)                                       \
    if (void* symbol = dlsym(handle, "Mix_" #name))                      \
        library.name = reinterpret_cast<decltype(library.name)>(symbol); \
    else if (!missing)                                                   \
        missing = "Mix_" #name;
    ZM_SDL_MIXER_FUNCTIONS(ZM_SDL_MIXER_RESOLVE)
#undef ZM_SDL_MIXER_RESOLVE
    if (missing) {
        dlclose(handle);
        if (error) *error = file + " has no " + missing + " (SDL_mixer 2.6 or later is needed)";
        return nullptr;
    }
    return &loaded.emplace(file, library).first->second;
}

}  // namespace engine
