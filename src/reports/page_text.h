// The text pieces of the report page: packet text made safe, counts and
// shares as the page writes them, and a section's start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brental {

// Packet text as HTML text or attribute value: UTF-8 from code page 437,
// every control byte shown as its glyph, and & < > " ' escaped.
std::string html_text(std::string_view cp437);
// The same for clean UTF-8 text (a full name) when utf8 is set.
std::string html_text(std::string_view text, bool utf8);

// Packet text as a cell's text; an empty one says so in muted text.
// utf8: a full name (--full-names), otherwise CP437.
std::string name_text(const std::string& text, const char* empty, bool utf8 = false);

// A count with thousands separators: "200,000".
std::string page_number(int64_t number);

// count as a share of total: whole per cents from 10% on, one decimal
// below (truncated, so "9.9%" never stands for 10%), "<0.1%" for a share
// too small for that, "0%" for none.
std::string page_share(int64_t count, int64_t total);

// "1 message", "1,234 messages".
std::string messages_text(int64_t count);

// A table's rows, the first `shown` of them in view and the rest folded
// below in a table of their own that says how many it holds; table_head
// opens the table and its body.
void folded_rows(std::string& out, const std::string& table_head,
                 const std::vector<std::string>& rows, size_t shown, const char* noun);

// "<section id=...>" and its heading; the caller closes it.
void open_section(std::string& out, const char* id, const std::string& title);

}  // namespace brental
