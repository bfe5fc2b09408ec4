# Screen modules: shared libraries the host loads at run time (platform/packages/
# packageinfo.h), each with its description (host/screencatalog.h) beside it under the
# module's own name, libNAME.json next to libNAME.so, so the host finds both in one folder.

# Where the description of target lands: beside the module, built or installed.
function(mac_screen_description_name target out)
    set(${out} "$<TARGET_FILE_PREFIX:${target}>$<TARGET_FILE_BASE_NAME:${target}>.json"
        PARENT_SCOPE)
endfunction()

# mac_add_screen_module(TARGET DESCRIPTION file.json SOURCES ... [LIBS ...])
function(mac_add_screen_module target)
    cmake_parse_arguments(M "" "DESCRIPTION" "SOURCES;LIBS" ${ARGN})
    add_library(${target} SHARED ${M_SOURCES})
    target_link_libraries(${target} PRIVATE packages_headers ${M_LIBS})
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    cmake_path(ABSOLUTE_PATH M_DESCRIPTION OUTPUT_VARIABLE description)
    mac_screen_description_name(${target} name)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${description}
                "$<TARGET_FILE_DIR:${target}>/${name}"
        VERBATIM)
    # A changed description is copied again.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${description})
endfunction()

# mac_install_screen_module(TARGET DESTINATION): the module and its description.
function(mac_install_screen_module target destination)
    mac_screen_description_name(${target} name)
    install(TARGETS ${target} LIBRARY DESTINATION ${destination})
    install(FILES "$<TARGET_FILE_DIR:${target}>/${name}" DESTINATION ${destination})
endfunction()
