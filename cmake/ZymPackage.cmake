# The installed layout and the Debian package. `cmake --install` lays the tree
# out as a Linux desktop program under its prefix:
#   bin/                          zymora, zymora-cli, renovex
#   lib/zymora/org/               the shipped species
#   share/zymora/help/            the help (index.htm)
#   share/zymora/examples/        the example world the Help menu opens
#   share/applications/, share/metainfo/, share/mime/packages/, share/icons/hicolor/
# The programs find the species, the help and the example relative to
# themselves (core/base/InstallLayout.h), so any prefix works. The paths are
# spelled out rather than taken from GNUInstallDirs: a multiarch library
# folder would break the lookup relative to bin/.
#   lib/python3/dist-packages/zymora/   the Python module (component python)
# `cpack -G DEB` in the build folder packs the programs and the SDK under /usr
# into zymora_<version>_<arch>.deb and the Python module into
# python3-zymora_<version>_<arch>.deb, which depends on zymora and numpy, so
# that the desktop program needs no Python.

set(_zym_program_targets zymora-cli renovex)
if(TARGET zymora)
  list(PREPEND _zym_program_targets zymora)
endif()
install(TARGETS ${_zym_program_targets} RUNTIME DESTINATION bin COMPONENT program)
install(TARGETS Vornik Lovec Roj LIBRARY DESTINATION lib/zymora/org COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/help/index.htm DESTINATION share/zymora/help
        COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/examples/ekosystem.env DESTINATION share/zymora/examples
        COMPONENT program)

# Debian's machine-readable copyright file: Zymora's licence and every
# third-party component, the list the About box shows.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/zymora
        COMPONENT program)

set(_zym_app_id org.example.zymora)
set(_zym_packaging ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${_zym_packaging}/${_zym_app_id}.desktop DESTINATION share/applications
        COMPONENT program)
install(FILES ${_zym_packaging}/${_zym_app_id}.metainfo.xml DESTINATION share/metainfo
        COMPONENT program)
install(FILES ${_zym_packaging}/${_zym_app_id}.mime.xml DESTINATION share/mime/packages
        RENAME ${_zym_app_id}.xml COMPONENT program)
foreach(_size IN ITEMS 16 32 64)
  set(_icon ${PROJECT_SOURCE_DIR}/ui/resources/zymora-${_size}.png)
  install(FILES ${_icon} DESTINATION share/icons/hicolor/${_size}x${_size}/apps
          RENAME ${_zym_app_id}.png COMPONENT program)
  install(FILES ${_icon} DESTINATION share/icons/hicolor/${_size}x${_size}/mimetypes
          RENAME application-x-zymora-env.png COMPONENT program)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zymora)
set(CPACK_PACKAGE_VENDOR Harvelo)
set(CPACK_PACKAGE_CONTACT "Harvelo <zymora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Simulátor umělého života s organismy v zásuvných knihovnách")
set(CPACK_PACKAGE_DESCRIPTION
    "Svět s vrstvami potravy a chemikálií, ve kterém žijí organismy; chování každého druhu\n\
určuje zásuvná knihovna. Okno programu (zymora), běhy a série běhů bez okna (zymora-cli)\n\
a hlavičkový soubor s šablonou pro vlastní druhy.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.org/zymora)
# The libraries the programs link come from dpkg-shlibdeps; Qt's Czech texts
# are a file Qt loads at run time, which no linker sees.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)

# One package per group: the programs and the SDK in zymora, the module alone.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_DEBIAN_ZYMORA_PACKAGE_NAME zymora)
set(CPACK_DEBIAN_ZYMORA_PACKAGE_DEPENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PYTHON3-ZYMORA_PACKAGE_NAME python3-zymora)
set(CPACK_DEBIAN_PYTHON3-ZYMORA_PACKAGE_SECTION python)
# The module is built for Debian's Python 3.11 (its file name says so); it
# finds its species in zymora's lib/zymora/org.
set(CPACK_DEBIAN_PYTHON3-ZYMORA_PACKAGE_DEPENDS
    "zymora (= ${PROJECT_VERSION}), python3-numpy, python3 (>= 3.11~), python3 (<< 3.12)")
set(CPACK_DEBIAN_ZYMORA_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PYTHON3-ZYMORA_DESCRIPTION
    "Modul zymora pro Python 3: světy simulace z Pythonu\n\
Vytvoření, otevření, kroky, vrstvy a organismy jako pole numpy, úpravy světa\n\
a tabulky sérií běhů do pandas.")
include(CPack)
cpack_add_component_group(zymora)
cpack_add_component_group(python3-zymora)
cpack_add_component(program GROUP zymora)
cpack_add_component(sdk GROUP zymora)
cpack_add_component(python GROUP python3-zymora)
