#include "bridge/JavaClock.h"

#include <cstdint>
#include <memory>

#include "engine/core/engine.h"
#include "engine/host/application.h"
#include "engine/jvm/jni.h"

namespace {

constexpr const char* kClockClass = "module/DemoNetwork";
constexpr const char* kTick = "tick";
constexpr const char* kTickSignature = "(J)V";

// The key of the hand-over among the runtime's step listeners.
const char kClockListener = 0;

// The class and method are found once per run; each frame is then one call
// with a number, which allocates nothing on either side.
struct JavaTick {
    std::shared_ptr<engine::GlobalRef> cls;
    jmethodID tick = nullptr;

    void operator()(int64_t frame) const {
        if (!cls || tick == nullptr) return;  // a jar without demo networks
        JNIEnv* env = engine::Jni::env();
        if (env == nullptr) return;
        env->CallStaticVoidMethod(static_cast<jclass>(cls->get()), tick, static_cast<jlong>(frame));
        engine::Jni::clearException(env, "module/DemoNetwork.tick");
    }
};

}  // namespace

void followEngineTimeInJava() {
    const engine::Application* app = engine::Application::launched();
    if (app == nullptr || !engine::Jni::hasVm()) return;
    const engine::LaunchFacts& launch = app->launchFacts();
    if (!launch.setStepListener || !launch.hasStepListener || launch.hasStepListener(&kClockListener)) return;
    JavaTick tick;
    engine::JniMethodInfo info;
    // Looked up once per run even when missing (logged once), so a jar
    // without the class costs nothing per frame.
    if (engine::Jni::getStaticMethodInfo(info, kClockClass, kTick, kTickSignature)) {
        engine::LocalRef<jclass> local(info.env, info.classID);
        tick.cls = std::make_shared<engine::GlobalRef>(info.env, info.classID);
        tick.tick = info.methodID;
    }
    launch.setStepListener(&kClockListener, tick);
    if (engine::Engine* e = engine::Engine::instance()) tick(static_cast<int64_t>(e->getFrameIndex()));
}
