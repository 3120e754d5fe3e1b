# Man pages, the package's documents and the Debian package (cpack -G DEB).
# The programs install themselves from their own folders; this file adds the
# pages, the licence and the changelog, and tells CPack what the package is.

set(NUMBRELLA_MAN_PAGES NUR14B.1 PREP14B.1 UPDATE.1)

# Debian ships man pages gzipped; without gzip they go in as they are.
find_program(NUMBRELLA_GZIP gzip)
set(man_files "")
foreach(page ${NUMBRELLA_MAN_PAGES})
  set(source ${PROJECT_SOURCE_DIR}/man/${page})
  if(NUMBRELLA_GZIP)
    set(packed ${PROJECT_BINARY_DIR}/man/${page}.gz)
    # -n leaves name and time out of the header, so the package is reproducible.
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${NUMBRELLA_GZIP} ${source} ${packed}
      DEPENDS ${source}
      VERBATIM)
    list(APPEND man_files ${packed})
  else()
    list(APPEND man_files ${source})
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_files})
install(FILES ${man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# share/doc/numbrella: LICENSE in Debian's machine-readable copyright format
# (its text indented by one blank, an empty line as " .") and the changelog,
# gzipped as Debian ships it.
set(doc_dir ${PROJECT_BINARY_DIR}/doc)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${license}")
set(holders ${CMAKE_MATCH_1})
string(FIND "${license}" "Permission" terms_start)
string(SUBSTRING "${license}" ${terms_start} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
file(WRITE ${doc_dir}/copyright "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Numbrella

Files: *
Copyright: ${holders}
License: Expat
 ${terms}
")
set(changelog ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
if(NUMBRELLA_GZIP)
  set(changelog_packed ${doc_dir}/changelog.gz)
  add_custom_command(OUTPUT ${changelog_packed}
    COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${NUMBRELLA_GZIP} ${changelog} ${changelog_packed}
    DEPENDS ${changelog}
    VERBATIM)
  add_custom_target(changelog ALL DEPENDS ${changelog_packed})
else()
  set(changelog_packed ${changelog})
endif()
install(FILES ${doc_dir}/copyright ${changelog_packed}
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/numbrella)

set(CPACK_PACKAGE_NAME numbrella)
set(CPACK_PACKAGE_VENDOR "Numbrella")
if(PROJECT_VERSION_PATCH STREQUAL "")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0)
else()
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lucky-numbers bulletin for a BBS")
# CPack puts the summary first and indents these lines as Debian wants.
set(CPACK_PACKAGE_DESCRIPTION "\
NUR14B draws fresh Lotto and Play 3 numbers after each caller and\n\
rewrites the bulletin's ANSI, ASCII and RIPscrip display files; PREP14B\n\
writes its configuration and UPDATE enters the week's winning numbers.")
set(CPACK_PACKAGE_CONTACT "Numbrella developers <numbrella@example.org>")

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# dpkg-shlibdeps (dpkg-dev) reads the libraries off the programs; CPack needs
# file(1) to find them. Without either, name what GCC 12 on Debian 12 links.
find_program(NUMBRELLA_SHLIBDEPS dpkg-shlibdeps)
find_program(NUMBRELLA_FILE file)
if(NUMBRELLA_SHLIBDEPS AND NUMBRELLA_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(NUMBRELLA_STATIC_CXX_RUNTIME AND NOT NUMBRELLA_SANITIZE)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34)")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
endif()

# The package's programs are stripped (the build tree's keep their symbols).
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
include(CPack)
