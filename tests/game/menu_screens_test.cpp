// What the menu's three panels draw: headless screenshots checked at the
// pixels that say the layout is right (tile colours, the dialog's frame and
// rows, the darkened backdrop).
#include <cstdlib>
#include <string>

#include "base/SettingsKeys.h"
#include "menu_fixture.h"
#include "shell_picture.h"

namespace {

class MenuScreens : public MenuFixture {
protected:
    /// The pixel under design point `p` (the frame is 640 x 1136: one pixel a unit).
    SDL_Color pixel(const std::string& png, engine::Vec2 p) {
        return shell_test::pixelAt(png, static_cast<int>(p.x), static_cast<int>(1136.0f - p.y));
    }
    std::string shot(const char* name) {
        std::string path = dataDir() + "/" + name + ".png";
        EXPECT_TRUE(screenshot(path));
        return path;
    }
};

::testing::AssertionResult near(SDL_Color c, engine::Color3B want, int tolerance = 6) {
    if (std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
        std::abs(c.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ") want ("
                                         << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
}

TEST_F(MenuScreens, EachPanelDrawsItsTilesAndTheDialogItsRows) {
    Scene_MainMenu* m = launchMenu({{SettingsKey::Gun, 10000}});
    ASSERT_NE(m, nullptr);

    const std::string menuShot = shot("menu");
    // Inner squares of the main panel's tiles, beside their texts.
    EXPECT_TRUE(near(pixel(menuShot, {250.0f, 690.0f}), {255, 242, 0}));    // Play
    EXPECT_TRUE(near(pixel(menuShot, {183.0f, 490.0f}), {255, 127, 39}));   // Store
    EXPECT_TRUE(near(pixel(menuShot, {460.0f, 470.0f}), {153, 217, 234}));  // More Gold+
    EXPECT_TRUE(near(pixel(menuShot, {250.0f, 410.0f}), {181, 230, 29}));   // hero
    // The outer rim of the Play tile, just outside its inner square.
    EXPECT_TRUE(near(pixel(menuShot, {320.0f, 812.0f}), {63, 72, 204}));

    tap(kStore);
    const std::string shopShot = shot("shop");
    for (engine::Vec2 p : {engine::Vec2(390.0f, 687.0f), engine::Vec2(183.0f, 460.0f), engine::Vec2(457.0f, 460.0f)}) {
        EXPECT_TRUE(near(pixel(shopShot, p), {0, 81, 54})) << p.x << ", " << p.y;
    }
    EXPECT_TRUE(near(pixel(shopShot, {320.0f, 812.0f}), {255, 255, 255}));  // the selected hero 0's rim
    EXPECT_TRUE(near(pixel(shopShot, {55.0f, 550.0f}), {18, 227, 219}));    // hero 1's rim

    pressBack();
    tap(kMoreGold);
    const std::string offersShot = shot("offers");
    EXPECT_TRUE(near(pixel(offersShot, {102.0f, 968.0f}), {0, 0, 0}));        // row 0's frame
    EXPECT_TRUE(near(pixel(offersShot, {250.0f, 933.0f}), {255, 255, 255}));  // row 0's inside
    EXPECT_TRUE(near(pixel(offersShot, {320.0f, 1038.0f}), {0, 0, 0}));       // the title rule
    EXPECT_TRUE(near(pixel(offersShot, {75.0f, 600.0f}), {0, 0, 0}));         // the dialog's frame
    // Beside the dialog the menu shows through the backdrop, darkened to
    // 105/255 of itself.
    SDL_Color before = pixel(menuShot, {30.0f, 600.0f});
    SDL_Color after = pixel(offersShot, {30.0f, 600.0f});
    EXPECT_TRUE(near(after,
                     {static_cast<uint8_t>(before.r * 105 / 255), static_cast<uint8_t>(before.g * 105 / 255),
                      static_cast<uint8_t>(before.b * 105 / 255)},
                     4));
}

}  // namespace
