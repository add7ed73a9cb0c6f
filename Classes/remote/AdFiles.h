// The two remote advertising files: reading a local copy, and applying what
// it says to the settings store and the advertising networks.
// Both files are XML; only the root element's child elements count. Each is
// an entry whose name is the element name and whose value is the text of its
// first text or CDATA child (empty when it has none). Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class SettingsStore;
}

struct Ad_Entry {
    std::string name;
    std::string value;
};

/// Local copies bigger than this are not parsed (the downloader caps bodies
/// at the same size).
constexpr std::size_t kMax_Ad_File_Bytes = 1024 * 1024;

/// Parses a document held in memory (default options, encoding detected).
/// Returns false, with `entries` empty, when the buffer is empty, over the
/// size limit, not well-formed or without a root element; a half-parsed
/// document is never used.
bool parse_Ad_Entries(const void* data, std::size_t size, std::vector<Ad_Entry>& entries);

/// Reads the whole file at `path` through the engine's file service and
/// parses it. False when it is missing, unreadable, empty, too big or broken.
bool read_Ad_File(const std::string& path, std::vector<Ad_Entry>& entries);

/// Whether the configuration file switches advertising off for this game:
/// an entry "Game_11" with the value "No". Every other entry is ignored.
bool is_Ad_Switched_Off(const std::vector<Ad_Entry>& entries);

/// Empties the advertising keys (every network's id and the menu's link),
/// each written even when already empty.
void clear_Ad_Settings(engine::SettingsStore& settings);

/// Applies the advertising file, entries in document order: "video" sets
/// g_video_type; a known network entry whose value differs from its stored
/// id is stored, and when the stored id was empty the network is started
/// with the new value first. A key is written once, with its last value,
/// even when a file repeats it, so a huge file cannot stall the game on
/// thousands of disk writes.
void apply_Ad_Entries(const std::vector<Ad_Entry>& entries, engine::SettingsStore& settings);
