# `cpack -G DEB` in the build folder makes kandrel_VERSION_ARCH.deb. Its dependencies on
# libraries come from the binaries (dpkg-shlibdeps, from dpkg-dev); the rest are what Qt
# loads at run time and what the window's texts need.
set(CPACK_PACKAGE_NAME kandrel)
set(CPACK_PACKAGE_VENDOR Kandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kandrel developers <kandrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make play lists from dropped files and folders")
set(CPACK_PACKAGE_DESCRIPTION
    "Kandrel builds a list of files from the files, folders and list files dropped on its\n\
window, walking folders under an extension filter (all, sound, movie or image files).\n\
The list can be sorted and edited, saved as an .m3u play list (UTF-8 or UTF-16; full\n\
paths or names only), and every listed file copied into a folder, such as a USB stick\n\
or a player, without replacing anything there. kandrel-cli does the same from the\n\
command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(KANDREL_GUI)
    # The platform plugins (offscreen, xcb, wayland) are loaded, not linked.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
    # Japanese window texts and Qt's own dialogs in Japanese.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, qt6-translations-l10n")
endif()
include(CPack)
