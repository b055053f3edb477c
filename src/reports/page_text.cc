#include "reports/page_text.h"

#include "util/cp437.h"
#include "util/text_helpers.h"
#include "util/utf8_text.h"

namespace brental {

std::string page_number(int64_t number) {
  std::string digits = std::to_string(number);
  const size_t sign = number < 0 ? 1 : 0;
  for (size_t at = digits.size(); at > sign + 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

std::string page_share(int64_t count, int64_t total) {
  if (total <= 0 || count <= 0) return "0%";
  const int64_t per_mille = count * 1000 / total;
  if (per_mille >= 100) return std::to_string(per_mille / 10) + "%";
  if (per_mille == 0) return "<0.1%";
  return string_printf("%lld.%lld%%", static_cast<long long>(per_mille / 10),
                       static_cast<long long>(per_mille % 10));
}

std::string html_text(std::string_view cp437) {
  return html_text(cp437, false);
}

std::string html_text(std::string_view text, bool is_utf8) {
  std::string utf8;
  if (is_utf8) {
    append_clean_utf8(utf8, text);
  } else {
    append_cp437_glyphs(utf8, text);
  }
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string messages_text(int64_t count) {
  return page_number(count) + (count == 1 ? " message" : " messages");
}

std::string name_text(const std::string& text, const char* empty, bool utf8) {
  if (text.empty()) return string_printf("<span class=\"m\">%s</span>", empty);
  return html_text(text, utf8);
}

void folded_rows(std::string& out, const std::string& table_head,
                 const std::vector<std::string>& rows, size_t shown, const char* noun) {
  out += table_head;
  for (size_t i = 0; i < rows.size() && i < shown; ++i) out += rows[i];
  out += "</tbody></table>\n";
  if (rows.size() <= shown) return;
  out += string_printf("<details><summary>%s more %s</summary>",
                       page_number(static_cast<int64_t>(rows.size() - shown)).c_str(), noun);
  out += table_head;
  for (size_t i = shown; i < rows.size(); ++i) out += rows[i];
  out += "</tbody></table></details>\n";
}

void open_section(std::string& out, const char* id, const std::string& title) {
  out += string_printf("<section id=\"%s\">\n<h2>%s</h2>\n", id, title.c_str());
}

}  // namespace brental
