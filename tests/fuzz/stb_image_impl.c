/* The PNG decoder built into the PNG fuzz target itself, so that libFuzzer sees its
   branches: Debian's libstb is compiled without coverage, and the fuzzer would be blind
   inside it. The executable's own definitions take the place of the shared library's. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
