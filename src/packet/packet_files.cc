#include "packet/packet_files.h"

#include "packet/scratch_entries.h"

namespace brental {

PacketFiles::PacketFiles(Env& env, const ScratchFiles& files, ScratchCleanup cleanup_on_failure,
                         const LoadOptions& options)
    : PacketFiles(load_unpacked_packet(env, files, files.path_of("MESSAGES.DAT"), options,
                                       cleanup_on_failure)) {}

PacketFiles::PacketFiles(std::shared_ptr<const StoredPacket> packet) : stored_(std::move(packet)) {
  control_file_ = stored_->open_control();
  control_ = std::make_unique<LineReader>(*control_file_, "CONTROL.DAT");
  header_block_ = read_header_block(*control_);
  headers_ = stored_->open_headers();
  walk_ = std::make_unique<ConferenceWalk>(*control_, header_block_.entry_count, *headers_);
  full_name_input_ = stored_->open_full_name_input();
}

}  // namespace brental
