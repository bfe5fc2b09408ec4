# The Debian package (CPack, DEB generator): one package with the host, the module and
# the application server. Library dependencies come from dpkg-shlibdeps; what is loaded
# at run time (SQL drivers, window-system plugins) is declared by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mac07000)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Retaguarda de comissaria: tela MAC07000 e servidor de aplicação")
set(CPACK_PACKAGE_DESCRIPTION
    "Aplicação hospedeira mac-host com o módulo de tela MAC07000 (Cancelar
Programação de Serviços), com que o operador de uma filial cancela uma
programação de serviços pendente de uma companhia aérea, e o servidor de
aplicação mac-appserver que a atende, sobre SQLite ou PostgreSQL, como
serviço systemd (mac-appserver@.service).")
# The team, who signs the changelog's entries too (check-package holds the two together).
set(MAC_PACKAGE_MAINTAINER "Equipe MAC07000 <mac07000@example.com>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MAC_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_INSTALL_PREFIX}/${MAC_PRIVATE_LIBDIR} ${CMAKE_INSTALL_PREFIX}/${MAC_MODULE_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, adduser")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_SOURCE_DIR}/postinst ${CMAKE_CURRENT_SOURCE_DIR}/prerm
    ${CMAKE_CURRENT_SOURCE_DIR}/postrm ${CMAKE_CURRENT_SOURCE_DIR}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

# What Debian asks of every package's documentation folder: the copyright file (the
# LICENSE's terms in the machine-readable format) and the changelog, compressed.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" terms "${license}")
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " MAC_LICENSE_TERMS " ${terms}")
configure_file(copyright.in copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
mac_compressed(changelog)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian says of the package where it cannot see the reason (each one given there).
install(FILES lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME mac07000)

include(CPack)
