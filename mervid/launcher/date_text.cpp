/*
 * Formats local dates and times with zero-padded fields, so that four-digit years give texts that
 * sort by time: 5 March 2024, 7:04:09 becomes "20240305 07:04:09".
 */
#include "mervid/launcher/date_text.h"

#include <cstdio>

namespace mervid::launcher {

std::string date_digits(const platform::LocalDateTime& when) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", when.year, when.month, when.day);
  return text;
}

std::string time_of_day(const platform::LocalDateTime& when) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", when.hour, when.minute, when.second);
  return text;
}

std::string date_and_time(const platform::LocalDateTime& when) {
  return date_digits(when) + " " + time_of_day(when);
}

}  // namespace mervid::launcher
