// What a reader of a packet may learn while MESSAGES.DAT still streams:
// which headers are kept so far, so that it can read each conference whose
// headers have all passed instead of waiting for the end of the archive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "packet/header_store.h"
#include "packet/stored_packet.h"

namespace brental {

class StreamWatcher {
 public:
  virtual ~StreamWatcher() = default;
  // MESSAGES.DAT starts to stream, and no entry after it can change
  // CONTROL.DAT or the index files. early holds CONTROL.DAT, whether the
  // packet has index files, and their slots as the loaded packet will hold
  // them; no headers: those are kept in store, slot by slot, until the load
  // ends. Both stay until then. A packet without index files has its
  // conferences' slots only once the load has ended (the walk of
  // MESSAGES.DAT finds them).
  virtual void stream_starts(const StoredPacket& early, const HeaderStore& store) = 0;
  // The headers of slots 0 to kept - 1 are in the store, the last count of
  // them just kept from these header blocks (128 bytes each). Told on the
  // thread that keeps them, between batches; what it throws ends the load.
  // Not told for the last headers, which are kept as the load ends.
  virtual void headers_kept(uint32_t kept, const char* blocks, size_t count) = 0;
};

}  // namespace brental
