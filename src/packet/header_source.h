// Where the statistics and the searches get message headers from, one
// conference at a time. The accounting and the searches never know how the
// headers are found: from the conference's index file today, or by walking
// MESSAGES.DAT for a packet that has none.
#pragma once

#include <cstdint>
#include <memory>

#include "packet/message_header.h"

namespace brental {

// A number that stands for one 25-byte name field: within one numbering,
// two fields with the same number have the same bytes, so a reader may keep
// what it derives from a field under its number. Numberings are never
// reused within a run; numbering 0 is none.
struct FieldNumber {
  uint64_t numbering = 0;
  uint32_t value = 0;
};

// A numbering not given before in this run (never 0).
uint64_t new_field_numbering();

struct NameFieldNumbers {
  FieldNumber to, from, subject;
};

// The headers of one conference, in the order the packet lists them.
class HeaderSource {
 public:
  virtual ~HeaderSource() = default;
  // Fills header with the next message's header; false when none is left.
  // A damaged record is passed over and counted, never returned.
  virtual bool next(MessageHeader& header) = 0;
  // Records passed over as damaged so far.
  virtual int damaged_records() const = 0;
  // The block in MESSAGES.DAT (counted from 1) of the header next() gave
  // last, where the full names of the message are found; 0 when the source
  // cannot tell.
  virtual uint64_t block() const { return 0; }
  // The numbers of the name fields of the header next() gave last, where
  // the source has them at hand (none by default).
  virtual NameFieldNumbers field_numbers() const { return {}; }
  // The number of the date field of the header next() gave last, where
  // the source has it (none by default).
  virtual FieldNumber date_number() const { return {}; }
  // Asks for headers whose name and date fields (the to, from and subject
  // fields, and the date) are filled only when complete() is called, for a
  // reader that derives what it needs from the field numbers and reads
  // those fields only now and then. A source may ignore it and fill them
  // always, as the default does.
  virtual void set_partial_headers(bool /*partial*/) {}
  // Fills the name and date fields of the header next() gave last.
  virtual void complete(MessageHeader& /*header*/) {}
};

// The headers of a whole packet, opened conference by conference.
class PacketHeaders {
 public:
  virtual ~PacketHeaders() = default;
  // The headers of the conference with this number, or nullptr when the
  // packet has none to read for it (its index file is missing).
  virtual std::unique_ptr<HeaderSource> open_conference(int number) = 0;
};

}  // namespace brental
