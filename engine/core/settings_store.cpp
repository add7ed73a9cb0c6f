#include "engine/core/settings_store.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pugixml.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/settings_writer.h"

namespace engine {
namespace {

constexpr const char* kTag = "settings";
constexpr size_t kDocumentBytes = 64;  // the declaration and the root element
constexpr size_t kEntryBytes = 40;     // an element's name, attributes and layout
// An entry this small (a switch, a count, a short id) is never refused for the
// file's size below the read cap: a file that an older version let grow past
// kMaxFileBytes still takes the first-run marks and every count the game keeps.
constexpr size_t kSmallEntryBytes = 256;
// The least room the file's text is given: a first run's file, which grows
// key by key in its first minutes, fits in it from the start.
constexpr size_t kSnapshotRoomBytes = 4096;

bool parseInt(const char* text, int32_t& out) {
    if (text == nullptr || *text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Bytes `text` takes in an attribute, escapes included (an upper bound).
size_t escapedBytes(const std::string& text) {
    size_t n = 0;
    for (const char c : text) {
        switch (c) {
            case '"':
                n += 6;
                break;
            case '&':
                n += 5;
                break;
            case '<':
            case '>':
                n += 4;
                break;
            default:
                n += static_cast<unsigned char>(c) < 32 ? 5 : 1;
                break;
        }
    }
    return n;
}

size_t entryBytes(const std::string& key, const SettingsStore::Value& value) {
    size_t n = kEntryBytes + escapedBytes(key);
    if (const std::string* s = std::get_if<std::string>(&value)) return n + escapedBytes(*s);
    return n + 11;  // "-2147483648" or "false"
}

// `text` as an attribute value, as pugixml escapes it (up to a NUL, where
// pugixml's C strings end), so that files stay byte for byte what earlier
// versions wrote.
void appendEscaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
            case '\0':
                return;
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                if (static_cast<unsigned char>(c) < 32) {
                    const unsigned code = static_cast<unsigned char>(c);
                    out += "&#";
                    out += static_cast<char>('0' + code / 10);
                    out += static_cast<char>('0' + code % 10);
                    out += ';';
                } else {
                    out += c;
                }
                break;
        }
    }
}

// The settings file for `values` into `out`, reusing its storage: the same
// bytes as a pugixml document of <settings> with one <bool|int|string
// key=... value=...> per entry, saved indented by two spaces.
void writeDocument(const std::map<std::string, SettingsStore::Value>& values, std::string& out) {
    out.clear();
    out += "<?xml version=\"1.0\"?>\n";
    if (values.empty()) {
        out += "<settings />\n";
        return;
    }
    out += "<settings>\n";
    for (const auto& [key, value] : values) {
        if (const bool* b = std::get_if<bool>(&value)) {
            out += "  <bool key=\"";
            appendEscaped(out, key);
            out += *b ? "\" value=\"true\" />\n" : "\" value=\"false\" />\n";
        } else if (const int32_t* i = std::get_if<int32_t>(&value)) {
            out += "  <int key=\"";
            appendEscaped(out, key);
            out += "\" value=\"";
            char digits[16];
            const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, *i);
            out.append(digits, r.ptr);
            out += "\" />\n";
        } else {
            out += "  <string key=\"";
            appendEscaped(out, key);
            out += "\" value=\"";
            appendEscaped(out, std::get<std::string>(value));
            out += "\" />\n";
        }
    }
    out += "</settings>\n";
}

// Renames `from` to `to` unless something is at `to` already (errno EEXIST).
bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // Without the flag: a hard link fails on an existing name.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // A file system without hard links (the browser's): look, then rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

}  // namespace

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)), fileBytes_(kDocumentBytes) {
    if (path_.empty()) return;
    target_ = path_;
    load();
    if (!memoryOnly_) checkWritable();
    writer_ = std::make_unique<SettingsWriter>(target_);
}

SettingsStore::~SettingsStore() {
    // A write that failed earlier gets one last try, on this thread.
    if (inBackground_ && !writer_->flush()) retry_ = true;
    inBackground_ = false;
    if (retry_) dirty_ = true;
    flush();
}

bool SettingsStore::waitUntilWritten() {
    if (!inBackground_) return !retry_;
    return writer_->flush();
}

void SettingsStore::writeInBackground() {
    inBackground_ = writer_ != nullptr;
    if (inBackground_) {
        // The first flush in the background, often mid-play, then neither
        // grows a buffer nor starts a thread.
        writer_->prepare();
        if (snapshot_.capacity() < kSnapshotRoomBytes) snapshot_.reserve(kSnapshotRoomBytes);
    }
}

void SettingsStore::removeLeftoverTemporaries(const std::string& file) {
    // Only this store's own temporaries: "<name>.tmp" from older versions
    // and "<name>.tmp-XXXXXX".
    for (const std::string& leftover : filesStartingWith(file + ".tmp")) {
        const std::string rest = leftover.substr(file.size() + 4);
        if (rest.empty() || (rest.size() == 7 && rest[0] == '-')) ::unlink(leftover.c_str());
    }
}

bool SettingsStore::followLink() {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    // A settings file kept elsewhere (a synced folder) through a link: the
    // file it points to is the one replaced, beside itself, and the link
    // stays. Fixed for the run, so a link planted later is never followed.
    char resolved[PATH_MAX];
    if (::realpath(path_.c_str(), resolved) == nullptr) {
        memoryOnly_ = true;
        log(LogLevel::Error, kTag,
            "cannot read %s (a link to nothing: %s); it is left as it is and this run keeps settings in memory",
            path_.c_str(), std::strerror(errno));
        return false;
    }
    target_ = resolved;
    return true;
}

void SettingsStore::checkWritable() {
    // A folder that takes no new file (a read-only mount, no inodes left,
    // no permission) would fail every write: say so once and keep the
    // values in memory instead. The probe has a temporary's name, so one
    // left by a kill goes with the others.
    const std::string folder = folderOf(target_);
    std::string probe;
    int fd = createExclusiveFile(target_ + ".tmp-", probe);
    if (fd < 0 && errno == ENOENT && makeDirectories(folder)) fd = createExclusiveFile(target_ + ".tmp-", probe);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        return;
    }
    if (errno != EROFS && errno != EACCES && errno != EPERM && errno != ENOSPC && errno != EDQUOT && errno != ENOENT &&
        errno != ENOTDIR) {
        return;  // something passing; the writer says so if it lasts
    }
    memoryOnly_ = true;
    cannotWrite_ = true;
    log(LogLevel::Error, kTag,
        "cannot write in %s (%s); this run keeps settings in memory and progress will not be kept", folder.c_str(),
        std::strerror(errno));
}

void SettingsStore::load() {
    removeLeftoverTemporaries(path_);
    if (!followLink()) return;
    if (target_ != path_) removeLeftoverTemporaries(target_);
    std::string text;
    std::string why;
    switch (readRegularFile(target_, text, why, kMaxReadBytes)) {
        case ReadResult::Missing:
            return;  // first run: nothing stored yet
        case ReadResult::Unreadable:
            // Whatever it is, it may hold the player's progress: leave it be
            // and never write over it this run.
            memoryOnly_ = true;
            log(LogLevel::Error, kTag, "cannot read %s (%s); it is left as it is and this run keeps settings in memory",
                path_.c_str(), why.c_str());
            return;
        case ReadResult::TooLarge:
            keepAside(why.c_str());
            return;
        case ReadResult::Read:
            parse(text);
            return;
    }
}

void SettingsStore::keepAside(const char* why) {
    // Keep the damaged file for a post-mortem instead of overwriting it with
    // the next write, under a name no earlier copy has, and start empty.
    const std::string stem = target_ + ".damaged-" + timeStamp();
    std::string aside = stem;
    bool moved = false;
    for (int n = 2; n < 1000; ++n) {
        moved = renameNoReplace(target_, aside);
        if (moved || errno != EEXIST) break;
        aside = stem + "-" + std::to_string(n);
    }
    if (!moved) {
        // Writing now would destroy the only copy.
        memoryOnly_ = true;
        log(LogLevel::Error, kTag,
            "%s is damaged (%s) and cannot be moved aside (%s); this run keeps settings in memory", path_.c_str(), why,
            std::strerror(errno));
        return;
    }
    log(LogLevel::Error, kTag, "%s is damaged (%s); kept as %s, starting with empty settings", path_.c_str(), why,
        aside.c_str());
}

void SettingsStore::parse(const std::string& text) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    const pugi::xml_node root = doc.document_element();
    if (!result || std::strcmp(root.name(), "settings") != 0) {
        keepAside(result ? "no <settings> root" : result.description());
        return;
    }

    for (pugi::xml_node item : root.children()) {
        if (item.type() != pugi::node_element) continue;
        const pugi::xml_attribute keyAttr = item.attribute("key");
        const pugi::xml_attribute valueAttr = item.attribute("value");
        const std::string key = keyAttr.value();
        const char* value = valueAttr.value();
        const std::string kind = item.name();
        bool ok = !key.empty() && keyAttr && valueAttr && key.size() <= kMaxValueBytes;
        Value parsed;
        if (ok && kind == "int") {
            int32_t v = 0;
            ok = parseInt(value, v);
            parsed = v;
        } else if (ok && kind == "bool") {
            ok = std::strcmp(value, "true") == 0 || std::strcmp(value, "false") == 0;
            parsed = std::strcmp(value, "true") == 0;
        } else if (ok && kind == "string") {
            ok = std::strlen(value) <= kMaxValueBytes;
            if (ok) parsed = std::string(value);
        } else {
            ok = false;
        }
        if (ok) {
            const auto it = values_.find(key);
            if (it != values_.end()) fileBytes_ -= entryBytes(key, it->second);
            fileBytes_ += entryBytes(key, parsed);
            values_[key] = std::move(parsed);
        } else {
            logOnce("settings-entry:" + path_, LogLevel::Warning, kTag,
                    "%s: skipping an unreadable or over-long <%s> entry", path_.c_str(), item.name());
        }
    }
}

bool SettingsStore::flush() {
    if (!dirty_) return !retry_;
    dirty_ = false;
    if (path_.empty() || memoryOnly_) return true;
    // Room for twice the file's size: the few buffers that take turns
    // with the writer stop growing once a game has stored its first values.
    if (snapshot_.capacity() < fileBytes_) snapshot_.reserve(std::max(2 * fileBytes_, kSnapshotRoomBytes));
    writeDocument(values_, snapshot_);
    if (inBackground_) {
        // The writer logs a failure; the next set hands over every value
        // again, which is the retry.
        writer_->submit(snapshot_);
        return true;
    }
    // A failure is tried again after the next set (or at exit), not every
    // frame: each write holds every value, so nothing waits on it.
    retry_ = !writer_->writeNow(snapshot_);
    return !retry_;
}

bool SettingsStore::set(const std::string& key, Value value) {
    const std::string* text = std::get_if<std::string>(&value);
    if (text != nullptr && text->size() > kMaxValueBytes) {
        log(LogLevel::Error, kTag, "refused a %zu-byte value for %s (at most %zu); the old value stays", text->size(),
            key.c_str(), kMaxValueBytes);
        return false;
    }
    const auto it = values_.find(key);
    const size_t before = it != values_.end() ? entryBytes(key, it->second) : 0;
    const size_t entry = entryBytes(key, value);
    const size_t after = fileBytes_ - before + entry;
    const size_t cap = entry <= kSmallEntryBytes ? kMaxReadBytes - kSmallEntryBytes : kMaxFileBytes;
    if (after > cap && after > fileBytes_) {
        log(LogLevel::Error, kTag, "refused a value for %s: the settings would pass %zu bytes; the old value stays",
            key.c_str(), cap);
        return false;
    }
    fileBytes_ = after;
    if (it == values_.end()) {
        // A key made room for ahead takes its ready entry.
        auto ready = reserved_.extract(key);
        if (!ready.empty()) values_.insert(std::move(ready));
    }
    Value& stored = values_[key];
    if (it == values_.end() || stored != value) {
        stored = std::move(value);
        dirty_ = true;
    }
    if (observer_) observer_(key, stored);
    return true;
}

void SettingsStore::reserveKey(const std::string& key) {
    if (values_.count(key) == 0) reserved_.emplace(key, Value());
}

bool SettingsStore::setBool(const std::string& key, bool value) {
    return set(key, Value(value));
}
bool SettingsStore::setInt(const std::string& key, int32_t value) {
    return set(key, Value(value));
}
bool SettingsStore::setString(const std::string& key, const std::string& value) {
    return set(key, Value(value));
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
