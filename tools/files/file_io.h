// Whole files for the tools: read in one piece and checked to the end, and
// written so that a file is either untouched or complete.
//
// Every tool that reads a user's file or writes one goes through here:
// - an input must be a regular file; a folder, a device or a pipe is refused
//   by name, and a read that fails part way is an error, never a short file;
// - an output is written beside its target and renamed into place, keeping
//   the replaced file's mode and owner; a symbolic link is followed and its
//   target replaced; a file with several hard links is rewritten in place
//   (from a complete copy) so that every name sees the new contents;
// - a character device or a named pipe is written directly, never replaced;
// - the temporary file goes when the tool is interrupted (temp_cleanup.h).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reads a whole regular file; `error` names the path and the reason.
bool read_whole_file(const std::string& path, std::string& bytes, std::string& error);

// The reading loop itself, over an open descriptor, with the read call as a
// parameter so that a failing disk can be stood in for.
using ReadCall = ssize_t (*)(int fd, void* buffer, size_t count);
bool read_descriptor(int fd, const std::string& path, std::string& bytes, std::string& error, ReadCall read_call);

// What a file of this mode is, in words: "a folder", "a named pipe", ...
std::string file_kind(mode_t mode);

// Writes `bytes` to `path` as described above.
bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error);

// The same for a writer that produces the file on a stream. The helper
// flushes, syncs and closes the stream and reports any failure there.
using FileWriter = std::function<bool(std::FILE* out, std::string& error)>;
bool write_atomically_with(const std::string& path, const FileWriter& writer, std::string& error);

// Several files that belong together: each is written completely beside its
// target first, and only then are all put in place, with Ctrl-C, SIGTERM and
// SIGHUP held off until the last is; on a failure none is.
bool write_files_together(const std::vector<std::pair<std::string, FileWriter>>& files, std::string& error);

// The files that make up one folder's contents (an extract, an HTML edition),
// given by their paths directly in `folder`: after any interrupt, SIGKILL
// included, the folder holds the old set or the new one, never a mix, and a
// failure leaves the old set as it was. The new set is written into a new
// folder beside the old one, the old folder's other entries are linked into
// it, the two are exchanged in one rename and the old one is removed. Where
// that cannot be done (the parent folder not writable, a subfolder, device
// or pipe inside, an output with other hard links or a link to elsewhere,
// a file system without the exchange) the files are written together as
// above. A missing folder is made.
bool write_folder_whole(const std::string& folder, const std::vector<std::pair<std::string, FileWriter>>& files,
                        std::string& error);

// The folder part of a path ("." for a bare name).
std::string directory_of(const std::string& path);

// Follows symbolic links from `path` to the file they end at, which need not
// exist yet (a link to a file still to be written).
bool resolve_links(const std::string& path, std::string& target, std::string& error);

// Fails, naming both, when `output` is the same file as one of `inputs`
// (however either is named: links, "./", hard links). A missing output or
// input is no conflict.
bool check_output_is_no_input(const std::string& output, const std::vector<std::string>& inputs, std::string& error);
