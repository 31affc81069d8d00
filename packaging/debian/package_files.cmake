# Run by CPack on its staging tree before it builds the .deb: the files Debian's policy asks of a
# package, which a plain `make install` has no use for.
#   usr/share/doc/project1/copyright             machine-readable, in place of LICENSE
#   usr/share/doc/project1/changelog.Debian.gz
#   usr/share/man/man1/project1.1.gz             compressed
#   usr/share/lintian/overrides/project1         the one lintian tag that does not apply
# and the executables without the compiler's notes (.comment, .note), as Debian's own tools strip.
# gzip -n keeps the file's name and time out, so the package is the same at every build.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/project1)
if(NOT EXISTS ${doc}/LICENSE)
  message(FATAL_ERROR "package_files.cmake: no ${doc}/LICENSE; is this CPack's staging tree?")
endif()

function(gzip_to source target)
  execute_process(COMMAND gzip -n9 -c ${source} OUTPUT_FILE ${target} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${source}: ${status}")
  endif()
  file(CHMOD ${target} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

file(REMOVE ${doc}/LICENSE)
file(COPY_FILE ${CPACK_PROJECT1_DEBIAN_DIR}/copyright ${doc}/copyright)
file(CHMOD ${doc}/copyright PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
gzip_to(${CPACK_PROJECT1_DEBIAN_DIR}/changelog ${doc}/changelog.Debian.gz)
gzip_to(${root}/share/man/man1/project1.1 ${root}/share/man/man1/project1.1.gz)
file(REMOVE ${root}/share/man/man1/project1.1)

# Made here, so made with the umask: given the folders' mode, as CPack gives its own folders.
file(MAKE_DIRECTORY ${root}/share/lintian/overrides)
file(CHMOD ${root}/share/lintian ${root}/share/lintian/overrides PERMISSIONS OWNER_READ OWNER_WRITE
     OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY_FILE ${CPACK_PROJECT1_DEBIAN_DIR}/lintian-overrides ${root}/share/lintian/overrides/project1)
file(CHMOD ${root}/share/lintian/overrides/project1 PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
     WORLD_READ)

foreach(program Project1 project1-hosts-helper)
  execute_process(COMMAND ${CPACK_PROJECT1_STRIP} --remove-section=.comment --remove-section=.note
                          ${root}/lib/project1/${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip ${program}: ${status}")
  endif()
endforeach()
