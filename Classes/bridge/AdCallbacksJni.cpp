// The JNI back end of the advertising callbacks: the natives of the network
// table's Java classes, each handing its report to deliverAdReport. The
// exported names (Java_module_<class>_<native>) are what an app's VM looks
// for when it loads the native part, so they are made from the table here.
#include <jni.h>

#include <cstring>
#include <iterator>

#include "bridge/AdCallbacks.h"
#include "bridge/AdNetworks.h"
#include "engine/core/log.h"
#include "engine/jvm/jni.h"

namespace {

// The table's row of a native, found once: the table is constant.
const AdCallback& callbackNamed(const char* name) {
    return *findAdCallback(name);
}

}  // namespace

// One exported function per report kind's argument list; the Java part
// calls them on the engine thread. A JNI boolean is true when non-zero.
#define TARVO_AD_NATIVE_OfferWallReady(JavaClass, native)                                   \
    extern "C" JNIEXPORT void JNICALL Java_module_##JavaClass##_##native(JNIEnv*, jclass) { \
        static const AdCallback& callback = callbackNamed(#native);                         \
        deliverAdReport(callback, 0, false);                                                \
    }
#define TARVO_AD_NATIVE_VideoRewarded TARVO_AD_NATIVE_OfferWallReady
#define TARVO_AD_NATIVE_InterstitialClicked TARVO_AD_NATIVE_OfferWallReady
#define TARVO_AD_NATIVE_OfferWallCredit(JavaClass, native)                                               \
    extern "C" JNIEXPORT void JNICALL Java_module_##JavaClass##_##native(JNIEnv*, jclass, jint amount) { \
        static const AdCallback& callback = callbackNamed(#native);                                      \
        deliverAdReport(callback, amount, false);                                                        \
    }
#define TARVO_AD_NATIVE_OfferWallCreditInTens(JavaClass, native)                                          \
    extern "C" JNIEXPORT void JNICALL Java_module_##JavaClass##_##native(JNIEnv*, jclass, jint credits,   \
                                                                         jint /*total*/, jboolean flag) { \
        static const AdCallback& callback = callbackNamed(#native);                                       \
        deliverAdReport(callback, credits, flag != JNI_FALSE);                                            \
    }
#define TARVO_AD_NATIVE_VideoAvailability(JavaClass, native)                                                    \
    extern "C" JNIEXPORT void JNICALL Java_module_##JavaClass##_##native(JNIEnv*, jclass, jboolean available) { \
        static const AdCallback& callback = callbackNamed(#native);                                             \
        deliverAdReport(callback, 0, available != JNI_FALSE);                                                   \
    }
#define TARVO_AD_NATIVE_InterstitialAvailability TARVO_AD_NATIVE_VideoAvailability

#define AD_NETWORK(type, JavaClass, key, tag, video, offers, start, wallFlag, videoFlag)
#define AD_CALLBACK(JavaClass, native, report) TARVO_AD_NATIVE_##report(JavaClass, native)
#include "bridge/AdNetworks.def"
#undef AD_NETWORK
#undef AD_CALLBACK

namespace {

struct Binding {
    const char* name;
    void* function;
};

// The exported functions by native name, for binding them by hand.
const Binding kBindings[] = {
#define AD_NETWORK(type, JavaClass, key, tag, video, offers, start, wallFlag, videoFlag)
#define AD_CALLBACK(JavaClass, native, report) {#native, reinterpret_cast<void*>(&Java_module_##JavaClass##_##native)},
#include "bridge/AdNetworks.def"
#undef AD_NETWORK
#undef AD_CALLBACK
};

void* exportedFunction(const char* name) {
    for (const Binding& binding : kBindings) {
        if (std::strcmp(binding.name, name) == 0) return binding.function;
    }
    return nullptr;
}

}  // namespace

bool registerJavaCallbacks() {
    // Bound class by class: a class that lacks its natives does not keep the
    // others from being bound. The table keeps a class's natives together.
    bool all = true;
    const AdCallback* const end = adCallbacks().end();
    for (const AdCallback* first = adCallbacks().begin(); first != end;) {
        JNINativeMethod methods[std::size(kBindings)];
        int n = 0;
        const AdCallback* it = first;
        for (; it != end && it->network == first->network; ++it) {
            methods[n++] =
                JNINativeMethod{const_cast<char*>(it->name), const_cast<char*>(adReportSignature(it->report)),
                                exportedFunction(it->name)};
        }
        all = engine::Jni::registerNatives(first->network->javaClass, methods, n) && all;
        first = it;
    }
    return all;
}
