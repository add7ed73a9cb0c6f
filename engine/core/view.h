// The device frame in pixels and the design resolution scenes lay out in.
// Pure arithmetic: the window itself belongs to the platform back end.
// A plain value with no shared state: safe from any thread.
#pragma once

#include "engine/core/geometry.h"

namespace engine {

enum class FitPolicy {
    FixedHeight,  // the design height stays; the width follows the frame's aspect
};

class View {
public:
    /// Frame size in pixels (the window's drawable area or the headless surface).
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frame_; }

    /// Fixed height: scale = frame height / design height; the design width
    /// becomes frame width / scale rounded up, in single precision.
    void setDesignResolution(float width, float height, FitPolicy policy);
    Size getDesignSize() const { return design_; }
    /// The visible area in design units (the window size scenes use).
    Size getVisibleSize() const { return design_; }
    /// Pixels per design unit.
    float getScale() const { return scale_; }

    /// A window pixel (origin top left, y down) in design units (origin
    /// bottom left, y up).
    Vec2 pixelToDesign(Vec2 pixel) const;
    Vec2 designToPixel(Vec2 design) const;

    /// Title shown by a window; kept for the back end.
    void setTitle(const char* title);
    const char* getTitle() const { return title_; }

private:
    void recompute();

    Size frame_{640.0f, 1136.0f};
    Size requested_{640.0f, 1136.0f};
    Size design_{640.0f, 1136.0f};
    float scale_ = 1.0f;
    FitPolicy policy_ = FitPolicy::FixedHeight;
    char title_[64] = "";
};

}  // namespace engine
