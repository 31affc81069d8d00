# Installing the Linux build: `make install` (PREFIX, DESTDIR) and the Debian package
# (`make package`, CPack).
#
#   PREFIX/lib/project1/      Project1, project1-hosts-helper, index.html, about.html
#   PREFIX/bin/project1       -> ../lib/project1/Project1
#   PREFIX/share/applications, metainfo, icons/hicolor, man/man1, doc/project1
#   /usr/share/polkit-1/actions   the polkit action, whatever the prefix: polkitd reads no other
#                                 folder (install_manifest.txt lists it with the rest)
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

# The release: its version from project(), its date and notes from the newest entry of the Debian
# changelog, which must describe this version.
set(debian_dir ${PROJECT_SOURCE_DIR}/packaging/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_dir}/changelog)
file(STRINGS ${debian_dir}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^project1 \\(([^)]+)-([0-9]+)\\) ")
  message(FATAL_ERROR "packaging/debian/changelog: no entry project1 (VERSION-REVISION) on top")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/debian/changelog: the newest entry is for ${CMAKE_MATCH_1}, the "
                      "project is ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
set(PROJECT1_DEBIAN_REVISION ${CMAKE_MATCH_2})
file(STRINGS ${debian_dir}/changelog changelog_trailers REGEX "^ -- ")
list(GET changelog_trailers 0 changelog_trailer)
if(NOT changelog_trailer MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/debian/changelog: no date in \"${changelog_trailer}\"")
endif()
set(release_day ${CMAKE_MATCH_1})
set(release_year ${CMAKE_MATCH_3})
set(month_abbreviations Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(month_names January February March April May June July August September October November
    December)
list(FIND month_abbreviations ${CMAKE_MATCH_2} release_month)
math(EXPR release_month_number "${release_month} + 1")
list(GET month_names ${release_month} release_month_name)
string(REGEX REPLACE "^([0-9])$" "0\\1" release_month_number ${release_month_number})
string(REGEX REPLACE "^([0-9])$" "0\\1" release_day ${release_day})
set(PROJECT1_RELEASE_DATE ${release_year}-${release_month_number}-${release_day})
set(PROJECT1_RELEASE_MONTH "${release_month_name} ${release_year}")
# A placeholder like the maintainer's address below: whoever distributes the program sets theirs.
set(PROJECT1_HOMEPAGE "https://project1.example.org/" CACHE STRING
    "The home page the AppStream metainfo names")
configure_file(${packaging_dir}/${PROJECT1_APP_ID}.metainfo.xml.in
               ${install_staging}/${PROJECT1_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging_dir}/project1.1.in ${install_staging}/project1.1 @ONLY)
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
# polkitd reads its actions from one folder, not from the prefix; an ordinary user installing into
# a folder of theirs gets none: the program never runs a helper it does not find owned by root
# through pkexec.
set(PROJECT1_POLKIT_ACTIONS_DIR /usr/share/polkit-1/actions CACHE PATH
    "The folder polkitd reads its actions from")
install(CODE "
  execute_process(COMMAND id -u OUTPUT_VARIABLE installing_user OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\" AND NOT installing_user STREQUAL \"0\")
    message(STATUS \"Not installing the polkit action into ${PROJECT1_POLKIT_ACTIONS_DIR}: not \"
                   \"root; the block-ads button needs root's rights with this installation\")
  else()
    file(INSTALL DESTINATION ${PROJECT1_POLKIT_ACTIONS_DIR} TYPE FILE
         FILES ${install_staging}/org.project1.hosts-helper.policy)
  endif()")
install(FILES ${install_staging}/${PROJECT1_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${install_staging}/${PROJECT1_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(DIRECTORY ${PROJECT1_THEME_ICONS}/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
install(FILES ${install_staging}/project1.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/samples/hosts.ini
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/project1)

# The Debian package: `make package` (cpack -G DEB in the build folder). What Debian wants beyond
# `make install` (the copyright file, the changelog, the manual page compressed) is put into
# CPack's staging tree by packaging/debian/package_files.cmake.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME project1)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PROJECT1_DEBIAN_REVISION})
set(CPACK_PACKAGE_VENDOR "the Project1 authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Show a local web page in a window of its own")
# Read here: CPack would escape the file's apostrophes as XML entities.
file(READ ${debian_dir}/description.txt CPACK_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_dir}/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Folders as Debian has them, whatever the umask of whoever builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A placeholder address (example.org is reserved): whoever distributes the package sets theirs.
set(PROJECT1_MAINTAINER "Project1 maintainers <project1@example.org>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PROJECT1_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The captions' Chinese glyphs, the message boxes' signs, and pkexec for the hosts file.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, adwaita-icon-theme, pkexec")
set(CPACK_PROJECT1_DEBIAN_DIR ${debian_dir})
set(CPACK_PROJECT1_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${debian_dir}/package_files.cmake)
include(CPack)
