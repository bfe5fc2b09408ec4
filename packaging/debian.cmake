# The Debian package (CPack, DEB generator): one package with the host, the module and
# the application server. Library dependencies come from dpkg-shlibdeps; what is loaded
# at run time (SQL drivers, window-system plugins) is declared by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mac07000)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Retaguarda de comissaria: tela MAC07000 e servidor de aplicação")
set(CPACK_PACKAGE_DESCRIPTION
    "Aplicação hospedeira mac-host com o módulo de tela MAC07000 (Cancelar Programação de \
Serviços) e o servidor de aplicação mac-appserver, sobre SQLite ou PostgreSQL.")
set(MAC_PACKAGE_MAINTAINER "MAC07000 <root@localhost>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MAC_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_INSTALL_PREFIX}/${MAC_PRIVATE_LIBDIR} ${CMAKE_INSTALL_PREFIX}/${MAC_MODULE_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, adduser")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
