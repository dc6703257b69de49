#include "game/host/JniHost.h"

#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace zm::host {
namespace {

JavaVM* g_vm = nullptr;

// Detaches a thread that a host call attached, when that thread ends.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

// The parameter types of a signature, one letter each ('I', 'Z', 'L' for a class type...);
// false when the text is not a method signature we can pass arguments for.
bool parameterTypes(const char* signature, std::string& types, char& returns) {
    if (!signature || signature[0] != '(') return false;
    const char* p = signature + 1;
    while (*p && *p != ')') {
        if (*p == 'L') {
            const char* end = std::strchr(p, ';');
            if (!end) return false;
            types.push_back('L');
            p = end + 1;
        } else if (*p == '[') {
            return false;  // no arrays among the host's methods
        } else {
            types.push_back(*p++);
        }
    }
    if (*p != ')') return false;
    returns = p[1];
    return returns != '\0';
}

// Clears a pending exception; true when there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

JavaVM* loadedVm() { return g_vm; }

JniHost::JniHost(JavaVM* vm, jobject classLoader) : m_vm(vm), m_classLoader(classLoader) {}

JniHost::~JniHost() {
    if (!m_classLoader) return;
    if (JNIEnv* e = env()) e->DeleteGlobalRef(m_classLoader);
}

JNIEnv* JniHost::env() {
    if (!m_vm) return nullptr;
    JNIEnv* e = nullptr;
    jint rc = m_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (rc == JNI_OK) return e;
    if (rc != JNI_EDETACHED) return nullptr;
    if (m_vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) return nullptr;
    t_attachment.vm = m_vm;
    return e;
}

jclass JniHost::findClass(JNIEnv* e, const char* className) {
    jclass cls = e->FindClass(className);
    if (cls) return cls;
    clearException(e);
    if (!m_classLoader) return nullptr;
    // A thread attached by us resolves names through the system loader only; the app's
    // classes are found through the loader kept at load time ("a/b/C" becomes "a.b.C").
    std::string dotted = className;
    for (char& ch : dotted)
        if (ch == '/') ch = '.';
    jclass loaderClass = e->GetObjectClass(m_classLoader);
    jmethodID loadClass =
        loaderClass ? e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
    jstring name = loadClass ? e->NewStringUTF(dotted.c_str()) : nullptr;
    jobject found = name ? e->CallObjectMethod(m_classLoader, loadClass, name) : nullptr;
    if (clearException(e)) {  // ClassNotFoundException, or no loadClass at all
        if (found) e->DeleteLocalRef(found);
        found = nullptr;
    }
    if (name) e->DeleteLocalRef(name);
    if (loaderClass) e->DeleteLocalRef(loaderClass);
    return static_cast<jclass>(found);
}

bool JniHost::callStatic(const char* className, const char* method, const char* signature,
                         const std::vector<HostArg>& args, int* result) {
    if (result) *result = 0;
    std::string types;
    char returns = 'V';
    if (!className || !method || !parameterTypes(signature, types, returns) || types.size() != args.size()) {
        engine::logError("host call %s.%s%s: bad signature or %zu arguments", className ? className : "?",
                         method ? method : "?", signature ? signature : "?", args.size());
        return false;
    }
    JNIEnv* e = env();
    if (!e) return false;
    // Whatever was pending before us would make every JNI call below undefined.
    clearException(e);

    jclass cls = findClass(e, className);
    if (!cls) {
        engine::log(engine::LogLevel::Debug, "host call skipped: no class %s", className);
        return false;
    }
    jmethodID mid = e->GetStaticMethodID(cls, method, signature);
    if (!mid) {
        clearException(e);  // NoSuchMethodError
        e->DeleteLocalRef(cls);
        engine::log(engine::LogLevel::Debug, "host call skipped: no method %s.%s%s", className, method, signature);
        return false;
    }

    std::vector<jvalue> values(args.size());
    std::vector<jobject> locals;
    bool argsOk = true;
    for (size_t i = 0; i < args.size() && argsOk; ++i) {
        const int* n = std::get_if<int>(&args[i]);
        const std::string* s = std::get_if<std::string>(&args[i]);
        switch (types[i]) {
            case 'I':
                if (n) values[i].i = *n; else argsOk = false;
                break;
            case 'Z':
                if (n) values[i].z = *n ? JNI_TRUE : JNI_FALSE; else argsOk = false;
                break;
            case 'L':
                if (s) {
                    jstring js = e->NewStringUTF(s->c_str());
                    if (!js) { clearException(e); argsOk = false; break; }
                    locals.push_back(js);
                    values[i].l = js;
                } else {
                    argsOk = false;
                }
                break;
            default: argsOk = false;
        }
    }

    bool called = false;
    if (argsOk) {
        int answer = 0;
        switch (returns) {
            case 'V': e->CallStaticVoidMethodA(cls, mid, values.data()); called = true; break;
            case 'I': answer = e->CallStaticIntMethodA(cls, mid, values.data()); called = true; break;
            case 'Z': answer = e->CallStaticBooleanMethodA(cls, mid, values.data()) ? 1 : 0; called = true; break;
            default: break;
        }
        // An exception thrown by the host's method ends with it: the answer is then 0.
        if (clearException(e)) {
            answer = 0;
            engine::log(engine::LogLevel::Debug, "host call %s.%s threw; cleared", className, method);
        }
        if (result) *result = answer;
    } else {
        engine::logError("host call %s.%s%s: arguments do not fit the signature", className, method, signature);
    }

    for (jobject o : locals) e->DeleteLocalRef(o);
    e->DeleteLocalRef(cls);
    return called;
}

void installJniHost(JavaVM* vm, JNIEnv* env) {
    g_vm = vm;
    // JNI_OnLoad runs under the loader of the class that loaded us; keep that loader so
    // that threads of our own can still find the app's classes.
    jobject loader = nullptr;
    if (env) {
        jclass thread = env->FindClass("java/lang/Thread");
        jmethodID current = thread ? env->GetStaticMethodID(thread, "currentThread", "()Ljava/lang/Thread;") : nullptr;
        jmethodID getLoader =
            thread ? env->GetMethodID(thread, "getContextClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
        jobject t = (current && getLoader) ? env->CallStaticObjectMethod(thread, current) : nullptr;
        jobject l = t ? env->CallObjectMethod(t, getLoader) : nullptr;
        clearException(env);
        if (l) {
            loader = env->NewGlobalRef(l);
            env->DeleteLocalRef(l);
        }
        if (t) env->DeleteLocalRef(t);
        if (thread) env->DeleteLocalRef(thread);
    }
    installBackend(std::make_unique<JniHost>(vm, loader));
}

}  // namespace zm::host
