# What makes the build quicker: ccache when it is installed, and precompiled
# Qt headers for the targets that compile many Qt-heavy files.

# ccache, unless the one configuring chose a launcher of their own (cache
# variable or environment). The sloppiness lets ccache also keep the
# compilations that use a precompiled header; without it every one of them
# would be compiled afresh. ZV_USE_CCACHE=OFF turns it off.
option(ZV_USE_CCACHE "Compile through ccache when it is installed" ON)
if(ZV_USE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
  find_program(ZV_CCACHE ccache)
  if(ZV_CCACHE)
    # A launcher script, as this ccache takes its settings only from the
    # environment or its configuration file.
    set(launcher ${CMAKE_BINARY_DIR}/ccache-launcher)
    file(WRITE ${launcher}
      "#!/bin/sh\n"
      "CCACHE_SLOPPINESS=\"\${CCACHE_SLOPPINESS:+\$CCACHE_SLOPPINESS,}pch_defines,time_macros,include_file_mtime,include_file_ctime\"\n"
      "export CCACHE_SLOPPINESS\n"
      "exec \"${ZV_CCACHE}\" \"\$@\"\n")
    file(CHMOD ${launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
         WORLD_EXECUTE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    message(STATUS "Compiling through ${ZV_CCACHE}")
  endif()
endif()

# The Qt and standard headers nearly every window, control and window test
# includes. Parsing them costs most of each such file's compile time; a target
# precompiles them once. Only targets with several Qt-heavy files gain: for a
# file or two, making the header costs more than it saves.
option(ZV_PRECOMPILE_HEADERS "Precompile the Qt headers of the Qt-heavy targets" ON)
set(ZV_QT_PRECOMPILED_HEADERS
  <QApplication> <QImage> <QKeyEvent> <QMouseEvent> <QPainter> <QPixmap> <QString> <QTimer> <QWidget>
  <filesystem> <functional> <memory> <optional> <string> <string_view> <vector>)

# zv_precompile_qt_headers(TARGET... [WITH_TESTS] [WITH_QTEST]): WITH_TESTS
# adds GoogleTest's header (test programs), WITH_QTEST also QtTest's (for the
# programs that link Qt6::Test).
function(zv_precompile_qt_headers)
  cmake_parse_arguments(arg "WITH_TESTS;WITH_QTEST" "" "" ${ARGN})
  if(NOT ZV_PRECOMPILE_HEADERS)
    return()
  endif()
  set(headers ${ZV_QT_PRECOMPILED_HEADERS})
  if(arg_WITH_TESTS OR arg_WITH_QTEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  if(arg_WITH_QTEST)
    list(APPEND headers <QTest>)
  endif()
  foreach(target ${arg_UNPARSED_ARGUMENTS})
    if(TARGET ${target})
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endforeach()
endfunction()
