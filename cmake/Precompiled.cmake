# Precompiled headers for clang builds (the test, release and fuzz builds),
# shared between targets. Parsing Qt's and GoogleTest's headers is about half
# of a test or library file's compile time under clang; read from a
# precompiled header it is a fraction of that. The release build makes two,
# each once: Qt Core for the libraries that must not see Qt's window system,
# and Qt Widgets for the others. The test build makes one for every target:
# Qt Widgets with Qt Test and GoogleTest. Each header takes seconds to make
# before anything else can compile, and the release and benchmark builds
# still hold the libraries to what they include. A target takes one with
#
#   qbx_precompiled(<target> core|widgets|tests)
#
# The benchmark build compiles without them (QBX_PRECOMPILE=OFF in its
# preset), so a file that forgets an include still fails to build there, and
# the long soak (scripts/soak) is built with GCC, so code that only clang
# accepts fails there. Clang accepts a precompiled header made without the target's own
# definitions, so one header serves targets whose definitions differ.
option(QBX_PRECOMPILE "Share precompiled Qt and GoogleTest headers between targets (clang)" ON)

set(QBX_PCH OFF)
if(QBX_PRECOMPILE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(QBX_PCH ON)
  # A precompiled header fits only files compiled with the same thread
  # support; GoogleTest and the collector ask for it, so everything has it.
  add_compile_options(-pthread)
endif()

if(QBX_PCH AND QBX_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_library(qbx_pch_tests OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch/Empty.cpp)
  # Qt Test's headers without the folders of the test it is compiled for,
  # which Qt Test defines differently for each target (and a macro whose
  # value differs from the header's refuses the header); no test uses them.
  target_link_libraries(qbx_pch_tests PRIVATE Qt6::Widgets GTest::gtest)
  target_include_directories(qbx_pch_tests PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(qbx_pch_tests PRIVATE QT_TESTLIB_LIB)
  target_precompile_headers(qbx_pch_tests PRIVATE
    <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <QtTest/QtTest> <gtest/gtest.h>
    <algorithm> <functional> <memory> <optional> <span> <string> <vector>)
elseif(QBX_PCH)
  add_library(qbx_pch_core OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch/Empty.cpp)
  target_link_libraries(qbx_pch_core PRIVATE Qt6::Core)
  target_precompile_headers(qbx_pch_core PRIVATE
    <QtCore/QtCore> <algorithm> <functional> <memory> <optional> <span> <string> <vector>)
  add_library(qbx_pch_widgets OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch/Empty.cpp)
  target_link_libraries(qbx_pch_widgets PRIVATE Qt6::Widgets)
  target_precompile_headers(qbx_pch_widgets PRIVATE
    <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>
    <algorithm> <functional> <memory> <optional> <span> <string> <vector>)
endif()

function(qbx_precompiled target kind)
  if(QBX_PCH AND QBX_BUILD_TESTS)
    target_precompile_headers(${target} REUSE_FROM qbx_pch_tests)
  elseif(QBX_PCH)
    target_precompile_headers(${target} REUSE_FROM qbx_pch_${kind})
  endif()
endfunction()
