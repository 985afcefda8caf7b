# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by `make package` from the installed layout.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scrivello)
set(CPACK_PACKAGE_VENDOR "the Scrivello team")
set(CPACK_PACKAGE_CONTACT "the Scrivello team <scrivello@example.org>")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalog of short descriptions of files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Scrivello keeps a catalog of short descriptions of your files. Each entry is
a file name, an optional group from a group list you keep, and a description
of up to 200 characters. You add, change and delete entries, find them by
name, group or text, and view the catalog sorted by file name or by group.
It reads and writes catalogs of DOS names and of long names byte for byte.")
include(CPack)
