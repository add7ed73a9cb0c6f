// The one pickup of a round and the source of the score: shown at a random
// place across the middle of the screen, collected by touch, allowed back
// 1.5 s after a collection. Never pooled. Main thread only.
#pragma once

#include "game/Object_Game.h"

class Coin : public Object_Game {
public:
    /// A new coin (autoreleased), or null.
    static Coin* create() { return engine::create<Coin>(); }

    /// May appear; the "coin.png" frame at scale 0.8.
    void getDefaultVariable() override;
    void initAllObject() override {}

    /// Shows the coin at a random x from 50 to W - 50 on the middle line,
    /// unless it is cooling down after a collection.
    void setup();
    /// Collects the coin: hides it, scores a point on its game layer, and
    /// lets it appear again 1.5 s later (the next setup shows it).
    void getCoin();

    bool getCanAppear() const { return canAppear; }

protected:
    Coin() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

    bool canAppear = true;
};
