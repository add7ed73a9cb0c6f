// What both back ends of the platform calls share (Module.cpp over JNI,
// ModuleWeb.cpp in the browser): the signatures of the five call shapes, the
// `java` trace line each call writes, and how a web address the platform
// part asks for is opened. Engine thread only.
#pragma once

#include <initializer_list>
#include <string>

namespace bridge {

constexpr const char* kSigVoid = "()V";
constexpr const char* kSigString = "(Ljava/lang/String;)V";
constexpr const char* kSig3Strings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kSigBool = "()Z";
constexpr const char* kSigVoidBool = "(Z)V";

/// `text`, or "" for null.
const char* orEmpty(const char* text);

/// Writes the call's `java` trace line (class, method, signature, then the
/// arguments) when the engine traces, and costs nothing when it does not.
/// Texts are quoted (null as ""); `plain` args (true, false) stand as given.
void traceCall(const char* classPath, const char* method, const char* signature,
               std::initializer_list<const char*> args = {}, bool plain = false);

/// Opens `address` through the engine's platform (http and https only); with
/// no platform it is traced and logged. Nothing without an engine.
void openPlatformLink(const std::string& address);

}  // namespace bridge
