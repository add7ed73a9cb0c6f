#include "engine/core/node_dump.h"

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"

namespace engine {
namespace {

void collect(const Node* node, const Affine& parentToWorld, std::vector<NodeRecord>& out) {
    if (node == nullptr || !node->isVisible()) return;
    // A fade draws one of its two scenes; the dump follows the one on screen.
    if (const auto* fade = dynamic_cast<const FadeTransition*>(node)) {
        collect(fade->hasSwitched() ? fade->getInScene() : fade->getOutScene(), parentToWorld, out);
        return;
    }
    const Affine toWorld = parentToWorld * node->nodeToParentTransform();
    NodeRecord record;
    record.node = node;
    node->describe(record.description);
    record.tag = node->getTag();
    const Size size = node->getContentSize();
    record.box = toWorld.applyToRect(Rect(0.0f, 0.0f, size.width, size.height));

    // The same order as drawing: children below z 0, the node, the rest.
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i], toWorld, out);
    out.push_back(record);
    for (; i < children.size(); ++i) collect(children[i], toWorld, out);
}

}  // namespace

std::vector<NodeRecord> collectVisibleNodes(const Node* root) {
    std::vector<NodeRecord> records;
    collect(root, Affine::identity(), records);
    return records;
}

std::string nodeRecordJson(const NodeRecord& record) {
    nlohmann::ordered_json line;
    line["type"] = record.description.type;
    if (record.description.hasText) line["text"] = record.description.text;
    if (record.description.hasImage) line["image"] = record.description.image;
    line["tag"] = record.tag;
    const Rect& b = record.box;
    line["box"] = {b.minX(), b.minY(), b.maxX(), b.maxY()};
    // Texts from content may hold any bytes: replace what is not UTF-8.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool writeNodeDump(const std::vector<NodeRecord>& records, std::ostream& out) {
    for (const NodeRecord& record : records) out << nodeRecordJson(record) << '\n';
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace engine
