# Installing the Linux build: `make install` (PREFIX, DESTDIR) and the Debian package
# (`make package`, CPack).
#
#   PREFIX/lib/project1/      Project1, project1-hosts-helper, index.html, about.html
#   PREFIX/bin/project1       -> ../lib/project1/Project1
#   PREFIX/share/applications, metainfo, icons/hicolor, man/man1, polkit-1/actions, doc/project1
#
# The program finds its page and its helper beside its own executable, so they share one private
# folder; the link on PATH resolves to it.
include(GNUInstallDirs)
set(PROJECT1_PRIVATE_DIR lib/project1)
set(PROJECT1_APP_ID org.project1.Project1)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging/linux)
set(install_staging ${CMAKE_BINARY_DIR}/install-files)

install(TARGETS Project1 project1-hosts-helper DESTINATION ${PROJECT1_PRIVATE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/samples/index.html ${PROJECT_SOURCE_DIR}/samples/about.html
        DESTINATION ${PROJECT1_PRIVATE_DIR})

file(MAKE_DIRECTORY ${install_staging})
file(CREATE_LINK ../${PROJECT1_PRIVATE_DIR}/Project1 ${install_staging}/project1 SYMBOLIC)
install(FILES ${install_staging}/project1 DESTINATION ${CMAKE_INSTALL_BINDIR})

# The polkit action names the helper's absolute path and the desktop entry the launcher's: both
# depend on the prefix given at install time (`--prefix`, CPack's /usr), so they are made then.
install(CODE "
  set(HOSTS_HELPER_PATH \"\${CMAKE_INSTALL_PREFIX}/${PROJECT1_PRIVATE_DIR}/project1-hosts-helper\")
  set(PROJECT1_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/project1\")
  configure_file(${PROJECT_SOURCE_DIR}/src/adblock/org.project1.hosts-helper.policy.in
                 ${install_staging}/org.project1.hosts-helper.policy @ONLY)
  configure_file(${packaging_dir}/${PROJECT1_APP_ID}.desktop.in
                 ${install_staging}/${PROJECT1_APP_ID}.desktop @ONLY)")
install(FILES ${install_staging}/org.project1.hosts-helper.policy
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/polkit-1/actions)
install(FILES ${install_staging}/${PROJECT1_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${packaging_dir}/${PROJECT1_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(DIRECTORY ${PROJECT1_THEME_ICONS}/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
install(FILES ${packaging_dir}/project1.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/samples/hosts.ini
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/project1)

# The Debian package: `make package` (cpack -G DEB in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME project1)
set(CPACK_PACKAGE_VERSION 1.0)
set(CPACK_PACKAGE_VENDOR "the Project1 authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Show a local web page in a window of its own")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the Project1 authors <project1@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The captions' Chinese glyphs, the message boxes' signs, and pkexec for the hosts file.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, adwaita-icon-theme, pkexec")
include(CPack)
