# The Debian package: `cpack -G DEB` in a build tree (scripts/package.sh does it and checks
# the result). Everything `install()` places goes in, plus the man pages, the copyright and
# changelog Debian asks of every package; dependencies come from the binaries through
# dpkg-shlibdeps.
include(GNUInstallDirs)

set(GW_PACKAGE_MAINTAINER "Glimwright developers <glimwright@users.noreply.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(gw_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/glimwright)
set(gw_pkg_stage ${PROJECT_BINARY_DIR}/package-files)

# Man pages and the changelog, gzipped (-n: no name or time stamp, so the bytes are
# reproducible) as Debian expects them.
function(gw_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  configure_file(${source} ${gw_pkg_stage}/${name} @ONLY)
  add_custom_command(OUTPUT ${gw_pkg_stage}/${name}.gz
                     COMMAND gzip -9nf -k ${gw_pkg_stage}/${name}
                     DEPENDS ${gw_pkg_stage}/${name}
                     COMMENT "Compressing ${name}")
  string(MAKE_C_IDENTIFIER ${name} target)
  add_custom_target(gw_gzip_${target} ALL DEPENDS ${gw_pkg_stage}/${name}.gz)
  install(FILES ${gw_pkg_stage}/${name}.gz DESTINATION ${destination})
endfunction()

set(GW_VERSION ${PROJECT_VERSION})
gw_install_gzipped(${PROJECT_SOURCE_DIR}/doc/man/glimwright.6 ${CMAKE_INSTALL_MANDIR}/man6)
gw_install_gzipped(${PROJECT_SOURCE_DIR}/doc/man/glimwright-tool.1 ${CMAKE_INSTALL_MANDIR}/man1)
gw_install_gzipped(${PROJECT_SOURCE_DIR}/data/debian/changelog ${gw_doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${gw_doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/doc/glimwright-tool.md
              ${PROJECT_SOURCE_DIR}/doc/effect-format.md ${PROJECT_SOURCE_DIR}/doc/object-stream.md
        DESTINATION ${gw_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimwright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${GW_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${GW_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The text stack's libraries come from the binaries; the faces the tool's compile draws text
# pictures with (metric-compatible stand-ins, CJK) are recommended.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-liberation2, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | xsecurelock")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated slideshow screen saver")
# CPack puts the summary first and indents the rest; an empty line separates paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Glimwright plays shows: slides with a background picture and water, fire,
light, particles, creatures and text laid over it, fading from one slide to
the next, with a slow camera and music. It runs inside xscreensaver and
screen lockers, full screen, in a preview or a test window.

glimwright-tool compiles, inspects, renders and bundles shows.")
# Installed files are owned by root with the usual modes, whatever the build tree had.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
