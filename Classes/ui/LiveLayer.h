// What the game's buttons ask of the running scene before they take a touch.
// The scene's main layer is its child tagged kLayerAllTag; the scene base
// layer implements LiveLayer, so the widgets here need to know nothing more
// of it. Main thread only.
#pragma once

/// Tag of the running scene's main layer: other code finds it as the running
/// scene's child with this tag.
constexpr int kLayerAllTag = 9999;

/// A scene's main layer, seen from the widgets on it.
class LiveLayer {
public:
    virtual ~LiveLayer() = default;
    /// True from the end of the entering transition until a change begins.
    virtual bool isRunning() const = 0;
};

/// The running scene's child tagged kLayerAllTag when it is a LiveLayer;
/// null without an engine, a running scene or such a child.
LiveLayer* runningLiveLayer();
