# Where the JDK is: the JNI headers for the host bridge, javac and libjvm for the real-JVM
# test. CMake's FindJNI misses Debian's JDK when JAVA_HOME is unset, so we start from the
# javac on the path (a symlink into the JDK) and let ZM_JDK_HOME override it.
if(NOT ZM_JDK_HOME)
  find_program(ZM_JAVAC_ON_PATH javac)
  if(ZM_JAVAC_ON_PATH)
    file(REAL_PATH "${ZM_JAVAC_ON_PATH}" _zm_javac_real)
    get_filename_component(_zm_jdk_bin "${_zm_javac_real}" DIRECTORY)
    get_filename_component(_zm_jdk "${_zm_jdk_bin}" DIRECTORY)
  else()
    set(_zm_jdk /usr/lib/jvm/java-17-openjdk-amd64)
  endif()
  set(ZM_JDK_HOME "${_zm_jdk}" CACHE PATH "JDK home: JNI headers, javac, libjvm")
endif()
if(NOT EXISTS "${ZM_JDK_HOME}/include/jni.h")
  message(FATAL_ERROR "no JNI headers under ZM_JDK_HOME=${ZM_JDK_HOME} (install openjdk-17-jdk-headless or set ZM_JDK_HOME)")
endif()
set(ZM_JNI_INCLUDE_DIRS "${ZM_JDK_HOME}/include" "${ZM_JDK_HOME}/include/linux")
