// What a reader of a packet may learn while MESSAGES.DAT still streams:
// which headers are kept so far, so that it can read each conference whose
// headers have all passed instead of waiting for the end of the archive.
#pragma once

#include <cstdint>

#include "packet/header_store.h"
#include "packet/stored_packet.h"

namespace brental {

class StreamWatcher {
 public:
  virtual ~StreamWatcher() = default;
  // MESSAGES.DAT starts to stream, and no entry after it can change
  // CONTROL.DAT or the index files. early holds CONTROL.DAT and the slots of
  // the index files as the loaded packet will hold them, and no headers:
  // those are kept in store, slot by slot, until the load ends. Both stay
  // until then. Not told for a packet without index files, whose headers
  // are known only at the end.
  virtual void stream_starts(const StoredPacket& early, const HeaderStore& store) = 0;
  // The headers of slots 0 to kept - 1 are in the store. Told on the thread
  // that keeps them, between batches; what it throws ends the load. Not
  // told for the last headers, which are kept as the load ends.
  virtual void headers_kept(uint32_t kept) = 0;
};

}  // namespace brental
