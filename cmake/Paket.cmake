# Installation into the usual Linux places and the Debian package built from it with CPack.
include(GNUInstallDirs)

install(TARGETS bonomat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET bonomat-cli)
  install(TARGETS bonomat-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/bonomat.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/bonomat.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/bonomat.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

set(CPACK_PACKAGE_NAME bonomat)
set(CPACK_PACKAGE_VENDOR "Bonomat")
set(CPACK_PACKAGE_CONTACT "Bonomat <bonomat@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TARVIK-Registrierkassen programmieren")
set(CPACK_PACKAGE_DESCRIPTION
    "Bearbeitet Kopfzeile, Preise und Texte der TARVIK-Kassen mit 20 und 32 Tasten, \
speichert sie als Kassendaten (.KAS), druckt sie und sendet sie über die serielle Leitung an die Kasse.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found by no linker: the German standard dialogs and the printout's font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation2")
# The menu and the file type take effect through the triggers of these packages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info, hicolor-icon-theme")
set(CPACK_GENERATOR DEB)
include(CPack)
