/*
 * Gathers top-level names in a sorted map, only counting those past the cap, and builds the error
 * message from the map and that count together.
 */
#include "packet/archive_listing.h"

namespace brental {

void ArchiveListing::add(std::string_view name, FileType type) {
  // Looked up before the cap is tested, so a repeat of a kept name is never counted as dropped.
  if (names_.find(name) != names_.end()) return;
  if (names_.size() >= kNamesKept) {
    ++dropped_;
    return;
  }
  names_.emplace(std::string(name), type);
}

void ArchiveListing::add_entry(std::string_view path, FileType type) {
  const size_t slash = path.find_first_of("/\\");
  const std::string_view first = path.substr(0, slash);
  if (first.empty() || first == "." || first == "..") return;
  add(first, slash == std::string_view::npos ? type : FileType::directory);
}

std::string ArchiveListing::text() const {
  if (names_.empty() && dropped_ == 0) {
    return "The archive holds no QWK packet: it held no files.\r\n";
  }
  std::string names;
  size_t shown = 0;
  for (const auto& [name, type] : names_) {
    if (shown == kNamesShown) break;
    if (shown++ > 0) names += ", ";
    names += name;
    if (type == FileType::directory) names += "/";
    if (type == FileType::symlink) names += " (a link)";
  }
  // Dropped names count too: with 7 in total, five are listed and "and 2 more" follows.
  const size_t total = names_.size() + dropped_;
  if (total > kNamesShown) names += " and " + std::to_string(total - kNamesShown) + " more";
  return "The archive holds no QWK packet: it held " + names + ".\r\n";
}

}  // namespace brental
