// An empty container node that can be switched on and off as a group.
// Main thread only.
#pragma once

#include "engine/core/node.h"

namespace engine {

class Menu : public Node {
public:
    static Menu* create() { return engine::create<Menu>(); }
    bool init() override;
    void describe(NodeDescription& out) const override { out.type = "Menu"; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

private:
    bool enabled_ = true;
};

}  // namespace engine
