// ArmatureData: what an animation file (".ExportJson") says: the armature's named
// movements, each a list of sheet frames with a delay and a loop flag. The pictures come
// from the sprite sheet registered with the file (see ArmatureDataManager).
//
// The file is a small JSON document of our own (the asset generator writes it):
//
//   {
//     "name": "anim1",                      // the armature's name (a string)
//     "movements": [                        // at least one; played by index or by name
//       {
//         "name": "play",                   // a string, unique within the file
//         "loop": false,                    // true: plays again from its first frame for ever
//         "frames": [                       // at least one
//           {"frame": "anim1_00.png",       // a frame name of the sheet
//            "delay": 0.05},                // seconds it stays, a number > 0
//           {"frame": "anim1_01.png", "delay": 0.05}
//         ]
//       }
//     ]
//   }
//
// "name" may be left out (the file's base name stands in for it), "loop" too (false).
// Any other key is ignored, so the format can grow without breaking old readers.
// Anything else wrong (not JSON, a missing or mistyped key, no frames, a delay that is
// not a positive number) refuses the whole file with one message naming the movement,
// the frame and the key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ArmatureFrameData {
    std::string frame;
    float delay = 0.f;
};

struct ArmatureMovementData {
    std::string name;
    bool loop = false;
    std::vector<ArmatureFrameData> frames;

    // Sum of the frame delays: how long one play of the movement lasts.
    float duration() const;
};

struct ArmatureData {
    std::string name;
    std::vector<ArmatureMovementData> movements;

    // Index of the movement of that name, or -1.
    int movementIndex(std::string_view movement) const;
};

// Parses the text of an animation file. `fileName` names it in the error and gives the
// armature its name when the file has none. False with a one-line message on bad input.
bool parseArmatureJson(std::string_view text, const std::string& fileName, ArmatureData& out,
                       std::string& error);

// "Export/anim1.ExportJson" -> "anim1".
std::string armatureBaseName(const std::string& file);

}  // namespace engine
