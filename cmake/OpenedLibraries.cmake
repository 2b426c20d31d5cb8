# The system libraries the program opens with dlopen when it first needs them. No binary names
# them, so the Debian package's dependencies read from the binaries miss them: each is listed
# here with the Debian package that provides it, and the package depends on those.
# (tests/packaging/deb_depends_test.sh checks every soname opened in src/ is listed.)
set(QUILLON_OPENED_LIBRARIES
  "libcurl.so.4=libcurl4"
  "libcrypto.so.3=libssl3"
  "libssl.so.3=libssl3"
  "libxslt.so.1=libxslt1.1"
  "libzip.so.4=libzip4"
  "libburn.so.4=libburn4"
  "libisoburn.so.1=libisoburn1"
  "libisofs.so.6=libisofs6")

set(QUILLON_OPENED_PACKAGES "")
foreach(entry IN LISTS QUILLON_OPENED_LIBRARIES)
  string(REGEX REPLACE "^[^=]*=" "" package "${entry}")
  list(APPEND QUILLON_OPENED_PACKAGES ${package})
endforeach()
list(REMOVE_DUPLICATES QUILLON_OPENED_PACKAGES)
list(JOIN QUILLON_OPENED_PACKAGES ", " QUILLON_OPENED_DEPENDS)
