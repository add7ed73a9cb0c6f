#include "engine/core/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kTag = "settings";

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool parseInt(const char* text, int32_t& out) {
    if (text == nullptr || *text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

}  // namespace

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) load();
}

void SettingsStore::load() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return;  // first run: nothing stored yet

    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_file(path_.c_str());
    const pugi::xml_node root = doc.document_element();
    if (!result || std::strcmp(root.name(), "settings") != 0) {
        // Keep the damaged file for a post-mortem instead of overwriting it
        // with the next write, and start from an empty store.
        const std::string aside = path_ + ".damaged";
        const bool moved = ::rename(path_.c_str(), aside.c_str()) == 0;
        log(LogLevel::Error, kTag, "%s is damaged (%s); %s, starting with empty settings", path_.c_str(),
            result ? "no <settings> root" : result.description(),
            moved ? ("kept as " + aside).c_str() : "could not move it aside");
        return;
    }

    for (pugi::xml_node item : root.children()) {
        if (item.type() != pugi::node_element) continue;
        const pugi::xml_attribute keyAttr = item.attribute("key");
        const pugi::xml_attribute valueAttr = item.attribute("value");
        const std::string key = keyAttr.value();
        const char* value = valueAttr.value();
        const std::string kind = item.name();
        bool ok = !key.empty() && keyAttr && valueAttr;
        if (ok && kind == "int") {
            int32_t v = 0;
            ok = parseInt(value, v);
            if (ok) values_[key] = v;
        } else if (ok && kind == "bool") {
            ok = std::strcmp(value, "true") == 0 || std::strcmp(value, "false") == 0;
            if (ok) values_[key] = std::strcmp(value, "true") == 0;
        } else if (ok && kind == "string") {
            values_[key] = std::string(value);
        } else {
            ok = false;
        }
        if (!ok) {
            logOnce("settings-entry:" + path_, LogLevel::Warning, kTag, "%s: skipping an unreadable <%s> entry",
                    path_.c_str(), item.name());
        }
    }
}

bool SettingsStore::save() const {
    if (path_.empty()) return true;  // memory-only store

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("settings");
    for (const auto& [key, value] : values_) {
        pugi::xml_node item;
        if (const bool* b = std::get_if<bool>(&value)) {
            item = root.append_child("bool");
            item.append_attribute("key") = key.c_str();
            item.append_attribute("value") = *b ? "true" : "false";
        } else if (const int32_t* i = std::get_if<int32_t>(&value)) {
            item = root.append_child("int");
            item.append_attribute("key") = key.c_str();
            item.append_attribute("value") = std::to_string(*i).c_str();
        } else {
            item = root.append_child("string");
            item.append_attribute("key") = key.c_str();
            item.append_attribute("value") = std::get<std::string>(value).c_str();
        }
    }
    struct StringWriter : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } writer;
    doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);

    // Write beside the file, flush to disk, then rename over it: a crash at
    // any point leaves either the old file or the new one, never a torn one.
    const std::string dir = directoryOf(path_);
    makeDirectories(dir);
    const std::string tmp = path_ + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log(LogLevel::Error, kTag, "cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = writeAll(fd, writer.text) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    if (::close(fd) != 0 || !written) {
        log(LogLevel::Error, kTag, "cannot write %s: %s", tmp.c_str(), std::strerror(written ? errno : writeErrno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        log(LogLevel::Error, kTag, "cannot replace %s: %s", path_.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself lives in the folder: flush it too.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void SettingsStore::set(const std::string& key, Value value) {
    values_[key] = std::move(value);
    save();
    if (observer_) observer_(key, values_[key]);
}

void SettingsStore::setBool(const std::string& key, bool value) {
    set(key, Value(value));
}
void SettingsStore::setInt(const std::string& key, int32_t value) {
    set(key, Value(value));
}
void SettingsStore::setString(const std::string& key, const std::string& value) {
    set(key, Value(value));
}

bool SettingsStore::getBool(const std::string& key, bool fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    return fallback;
}

int32_t SettingsStore::getInt(const std::string& key, int32_t fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const int32_t* i = std::get_if<int32_t>(&it->second)) return *i;
    return fallback;
}

std::string SettingsStore::getString(const std::string& key, const std::string& fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

bool SettingsStore::contains(const std::string& key) const {
    return values_.count(key) != 0;
}

}  // namespace engine
