# What `cmake --install` puts under its prefix, in the GNUInstallDirs layout, by component:
#   Runtime        libkorvel.so.1 and libautomation.so.1
#   Development    their headers, the late-bound client header, the development links, the CMake
#                  package Korvel and korvel.pc
#   Tools          korvel, tamrin-indent, regserver (KT_TOOLS), and with KT_DESKTOP atelier, the
#                  add-in libtamrin.so with the forms libraries it and atelier share (a private
#                  folder); the manual pages
#   Documentation  the README and the licence
# Run paths are relative to $ORIGIN, so the tree works under any prefix and never names the build tree.
include(CMakePackageConfigHelpers)

set(kt_cmake_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Korvel)
set(kt_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvel)
# The forms libraries and the add-in are no one else's to link: they live in a folder of their own.
set(kt_private_libdir ${CMAKE_INSTALL_LIBDIR}/atelier)
set(kt_private_full_libdir ${CMAKE_INSTALL_FULL_LIBDIR}/atelier)
file(RELATIVE_PATH kt_bin_to_private ${CMAKE_INSTALL_FULL_BINDIR} ${kt_private_full_libdir})
file(RELATIVE_PATH kt_private_to_lib ${kt_private_full_libdir} ${CMAKE_INSTALL_FULL_LIBDIR})
# file(RELATIVE_PATH) ends a path made of ".." alone with a slash.
string(REGEX REPLACE "/$" "" kt_private_to_lib "${kt_private_to_lib}")

# The public libraries: the development link (libkorvel.so) goes with the headers.
set_target_properties(korvel automation PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS korvel automation EXPORT KorvelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY
    ${PROJECT_SOURCE_DIR}/evaluator/include/
    ${PROJECT_SOURCE_DIR}/evaluator/server/include/
    ${PROJECT_SOURCE_DIR}/platform/automation/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)

install(EXPORT KorvelTargets NAMESPACE Korvel:: DESTINATION ${kt_cmake_package_dir} COMPONENT Development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/package/KorvelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/KorvelConfig.cmake INSTALL_DESTINATION ${kt_cmake_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/KorvelConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/KorvelConfig.cmake ${PROJECT_BINARY_DIR}/package/KorvelConfigVersion.cmake
  DESTINATION ${kt_cmake_package_dir} COMPONENT Development)

file(RELATIVE_PATH kt_pkgconfig_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
file(RELATIVE_PATH kt_pkgconfig_libdir ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH kt_pkgconfig_includedir ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
string(REGEX REPLACE "/$" "" kt_pkgconfig_to_prefix "${kt_pkgconfig_to_prefix}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/korvel.pc.in ${PROJECT_BINARY_DIR}/package/korvel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/korvel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT Development)

set(kt_manual_pages)
if(KT_DESKTOP)
  set_target_properties(forms forms_services PROPERTIES INSTALL_RPATH "$ORIGIN")
  set_target_properties(tamrin PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/${kt_private_to_lib}")
  install(TARGETS forms forms_services tamrin LIBRARY DESTINATION ${kt_private_libdir} COMPONENT Tools)

  set_target_properties(atelier PROPERTIES
    INSTALL_RPATH "$ORIGIN/${kt_installed_bin_to_lib};$ORIGIN/${kt_bin_to_private}")
  install(TARGETS atelier RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Tools)
  list(APPEND kt_manual_pages atelier)
endif()
if(KT_TOOLS)
  set_target_properties(korvel_cli tamrin-indent regserver PROPERTIES INSTALL_RPATH "$ORIGIN/${kt_installed_bin_to_lib}")
  install(TARGETS korvel_cli tamrin-indent regserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Tools)
  list(APPEND kt_manual_pages korvel tamrin-indent regserver)
endif()
# The manual pages carry the project's version in their headers.
foreach(page IN LISTS kt_manual_pages)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Tools)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${kt_doc_dir}
  COMPONENT Documentation)
