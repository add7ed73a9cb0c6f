// Engine time for the Java part: the demo networks count their pauses in the
// engine's frames, handed to them once a frame, so a run sees their
// callbacks on frames that depend only on its inputs.
#pragma once

/// From now on, for the runtime of this process, hands every frame's number
/// to the Java part (module/DemoNetwork.tick) at the start of the frame; the
/// first hand-over is made at once. Does nothing when it already does, or
/// without a runtime or a VM. Called before every call into Java, so the Java
/// part never runs on a stale clock. Engine thread only.
void followEngineTimeInJava();
