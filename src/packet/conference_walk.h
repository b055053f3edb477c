// The walk over a packet's conference list: the one place that decides
// which number/name pairs are conferences and where their headers come
// from. The accounting and the searches both walk with it.
//
// The walk reads one pair more than the declared count: with a standard
// control file that extra pair is the first of the lines after the list,
// and it is passed over because a 0 read from a line that does not begin
// with the digit 0 names no conference. A line after the list that does
// begin with a digit is read as a conference like any other.
#pragma once

#include <memory>
#include <string>

#include "packet/header_source.h"
#include "util/line_reader.h"

namespace brental {

struct Conference {
  int number = -1;
  std::string name;  // at most 38 characters
};

class ConferenceWalk {
 public:
  // Requires: control stands on the first line of the conference list;
  // control and headers outlive the walk.
  ConferenceWalk(LineReader& control, int entry_count, PacketHeaders& headers)
      : control_(control), pairs_left_(entry_count + 1), headers_(headers) {}

  // Reads pairs until one names a conference whose headers can be read:
  // true then. False when all entry_count + 1 pairs are read; a pair that
  // names no conference, or one without an index file, is passed over.
  bool next();
  // Requires: the last next() returned true.
  const Conference& conference() const { return conference_; }
  HeaderSource& headers() { return *source_; }

 private:
  // Reads one pair; false when it names no conference.
  bool read_pair();

  LineReader& control_;
  int pairs_left_;
  PacketHeaders& headers_;
  Conference conference_;
  std::unique_ptr<HeaderSource> source_;
  std::string line_;
};

}  // namespace brental
