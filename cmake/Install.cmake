# `cmake --install` lays out a program folder at the prefix: the program keeps
# its side files and its Lists folder beside itself, so the prefix is that
# folder (a folder the user owns, such as ~/devurezi). The desktop entry,
# icon, file type and AppStream metadata go below share/ in it.

install(TARGETS devurezi RUNTIME DESTINATION .)
# The mail provider and the mail-server, workbook files, network and charts
# modules are looked for beside the program.
install(TARGETS qbxmapi qbxsmtp qbxworkbookfiles qbxfetch qbxcharts qbxrecords qbxprint LIBRARY DESTINATION .)
# The data both layouts ship: the catalogue, the areas and the help texts.
set(QBX_SHIPPED_DATA
  ${PROJECT_SOURCE_DIR}/data/devurezi.txt
  ${PROJECT_SOURCE_DIR}/data/areas.txt
  ${PROJECT_SOURCE_DIR}/data/info.txt
  ${PROJECT_SOURCE_DIR}/data/info_af.txt)
# A catalogue that changed keys ships its changes beside it (see the
# secretary's guide); the first catalogue has none.
if(EXISTS ${PROJECT_SOURCE_DIR}/data/changes.txt)
  list(APPEND QBX_SHIPPED_DATA ${PROJECT_SOURCE_DIR}/data/changes.txt)
endif()
install(FILES ${QBX_SHIPPED_DATA} DESTINATION .)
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

# The system layout a distribution package installs, apart from the program
# folder above: `cmake --install <build> --component system --prefix /usr`
# (scripts/package does so). It is left out of a plain `cmake --install`,
# which keeps laying out the program folder alone. Programs go to bin/, the
# mail provider and the mail-server module to the program's own library
# folder lib/devurezi/ (the
# program looks there, relative to itself, when it has none beside it), the
# shipped data to share/devurezi/, which the program recognises as an
# installed layout: each user's lists and settings then go to a folder of
# their own.
install(TARGETS devurezi devurezi-collect RUNTIME DESTINATION bin COMPONENT system EXCLUDE_FROM_ALL)
install(TARGETS qbxmapi qbxsmtp qbxworkbookfiles qbxfetch qbxcharts qbxrecords qbxprint LIBRARY DESTINATION lib/devurezi
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${QBX_SHIPPED_DATA} ${PROJECT_SOURCE_DIR}/data/defaults.txt
  DESTINATION share/devurezi COMPONENT system EXCLUDE_FROM_ALL)
set(QBX_DESKTOP_EXEC devurezi)
set(QBX_DESKTOP_ICON org.qbx.Devurezi)
configure_file(${PROJECT_SOURCE_DIR}/data/desktop/org.qbx.Devurezi.desktop.in
               ${PROJECT_BINARY_DIR}/system/org.qbx.Devurezi.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/system/org.qbx.Devurezi.desktop
        DESTINATION share/applications COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.qbx.Devurezi.svg
        DESTINATION share/icons/hicolor/scalable/apps COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.qbx.Devurezi.metainfo.xml
        DESTINATION share/metainfo COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.qbx.Devurezi.mime.xml
        DESTINATION share/mime/packages RENAME org.qbx.Devurezi.xml COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/data/man/devurezi.1 ${PROJECT_SOURCE_DIR}/data/man/devurezi-collect.1
        DESTINATION share/man/man1 COMPONENT system EXCLUDE_FROM_ALL)
