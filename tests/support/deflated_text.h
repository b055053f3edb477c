// Golden bytes of deflate data: a text and its raw deflate form (zlib,
// level 9, no wrapper), for the tests of the inflater and the ZIP stream.
#pragma once

#include <string>

namespace brental::testing {

// "Hello, hello, hello! QWK packets are mostly headers.\r\n" 20 times
// (1,080 bytes; CRC-32 0x8CF3081F).
inline std::string deflated_text_plain() {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "Hello, hello, hello! QWK packets are mostly headers.\r\n";
  return text;
}

// deflated_text_plain() deflated: 55 bytes.
inline std::string deflated_text() {
  return std::string(
      "\xf3\x48\xcd\xc9\xc9\xd7\x51\xc8\x40\xa2\x14\x15\x02\xc3\xbd\x15\x0a\x12\x93\xb3\x53\x4b"
      "\x8a\x15\x12\x8b\x52\x15\x72\xf3\x8b\x4b\x72\x2a\x81\xb2\x89\x29\xa9\x45\xc5\x7a\xbc\x5c"
      "\x1e\xa3\xba\x46\x75\x8d\xea\x1a\xc1\xba\x00",
      55);
}

}  // namespace brental::testing
