// The conferences' index files: NNN.NDX lists the block of each message's
// header in MESSAGES.DAT (layouts in message_header.h). The loader reads
// them whole and keeps, for each record, the slot of the header it names
// (stored_packet.h).
#pragma once

#include <string_view>

namespace brental {

// Whether the upper-case name is that of an index file named by a number
// ("005.NDX", "5.NDX", "-05.NDX"); PERSONAL.NDX and other names are not.
// A conference's index file is "%03d.NDX" of its number or, as some
// systems name it, the bare number ("5.NDX"), found whatever its case.
bool is_numbered_index_name(std::string_view upper_name);

}  // namespace brental
