/*
 * Follows the caller pointers outward from this site, so each caller's CallSite must still be
 * alive.
 */
#include "mervid/launcher/call_site.h"

namespace mervid::launcher {

std::vector<console::CallFrame> CallSite::frames() const {
  std::vector<console::CallFrame> frames;
  for (const CallSite* site = this; site; site = site->caller_) {
    frames.push_back({site->routine_, site->line_});
  }
  return frames;
}

}  // namespace mervid::launcher
