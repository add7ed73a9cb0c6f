#include "engine/core/view.h"

#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

void View::setFrameSize(Size pixels) {
    frame_ = pixels;
    recompute();
}

void View::setDesignResolution(float width, float height, FitPolicy policy) {
    requested_ = Size(width, height);
    policy_ = policy;
    recompute();
}

void View::recompute() {
    if (!(frame_.height > 0.0f) || !(frame_.width > 0.0f) || !(requested_.height > 0.0f)) {
        log(LogLevel::Warning, "view", "unusable frame %gx%g or design height %g; using the design size as is",
            static_cast<double>(frame_.width), static_cast<double>(frame_.height),
            static_cast<double>(requested_.height));
        design_ = requested_;
        scale_ = 1.0f;
        return;
    }
    switch (policy_) {
        case FitPolicy::FixedHeight:
            scale_ = frame_.height / requested_.height;
            design_ = Size(std::ceil(frame_.width / scale_), requested_.height);
            break;
    }
}

Vec2 View::pixelToDesign(Vec2 pixel) const {
    return {pixel.x / scale_, design_.height - pixel.y / scale_};
}

Vec2 View::designToPixel(Vec2 design) const {
    return {design.x * scale_, (design_.height - design.y) * scale_};
}

void View::setTitle(const char* title) {
    if (title == nullptr) title = "";
    std::strncpy(title_, title, sizeof title_ - 1);
    title_[sizeof title_ - 1] = '\0';
}

}  // namespace engine
