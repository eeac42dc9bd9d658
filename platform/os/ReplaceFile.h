// Replacing a file's contents whole: the bytes go into a new file beside the
// target, which is flushed to disk and then renamed over the target. Readers see
// either the earlier file or the new one, never a part of the new one. The
// effect's preset export and every file kova-host writes go through here.
#pragma once
#include <cstddef>
#include <string>

namespace kova {

// What a write to a path replaces.
struct ReplaceTarget {
  std::string path;   // the file a symbolic link names (link by link), else the path itself
  bool exists = false;
  unsigned mode = 0;  // the existing file's permission bits
};

// Finds what a write to `path` replaces: symbolic links are followed, a link
// whose target does not exist yet included (the target is then created). True
// when that is a regular file or nothing; false, with the reason in *why, when
// it is a folder (the system's text for EISDIR), anything else that is no
// regular file ("not a regular file": a device, a pipe, a socket) or cannot be
// looked at (the system's text, e.g. a loop of links).
bool FindReplaceTarget(const std::string& path, ReplaceTarget* target, std::string* why);

// A new empty file in `folder` that did not exist before, with a short name
// (".kova-" and eight letters or digits, so a target's name of any length
// works) and the usual mode of new files. Its descriptor, or -1 with errno set.
int CreateTemporaryIn(const std::string& folder, std::string* name);

// The folder part of a path ("." for a bare name, "/" for a name at the root).
std::string FolderOf(const std::string& path);

// Writes `size` bytes to a fresh file in the folder of the target and renames
// it over the target (FindReplaceTarget). An existing target's permission bits
// are kept. Returns false when the target is refused or any step fails (create,
// write, flush, close, rename); the fresh file is then removed and whatever was
// at `path` is left as it was.
bool ReplaceFileContents(const char* path, const void* data, size_t size);

}  // namespace kova
