// Small pieces the menu's panels share: the font, the tile geometry and
// null-safe helpers for nodes that a missing picture may have left out.
#pragma once

#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "engine/core/ref_counted.h"

namespace menu {

constexpr const char* kFont = "Fonts/ERASDEMI.ttf";
/// Height of the tile cross's centre.
constexpr float kTileCentreY = 550.0f;
/// Gap between the tiles and the centre, and the content's offset beyond it.
constexpr float kTileGap = 10.0f;
constexpr float kTileContentOffset = 130.0f;
/// Side of a tile's outer square.
constexpr float kTileSide = 180.0f;
/// Width of the cross of four tiles: the gap and a square's diagonal on
/// each side of the centre.
constexpr float kCrossWidth = 2.0f * (kTileGap + kTileSide * 1.41421356f);
/// Action tag of the hero previews' idle animation.
constexpr int kPreviewTag = 1000;
constexpr float kPreviewDelay = 1.0f / 30.0f;
constexpr int kPreviewFrames = 12;

const engine::Vec2 kAxisUp(0.0f, 1.0f);
const engine::Vec2 kAxisLeft(-1.0f, 0.0f);
const engine::Vec2 kAxisDown(0.0f, -1.0f);
const engine::Vec2 kAxisRight(1.0f, 0.0f);

/// Appends `node` when it exists (a missing picture makes no node).
inline void keep(engine::RetainingVector<engine::Node>& nodes, engine::Node* node) {
    if (node != nullptr) nodes.pushBack(node);
}

/// Whether `node`'s bounding box, in its parent's space, contains `point`;
/// false for a node that was never made.
inline bool hits(const engine::Node* node, engine::Vec2 point) {
    return node != nullptr && node->getBoundingBox().containsPoint(point);
}

/// Whether `point`, in the parent's space of `node`, lies on what the node
/// draws: inside its content through its own transform, so that a square
/// turned 45 degrees is hit as a diamond. Edges count as inside.
inline bool covers(const engine::Node* node, engine::Vec2 point) {
    if (node == nullptr) return false;
    const engine::Vec2 local = node->nodeToParentTransform().inverse().apply(point);
    const engine::Size size = node->getContentSize();
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= size.width && local.y <= size.height;
}

}  // namespace menu
