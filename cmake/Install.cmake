# Everything `cmake --install` puts in place, and the Debian package CPack makes of it.
# Programs that live in folders of their own are installed when their targets exist.

set(SFP_DIST ${CMAKE_BINARY_DIR}/dist)

foreach(program sfp sfpctl simvisa-server)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

# The driver in a folder of its own (the program looks there, see Installation.h); the
# simulated VISA library where other programs (PyVISA) find it too.
install(TARGETS kvq7315s_32 LIBRARY DESTINATION ${SFP_INSTALL_DRIVERDIR})
install(TARGETS simvisa LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

install(FILES ${PROJECT_SOURCE_DIR}/res/help/kvq7315s.hlp DESTINATION ${SFP_INSTALL_DATADIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/benches DESTINATION ${SFP_INSTALL_DATADIR}
        FILES_MATCHING PATTERN "*.json")

install(FILES ${SFP_DIST}/${SFP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SFP_DIST}/${SFP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${SFP_DIST}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

install(FILES ${SFP_DIST}/man/sfp.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET sfpctl)
    install(FILES ${SFP_DIST}/man/sfpctl.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET simvisa-server)
    install(FILES ${SFP_DIST}/man/simvisa-server.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${SFP_DIST}/changelog.gz ${PROJECT_SOURCE_DIR}/dist/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sfp)
set(CPACK_PACKAGE_VENDOR "SFP Team")
set(CPACK_PACKAGE_CONTACT "SFP Team <team@sfp.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "soft front panel for a VXI relay switchbox")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop program that finds a Q7315S switchbox over VISA, shows the
relays of a card as a switching diagram and opens and closes them with the
mouse, sets each card's wiring function and time-out, and reads the
instrument's error queue, status byte and revisions. It comes with the
switchbox's instrument driver, a simulated VISA library and bench files,
to try it without hardware.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found at run time, not through the linker: the platform plugins (X11, Wayland and the
# offscreen one) and the font the panels are measured in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
# The simulated VISA library lies where the loader looks: the loader's cache is renewed
# through dpkg's trigger.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/dist/deb/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
