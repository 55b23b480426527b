# Run by `cmake --install`, with CMAKE_INSTALL_PREFIX as the install gives it.
set(_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

if(NOT EXISTS "${_root}/defaults.txt")
  file(INSTALL "${QBX_DATA_DIR}/defaults.txt" DESTINATION "${_root}")
endif()

set(QBX_DESKTOP_EXEC "${CMAKE_INSTALL_PREFIX}/devurezi")
set(QBX_DESKTOP_ICON "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/scalable/apps/org.qbx.Devurezi.svg")
configure_file("${QBX_DATA_DIR}/desktop/org.qbx.Devurezi.desktop.in"
               "${_root}/share/applications/org.qbx.Devurezi.desktop" @ONLY)
message(STATUS "Installing: ${_root}/share/applications/org.qbx.Devurezi.desktop")
