#include "engine/menu.h"

namespace engine {

bool Menu::init() { return Node::init(); }

}  // namespace engine
