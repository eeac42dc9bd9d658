// Every file kova-host writes (projects, PNG pictures and frames, WAV sounds)
// is written whole or not at all: into a temporary file in the target's own
// folder, flushed and closed, then renamed over the target. When anything fails
// the temporary file is removed and whatever was at the target stays as it was.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/ReplaceFile.h"

namespace kova::host {

// Fills the open file; returns "" when done, else the reason it failed (the
// system's error text for a failed write).
using FileFiller = std::function<std::string(std::FILE*)>;

// Writes `path` through `fill`. Throws HostError (bad input) "cannot write
// <what> '<path>': <reason>" when the target is not a regular file, its folder
// cannot take a new file, `fill` fails, or flushing, closing or renaming fails.
// A symbolic link at `path` is followed: the file it names is replaced, or
// created when the link dangles.
void WriteOutputFile(const std::string& path, const std::string& what, const FileFiller& fill);

// The checks WriteOutputFile makes before writing, for a run that wants to know
// before its work that it can write there: `path` is a regular file or absent,
// and its folder takes a new file (one is made there and removed again).
// Throws as WriteOutputFile.
void CheckOutputFile(const std::string& path, const std::string& what);
// Only the first of those checks, for more files in a folder already checked.
void CheckOutputTarget(const std::string& path, const std::string& what);
// An output of a run and the option that names it.
struct NamedOutput {
  std::string option;  // e.g. "--out"
  std::string path;
};
// Throws HostError (bad input) "<option> and <option> name the same file
// '<path>'" when two outputs land in the same file: the same device and inode
// where the file exists, else the same name in the same folder (links followed).
void CheckDistinctOutputs(const std::vector<NamedOutput>& outputs);

}  // namespace kova::host
