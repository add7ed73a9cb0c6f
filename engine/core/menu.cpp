#include "engine/core/menu.h"

namespace engine {

bool Menu::init() {
    return Node::init();
}

}  // namespace engine
