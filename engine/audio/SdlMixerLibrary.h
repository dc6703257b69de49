// SdlMixerLibrary: the SDL_mixer functions the sound backend calls, looked up in the shared
// library when the device is first opened. The program does not link SDL_mixer: with its
// decoders and their own libraries it brings in some thirty-five files, which the dynamic
// linker would load and relocate before main on every start (about 13 ms), headless runs
// that never play a sound included. The headers still give every pointer its type.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace engine {

// Every SDL_mixer function the backend uses, by its name without the Mix_ prefix. Mix_LoadWAV
// and Mix_PlayChannel are functions from SDL_mixer 2.6 on (macros before).
// clang-format off
#define ZM_SDL_MIXER_FUNCTIONS(X)                                                              \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels)                             \
    X(LoadWAV) X(FreeChunk) X(PlayChannel) X(HaltChannel) X(Playing) X(Pause) X(Resume)        \
    X(Volume) X(GetChunk)                                                                      \
    X(LoadMUS) X(FreeMusic) X(PlayMusic) X(HaltMusic) X(PauseMusic) X(ResumeMusic)             \
    X(PlayingMusic) X(PausedMusic) X(VolumeMusic)
// clang-format on

struct SdlMixerLibrary {
    // The functions of `file`, loaded on the first successful call and kept for the rest of
    // the process (SDL_mixer's decoders are never unloaded under a playing device). nullptr
    // when the file does not load or lacks one of the functions, with *error naming the file
    // and what is missing; the next call tries again.
    static const SdlMixerLibrary* load(const std::string& file, std::string* error);

#define ZM_SDL_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    ZM_SDL_MIXER_FUNCTIONS(ZM_SDL_MIXER_POINTER)
#undef ZM_SDL_MIXER_POINTER
};

}  // namespace engine
