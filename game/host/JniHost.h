// JniHost: the backend of a device (or any JVM): each call finds the class and the static
// method by name and signature and calls it on the calling thread's JNI environment.
// Whatever the host lacks is skipped; a Java exception is cleared so that the next JNI
// call starts clean; every local reference a call makes is released before it returns,
// because a native thread has no Java frame that would release them for us.
#pragma once

#include <jni.h>

#include "game/host/HostBridge.h"

namespace zm::host {

class JniHost : public HostBackend {
public:
    // vm: the VM the library was loaded into. classLoader (may be null): a global reference
    // to the loader of the app's classes, asked when FindClass on a thread of our own
    // sees only the system classes.
    JniHost(JavaVM* vm, jobject classLoader);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    bool callStatic(const char* className, const char* method, const char* signature,
                    const std::vector<HostArg>& args, int* result) override;

    // The calling thread's environment, attaching the thread when it is not yet known to
    // the VM (it is detached again when the thread ends). Null when the VM refuses.
    JNIEnv* env();

private:
    jclass findClass(JNIEnv* env, const char* className);

    JavaVM* m_vm;
    jobject m_classLoader;  // global reference or null
};

// The VM the library was loaded into (set by JNI_OnLoad), or null.
JavaVM* loadedVm();

// Called by JNI_OnLoad: keeps the VM and installs the JNI backend.
void installJniHost(JavaVM* vm, JNIEnv* env);

}  // namespace zm::host
