# How the program is installed and packaged. The installed tree is the one the program runs in:
#
#   bin/servico                  the executable
#   bin/servico_impressao.so     the print view's module (its browser), which the program loads
#                                from its own folder the first time the print view opens
#   bin/*.rav                    the report layouts, beside it
#   bin/servicos.ini.exemplo     every configuration key with its default; copied by the IT staff
#                                to bin/servicos.ini, which the program reads next to itself
#   bin/                         also where the updater hand-over writes upgrade.ini
#   share/applications/servico.desktop, share/icons/hicolor/scalable/apps/servico.svg
#
# Component "programa" is all of that (the default component). Component "sistema" makes an
# installation under /opt visible to the system: /usr/bin/servico, which starts the program from
# its folder, and /usr/share/applications/servico.desktop, a link to the entry, for the desktop
# menus. A plain `cmake --install` leaves "sistema" out (nothing is written outside the prefix);
# `cmake --install build --component sistema` adds it, and the Debian package holds both.
# "sistema" also puts the operator's manual (docs/manual) in SERVICO_MANUAL_INSTALADO,
# /usr/share/doc/servico/manual, where the program looks for it when there is no `manual` folder
# beside the executable.

include(GNUInstallDirs)

install(TARGETS servico RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programa)
# The module goes beside the executable, where the program looks for it (.so here, .dll on Windows).
install(TARGETS servico_impressao LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programa)

# The example configuration lists the compiled-in defaults: it is generated from the same cache
# variables, next to the executable in the build tree too.
configure_file(${PROJECT_SOURCE_DIR}/packaging/servicos.ini.exemplo.in
               ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/servicos.ini.exemplo @ONLY)
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/servicos.ini.exemplo
        DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programa)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/servico.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT programa)

# The desktop entry and the launcher name the program's folder, which is known only when
# installing (`cmake --install --prefix` and CPack choose it then).
set(servico_instalacao_codigo "
  set(SERVICO_MODELOS \"${PROJECT_SOURCE_DIR}/packaging\")
  set(SERVICO_GERADOS \"${CMAKE_BINARY_DIR}/instalacao\")
  set(SERVICO_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(SERVICO_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(SERVICO_MANUAL \"${PROJECT_SOURCE_DIR}/docs/manual\")
  set(SERVICO_MANUAL_INSTALADO \"${SERVICO_MANUAL_INSTALADO}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallDesktop.cmake\")")
install(CODE "set(SERVICO_PARTE programa)${servico_instalacao_codigo}" COMPONENT programa)
install(CODE "set(SERVICO_PARTE sistema)${servico_instalacao_codigo}" COMPONENT sistema EXCLUDE_FROM_ALL)

# ---------------------------------------------------------------------------------------------
# Debian package: `bash scripts/package.sh` builds build/servico_<version>-1_<arch>.deb.

set(SERVICO_PACOTE_MANTENEDOR "Suporte de TI da unidade <suporte@unidade.edu.br>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME servico)
set(CPACK_PACKAGE_VENDOR "Unidade acadêmica")
set(CPACK_PACKAGE_CONTACT "${SERVICO_PACOTE_MANTENEDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Autorização de Prestação de Serviços (cliente desktop)")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/servico)
set(CPACK_STRIP_FILES ON)
# One package holding both components.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL programa sistema)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SERVICO_PACOTE_MANTENEDOR}")
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; CPack indents these lines under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Cliente com que a administração da unidade autoriza as solicitações de prestação
de serviços aprovadas no sistema web: registra notas fiscais e recibos, envia o e-mail de
confirmação, lança as receitas e emite os relatórios mensais, sobre o banco MySQL/MariaDB
que compartilha com o sistema web. Configuração: /opt/servico/bin/servicos.ini (veja
servicos.ini.exemplo na mesma pasta).")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the executable and the print view's module link, found by dpkg-shlibdeps, plus
# what is loaded at run time: the MySQL driver of QtSql, the browser of the print view, libcurl
# (mail and log-in checks) and the workbook writer of the exports, both loaded when first needed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-mysql, libqt6webenginewidgets6, libcurl4, libxlsxwriter4")
# A free Tahoma-metric font for the windows and reports, DejaVu Sans where it is missing; Qt's own
# texts (standard buttons, file and print dialogs) in Portuguese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, fonts-dejavu-core, qt6-translations-l10n")

include(CPack)
