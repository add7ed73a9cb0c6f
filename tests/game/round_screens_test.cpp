// The three screens of a round drawn headless: the ready screen, a frame in
// mid-round with shurikens, and the game-over screen with its four buttons.
// The pictures go to $TARVO_SCREENSHOT_DIR when set (for a person to look
// at); the test checks the pixels the layout fixes.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "round_fixture.h"

namespace {

struct Pixel {
    uint8_t r, g, b;
    bool isBlack() const { return r < 8 && g < 8 && b < 8; }
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A saved screenshot read back; design units map 1:1 onto the 640 x 1136
// frame, y up.
class Picture {
public:
    explicit Picture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            surface_.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
            SDL_FreeSurface(loaded);
        }
    }
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Pixel at(float x, float y) const {
        const int px = static_cast<int>(x);
        const int py = surface_->h - 1 - static_cast<int>(y);
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + py * surface_->pitch;
        const uint8_t* p = row + px * 4;
        return Pixel{p[0], p[1], p[2]};
    }

private:
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> surface_;
};

class RoundScreens : public RoundFixture {
protected:
    std::string shot(const std::string& name) {
        const char* dir = std::getenv("TARVO_SCREENSHOT_DIR");
        std::string path = std::string(dir != nullptr ? dir : dataDir().c_str()) + "/" + name;
        EXPECT_TRUE(screenshot(path)) << path;
        return path;
    }
};

TEST_F(RoundScreens, ReadyMidRoundAndGameOverLookAsLaidOut) {
    launchRound();
    Scene_MainGame* game = layer();
    ASSERT_EQ(W(), 640.0f);
    const float row = 196.0f;

    Picture ready(shot("round_ready.png"));
    ASSERT_TRUE(ready.ok());
    ASSERT_EQ(ready.width(), 640);
    ASSERT_EQ(ready.height(), 1136);
    // Black covers below and above the band, the background inside it.
    EXPECT_TRUE(ready.at(5.0f, 5.0f).isBlack());
    EXPECT_TRUE(ready.at(5.0f, bandBottom() - 2.0f).isBlack());
    EXPECT_TRUE(ready.at(5.0f, bandTop() + 2.0f).isBlack());
    EXPECT_FALSE(ready.at(5.0f, bandBottom() + 2.0f).isBlack());
    EXPECT_FALSE(ready.at(5.0f, bandTop() - 2.0f).isBlack());
    // Home and share in the lower cover; retry and movie hidden.
    EXPECT_FALSE(ready.at(W() / 2.0f - 190.0f, row).isBlack());
    EXPECT_FALSE(ready.at(W() / 2.0f + 190.0f, row).isBlack());
    EXPECT_TRUE(ready.at(W() / 2.0f, row).isBlack());

    startRound();
    keepHeroSafe();
    step(150);
    ASSERT_GE(game->shurikens.size(), 2u);
    // Where the shurikens are is the round seed's deal: play on until one
    // is inside the band.
    const auto oneInBand = [&] {
        for (Shuriken* s : game->shurikens) {
            const engine::Vec2 p = s->getPosition();
            if (p.x >= 0.0f && p.x < W() && p.y >= bandBottom() && p.y < bandTop()) return true;
        }
        return false;
    };
    for (int i = 0; i < 240 && !oneInBand(); ++i) step(1);
    game->hero->setPositionY(bandBottom() + 50.0f);
    Picture playing(shot("round_playing.png"));
    ASSERT_TRUE(playing.ok());
    int drawn = 0;
    for (Shuriken* s : game->shurikens) {
        const engine::Vec2 p = s->getPosition();
        if (p.x < 0.0f || p.x >= W() || p.y < bandBottom() || p.y >= bandTop()) continue;
        // Round the hub, which may show the background through its hole.
        bool differs = false;
        for (const engine::Vec2 d : {engine::Vec2(10.0f, 0.0f), engine::Vec2(-10.0f, 0.0f), engine::Vec2(0.0f, 10.0f),
                                     engine::Vec2(0.0f, -10.0f)}) {
            const engine::Vec2 q(std::clamp(p.x + d.x, 0.0f, W() - 1.0f), std::clamp(p.y + d.y, 0.0f, 1135.0f));
            if (!(playing.at(q.x, q.y) == ready.at(q.x, q.y))) differs = true;
        }
        if (differs) ++drawn;
    }
    EXPECT_GE(drawn, 1) << "a shuriken shows over the background";

    placeShuriken(game, game->hero->getPosition());
    step(61);
    ASSERT_TRUE(game->isGameOver);
    Picture over(shot("round_gameover.png"));
    ASSERT_TRUE(over.ok());
    for (float x : {W() / 2.0f - 190.0f, W() / 2.0f, W() / 2.0f + 190.0f}) {
        EXPECT_FALSE(over.at(x, row).isBlack()) << x;
    }
    EXPECT_FALSE(over.at(W() / 2.0f, H() / 2.0f) == ready.at(W() / 2.0f, H() / 2.0f)) << "the movie button";
}

}  // namespace
