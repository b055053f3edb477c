#include "packet/packet_files.h"

namespace brental {

PacketFiles::PacketFiles(Env& env, const ScratchFiles& files, ScratchCleanup cleanup_on_failure,
                         std::shared_ptr<const MessagePositions> known_positions) {
  const std::string messages_path = files.path_of("MESSAGES.DAT");
  if (!messages_path.empty()) messages_ = env.open_random_access(messages_path);
  if (!messages_) throw FatalError("Error: Could not open MESSAGES.DAT !", cleanup_on_failure);

  const std::string control_path = files.path_of("CONTROL.DAT");
  if (!control_path.empty()) control_file_ = env.open_sequential(control_path);
  if (!control_file_) throw FatalError("Error: Could not open CONTROL.DAT !", cleanup_on_failure);
  control_ = std::make_unique<LineReader>(*control_file_);

  header_block_ = read_header_block(*control_);
  if (has_numbered_index_files(files)) {
    headers_ = std::make_unique<IndexFileHeaders>(env, files, *messages_);
  } else {
    positions_ = known_positions
                     ? std::move(known_positions)
                     : std::make_shared<const MessagePositions>(walk_messages(*messages_));
    headers_ = std::make_unique<WalkedHeaders>(*messages_, positions_);
  }
  walk_ = std::make_unique<ConferenceWalk>(*control_, header_block_.entry_count, *headers_);
}

PacketFiles::PacketFiles(std::shared_ptr<const StoredPacket> packet) : stored_(std::move(packet)) {
  control_file_ = stored_->open_control();
  control_ = std::make_unique<LineReader>(*control_file_);
  header_block_ = read_header_block(*control_);
  headers_ = stored_->open_headers();
  walk_ = std::make_unique<ConferenceWalk>(*control_, header_block_.entry_count, *headers_);
}

}  // namespace brental
