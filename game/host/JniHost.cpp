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

// UTF-8 text as UTF-16 code units. JNI's NewStringUTF wants "modified" UTF-8, which a
// path with a character outside the basic plane (or a stray byte) is not; decoding here
// gives Java the right characters and a replacement mark for bytes that are no UTF-8.
std::u16string utf16(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    // The six payload bits of the continuation byte at k.
    auto tail = [&](size_t k) { return static_cast<unsigned char>(s[k]) & 0x3Fu; };
    while (i < n) {
        auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
            cp = ((b & 0x1Fu) << 6) | tail(i + 1);
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) {
            cp = ((b & 0x0Fu) << 12) | (tail(i + 1) << 6) | tail(i + 2);
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((b & 0x07u) << 18) | (tail(i + 1) << 12) | (tail(i + 2) << 6) | tail(i + 3);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

// Clears a pending exception; true when there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

JavaVM* loadedVm() {
    return g_vm;
}

JniHost::JniHost(JavaVM* vm, jobject classLoader) : m_vm(vm), m_classLoader(classLoader) {}

JniHost::~JniHost() {
    // Only from a thread the VM knows: at process exit attaching one would be too late.
    JNIEnv* e = nullptr;
    if (m_classLoader && m_vm && m_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK)
        e->DeleteGlobalRef(m_classLoader);
}

JNIEnv* JniHost::env() {
    if (!m_vm) return nullptr;
    JNIEnv* e = nullptr;
    jint rc = m_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (rc == JNI_OK) return e;
    if (rc != JNI_EDETACHED) return nullptr;
    // As a daemon: a native thread that once called the host must not keep the JVM from
    // shutting down for as long as it lives. It is detached when it ends.
    if (m_vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) return nullptr;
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
        loaderClass ? e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                    : nullptr;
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
    // The host's methods return nothing, an int or a boolean.
    if (!className || !method || !parameterTypes(signature, types, returns) || types.size() != args.size() ||
        (returns != 'V' && returns != 'I' && returns != 'Z')) {
        engine::logError("host call %s.%s%s: bad signature or %zu arguments", className ? className : "?",
                         method ? method : "?", signature ? signature : "?", args.size());
        return false;
    }
    JNIEnv* e = env();
    if (!e) return false;
    // An exception the caller had pending would make every JNI call below undefined; it is
    // set aside and thrown again on the way out, so the caller still finds it.
    jthrowable pending = e->ExceptionOccurred();
    if (pending) e->ExceptionClear();
    struct Rethrow {
        JNIEnv* e;
        jthrowable pending;
        ~Rethrow() {
            if (!pending) return;
            e->Throw(pending);
            e->DeleteLocalRef(pending);
        }
    } rethrow{e, pending};

    jclass cls = findClass(e, className);
    if (!cls) {
        engine::log(engine::LogLevel::Debug, "host call skipped: no class %s", className);
        return false;
    }
    jmethodID mid = e->GetStaticMethodID(cls, method, signature);
    if (!mid) {
        clearException(e);  // NoSuchMethodError
        e->DeleteLocalRef(cls);
        engine::log(engine::LogLevel::Debug, "host call skipped: no method %s.%s%s", className, method,
                    signature);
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
                if (n)
                    values[i].i = *n;
                else
                    argsOk = false;
                break;
            case 'Z':
                if (n)
                    values[i].z = *n ? JNI_TRUE : JNI_FALSE;
                else
                    argsOk = false;
                break;
            case 'L':
                if (s) {
                    std::u16string text = utf16(*s);
                    jstring js = e->NewString(reinterpret_cast<const jchar*>(text.data()),
                                              static_cast<jsize>(text.size()));
                    if (!js) {
                        clearException(e);
                        argsOk = false;
                        break;
                    }
                    locals.push_back(js);
                    values[i].l = js;
                } else {
                    argsOk = false;
                }
                break;
            default:
                argsOk = false;
        }
    }

    bool called = false;
    if (argsOk) {
        int answer = 0;
        if (returns == 'V')
            e->CallStaticVoidMethodA(cls, mid, values.data());
        else if (returns == 'I')
            answer = e->CallStaticIntMethodA(cls, mid, values.data());
        else
            answer = e->CallStaticBooleanMethodA(cls, mid, values.data()) ? 1 : 0;
        called = true;
        // An exception thrown by the host's method ends with it: the answer is then 0.
        if (clearException(e)) {
            answer = 0;
            engine::log(engine::LogLevel::Debug, "host call %s.%s threw; cleared", className, method);
        }
        if (result) *result = answer;
    } else {
        engine::logError("host call %s.%s%s: arguments do not fit the signature", className, method,
                         signature);
    }

    for (jobject o : locals) e->DeleteLocalRef(o);
    e->DeleteLocalRef(cls);
    return called;
}

void installJniHost(JavaVM* vm, JNIEnv* env) {
    g_vm = vm;
    // JNI_OnLoad runs under the loader of the class that loaded us, which knows the app's
    // classes; keep it so that threads of our own can still find them. The host class
    // leads to it; failing that, the loading thread's context loader.
    jobject loader = nullptr;
    if (env) {
        jobject l = nullptr;
        if (jclass host = env->FindClass(kHostClass)) {
            jclass classClass = env->GetObjectClass(host);
            jmethodID getLoader =
                classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;")
                           : nullptr;
            l = getLoader ? env->CallObjectMethod(host, getLoader) : nullptr;
            clearException(env);
            if (classClass) env->DeleteLocalRef(classClass);
            env->DeleteLocalRef(host);
        }
        clearException(env);
        if (!l) {
            jclass thread = env->FindClass("java/lang/Thread");
            jmethodID current =
                thread ? env->GetStaticMethodID(thread, "currentThread", "()Ljava/lang/Thread;") : nullptr;
            jmethodID getContext =
                thread ? env->GetMethodID(thread, "getContextClassLoader", "()Ljava/lang/ClassLoader;")
                       : nullptr;
            jobject t = (current && getContext) ? env->CallStaticObjectMethod(thread, current) : nullptr;
            l = t ? env->CallObjectMethod(t, getContext) : nullptr;
            clearException(env);
            if (t) env->DeleteLocalRef(t);
            if (thread) env->DeleteLocalRef(thread);
        }
        if (l) {
            loader = env->NewGlobalRef(l);
            env->DeleteLocalRef(l);
        }
    }
    installBackend(std::make_unique<JniHost>(vm, loader));
}

}  // namespace zm::host
