# kelvad_add_resources(TARGET RCFILE)
#
# Compiles the resource script RCFILE (relative to the calling folder, or
# absolute) with kelvad-rc at build time into
# ${CMAKE_CURRENT_BINARY_DIR}/<stem of RCFILE>_resources.cpp, and adds that
# file to TARGET, which must be defined in the calling folder. The file
# defines platform::ui::moduleResources: give each executable one script.
#
# The script is compiled again when it changes, when kelvad-rc changes, and
# when a file it #includes changes (kelvad-rc writes a dependency file
# listing them). Several targets of one folder may share a script: the
# command is made once and each of them gets the same generated file.

function(kelvad_add_resources TARGET RCFILE)
    if(NOT TARGET ${TARGET})
        message(FATAL_ERROR "kelvad_add_resources: '${TARGET}' is not a target")
    endif()
    cmake_path(ABSOLUTE_PATH RCFILE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE script)
    cmake_path(GET script STEM stem)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${stem}_resources.cpp")
    # The generated file's one #include, platform/ui/dialog_template.h,
    # whatever the target's include path is (cmake/KelvadLayers.cmake).
    kelvad_root(platform/ui/dialog_template.h template_root)

    # One rule per output: a second add_custom_command for the same file
    # would make two rules that generate it.
    get_property(known DIRECTORY PROPERTY KELVAD_RESOURCES_OUTPUTS)
    list(FIND known "${output}" index)
    if(index EQUAL -1)
        add_custom_command(
            OUTPUT "${output}"
            COMMAND kelvad-rc --depfile "${output}.d" "${script}" "${output}"
            DEPENDS "${script}" kelvad-rc
            DEPFILE "${output}.d"
            COMMENT "Compiling resource script ${RCFILE}"
            VERBATIM)
        set_property(DIRECTORY APPEND PROPERTY KELVAD_RESOURCES_OUTPUTS "${output}")
        set_property(DIRECTORY APPEND PROPERTY KELVAD_RESOURCES_SCRIPTS "${script}")
        set_property(SOURCE "${output}" APPEND PROPERTY INCLUDE_DIRECTORIES "${template_root}")
    else()
        get_property(scripts DIRECTORY PROPERTY KELVAD_RESOURCES_SCRIPTS)
        list(GET scripts ${index} previous)
        if(NOT previous STREQUAL script)
            message(FATAL_ERROR "kelvad_add_resources: ${script} and ${previous} would both be compiled to ${output}")
        endif()
    endif()
    target_sources(${TARGET} PRIVATE "${output}")
endfunction()
