// The text pieces of the report page: packet text made safe, counts and
// shares as the page writes them, and a section's start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brental {

// Packet text as HTML text or attribute value: UTF-8 from code page 437,
// every control byte shown as its glyph, and & < > " ' escaped.
std::string html_text(std::string_view cp437);
// The same for clean UTF-8 text (a full name) when utf8 is set.
std::string html_text(std::string_view text, bool utf8);

// A count with thousands separators: "200,000".
std::string page_number(int64_t number);

// count as a share of total: whole per cents from 10% on, one decimal
// below (truncated, so "9.9%" never stands for 10%), "<0.1%" for a share
// too small for that, "0%" for none.
std::string page_share(int64_t count, int64_t total);

// "1 message", "1,234 messages".
std::string messages_text(int64_t count);

// "<section id=...>" and its heading; the caller closes it.
void open_section(std::string& out, const char* id, const std::string& title);

}  // namespace brental
