// The walk over a packet's conference list: the one place that decides
// which number/name pairs are conferences and where their headers come
// from. The accounting and the searches both walk with it.
//
// The walk reads one pair more than the declared count: with a standard
// control file that extra pair is the first of the lines after the list,
// and it is passed over because a 0 read from a line that does not begin
// with the digit 0 names no conference. A line after the list that does
// begin with a digit is read as a conference like any other.
//
// Some packet writers list the conference names alone, without their
// numbers: when the list's first line, where a number belongs, is not blank
// and holds no digit, every line of the list is a name, for conferences 0,
// 1, 2 and so on, one line each, as many as declared.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "packet/header_source.h"
#include "util/line_reader.h"

namespace brental {

struct Conference {
  int number = -1;
  std::string name;  // at most 38 characters
};

// The first line of the list when it holds a name where a number belongs.
struct UnnumberedList {
  int line_number = 0;  // in CONTROL.DAT
  std::string text;     // without its line end
};

class ConferenceWalk {
 public:
  // Reads the list's first line. Requires: control stands on the first
  // line of the conference list (kConferenceListLine); control and headers
  // outlive the walk.
  ConferenceWalk(LineReader& control, int entry_count, PacketHeaders& headers);

  // Set when the list holds names without numbers (see above).
  const std::optional<UnnumberedList>& unnumbered_list() const { return unnumbered_; }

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
  // The next line of the list; the first was read ahead.
  bool read_line(std::string& line, size_t max_chars);

  LineReader& control_;
  int pairs_left_;
  PacketHeaders& headers_;
  Conference conference_;
  std::unique_ptr<HeaderSource> source_;
  std::string line_;
  bool first_line_ahead_ = false;
  std::optional<UnnumberedList> unnumbered_;
  int next_unnumbered_ = 0;
};

}  // namespace brental
