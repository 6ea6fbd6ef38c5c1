// The local date and time.
#pragma once

namespace korvane::platform {

struct LocalTime {
  int year = 0;
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;
  int second = 0;
};

LocalTime local_now();

}  // namespace korvane::platform
