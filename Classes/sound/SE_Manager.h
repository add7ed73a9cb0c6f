// The one place where the game starts and stops sounds: the track list, one
// background-music slot, the ids of the effects it started and the stored
// on/off switch. Sound is switched off by volume 0, not by skipping playback.
// Main thread only.
#pragma once

#include <string>
#include <vector>

/// Audio id of the current background track; -99999 until one starts.
extern int id_BG_Music;
/// Volumes for music and effects (0 or 1); 0 until preloadAllSound.
extern float vol_BG;
extern float vol_Effect;
/// Ids of every remembered effect, in start order.
extern std::vector<int> v_Effect;

class SE_Manager {
public:
    /// Preloads the five tracks and four effects, then applies the stored
    /// "Sound" switch to the volumes. Once per process, from the intro.
    static void preloadAllSound();
    static void preloadBG(const std::string& path);
    static void preloadEffect(const std::string& path);

    /// Volumes 1 when `on`, else 0.
    static void configureVollumn(bool on);
    static void setVolumn(float musicVolume, float effectVolume);
    /// Stores the music volume and applies it to the current track.
    static void setBackgroundMusicVolume(float volume);
    /// Stores the effect volume and applies it to every remembered effect.
    static void setEffectsVolume(float volume);

    /// The current track is playing (paused or finished does not count).
    static bool isBackgroundMusicPlaying();
    /// Starts `path` as the background track unless one is playing.
    static void customPlayBackgroundMusic(const std::string& path, bool loop);
    /// A random one of the five tracks, looping, unless one is playing.
    static void play_BG_MainGame();
    static void stopBackgroundMusic();

    /// Starts an effect at the effect volume; `remember` keeps its id so
    /// later volume changes reach it. Returns the id (-1 if it cannot play).
    static int customPlayEffect(const std::string& path, bool loop, bool remember);
    static void playSFX_Button();
    static void playSFX_Dead();
    static void playSFX_Score();
    static void playSFX_Jump();

    static void pauseAllSound();
    static void resumeAllSound();
};
