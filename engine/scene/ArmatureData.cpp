/*
 * Turns the text of an animation file into an ArmatureData, or into one line saying what is wrong
 * with it. parseArmatureJson checks each value's type before reading it and builds the result in a
 * local object, so the caller's object changes only when the whole file is good. The checks give
 * later code its guarantees: at least one movement, at least one frame in each, unique movement
 * names and delays within a fixed range.
 */
#include "engine/scene/ArmatureData.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

const char* kindOf(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "object";
        case Json::value_t::array:
            return "array";
        case Json::value_t::string:
            return "string";
        case Json::value_t::boolean:
            return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "number";
        // Covers the library's remaining kinds, such as binary, so that a message can be built for
        // whatever value turns up.
        default:
            return "value";
    }
}

// A hundred times the 1e-5 tolerance in ArmatureAnimation::update, so each frame step there takes
// a real amount off the clock. Lowering it needs a look at that loop.
constexpr double kMinFrameDelay = 0.001;
constexpr double kMaxFrameDelay = 3600.0;

}  // namespace

float ArmatureMovementData::duration() const {
    // Counts file time, without the animation's speed scale: three frames of 0.05 give 0.15, which
    // lasts half as long at speed 2. No frames give 0.
    float d = 0.f;
    for (const auto& f : frames) d += f.delay;
    return d;
}

int ArmatureData::movementIndex(std::string_view movement) const {
    // Exact, case-sensitive match; if directly built data repeats a name, the first one wins.
    for (size_t i = 0; i < movements.size(); ++i)
        if (movements[i].name == movement) return static_cast<int>(i);
    return -1;
}

std::string armatureBaseName(const std::string& file) {
    auto slash = file.find_last_of('/');
    // The directory goes first, so a dot in it cannot be taken for the extension: "a.b/anim" gives
    // "anim".
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    auto dot = base.rfind('.');
    // Only the last extension is cut, so "a.b.json" becomes "a.b". A name whose only dot comes
    // first, such as ".json", is kept whole rather than becoming empty.
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    return base;
}

bool parseArmatureJson(std::string_view text, const std::string& fileName, ArmatureData& out,
                       std::string& error) {
    // No exceptions: a malformed document comes back as a discarded value.
    Json doc =
        Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    // Always returns false, so each check can set the message and leave in one statement.
    auto fail = [&](const std::string& what) {
        error = fileName + ": " + what;
        return false;
    };
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail(std::string("the top level is a ") + kindOf(doc) + ", not an object");

    ArmatureData data;
    data.name = armatureBaseName(fileName);
    if (auto it = doc.find("name"); it != doc.end()) {
        if (!it->is_string()) return fail(std::string("key 'name' is a ") + kindOf(*it) + ", not a string");
        // An empty name counts as none and leaves the base name in place, whereas a name of
        // another type refuses the file.
        if (!it->get_ref<const std::string&>().empty()) data.name = it->get<std::string>();
    }
    auto movs = doc.find("movements");
    if (movs == doc.end()) return fail("key 'movements' is missing");
    if (!movs->is_array())
        return fail(std::string("key 'movements' is a ") + kindOf(*movs) + ", not an array");
    if (movs->empty()) return fail("key 'movements' is empty");

    for (size_t m = 0; m < movs->size(); ++m) {
        const Json& mj = (*movs)[m];
        // Messages use the position, counted from 0, until the movement's name is known, and the
        // name from then on.
        std::string where = "movement " + std::to_string(m);
        if (!mj.is_object()) return fail(where + " is a " + kindOf(mj) + ", not an object");
        ArmatureMovementData mov;
        auto name = mj.find("name");
        if (name == mj.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
            return fail(where + ": key 'name' is missing or not a string");
        mov.name = name->get<std::string>();
        where = "movement '" + mov.name + "'";
        // data holds only the movements before this one, so a match means a repeated name. Lookup
        // by name would never reach the second.
        if (data.movementIndex(mov.name) >= 0) return fail(where + " appears twice");
        if (auto loop = mj.find("loop"); loop != mj.end()) {
            if (!loop->is_boolean())
                return fail(where + ": key 'loop' is a " + kindOf(*loop) + ", not a boolean");
            mov.loop = loop->get<bool>();
        }
        auto frames = mj.find("frames");
        if (frames == mj.end() || !frames->is_array())
            return fail(where + ": key 'frames' is missing or not an array");
        if (frames->empty()) return fail(where + ": key 'frames' is empty");
        for (size_t f = 0; f < frames->size(); ++f) {
            const Json& fj = (*frames)[f];
            std::string fwhere = where + " frame " + std::to_string(f);
            if (!fj.is_object()) return fail(fwhere + " is a " + kindOf(fj) + ", not an object");
            auto frame = fj.find("frame");
            if (frame == fj.end() || !frame->is_string() || frame->get_ref<const std::string&>().empty())
                return fail(fwhere + ": key 'frame' is missing or not a string");
            auto delay = fj.find("delay");
            if (delay == fj.end() || !delay->is_number())
                return fail(fwhere + ": key 'delay' is missing or not a number");
            // Whole numbers are accepted too, so a delay of 1 means one second. The range is
            // tested on the double, before narrowing to float, and both limits are allowed.
            double d = delay->get<double>();
            // A zero delay would let a looping movement spin for ever within one frame, and
            // so would one too small to change the float clock it is taken from (1e-30):
            // no frame is shown for less than a millisecond, nor for more than an hour.
            if (!(d >= kMinFrameDelay && d <= kMaxFrameDelay))
                return fail(fwhere +
                            ": key 'delay' must be a positive number of seconds, from 0.001 to 3600");
            mov.frames.push_back({frame->get<std::string>(), static_cast<float>(d)});
        }
        data.movements.push_back(std::move(mov));
    }
    // Reached only after the last check, so a refused file leaves out as it was.
    out = std::move(data);
    return true;
}

}  // namespace engine
