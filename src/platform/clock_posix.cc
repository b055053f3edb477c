// The POSIX Env's clock: local time and pauses.
#include <ctime>

#include "platform/env_posix.h"
#include "util/interrupt.h"

namespace brental {
namespace {

LocalTime to_local_time(std::time_t seconds) {
  struct tm broken {};
  LocalTime result;
  if (::localtime_r(&seconds, &broken) == nullptr) return result;
  result.year = broken.tm_year + 1900;
  result.month = broken.tm_mon + 1;
  result.day = broken.tm_mday;
  result.hour = broken.tm_hour;
  result.minute = broken.tm_min;
  result.second = broken.tm_sec;
  return result;
}

}  // namespace

LocalTime PosixEnv::now() {
  return to_local_time(std::time(nullptr));
}

LocalTime PosixEnv::local_time(int64_t seconds_since_epoch) {
  return to_local_time(static_cast<std::time_t>(seconds_since_epoch));
}

void PosixEnv::sleep_milliseconds(int milliseconds) {
  sleep_unless_interrupted(milliseconds);
}

}  // namespace brental
