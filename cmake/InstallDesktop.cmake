# Run by `cmake --install` and CPack (see Packaging.cmake), with CMAKE_INSTALL_PREFIX the prefix
# being installed into: generates the desktop entry and the launcher, which name the program's
# folder, and installs them. SERVICO_PARTE is the component being installed.

set(SERVICO_PASTA "${CMAKE_INSTALL_PREFIX}/${SERVICO_BINDIR}")
set(SERVICO_ICONE "${CMAKE_INSTALL_PREFIX}/${SERVICO_DATADIR}/icons/hicolor/scalable/apps/servico.svg")
set(entrada "${CMAKE_INSTALL_PREFIX}/${SERVICO_DATADIR}/applications/servico.desktop")
# glibc's mmap threshold, fixed at its starting value: see packaging/servico.sh.in.
set(SERVICO_LIMIAR_MMAP 131072)

if(SERVICO_PARTE STREQUAL "programa")
  configure_file("${SERVICO_MODELOS}/servico.desktop.in" "${SERVICO_GERADOS}/servico.desktop" @ONLY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${SERVICO_DATADIR}/applications" TYPE FILE
       FILES "${SERVICO_GERADOS}/servico.desktop")
elseif(SERVICO_PARTE STREQUAL "sistema")
  configure_file("${SERVICO_MODELOS}/servico.sh.in" "${SERVICO_GERADOS}/sistema/servico" @ONLY)
  file(INSTALL DESTINATION "/usr/bin" TYPE PROGRAM FILES "${SERVICO_GERADOS}/sistema/servico")
  file(CREATE_LINK "${entrada}" "${SERVICO_GERADOS}/sistema/servico.desktop" SYMBOLIC)
  file(INSTALL DESTINATION "/usr/share/applications" TYPE FILE
       FILES "${SERVICO_GERADOS}/sistema/servico.desktop")
  # The manual's folder is named `manual` in the sources too.
  get_filename_component(pasta_manual "${SERVICO_MANUAL_INSTALADO}" DIRECTORY)
  file(INSTALL DESTINATION "${pasta_manual}" TYPE DIRECTORY FILES "${SERVICO_MANUAL}")
endif()
