#include "config/config_locations.h"

#include <cstring>

#include "util/fatal_error.h"

namespace brental {
namespace {

std::string with_slash(std::string directory) {
  if (!directory.empty() && directory.back() != '/') directory.push_back('/');
  return directory;
}

// An XDG base directory variable counts only when it holds an absolute
// path; an empty or relative one is ignored, as the XDG rules say.
std::string absolute_variable(Env& env, const char* name) {
  const std::string value = env.environment_variable(name);
  return !value.empty() && value[0] == '/' ? with_slash(value) : "";
}

// $HOME with its slash; empty when unset or relative.
std::string home_directory(Env& env) {
  return absolute_variable(env, "HOME");
}

std::string user_config_directory(Env& env) {
  const std::string config_home = absolute_variable(env, "XDG_CONFIG_HOME");
  if (!config_home.empty()) return config_home + "brental/";
  const std::string home = home_directory(env);
  return home.empty() ? "" : home + ".config/brental/";
}

[[noreturn]] void fail_store_directory(const std::string& directory, const std::string& reason) {
  throw FatalError("ERROR: cannot keep the date store in " + directory + ": " + reason +
                   "; set BRENTAL_HOME to a directory of your own that holds BRENTAL.CFG.\r\n");
}

}  // namespace

std::string system_config_directory(const std::string& bin_dir) {
  std::string directory = bin_dir;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (directory.empty() || directory[0] != '/') return with_slash(directory) + "../etc/brental/";
  const std::string prefix = directory.substr(0, directory.rfind('/'));
  // The /usr prefix keeps its configuration in /etc, as GNU and Debian do.
  if (prefix.empty() || prefix == "/usr") return "/etc/brental/";
  return prefix + "/etc/brental/";
}

std::vector<ConfigDirectory> config_directories(Env& env, const std::string& program_dir) {
  std::vector<ConfigDirectory> places;
  const auto add = [&](ConfigPlace place, const std::string& directory) {
    for (const ConfigDirectory& listed : places) {
      if (listed.directory == directory) return;
    }
    places.push_back(ConfigDirectory{place, directory});
  };
  const std::string brental_home = env.environment_variable("BRENTAL_HOME");
  if (!brental_home.empty()) add(ConfigPlace::brental_home, with_slash(brental_home));
  add(ConfigPlace::program_dir, program_dir);
  const std::string user_config = user_config_directory(env);
  if (!user_config.empty()) add(ConfigPlace::user_config, user_config);
  // Worked out from where the program file really lies, so that a link to
  // it in ~/bin still finds the installation's configuration.
  const std::string executable = env.executable_path();
  const size_t slash = executable.rfind('/');
  const std::string bin_dir =
      slash == std::string::npos ? program_dir : executable.substr(0, slash + 1);
  add(ConfigPlace::system, system_config_directory(bin_dir));
  return places;
}

std::string user_data_directory(Env& env) {
  const std::string data_home = absolute_variable(env, "XDG_DATA_HOME");
  if (!data_home.empty()) return data_home + "brental/";
  const std::string home = home_directory(env);
  return home.empty() ? "" : home + ".local/share/brental/";
}

std::string store_directory(Env& env, bool found, const ConfigDirectory& place) {
  if (found &&
      (place.place == ConfigPlace::brental_home || place.place == ConfigPlace::program_dir)) {
    // "" is the current directory here; spelt out, since an empty store
    // directory means that none is known.
    return place.directory.empty() ? "./" : place.directory;
  }
  return user_data_directory(env);
}

void prepare_store_directory(Env& env, const std::string& directory) {
  if (directory.empty()) {
    fail_store_directory("the user's data directory", "HOME is not set");
  }
  // Each missing directory on the way, from the top down.
  for (size_t end = directory.find('/', 1); end != std::string::npos;
       end = directory.find('/', end + 1)) {
    const std::string step = directory.substr(0, end);
    if (env.target_status(step).type != FileType::missing) continue;
    if (const Status made = env.make_private_directory(step); !made.ok()) {
      fail_store_directory(directory, made.reason());
    }
  }
  // Asked without the trailing '/', which names the same directory.
  const std::string bare = directory.size() > 1 && directory.back() == '/'
                               ? directory.substr(0, directory.size() - 1)
                               : directory;
  if (env.target_status(bare).type != FileType::directory) {
    fail_store_directory(directory, "it is no directory");
  }
  if (const Status writable = env.can_write_directory(bare); !writable.ok()) {
    fail_store_directory(directory, writable.reason());
  }
}

}  // namespace brental
