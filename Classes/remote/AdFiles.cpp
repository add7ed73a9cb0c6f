#include "remote/AdFiles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <pugixml.hpp>

#include "base/SettingsKeys.h"
#include "bridge/AdNetworks.h"
#include "bridge/AdRequests.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/settings_store.h"

namespace {

// The element that stands for this game in the configuration file.
constexpr const char* kOwn_Game = "Game_11";

// The link entry of the advertising file: stored like a network's id, but
// nothing is started with it.
constexpr const char* kUrl_Entry = "url";

// One entry of the advertising file that is stored: a network of the table,
// or the link (no network).
struct Ad_Row {
    const char* entry;
    const char* key;
    const AdNetwork* network;
};

constexpr std::size_t kRow_Count = kAdNetworkCount + 1;

const std::array<Ad_Row, kRow_Count>& ad_Rows() {
    static const std::array<Ad_Row, kRow_Count> rows = [] {
        std::array<Ad_Row, kRow_Count> made{};
        std::size_t i = 0;
        for (const AdNetwork& network : adNetworks()) made[i++] = {network.xmlTag, network.settingsKey, &network};
        made[i] = {kUrl_Entry, SettingsKey::Ad_Url, nullptr};
        return made;
    }();
    return rows;
}

constexpr std::size_t kNo_Row = kRow_Count;

std::size_t find_Row(const std::string& name) {
    for (std::size_t i = 0; i < kRow_Count; ++i) {
        if (name == ad_Rows()[i].entry) return i;
    }
    return kNo_Row;
}

}  // namespace

bool parse_Ad_Entries(const void* data, std::size_t size, std::vector<Ad_Entry>& entries) {
    entries.clear();
    if (data == nullptr || size == 0 || size > kMax_Ad_File_Bytes) return false;
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!result) return false;
    const pugi::xml_node root = doc.document_element();
    if (!root) return false;
    // Text directly inside the root would be an entry without a name, which
    // matches nothing; only elements are kept.
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() == pugi::node_element) entries.push_back({child.name(), child.child_value()});
    }
    return true;
}

bool read_Ad_File(const std::string& path, std::vector<Ad_Entry>& entries) {
    entries.clear();
    engine::Engine* eng = engine::Engine::instance();
    if (eng == nullptr || eng->files() == nullptr) return false;
    // Look at the size first so that an oversized copy is never read whole.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > kMax_Ad_File_Bytes) return false;
    const std::vector<unsigned char> data = eng->files()->readAll(path);
    return parse_Ad_Entries(data.data(), data.size(), entries);
}

bool is_Ad_Switched_Off(const std::vector<Ad_Entry>& entries) {
    for (const Ad_Entry& entry : entries) {
        if (entry.name == kOwn_Game && entry.value == "No") return true;
    }
    return false;
}

void clear_Ad_Settings(engine::SettingsStore& settings) {
    // The keys of the game's first networks are emptied in this fixed order;
    // a network added to the table later follows them, so that switching
    // advertising off forgets its id too.
    static const char* const kKeys[] = {
        SettingsKey::Ad_SuperSonic, SettingsKey::Ad_Native_X, SettingsKey::Ad_Appodeal, SettingsKey::Ad_Tapjoy,
        SettingsKey::Ad_Admob,      SettingsKey::Ad_Corvane,  SettingsKey::Ad_Quillet,  SettingsKey::Ad_Vungle,
        SettingsKey::Ad_Url,        SettingsKey::Ad_WhiteCom, SettingsKey::Ad_TrialPay,
    };
    for (const char* key : kKeys) settings.setString(key, "");
    for (const Ad_Row& row : ad_Rows()) {
        const bool cleared = std::any_of(std::begin(kKeys), std::end(kKeys),
                                         [&](const char* key) { return std::strcmp(key, row.key) == 0; });
        if (!cleared) settings.setString(row.key, "");
    }
}

void apply_Ad_Entries(const std::vector<Ad_Entry>& entries, engine::SettingsStore& settings) {
    std::array<std::string, kRow_Count> stored;
    for (std::size_t row = 0; row < kRow_Count; ++row) stored[row] = settings.getString(ad_Rows()[row].key);

    // First pass: where each key changes for the last time. Writing it there,
    // and only there, leaves the same stored value as writing every change.
    constexpr std::size_t kNever = static_cast<std::size_t>(-1);
    std::array<std::size_t, kRow_Count> last_Change;
    last_Change.fill(kNever);
    {
        std::array<std::string, kRow_Count> current = stored;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::size_t row = find_Row(entries[i].name);
            if (row == kNo_Row || entries[i].value == current[row]) continue;
            current[row] = entries[i].value;
            last_Change[row] = i;
        }
    }

    // Second pass, in document order: video type, network starts, writes.
    std::array<std::string, kRow_Count>& current = stored;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Ad_Entry& entry = entries[i];
        if (entry.name == "video") {
            g_video_type = entry.value;
            continue;
        }
        const std::size_t row = find_Row(entry.name);
        if (row == kNo_Row || entry.value == current[row]) continue;
        // A network starts only on its first id; a changed id takes effect at
        // the next start of the app, and an emptied one stops nothing.
        if (current[row].empty() && ad_Rows()[row].network != nullptr)
            startAdNetwork(*ad_Rows()[row].network, entry.value);
        current[row] = entry.value;
        if (last_Change[row] == i) settings.setString(ad_Rows()[row].key, entry.value);
    }
}
