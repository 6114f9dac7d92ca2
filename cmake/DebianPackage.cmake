# `cpack -G DEB` in the build folder makes rptview_VERSION_ARCH.deb from what
# `cmake --install` installs under /usr: both programs, the desktop entry,
# the MIME type, the thumbnailer, the manual pages, the bash completion, the
# copyright file and the Debian changelog.
#
# The project states no public address, so the package's Maintainer is the
# developers' team at the building machine, unless the one who builds it
# names themselves as Debian's tools ask (DEBFULLNAME and DEBEMAIL) or sets
# RPT_PACKAGE_MAINTAINER.
if("$ENV{DEBEMAIL}" MATCHES "<")
  set(rpt_default_maintainer "$ENV{DEBEMAIL}")
elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(rpt_default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(rpt_default_maintainer "rptview developers <rptview@localhost>")
endif()
set(RPT_PACKAGE_MAINTAINER "${rpt_default_maintainer}"
    CACHE STRING "The Debian package's Maintainer field: NAME <ADDRESS>")

# Every Debian package names its copyright and licence in
# share/doc/PACKAGE/copyright, uncompressed.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ... and its history in share/doc/PACKAGE/changelog.Debian.gz, compressed
# without a time stamp so that each build makes the same bytes.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.Debian.in
               ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian @ONLY)
execute_process(COMMAND gzip -9nc INPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian
                OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
                RESULT_VARIABLE rpt_gzip_status)
if(NOT rpt_gzip_status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress the Debian changelog")
endif()
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rptview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${RPT_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer, printer and converter for RPT report files")
# The summary comes first in the package's description, this after it.
set(CPACK_PACKAGE_DESCRIPTION "rptview shows the recorded pages of finished RPT reports as they print,
prints them through CUPS and opens them from the file manager, which also
shows their first page as a thumbnail. The rpt tool lists, searches and
converts reports without a display: to PDF, pictures and text, many at once.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries the programs link come from dpkg-shlibdeps; reports name
# Arial, Times New Roman and Courier New, drawn in their metric twins, and
# the symbol faces come from Symbola.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-symbola, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
