// The Java part's own calls: each function calls one static method of
// module/Module through the back end this build was made with (JNI or
// JavaScript).
#include "bridge/Module.h"

bool Module::isInternetAvailable() {
    return common_bool_call("module/Module", "isInternetAvailable");
}
void Module::FB_Share(const std::string& title, const std::string& text, const std::string& link) {
    common_void_3_string_call("module/Module", "shareFacebook_Link", title.c_str(), text.c_str(), link.c_str());
}
