// printf-style formatting into a std::string, for the numbered names the game builds
// ("Fruit%d.png", "Mode%d_Level%d_Star").
#pragma once

#include <string>

namespace engine {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
