// make_packet: writes a generated QWK packet, for the sample packet and for benchmarks.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/packet_builder.h"
#include "tools/temp_dir.h"
#include "tools/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using brental::tools::GeneratorOptions;

constexpr const char* kUsage =
    "Usage: make_packet [OPTIONS] OUTPUT.QWK\n"
    "Writes a generated QWK packet (CONTROL.DAT, MESSAGES.DAT, one NNN.NDX per conference)\n"
    "and zips it into OUTPUT.QWK. The same options always give the same packet.\n"
    "\n"
    "Options:\n"
    "  --seed N          seed of the generator (default 1)\n"
    "  --messages N      number of messages (default 1000)\n"
    "  --conferences N   number of conferences, numbered from 0 (default 5)\n"
    "  --senders N       distinct sender names (default 40)\n"
    "  --subjects N      distinct subjects (default 120)\n"
    "  --receivers N     distinct receiver names, \"All\" included (default 40)\n"
    "  --from YYYY-MM-DD first message date (default 2026-01-01)\n"
    "  --to YYYY-MM-DD   last message date (default 2026-12-31)\n"
    "  --text-blocks N   text blocks of every message, 0 to 4 (default: 1 to 3, 1.3 on\n"
    "                    average)\n"
    "  --index FORM      index files named padded (005.NDX, the default), bare (5.NDX)\n"
    "                    or none (no index files: readers walk MESSAGES.DAT)\n"
    "  --full-names      full senders, receivers and subjects in HEADERS.DAT and QWKE lines\n"
    "  --replies N       N per cent of the messages answer one of the eight before them\n"
    "  --extra-entries N N empty files more in the archive, before the packet's (which\n"
    "                    are then all stored, not compressed): a packet of very many\n"
    "                    entries\n"
    "  --keep-dir DIR    write the packet's files into DIR (created if missing, must be empty)\n"
    "                    and keep them; otherwise a temporary directory is used and removed\n"
    "  --help            show this text\n";

int usage_error(const std::string& message) {
  std::fprintf(stderr, "make_packet: %s\nTry 'make_packet --help'.\n", message.c_str());
  return 1;
}

int failure(const std::string& message) {
  std::fprintf(stderr, "make_packet: %s\n", message.c_str());
  return 1;
}

template <typename T>
bool parse_number(std::string_view text, T* value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// YYYY-MM-DD; the calendar check is left to validate_options.
bool parse_date(std::string_view text, int* year, int* month, int* day) {
  return text.size() == 10 && text[4] == '-' && text[7] == '-' &&
         parse_number(text.substr(0, 4), year) && parse_number(text.substr(5, 2), month) &&
         parse_number(text.substr(8, 2), day);
}

// A stored ZIP entry is a few dozen bytes: ten million of them stay below
// the archive's 4 GiB offsets.
constexpr int64_t kMaxExtraEntries = 10000000;

// The packet's files (in name order) behind extra_entries empty ones, every
// entry stored, written by hand: no archiver is made to read a million files.
bool write_with_extra_entries(const std::string& dir, int64_t extra_entries,
                              const std::string& output, std::string* error) {
  std::vector<brental::tools::ZipEntry> entries;
  entries.reserve(static_cast<size_t>(extra_entries) + 64);
  char name[32];
  for (int64_t i = 0; i < extra_entries; ++i) {
    std::snprintf(name, sizeof name, "X%07lld", static_cast<long long>(i));
    entries.emplace_back(name, "");
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
      *error = "cannot read " + file.string();
      return false;
    }
    if (bytes.size() > UINT32_MAX / 2) {
      *error = file.string() + " is too large for a stored entry; use fewer messages";
      return false;
    }
    entries.emplace_back(file.filename().string(), std::move(bytes));
  }
  const std::string archive = brental::tools::stored_zip(entries);
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  out.close();
  if (!out) {
    *error = "cannot write " + output;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  GeneratorOptions options;
  std::optional<std::string> keep_dir, output;
  int64_t extra_entries = 0;

  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--full-names") {
      options.full_names = true;
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-' && arg.substr(0, 2) != "--") {
      return usage_error("unknown option " + std::string(arg));
    }
    if (arg.size() < 2 || arg.substr(0, 2) != "--") {
      if (output) return usage_error("more than one output file given");
      output = std::string(arg);
      continue;
    }
    // Both "--name value" and "--name=value".
    std::string_view name = arg, value;
    if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    } else {
      if (name != "--seed" && name != "--messages" && name != "--conferences" &&
          name != "--senders" && name != "--subjects" && name != "--receivers" &&
          name != "--from" && name != "--to" && name != "--keep-dir" && name != "--index" &&
          name != "--text-blocks" && name != "--extra-entries" && name != "--replies") {
        return usage_error("unknown option " + std::string(arg));
      }
      if (i + 1 >= argc) return usage_error(std::string(name) + " needs a value");
      value = argv[++i];
    }
    const std::string bad_value =
        "invalid value '" + std::string(value) + "' for " + std::string(name);
    bool ok = true;
    if (name == "--seed") {
      ok = parse_number(value, &options.seed);
    } else if (name == "--messages") {
      ok = parse_number(value, &options.messages);
    } else if (name == "--conferences") {
      ok = parse_number(value, &options.conferences);
    } else if (name == "--senders") {
      ok = parse_number(value, &options.senders);
    } else if (name == "--subjects") {
      ok = parse_number(value, &options.subjects);
    } else if (name == "--receivers") {
      ok = parse_number(value, &options.receivers);
    } else if (name == "--text-blocks") {
      ok = parse_number(value, &options.text_blocks);
    } else if (name == "--replies") {
      ok = parse_number(value, &options.replies) && options.replies >= 0 && options.replies <= 100;
    } else if (name == "--from") {
      ok = parse_date(value, &options.first_year, &options.first_month, &options.first_day);
    } else if (name == "--to") {
      ok = parse_date(value, &options.last_year, &options.last_month, &options.last_day);
    } else if (name == "--index") {
      using brental::tools::IndexFiles;
      ok = value == "padded" || value == "bare" || value == "none";
      options.index_files = value == "bare"   ? IndexFiles::bare
                            : value == "none" ? IndexFiles::none
                                              : IndexFiles::padded;
    } else if (name == "--extra-entries") {
      ok = parse_number(value, &extra_entries) && extra_entries >= 0 &&
           extra_entries <= kMaxExtraEntries;
    } else if (name == "--keep-dir") {
      ok = !value.empty();
      keep_dir = std::string(value);
    } else {
      return usage_error("unknown option " + std::string(name));
    }
    if (!ok) return usage_error(bad_value);
  }
  if (!output) return usage_error("no output file given");

  std::string error;
  if (!brental::tools::validate_options(options, &error)) return usage_error(error);
  // Found out before a large packet is written, not after.
  if (const fs::path parent = fs::path(*output).parent_path();
      !parent.empty() && !fs::is_directory(parent)) {
    return failure("cannot write " + *output + ": no directory " + parent.string());
  }

  // Removed however main returns.
  std::optional<brental::tools::TempDir> temp;
  std::string dir;
  if (keep_dir) {
    std::error_code ec;
    if (fs::exists(*keep_dir, ec) && !fs::is_empty(*keep_dir, ec)) {
      // Whatever else lies there would end up in the archive.
      return failure("directory " + *keep_dir + " is not empty");
    }
    dir = *keep_dir;
  } else {
    try {
      temp.emplace("make_packet");
    } catch (const std::runtime_error& not_made) {
      return failure(not_made.what());
    }
    dir = temp->path();
  }

  if (!brental::tools::write_generated_packet(options, dir, &error)) return failure(error);

  // Every file gets the end of the last message day as its time, so the archive's bytes
  // depend on the options alone.
  std::tm last{};
  last.tm_year = options.last_year - 1900;
  last.tm_mon = options.last_month - 1;
  last.tm_mday = options.last_day;
  last.tm_hour = 23;
  last.tm_min = 59;
  last.tm_sec = 58;  // DOS times have two-second steps
  if (!brental::tools::set_file_times(dir, ::timegm(&last), &error)) return failure(error);

  if (extra_entries > 0) {
    if (!write_with_extra_entries(dir, extra_entries, *output, &error)) return failure(error);
  } else if (!brental::tools::zip_directory(dir, *output, &error)) {
    return failure(error);
  }
  std::printf("make_packet: wrote %s (%lld messages in %d conferences)\n", output->c_str(),
              static_cast<long long>(options.messages), options.conferences);
  return 0;
}
