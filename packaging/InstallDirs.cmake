# Where `cmake --install` and the Debian package put the game, relative to the prefix:
# the program in games/ as Debian's games do, the native library in the JNI folder that
# Debian's JVMs search (java.library.path), everything the game reads in one folder.
# The engine finds that folder from the program's or the library's own location.
include(GNUInstallDirs)
set(ZM_INSTALL_PROGRAM_DIR "games" CACHE STRING "Folder of the zindlemark program, under the prefix")
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(_zm_jni_dir "lib/${CMAKE_LIBRARY_ARCHITECTURE}/jni")
else()
  set(_zm_jni_dir "lib/jni")
endif()
set(ZM_INSTALL_LIBRARY_DIR "${_zm_jni_dir}" CACHE STRING "Folder of libzindlemark.so, under the prefix")
# The window's module (apps/desktop/WindowModule.h), private to the game: in its own folder
# beside the libraries, as Debian keeps a program's private shared objects.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(_zm_module_dir "lib/${CMAKE_LIBRARY_ARCHITECTURE}/zindlemark")
else()
  set(_zm_module_dir "lib/zindlemark")
endif()
set(ZM_INSTALL_MODULE_DIR "${_zm_module_dir}" CACHE STRING "Folder of the window module, under the prefix")
set(ZM_INSTALL_ASSET_DIR "${CMAKE_INSTALL_DATADIR}/zindlemark" CACHE STRING
  "Folder of the generated assets and the level files, under the prefix")
foreach(_dir ZM_INSTALL_PROGRAM_DIR ZM_INSTALL_LIBRARY_DIR ZM_INSTALL_MODULE_DIR ZM_INSTALL_ASSET_DIR)
  if(IS_ABSOLUTE "${${_dir}}" OR "${${_dir}}" MATCHES "(^|/)\\.\\.(/|$)")
    message(FATAL_ERROR "${_dir} must be a folder under the prefix (relative, no ..), not '${${_dir}}'")
  endif()
endforeach()
