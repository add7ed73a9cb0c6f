// The content root (read-only assets) and the writable directory.
// Safe from any thread: once made, a Files only reads its two fixed paths
// and the file system.
#pragma once

#include <string>
#include <vector>

namespace engine {

/// Creates `path` and any missing parent folders. True when it exists as a
/// folder afterwards.
bool makeDirectories(const std::string& path);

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
    /// The whole file; empty when missing or unreadable.
    std::vector<unsigned char> readAll(const std::string& fullPath) const;
    std::string readText(const std::string& fullPath) const;

private:
    std::string contentRoot_;
    std::string writableDir_;
};

}  // namespace engine
