/*
 * Creates autoreleased delays; clone() and reverse() build their copies here too.
 */
#include "engine/action/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    return makeAutoreleased<DelayTime>(duration);
}

}  // namespace engine
