# Installed layout (FreeDesktop) and the Debian package. Included by the top CMakeLists.txt.
#   bin/duvcid, bin/cidsim, bin/duvcid-book, bin/duvcid-estacao
#   lib/systemd/system/duvcid-estacao.service, lib/sysusers.d/duvcid.conf (installed disabled)
#   share/applications/duvcid.desktop
#   share/icons/hicolor/{scalable,NxN}/apps/duvcid.{svg,png}
#   share/man/man1/duvcid.1.gz, cidsim.1.gz, duvcid-book.1.gz, duvcid-estacao.1.gz
#   share/doc/duvcid/ (user guide as HTML, README, file formats)
#   share/duvcid/web/ (the browser desk, for the broker's http_dir: docs/navegador.md)
# An installed copy cannot write beside its executable, so it keeps its data in the per-user
# data directory (resolveProgramDir).

include(GNUInstallDirs)

set(DUVCID_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(DUVCID_ASSETS_DIR ${CMAKE_BINARY_DIR}/packaging)
set(DUVCID_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/duvcid)
set(DUVCID_ICON_SIZES 16 22 24 32 48 64 128 256)

# The PNG icons are drawn by the program's own icon code, so the menu entry and the window
# show the same picture; the guide page is the one built into the help window.
add_executable(duvcid_package_assets ${DUVCID_PACKAGING_DIR}/PackageAssets.cpp)
target_link_libraries(duvcid_package_assets PRIVATE duvcid_app_ui duvcid_help_ui Qt6::Gui)
set_target_properties(duvcid_package_assets PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DUVCID_ASSETS_DIR}/bin)

set(drawn_outputs ${DUVCID_ASSETS_DIR}/doc/ajuda.html)
foreach(size IN LISTS DUVCID_ICON_SIZES)
    list(APPEND drawn_outputs ${DUVCID_ASSETS_DIR}/icons/hicolor/${size}x${size}/apps/duvcid.png)
endforeach()
add_custom_command(OUTPUT ${drawn_outputs}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:duvcid_package_assets> ${DUVCID_ASSETS_DIR}
    DEPENDS duvcid_package_assets
    COMMENT "Drawing the icons and writing the user guide page"
    VERBATIM)
set(asset_outputs ${drawn_outputs})

# Man pages go in gzip-compressed, as Debian installs them.
find_program(DUVCID_GZIP gzip)
set(man_pages)
foreach(page duvcid cidsim duvcid-book duvcid-estacao)
    set(source ${DUVCID_PACKAGING_DIR}/man/${page}.1)
    if(DUVCID_GZIP)
        set(output ${DUVCID_ASSETS_DIR}/man/${page}.1.gz)
        add_custom_command(OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${DUVCID_ASSETS_DIR}/man
            COMMAND ${CMAKE_COMMAND} -E copy ${source} ${DUVCID_ASSETS_DIR}/man/${page}.1
            COMMAND ${DUVCID_GZIP} -9 -n -f ${DUVCID_ASSETS_DIR}/man/${page}.1
            DEPENDS ${source}
            VERBATIM)
    else()
        set(output ${source})
    endif()
    list(APPEND asset_outputs ${output})
    list(APPEND man_pages ${output})
endforeach()

add_custom_target(duvcid_package_files ALL DEPENDS ${asset_outputs})

install(TARGETS duvcid cidsim duvcid-book duvcid-estacao RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The station without windows as a system service, with its own user (the maintainer scripts
# create it from the sysusers.d entry; the unit is left for the administrator to enable).
install(FILES ${DUVCID_PACKAGING_DIR}/systemd/duvcid-estacao.service DESTINATION lib/systemd/system)
install(FILES ${DUVCID_PACKAGING_DIR}/systemd/duvcid.sysusers DESTINATION lib/sysusers.d RENAME duvcid.conf)
install(FILES ${DUVCID_PACKAGING_DIR}/duvcid.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DUVCID_PACKAGING_DIR}/icons/duvcid.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS DUVCID_ICON_SIZES)
    install(FILES ${DUVCID_ASSETS_DIR}/icons/hicolor/${size}x${size}/apps/duvcid.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${DUVCID_WEB_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/duvcid/web)
install(FILES ${DUVCID_ASSETS_DIR}/doc/ajuda.html DESTINATION ${DUVCID_DOC_DIR})
foreach(doc README.md docs/guia-rapido.md docs/formats.md)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${doc})
        install(FILES ${CMAKE_SOURCE_DIR}/${doc} DESTINATION ${DUVCID_DOC_DIR})
    endif()
endforeach()
# A help file a distributor adds (dv3help1.html) goes beside the guide.
if(EXISTS ${DUVCID_PACKAGING_DIR}/dv3help1.html)
    install(FILES ${DUVCID_PACKAGING_DIR}/dv3help1.html DESTINATION ${DUVCID_DOC_DIR})
endif()

# The package check unpacks what CPack makes from this tree, so it needs the installed files built.
if(TARGET test_packaging)
    add_dependencies(test_packaging duvcid cidsim duvcid-book duvcid-estacao duvcid_package_files duvcid_web)
    target_compile_definitions(test_packaging PRIVATE DUVCID_SOURCE_PACKAGING_DIR="${DUVCID_PACKAGING_DIR}")
    target_link_libraries(test_packaging PRIVATE duvcid_help_ui)
endif()

# Pictures of the phone-book windows for the README (built on request only):
#   cmake --build build --target duvcid_screens
#   build/packaging/bin/duvcid_screens build/demo/app/phone.dat docs/screens
add_executable(duvcid_screens EXCLUDE_FROM_ALL ${DUVCID_PACKAGING_DIR}/screens/PhoneBookScreens.cpp)
target_link_libraries(duvcid_screens PRIVATE duvcid_phonebook_ui duvcid_common_ui)
set_target_properties(duvcid_screens PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DUVCID_ASSETS_DIR}/bin)
# The history and statistics windows over generated daily logs:
#   cmake --build build --target duvcid_history_screens
#   build/packaging/bin/duvcid_history_screens docs/screens
add_executable(duvcid_history_screens EXCLUDE_FROM_ALL ${DUVCID_PACKAGING_DIR}/screens/HistoryScreens.cpp)
target_link_libraries(duvcid_history_screens PRIVATE duvcid_history_ui duvcid_printing_ui)
set_target_properties(duvcid_history_screens PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DUVCID_ASSETS_DIR}/bin)
# The caller card and a notification (needs a display and a notification daemon):
#   scripts/demo/alert-screens.sh docs/screens
add_executable(duvcid_alert_screens EXCLUDE_FROM_ALL ${DUVCID_PACKAGING_DIR}/screens/AlertScreens.cpp)
target_link_libraries(duvcid_alert_screens PRIVATE duvcid_app_ui)
set_target_properties(duvcid_alert_screens PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DUVCID_ASSETS_DIR}/bin)

# Debian package: scripts/package runs cpack in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME duvcid)
set(CPACK_PACKAGE_VENDOR "Equipe DuvCid")
set(CPACK_PACKAGE_CONTACT "Equipe DuvCid <suporte@duvcid.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "identificador de chamadas para escritórios e lojas")
set(CPACK_PACKAGE_DESCRIPTION
    "Mostra na hora as chamadas que um identificador de chamadas ligado a uma porta serial\n"
    "recebe em até 40 linhas telefônicas, grava o registro do dia, mostra as linhas ocupadas,\n"
    "mantém uma agenda de contatos e imprime relatórios. Interface em português.\n"
    "Inclui cidsim, um simulador do aparelho, e duvcid-estacao, o programa sem janelas\n"
    "como serviço do sistema (não habilitado na instalação).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://duvcid.example")
# The Qt libraries come from the linked executables (dpkg-shlibdeps); on Debian 12 the X11 and
# offscreen platform plugins and the CUPS print plugin ship inside them. Recommended: the native
# Wayland plugin, metric-compatible Arial (Liberation) and the Portuguese standard dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-liberation, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${DUVCID_PACKAGING_DIR}/debian/postinst
    ${DUVCID_PACKAGING_DIR}/debian/prerm ${DUVCID_PACKAGING_DIR}/debian/postrm)
include(CPack)
