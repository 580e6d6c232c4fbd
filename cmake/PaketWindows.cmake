# The Windows folder (cmake --install … --prefix build-windows/Bonomat): the two programs with the
# Qt DLLs, the platform and style plugins, the compiler's runtime DLLs and Qt's German texts, laid
# out so that it runs on a Windows PC as it is.
install(TARGETS bonomat bonomat-cli RUNTIME DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
              $<TARGET_FILE:Qt6::PrintSupport> DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
install(FILES ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_de.qm DESTINATION translations)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE pfad OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${pfad}")
    message(FATAL_ERROR "${dll} not found beside ${CMAKE_CXX_COMPILER}")
  endif()
  install(FILES ${pfad} DESTINATION .)
endforeach()
# Qt otherwise takes the folder above its DLLs for its prefix. Kept out of the build folder, where
# it would send the test programs to plugins that are not there (Qt then stops with a message box).
file(WRITE ${CMAKE_BINARY_DIR}/paket/qt.conf "[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n")
install(FILES ${CMAKE_BINARY_DIR}/paket/qt.conf DESTINATION .)
