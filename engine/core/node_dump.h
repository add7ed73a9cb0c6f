// A dump of what a scene shows: every visible node in drawing order, with
// its kind, its text or picture, its tag and the rectangle it covers in
// design units. Layout tests read it in process; the command line writes it
// as JSON lines. Main thread only.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/node.h"

namespace engine {

struct NodeRecord {
    const Node* node = nullptr;  // not owned; valid until the scene changes
    NodeDescription description;
    int tag = kNoTag;
    /// The content rectangle through every ancestor's transform, as an
    /// axis-aligned box in world (design) units, origin bottom left.
    Rect box;
};

/// Every node under `root` (itself included) that is visible together with
/// all its ancestors, in the order they are drawn. A fade in progress is
/// looked through to the scene it currently shows.
std::vector<NodeRecord> collectVisibleNodes(const Node* root);

/// One record as a one-line JSON object: "type", "tag", "box"
/// [left, bottom, right, top], and "text" or "image" where the node has one.
std::string nodeRecordJson(const NodeRecord& record);

/// Writes one JSON line per record; false when the stream fails.
bool writeNodeDump(const std::vector<NodeRecord>& records, std::ostream& out);

}  // namespace engine
