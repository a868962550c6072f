# kelvad_embed_files(TARGET FOLDER)
#
# Builds every file below FOLDER (of the source tree) into TARGET: a
# generated ${CMAKE_CURRENT_BINARY_DIR}/<TARGET>_embedded.cpp holds each as a
# byte array and defines platform::web::embeddedFiles() over them, paths
# from FOLDER with a leading "/". The file is made again when a file below
# FOLDER changes; a file added or removed is seen at the next configure,
# which the build runs by itself (CONFIGURE_DEPENDS).

set(KELVAD_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/KelvadEmbedFiles.cmake")

function(kelvad_embed_files TARGET FOLDER)
    cmake_path(ABSOLUTE_PATH FOLDER BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE folder)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${folder}/*")
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_embedded.cpp")
    add_custom_command(
        OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" "-DFOLDER=${folder}" "-DOUTPUT=${output}" -P "${KELVAD_EMBED_SCRIPT}"
        DEPENDS ${files} "${KELVAD_EMBED_SCRIPT}"
        COMMENT "Embedding the files of ${FOLDER}"
        VERBATIM)
    target_sources(${TARGET} PRIVATE "${output}")
    # The generated file's one #include, whatever TARGET sees.
    kelvad_root(platform/web/embedded_files.h root)
    target_include_directories(${TARGET} PRIVATE "${root}")
endfunction()
