// LayerAll's steps of the remote advertising chain: the configuration file
// first, then the advertising file, each handled once per run (the run
// flags and addresses are remote/AdChain's).
#include <memory>
#include <vector>

#include "base/LayerAll.h"
#include "engine/core/engine.h"
#include "engine/core/settings_store.h"
#include "engine/network/downloader.h"
#include "remote/AdChain.h"
#include "remote/AdFiles.h"

namespace {

// The layer's downloader is replaced by a new one fetching `url` into the
// local copy `file`; the old one's download is abandoned. Both callbacks end
// in update_Download. They hold the layer without a reference: the layer owns
// the downloader and a destroyed downloader never calls back, so the layer
// outlives every call, while a reference would keep the layer alive through
// its own downloader. For the length of a call the layer is retained, as the
// handler starts networks and replaces the very downloader calling it.
// A step without an address (a build configured with none) fails at once,
// without a downloader: the run never reaches the network.
void start_Download(LayerAll* layer, std::unique_ptr<engine::Downloader>& downloader, const std::string& url,
                    const char* file) {
    if (url.empty()) {
        downloader.reset();
        layer->update_Download(url, false);
        return;
    }
    const std::string path = ad_Local_Path(file);
    downloader = std::make_unique<engine::Downloader>();
    downloader->onFileTaskSuccess = [layer, url](const engine::DownloadTask&) {
        layer->retain();
        layer->update_Download(url, true);
        layer->release();
    };
    downloader->onTaskError = [layer, url](const engine::DownloadTask&, int, int, const std::string&) {
        layer->retain();
        layer->update_Download(url, false);
        layer->release();
    };
    downloader->createDownloadFileTask(url, path, file);
}

engine::SettingsStore* settings_Store() {
    engine::Engine* eng = engine::Engine::instance();
    return eng != nullptr ? &eng->settings() : nullptr;
}

}  // namespace

void LayerAll::check_For_Ad_Configure() {
    if (g_is_Ad_Checked) return;
    if (g_is_Ad_Configure_Checked) {
        check_For_Ad();
        return;
    }
    start_Download(this, adDownloader, ad_Configure_Address(), kAd_Configure_File);
}

void LayerAll::check_For_Ad() {
    if (g_is_Ad_Checked) return;
    start_Download(this, adDownloader, ad_File_Address(), kAd_File);
}

void LayerAll::update_Download(std::string url, bool isSuccess) {
    engine::SettingsStore* settings = settings_Store();
    // The configuration address counts only while its step is open: were
    // both addresses set alike, the advertising download would otherwise be
    // taken for the configuration again and the chain would never end.
    if (url == ad_Configure_Address() && !g_is_Ad_Configure_Checked) {
        g_is_Ad_Configure_Checked = true;
        std::vector<Ad_Entry> entries;
        if (isSuccess && settings != nullptr && read_Ad_File(ad_Local_Path(kAd_Configure_File), entries) &&
            is_Ad_Switched_Off(entries)) {
            // Advertising is off for this game: forget every id and the link,
            // and skip the advertising file. Networks already started this
            // run keep running.
            g_is_Ad_Checked = true;
            clear_Ad_Settings(*settings);
            return;
        }
        check_For_Ad();
    } else if (url == ad_File_Address()) {
        g_is_Ad_Checked = true;
        std::vector<Ad_Entry> entries;
        if (isSuccess && settings != nullptr && read_Ad_File(ad_Local_Path(kAd_File), entries)) {
            apply_Ad_Entries(entries, *settings);
        }
    }
}
