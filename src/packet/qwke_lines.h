// QWKE lines: "From: ", "To: " and "Subject: " lines at the top of a
// message's text, each ended by CR or LF, or by 0xE3 in code page 437 text,
// mixed with "@MSGID:", "@REPLY:", "@TZ:" and "@VIA:" lines and empty lines,
// in any order. They are UTF-8 when the message's section says Utf8 = true,
// else code page 437. They are read from the first text blocks (at most
// FullNameReader::kMaxKludgeBlocks) while every line is one of these; a key
// with an empty value gives none.
#pragma once

#include <string_view>

#include "packet/full_values.h"

namespace brental {

// The values of the QWKE lines at the top of text (the first text blocks of
// one message), each one that is not set yet and not empty; utf8 is their
// encoding (in UTF-8, 0xE3 ends no line). True when the text ended while every line so far was a
// kludge line, so that the next text block may hold more.
bool read_kludge_lines(std::string_view text, bool utf8, FullValues& values);

}  // namespace brental
