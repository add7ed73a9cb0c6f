// The coin-offer dialog: nine offers with a logo and a status line each,
// requests after the network check, the balance refresh after a reward, and
// the information box behind the title.
#include <string>

#include "base/SettingsKeys.h"
#include "bridge/AdCallbacks.h"
#include "bridge/AdNetworks.h"
#include "bridge/AdRequests.h"
#include "engine/core/actions.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/core/settings_store.h"
#include "menu/MenuCommon.h"
#include "menu/Scene_MainMenu.h"
#include "sound/SE_Manager.h"
#include "ui/BuildHelpers.h"

using engine::Color3B;
using engine::Vec2;

namespace {

// What each row shows and which flag says it is ready. Row 3 (the common
// video) and row 8 (the interstitial) are decided in code.
//
// The interstitial is SuperSonic's, so its row wears SuperSonic's logo.
struct OfferRow {
    const char* logo;  // sprite-sheet frame; null keeps the one-pixel picture
    const char* readyText;
    const char* loadingText;
    // The flag's address, not a copy, so each refresh reads the value it has at that moment. Null
    // in rows 3 and 8, which refreshRowStatus settles before it would follow the pointer.
    const bool* ready;
};

const OfferRow kRows[Scene_MainMenu::kRowCount] = {
    {"logo_supersonic.png", "Supersonic is ready", "Supersonic is loading...",
     &g_is_offer_wall_SuperSonic_init_success},
    {"logo_nativeX.png", "NativeX is ready", "NativeX is loading...", &g_is_offer_wall_NativeX_init_success},
    {"logo_tapjoy.png", "Tapjoy is ready", "Tapjoy is loading...", &g_is_offer_wall_Tapjoy_init_success},
    {"logo_video.png", "Video is ready", "Video is loading...", nullptr},
    {"logo_quillet.png", "Quillet is ready", "Quillet is loading...", &g_is_awarded_video_Quillet_init_success},
    {"logo_vungle.png", "Vungle is ready", "Vungle is loading...", &g_is_awarded_video_Vungle_init_success},
    {"logo_whitecom.png", "WhiteMobi is ready", "WhiteMobi is loading...", &g_is_offer_wall_WhiteCom_init_success},
    {"logo_trialpay.png", "TrialPay is ready", "TrialPay is loading...", &g_is_offer_wall_TrialPay_init_success},
    {"logo_supersonic.png", "Interstitial is ready", "Interstitial is loading...", nullptr},
};

constexpr float kDialogWidth = 500.0f;
constexpr float kDialogHeight = 1030.0f;
constexpr int kVideoRow = 3;
constexpr int kInterstitialRow = 8;

/// What the video row says for each network that can serve the common video
/// (the one g_video_type names).
struct VideoRowText {
    AD_TYPE type;
    const char* ready;
    const char* loading;
};
const VideoRowText kVideoRowTexts[] = {
    {AD_SUPERSONIC, "Video: Supersonic is ready", "Video: Supersonic is loading..."},
    {AD_NATIVEX, "Video: NativeX is ready", "Video: NativeX is loading..."},
    {AD_QUILLET, "Video: Quillet is ready", "Video: Quillet is loading..."},
    {AD_VUNGLE, "Video: Vungle is ready", "Video: Vungle is loading..."},
};
constexpr const char* kNoVideo = "No video network";

/// The widest a status line may draw, in the dialog's units: the row less
/// the logo and a margin at each end.
constexpr float kStatusWidth = 310.0f;

/// The status lines' scale in the dialog's units.
constexpr float kStatusScale = 2.0f / 3.0f;

/// `fit` is the dialog's scale: the longer lines (a video network's) shrink
/// from the row's own scale to fit the row.
void setIfChanged(engine::Label* label, const char* text, float fit) {
    if (label == nullptr || label->getString() == text) return;
    label->setString(text);
    label->setScale(kStatusScale * fit);
    fitLabelToWidth(label, kStatusWidth * fit);
}

}  // namespace

void Scene_MainMenu::buildGunPanel() {
    const engine::Size win = engine::Engine::instance()->getWinSize();
    const Color3B black = Color3B::black();
    const Color3B white = Color3B::white();
    const Vec2 bottomLeft(0.0f, 0.0f);
    const Vec2 middle(0.5f, 0.5f);
    const int z = 1000;
    // The dialog's bottom-left corner: centred across, 40 above the middle.
    // On a window narrower than the dialog, the whole dialog shrinks about
    // its centre to fit the width.
    const float k = fitScale(kDialogWidth, win.width - 2.0f * kScreenMargin);
    statusFit = k;
    const Vec2 f((win.width - kDialogWidth * k) / 2.0f, (win.height - kDialogHeight * k) / 2.0f + 40.0f * k);
    auto at = [&](float x, float y) { return f + Vec2(x, y) * k; };
    auto rect = [&](float w, float h, Color3B colour, Vec2 position) {
        return addARectFrame(this, engine::Size(w * k, h * k), colour, position, z, 0, bottomLeft);
    };

    engine::Sprite* backdrop = addARectFrame(this, win, black, Vec2(0.0f, 0.0f), z, 0, bottomLeft);
    if (backdrop != nullptr) backdrop->setOpacity(150);
    menu::keep(gunNodes, backdrop);
    gunDialogFrame = rect(kDialogWidth, kDialogHeight, black, f);
    menu::keep(gunNodes, gunDialogFrame);
    menu::keep(gunNodes, rect(480.0f, 1010.0f, white, at(10.0f, 10.0f)));
    menu::keep(gunNodes, rect(kDialogWidth, 10.0f, black, at(0.0f, 940.0f)));
    engine::Label* title = addALabelTTF(this, menu::kFont, "More Coins +", 50, at(250.0f, 985.0f), z, middle,
                                        engine::TextHAlignment::Center, k);
    if (title != nullptr) title->setColor(black);
    menu::keep(gunNodes, title);

    for (int i = 0; i < kRowCount; ++i) {
        const float rowY = 830.0f - 100.0f * static_cast<float>(i);
        engine::Sprite* frame = rect(440.0f, 90.0f, black, at(30.0f, rowY));
        menu::keep(gunNodes, frame);
        menu::keep(gunRows, frame);
        menu::keep(gunNodes, rect(430.0f, 80.0f, white, at(35.0f, rowY + 5.0f)));

        engine::Sprite* logo = addASprite(this, "Texture/Dot.png", at(40.0f, rowY + 10.0f), z, 0, bottomLeft, FIT_NONE);
        if (logo != nullptr) {
            if (kRows[i].logo != nullptr) logo->setSpriteFrame(kRows[i].logo);
            logo->setScale(7.0f / 9.0f * k);
        }
        menu::keep(gunNodes, logo);

        engine::Label* status = addALabelTTF(this, menu::kFont, "", 40, at(300.0f, rowY + 45.0f), z, middle,
                                             engine::TextHAlignment::Center, kStatusScale * k);
        if (status != nullptr) status->setColor(black);
        rowStatusLabels[i] = status;
        menu::keep(gunNodes, status);
    }
    // The rows say what they offer from the start, so the first frame has no
    // new texts to lay out; the networks are asked from that frame on.
    refreshRowStatus(false);
}

// True even when the network check fails: the row has taken the tap, and doTouchBegan then stops
// before it tests the dialog's edge. The button sound comes before the check, so it is played
// either way.
bool Scene_MainMenu::doTouchGunRows(Vec2 point) {
    for (int i = 0; i < static_cast<int>(gunRows.size()); ++i) {
        engine::Node* frame = gunRows[static_cast<size_t>(i)];
        if (!frame->isVisible() || !menu::hits(frame, point)) continue;
        SE_Manager::playSFX_Button();
        // Without a network the check shows its own message; nothing is asked.
        if (check_Internet_Access()) requestRowOffer(i);
        return true;
    }
    return false;
}

// Offer walls and videos go through different requests, so a case has to suit the kind of offer as
// well as the order of kRows. A number outside 0 to 8 asks for nothing.
void Scene_MainMenu::requestRowOffer(int row) {
    switch (row) {
        case 0:
            perform_Show_OfferWall(AD_SUPERSONIC);
            break;
        case 1:
            perform_Show_OfferWall(AD_NATIVEX);
            break;
        case 2:
            perform_Show_OfferWall(AD_TAPJOY);
            break;
        case 3:
            perform_Show_AwardedVideo_Common();
            break;
        case 4:
            perform_Show_AwardedVideo(AD_QUILLET);
            break;
        case 5:
            perform_Show_AwardedVideo(AD_VUNGLE);
            break;
        case 6:
            perform_Show_OfferWall(AD_WHITECOM);
            break;
        case 7:
            perform_Show_OfferWall(AD_TRIALPAY);
            break;
        case 8:
            perform_Show_Interstitial(AD_SUPERSONIC);
            break;
        default:
            break;
    }
}

void Scene_MainMenu::refreshRowStatus(bool askInterstitial) {
    const float fit = statusFit;
    for (int i = 0; i < kRowCount; ++i) {
        const OfferRow& row = kRows[i];
        bool ready = false;
        if (i == kVideoRow) {
            // The row says whose video it would play, or that none will.
            const char* text = kNoVideo;
            const AdNetwork* network = findAdNetworkByVideoName(g_video_type);
            for (const VideoRowText& words : kVideoRowTexts) {
                if (network != nullptr && network->type == words.type)
                    text = is_AwardedVideo_Common_Ready() ? words.ready : words.loading;
            }
            setIfChanged(rowStatusLabels[i], text, fit);
            continue;
        } else if (i == kInterstitialRow) {
            ready = askInterstitial && perform_Is_Interstitial_Available(AD_SUPERSONIC);
        } else {
            ready = *row.ready;
        }
        setIfChanged(rowStatusLabels[i], ready ? row.readyText : row.loadingText, fit);
    }
}

void Scene_MainMenu::update(float dt) {
    (void)dt;
    refreshRowStatus();
    // The advertising file may bring the link while the menu shows.
    if (moreGameLabel != nullptr && !moreGameLabel->isVisible() && !moreGameAddress().empty())
        moreGameLabel->setVisible(true);
    tickAttract();
}

// Called by doTouchBegan when the title's tap count reaches 20. The settings are read anew each
// time, while the video type comes from the same global that refreshRowStatus uses.
void Scene_MainMenu::openInformationBox() {
    engine::Engine* engine = engine::Engine::instance();
    const engine::SettingsStore& settings = engine->settings();
    // Stored texts are values here, never part of a format.
    std::string text;
    text += "SuperSonic: " + settings.getString(SettingsKey::Ad_SuperSonic);
    text += "\nNativeX: " + settings.getString(SettingsKey::Ad_Native_X);
    text += "\nTapjoy: " + settings.getString(SettingsKey::Ad_Tapjoy);
    text += "\nWhiteCom: " + settings.getString(SettingsKey::Ad_WhiteCom);
    text += "\nTrialPay: " + settings.getString(SettingsKey::Ad_TrialPay);
    text += "\nQuillet: " + settings.getString(SettingsKey::Ad_Quillet);
    text += "\nVungle: " + settings.getString(SettingsKey::Ad_Vungle);
    text += "\nAdmob: " + settings.getString(SettingsKey::Ad_Admob);
    text += "\nVideo Type: " + g_video_type;
    text += "\nURL: " + settings.getString(SettingsKey::Ad_Url);
    // Without a platform object the text is dropped and no box appears.
    if (engine->platform() != nullptr) engine->platform()->messageBox(text, "Information");
}

// Adds no coins: the refresh shows whatever balance the settings hold when the action runs, so a
// reward has to be stored by then to be included. If no action can be created, the label keeps its
// old number until the next refresh.
void Scene_MainMenu::update_OfferWall_Reward(AD_TYPE network, int amount) {
    (void)network;
    (void)amount;
    if (engine::Action* refresh = engine::CallBack::create([this] { refreshUIAfterShowAd(); })) runAction(refresh);
}

void Scene_MainMenu::update_AwardedVideo_Reward(AD_TYPE network, int amount) {
    (void)network;
    (void)amount;
    if (engine::Action* refresh = engine::CallBack::create([this] { refreshUIAfterShowAd(); })) runAction(refresh);
}
