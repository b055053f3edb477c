// The line that shows how far the reading of a conference has come. The
// accounting calls it once per message read, so it must be cheap.
#pragma once

#include <cstdint>

#include "packet/conference_walk.h"

namespace brental {

class ProgressLine {
 public:
  virtual ~ProgressLine() = default;
  // A conference's reading starts.
  virtual void start(const Conference& conference) = 0;
  // Headers read so far: the running counter. It may be shown a little
  // later, so that a fast reading does not spend its time drawing.
  virtual void count(int32_t headers_read) = 0;
  // Shows the latest count now: before a text at the cursor or a wait.
  virtual void show() = 0;
  // The conference is done; damaged is the number of records passed over.
  virtual void finish(int damaged) = 0;
};

}  // namespace brental
