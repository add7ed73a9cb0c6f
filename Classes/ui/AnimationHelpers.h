// Frame animations from numbered pictures, and starting, stopping and
// replacing actions by tag. The tag on an action is the only record of what
// runs on a node. Main thread only.
#pragma once

#include <string>

#include "engine/core/actions.h"
#include "engine/core/node.h"
#include "engine/media/animation.h"

/// "%s_%03d.png": the name of frame `number` of the animation `baseName`.
std::string animationFrameName(const std::string& baseName, int number);
/// The same name written into `out`, whose storage is reused.
void animationFrameNameInto(std::string& out, const std::string& baseName, int number);

/// "Char_%02d": the folder of hero `hero`'s frames in the sprite sheet, so
/// "Char_01/Idle_000.png" is hero 1's first idle frame.
std::string heroFrameFolder(int hero);

/// An unstarted frame animation of `count` frames numbered from `first`, each
/// shown `delay` seconds, taken from the loaded sprite sheet or from image
/// files. Frames that cannot be found are left out. Autoreleased; null only
/// when the engine cannot allocate.
engine::Animate* createAnimation3(const std::string& baseName, int count, int first, float delay, bool fromSheet,
                                  bool restoreFirst);

/// The action doAnimation3 starts, built but not started: the sheet
/// animation, repeated forever when `loop` is set and it takes time.
/// Autoreleased; null only when the engine cannot allocate.
engine::Action* createSheetAnimation(const std::string& baseName, int count, int first, float delay, bool loop);

/// Starts the sheet animation under `tag` unless an action with that tag
/// already runs on `node` (then nothing changes, not even the position).
/// Snaps the node's position to whole units before starting.
void doAnimation3(engine::Node* node, int tag, const std::string& baseName, int count, int first, float delay,
                  bool loop);

/// Like doAnimation3, but the action is built once into `cache` and run
/// again from there, so a node that starts the same animation every few
/// frames allocates nothing after the first time.
void doAnimation3Cached(engine::Node* node, int tag, engine::RefPtr<engine::Action>& cache, const std::string& baseName,
                        int count, int first, float delay, bool loop);

/// Stops every action of `node` that carries `tag`; nothing if none does.
void customStopActionByTag(engine::Node* node, int tag);

/// Replaces whatever runs under `tag` on `node` with `action`.
void customStopAndRedoAction(engine::Node* node, int tag, engine::Action* action);
