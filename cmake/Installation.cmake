# The installed layout (GNUInstallDirs): the program in bin, the driver in a private
# folder of the library folder, the help file and the benches in the data folder.
# sfp_installation (a header-only target) tells the program where these are, relative
# to its own folder; in the build tree everything lies beside the program in bin.
include(GNUInstallDirs)

# Desktop entry, icon and AppStream component id.
set(SFP_APP_ID "invalid.sfp.Sfp" CACHE STRING "Desktop entry and AppStream component id")
# Where the repository is published, for the AppStream screenshots' URLs.
set(SFP_SOURCE_URL "https://sfp.invalid/sfp" CACHE STRING "Web address of the repository")

set(SFP_INSTALL_DRIVERDIR ${CMAKE_INSTALL_LIBDIR}/sfp)
set(SFP_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/sfp)

function(sfp_folder_from_program variable folder)
    if(IS_ABSOLUTE "${folder}")
        set(full "${folder}")
    else()
        set(full "${CMAKE_INSTALL_PREFIX}/${folder}")
    endif()
    file(RELATIVE_PATH relative "${CMAKE_INSTALL_FULL_BINDIR}" "${full}")
    if(relative STREQUAL "")
        set(relative ".")
    endif()
    set(${variable} "${relative}" PARENT_SCOPE)
endfunction()
sfp_folder_from_program(SFP_DRIVER_FOLDER_FROM_PROGRAM ${SFP_INSTALL_DRIVERDIR})
sfp_folder_from_program(SFP_DATA_FOLDER_FROM_PROGRAM ${SFP_INSTALL_DATADIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/Installation.h.in
               ${CMAKE_BINARY_DIR}/include/sfp/Installation.h @ONLY)
add_library(sfp_installation INTERFACE)
target_include_directories(sfp_installation INTERFACE ${CMAKE_BINARY_DIR}/include)
