# `cmake --install` lays out a program folder at the prefix: the program keeps
# its side files and its Lists folder beside itself, so the prefix is that
# folder (a folder the user owns, such as ~/devurezi). The desktop entry,
# icon, file type and AppStream metadata go below share/ in it.

install(TARGETS devurezi RUNTIME DESTINATION .)
# The mail provider is looked for beside the program.
install(TARGETS qbxmapi LIBRARY DESTINATION .)
install(FILES
  ${PROJECT_SOURCE_DIR}/data/devurezi.txt
  ${PROJECT_SOURCE_DIR}/data/areas.txt
  ${PROJECT_SOURCE_DIR}/data/info.txt
  ${PROJECT_SOURCE_DIR}/data/info_af.txt
  DESTINATION .)
install(DIRECTORY DESTINATION Lists)

install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.qbx.Devurezi.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.qbx.Devurezi.metainfo.xml
        DESTINATION share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.qbx.Devurezi.mime.xml
        DESTINATION share/mime/packages RENAME org.qbx.Devurezi.xml)

# What depends on where the program ends up is decided when installing, so
# that `cmake --install --prefix` and DESTDIR are honoured; a user's edited
# defaults.txt is never replaced.
install(CODE "set(QBX_DATA_DIR \"${PROJECT_SOURCE_DIR}/data\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallProgramFolder.cmake)
