// The scratch directory TEMPDIR.QWK that each packet is unpacked into, in
// the directory the program was started in. Its path is passed in, so tests
// can place it anywhere without changing the working directory.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "util/env.h"

namespace brental {

constexpr const char* kScratchDirName = "TEMPDIR.QWK";

// Keeps two runs in one directory from sharing the scratch directory: the
// second would empty it while the first reads it. A run holds an advisory
// lock from before its first use of the scratch directory until after its
// last. The lock is on a file beside the directory, the directory's name and
// ".LOCK" (TEMPDIR.QWK.LOCK), not on the directory itself, which is removed
// and made anew for every packet, so a lock on it would not hold from one
// packet to the next.
//
// The lock file is removed at the end, while the lock is still held. That
// cannot let two runs in at once: a run that opened the file before it was
// removed gets its lock only after we let go, finds that the name no longer
// leads to the file it locked, and tries again on the name (Env::try_lock);
// and a run that makes a new lock file meanwhile finds a scratch directory
// that we no longer touch. A run that was killed leaves the file, unlocked:
// the next run takes it over, and empties the scratch directory as usual.
// The lock file of the scratch directory at scratch_dir.
inline std::string scratch_lock_path(const std::string& scratch_dir) {
  return scratch_dir + ".LOCK";
}

class ScratchLock {
 public:
  // Takes the lock. Throws FatalError "another run is using TEMPDIR.QWK in
  // this directory" when another run holds it; that error never removes the
  // scratch directory, which is the other run's. When the lock file cannot
  // be made, the run goes on without a lock: a directory that refuses new
  // files refuses the scratch directory too, and its creation error says
  // why; any other reason is told in one line.
  // Requires: env and console outlive the lock.
  ScratchLock(Env& env, Console& console, const std::string& scratch_dir);
  ~ScratchLock();
  ScratchLock(const ScratchLock&) = delete;
  ScratchLock& operator=(const ScratchLock&) = delete;

 private:
  Env& env_;
  std::string path_;
  std::unique_ptr<FileLock> lock_;  // null when none is held
};

// Deletes what DOS would delete for "directory/pattern": the normal files
// that match (read-only ones, without write permission, and hidden ones,
// beginning with '.', stay), and symbolic links themselves, never what they
// point to. Failures are ignored.
void delete_matching(Env& env, const std::string& directory, std::string_view pattern);

// Whose the scratch directory is: one that was already there when the run
// started is emptied as DOS would have emptied it; one that the run created
// itself is removed whole, whatever the archiver put into it.
enum class ScratchOwner { found, own };

// Shows "Removing temporary directory...", empties the scratch directory
// and removes it. A path that is no directory (a plain file, a symbolic
// link) is never entered or emptied. Failures are not reported: a
// subdirectory or a file that stays keeps the directory in place.
void remove_scratch_dir(Env& env, Console& console, const std::string& scratch_dir,
                        ScratchOwner owner = ScratchOwner::found);

// The files of the unpacked packet, found whatever case the archiver gave
// their names. Only regular files count: a link or a device by one of the
// packet's names is treated as missing.
class ScratchFiles {
 public:
  // Reads the scratch directory's listing once.
  void scan(Env& env, const std::string& scratch_dir);
  // The path of the file with this name in any case, or "" when missing.
  std::string path_of(std::string_view name) const;
  // The names found, in upper case.
  std::vector<std::string> upper_names() const;

 private:
  std::string prefix_;  // the directory and a '/'
  std::map<std::string, std::string> by_upper_name_;
};

}  // namespace brental
