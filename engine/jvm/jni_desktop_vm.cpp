// The desktop's own Java VM: libjvm is loaded at run time, so the game runs
// (without Java) where no JDK is installed.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/jvm/jni.h"

namespace engine {

namespace {

using CreateJavaVmFn = jint(JNICALL*)(JavaVM**, void**, void*);

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string parentDir(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

void addJdk(std::vector<std::string>& out, const std::string& home) {
    for (const char* rel : {"/lib/server/libjvm.so", "/jre/lib/server/libjvm.so", "/lib/client/libjvm.so"}) {
        const std::string candidate = home + rel;
        if (!isFile(candidate)) continue;
        bool seen = false;
        for (const std::string& s : out) seen = seen || s == candidate;
        if (!seen) out.push_back(candidate);
    }
}

// The JDK that `java` on PATH belongs to: the real path of the launcher,
// two folders up (".../bin/java").
std::string jdkOfJavaOnPath() {
    const char* path = ::getenv("PATH");
    if (path == nullptr) return std::string();
    std::string dirs(path);
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        const std::string launcher = dir + "/java";
        if (::access(launcher.c_str(), X_OK) != 0) continue;
        char real[PATH_MAX];
        if (::realpath(launcher.c_str(), real) == nullptr) continue;
        return parentDir(parentDir(real));
    }
    return std::string();
}

// A VM whose start waits until something asks for it. One per process, as
// the VM itself is.
struct DeferredVm {
    enum class State { None, Pending, Starting, Finished };
    std::mutex mutex;
    std::condition_variable finished;
    State state = State::None;
    JvmOptions options;
    std::function<void()> started;
    std::thread starter;
    // The process may end while a start runs: it is waited for first.
    ~DeferredVm() {
        if (starter.joinable()) starter.join();
    }
};

DeferredVm& deferredVm() {
    static DeferredVm deferred;
    return deferred;
}

// Runs the start taken over by the caller (state Starting), outside the lock.
void runDeferredStart(DeferredVm& d) {
    if (Jni::startDesktopVm(d.options) && d.started) d.started();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.state = DeferredVm::State::Finished;
    d.finished.notify_all();
}

}  // namespace

void Jni::deferDesktopVm(const JvmOptions& options, std::function<void()> started) {
    DeferredVm& d = deferredVm();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.state != DeferredVm::State::None || hasVm()) return;
    d.options = options;
    d.started = std::move(started);
    d.state = DeferredVm::State::Pending;
}

void Jni::startDeferredVmInBackground() {
    DeferredVm& d = deferredVm();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.state != DeferredVm::State::Pending) return;
    d.state = DeferredVm::State::Starting;
    d.starter = std::thread([&d] {
        runDeferredStart(d);
        // The thread that made the VM leaves it before it ends.
        if (JavaVM* javaVm = Jni::vm()) javaVm->DetachCurrentThread();
    });
}

bool Jni::finishDeferredVm() {
    DeferredVm& d = deferredVm();
    std::unique_lock<std::mutex> lock(d.mutex);
    if (d.state == DeferredVm::State::Pending) {
        d.state = DeferredVm::State::Starting;
        lock.unlock();
        runDeferredStart(d);
        return hasVm();
    }
    d.finished.wait(lock, [&d] { return d.state != DeferredVm::State::Starting; });
    return hasVm();
}

void Jni::waitForDeferredVmStart() {
    DeferredVm& d = deferredVm();
    {
        std::unique_lock<std::mutex> lock(d.mutex);
        d.finished.wait(lock, [&d] { return d.state != DeferredVm::State::Starting; });
    }
    if (d.starter.joinable()) d.starter.join();
}

std::vector<std::string> Jni::libjvmCandidates() {
    std::vector<std::string> out;
    if (const char* home = ::getenv("JAVA_HOME"); home != nullptr && *home != '\0') addJdk(out, home);
    const std::string onPath = jdkOfJavaOnPath();
    if (!onPath.empty()) addJdk(out, onPath);
    addJdk(out, "/usr/lib/jvm/default-java");
    return out;
}

namespace {

const char* const kSmallPartOptions[] = {
    // The heap starts small and stays small: the part holds a few objects.
    "-Xms2m",
    "-Xmx24m",
    "-XX:MaxMetaspaceSize=32m",
    // Its threads wait on timers and calls; none recurses deeply.
    "-Xss512k",
    // One collector thread and no concurrent machinery: the heap is tiny.
    "-XX:+UseSerialGC",
    // No compiler at all: the part's methods are short (a flag read, a
    // request handed on), and the interpreter alone leaves the compiler's code
    // in libjvm untouched and starts no compiler thread (about 1.3 MiB less
    // at the peak). The code cache then holds the interpreter's stubs only.
    "-Xint",
    "-XX:ReservedCodeCacheSize=16m",
    // No shared statistics file in /tmp for monitoring tools, and no attach
    // listener: with -Xrs the VM would otherwise start that thread at once
    // and leave its socket in /tmp when the game ends.
    "-XX:-UsePerfData",
    "-XX:+DisableAttachMechanism",
    // The interned-string and symbol tables start with 65,536 and 32,768
    // buckets; the part's few thousand entries fit in far fewer, and both
    // tables grow when they fill (about 0.8 MiB less at the peak).
    "-XX:StringTableSize=1024",
    "-XX:+UnlockExperimentalVMOptions",
    "-XX:SymbolTableSize=1024",
    // The JDK's default class-data archive holds about 1,300 classes and is
    // relocated on mapping, which makes all of its 12 MiB resident; the part
    // loads a few hundred classes, so parsing them is the smaller cost (the
    // VM starts on a thread of its own after the first picture, so its start
    // time is not the player's).
    "-Xshare:off",
};

}  // namespace

bool Jni::startDesktopVm(const std::string& classPath) {
    JvmOptions options;
    options.classPath = classPath;
    return startDesktopVm(options);
}

bool Jni::startDesktopVm(const JvmOptions& options) {
    if (hasVm()) return true;

    CreateJavaVmFn create = nullptr;
    std::string library;
    for (const std::string& candidate : libjvmCandidates()) {
        // Kept loaded for the life of the process: a VM cannot be unloaded.
        void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            log(LogLevel::Warning, "jni", "cannot load %s: %s", candidate.c_str(), ::dlerror());
            continue;
        }
        create = reinterpret_cast<CreateJavaVmFn>(::dlsym(handle, "JNI_CreateJavaVM"));
        if (create != nullptr) {
            library = candidate;
            break;
        }
        ::dlclose(handle);
    }
    if (create == nullptr) {
        log(LogLevel::Warning, "jni", "no Java VM found; the game runs without its Java part");
        return false;
    }

    for (size_t start = 0; start <= options.classPath.size();) {
        size_t end = options.classPath.find(':', start);
        if (end == std::string::npos) end = options.classPath.size();
        const std::string entry = options.classPath.substr(start, end - start);
        struct stat st {};
        if (!entry.empty() && ::stat(entry.c_str(), &st) != 0)
            log(LogLevel::Warning, "jni", "class path entry %s does not exist", entry.c_str());
        start = end + 1;
    }

    std::vector<std::string> texts = {"-Xrs", "-Djava.class.path=" + options.classPath};
    // Sized for a small embedded part: a few classes, a handful of threads,
    // small objects. Measured over a million self-played frames, these
    // take the VM's share of the game's peak memory from about 35 MiB to
    // about 27 MiB; most of what is left is libjvm's own code.
    texts.insert(texts.end(), std::begin(kSmallPartOptions), std::end(kSmallPartOptions));
    if (options.checkJni) texts.push_back("-Xcheck:jni");
    texts.insert(texts.end(), options.extraOptions.begin(), options.extraOptions.end());
    std::vector<JavaVMOption> vmOptions;
    for (std::string& text : texts) vmOptions.push_back(JavaVMOption{&text[0], nullptr});
    std::string hookName = "vfprintf";
    if (options.printHook != nullptr)
        vmOptions.push_back(JavaVMOption{&hookName[0], reinterpret_cast<void*>(options.printHook)});

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK || vm == nullptr) {
        log(LogLevel::Error, "jni", "the Java VM of %s did not start (error %d)", library.c_str(),
            static_cast<int>(rc));
        return false;
    }
    adoptVm(vm);
    log(LogLevel::Info, "jni", "Java VM started from %s", library.c_str());
    return true;
}

}  // namespace engine
