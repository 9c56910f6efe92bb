/*
 * Starts the frame schedule at the current clock time, so the first frame is due at once.
 */
#include "engine/app/FrameTimer.h"

#include "platform/Clock.h"

namespace engine {

FrameTimer::FrameTimer() : value(platform::TimeGetTime()) {}

}  // namespace engine
