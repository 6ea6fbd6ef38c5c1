// The launcher's pauses: whole seconds, measured on the millisecond clock
// and waited out in sleeps of 20 milliseconds, so a pause ends within one
// sleep after its time is up. Nothing else happens meanwhile: the console's
// events wait for its next output. A pause ends early once an end of the
// launcher has been requested.
#pragma once

#include "mervid/launcher/launcher.h"

namespace mervid::launcher {

void pause_seconds(Launcher& launcher, int seconds);

}  // namespace mervid::launcher
