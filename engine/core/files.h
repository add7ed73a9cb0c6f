// The content root (read-only assets) and the writable directory.
// Safe from any thread: once made, a Files only reads its two fixed paths
// and the file system.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

/// Creates `path` and any missing parent folders. True when it exists as a
/// folder afterwards.
bool makeDirectories(const std::string& path);

/// The folder part of `path` ("." when it has none).
std::string folderOf(const std::string& path);

/// Creates a new, empty file named `prefix` followed by six random letters,
/// for writing (O_CREAT | O_EXCL | O_NOFOLLOW, mode 0644 less the umask): a
/// file or link already at that name is never opened or followed, another
/// name is tried instead. Returns the descriptor with `created` holding the
/// name, or -1 with errno set. `created` is the buffer the name is built in:
/// passed again, it allocates nothing. Thread-safe.
int createExclusiveFile(const std::string& prefix, std::string& created);

enum class ReadResult { Missing, Read, Unreadable, TooLarge };

/// Reads the regular file at `path` whole into `text`. Never blocks on a
/// FIFO or a device: the file is opened without waiting and checked before
/// anything is read. Anything but Read says why in `why` (left alone for
/// Missing); `text` is then not to be used. Larger than `maxBytes`:
/// TooLarge. Thread-safe.
ReadResult readRegularFile(const std::string& path, std::string& text, std::string& why, size_t maxBytes);

/// The names (full paths) of the entries in `prefix`'s folder whose names
/// start with `prefix`'s file name and that are files or links (folders are
/// never listed). Empty when the folder cannot be read.
std::vector<std::string> filesStartingWith(const std::string& prefix);

class Files {
public:
    Files(std::string contentRoot, std::string writableDir);
    /// The content root, ending with "/".
    const std::string& getContentRoot() const { return contentRoot_; }
    /// The writable directory, ending with "/", created when missing.
    const std::string& getWritablePath() const { return writableDir_; }
    /// `path` made absolute against the content root (absolute paths stay).
    std::string fullPathForContent(const std::string& path) const;
    bool exists(const std::string& fullPath) const;
    /// The whole file; empty when missing, unreadable or not a regular file.
    std::vector<unsigned char> readAll(const std::string& fullPath) const;
    std::string readText(const std::string& fullPath) const;

private:
    std::string contentRoot_;
    std::string writableDir_;
};

}  // namespace engine
