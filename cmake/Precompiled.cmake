# Precompiled headers for clang builds (the test, release and fuzz builds),
# shared between targets. Parsing Qt's and GoogleTest's headers is about half
# of a test or library file's compile time under clang; read from a
# precompiled header it is a fraction of that (the Release build for the
# package takes 51 s of processor time with them, 83 s without). Three headers are made once each: Qt Core for the
# libraries that must not see Qt's window system, Qt Widgets for the others,
# and Qt Widgets with Qt Test and GoogleTest for the tests (made in tests/,
# since Qt Test defines the folder of the tests it is compiled for). A target
# takes one with
#
#   qbx_precompiled(<target> core|widgets|tests)
#
# The benchmark build compiles without them (QBX_PRECOMPILE=OFF in its
# preset), so a file that forgets an include still fails to build there, and
# the long soak (scripts/soak) is built with GCC, so code that only clang
# accepts fails there. Clang accepts a precompiled header made without the target's own
# definitions, so one header serves targets whose definitions differ.
option(QBX_PRECOMPILE "Share precompiled Qt and GoogleTest headers between targets (clang)" ON)

if(QBX_PRECOMPILE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # A precompiled header fits only files compiled with the same thread
  # support; GoogleTest and the collector ask for it, so everything has it.
  add_compile_options(-pthread)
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
  if(TARGET qbx_pch_${kind})
    target_precompile_headers(${target} REUSE_FROM qbx_pch_${kind})
  endif()
endfunction()
