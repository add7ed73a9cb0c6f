// The player's sound switch: the stored "Sound" value, applied at once
// through the sound manager's volumes, so a change is heard now and kept for
// the next run. Main thread only.
#pragma once

/// The stored switch ("Sound"; missing reads as off).
bool isSoundOn();
/// Stores `on` under "Sound" and sets the volumes of music and effects.
void setSoundOn(bool on);
/// Switches to the other state; returns the new one.
bool toggleSound();
