// The remote advertising chain: each time a scene layer becomes live it asks
// for the configuration file, then the advertising file, each once per run.
// The steps themselves are LayerAll's check_For_Ad_Configure, check_For_Ad
// and update_Download (base/LayerAll_AdChain.cpp); this is what they share.
// Main thread only.
#pragma once

#include <string>

/// The configuration file has been handled this run (read or failed).
/// Starts false at every launch; never stored.
extern bool g_is_Ad_Configure_Checked;
/// The advertising file has been handled this run, or the configuration
/// file switched advertising off. Starts false at every launch; never stored.
extern bool g_is_Ad_Checked;

/// Address of the configuration file for this run: the command line's
/// --ad-configure-url when given, else the build setting. Empty (a build
/// configured without one): the step fails at once, with no download.
std::string ad_Configure_Address();
/// Address of the advertising file: --ad-url when given, else the build setting.
std::string ad_File_Address();

/// Where the local copy `file` goes: the engine's writable directory, or
/// empty without an engine or file service.
std::string ad_Local_Path(const char* file);

/// Local copies, in the writable directory; the names double as download ids.
constexpr const char* kAd_Configure_File = "Game_Ad_Configure.xml";
constexpr const char* kAd_File = "Game_Ad.xml";
