// Native names for the static methods of the app's Java part (package
// `module`), and the five calling functions, one per JNI signature.
// Without a JVM, or when a class or method is missing or throws, a call is
// a silent no-op (false for the bool shape). Every call leaves no local
// reference behind and writes a `java` trace line. Engine thread only.
#pragma once

#include <string>

/// Calls a static "()V" method of `classPath` ("module/SuperSonicAd").
void common_void_call(const char* classPath, const char* method);
/// Calls a static "(Ljava/lang/String;)V" method with `arg` (UTF-8; any
/// character survives, those outside the Basic Multilingual Plane too).
void common_void_1_string_call(const char* classPath, const char* method, const char* arg);
/// Calls a static "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"
/// method with the three texts in order.
void common_void_3_string_call(const char* classPath, const char* method, const char* arg1, const char* arg2,
                               const char* arg3);
/// Calls a static "()Z" method; false when the call cannot be made.
bool common_bool_call(const char* classPath, const char* method);
/// Calls a static "(Z)V" method with `arg`.
void common_void_1_bool_call(const char* classPath, const char* method, bool arg);

/// The Java part's own calls, outside any advertising network (those are
/// made from the network table, bridge/AdNetworks.h). No state.
class Module {
public:
    Module() = delete;

    static bool isInternetAvailable();
    /// Shares `link` with `title` and `text` (Java receives title, text, link).
    static void FB_Share(const std::string& title, const std::string& text, const std::string& link);
    /// The http(s) address of the page the game runs in, without its query
    /// and fragment; empty outside a browser.
    static std::string pageAddress();
};
