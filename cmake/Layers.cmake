# Each layer of the program is a library of its own. A layer sees the headers of the folders it may use and no
# others: its include root holds one link per allowed folder, so an include that runs the wrong way is a missing
# file and fails the build.
#
#   tessaly_layer(NAME store FILES Sqlite.cpp Sqlite.h FOLDERS store core LINKS tessaly_core PkgConfig::SQLITE3
#                 PCH <QtCore>)
#
# FILES are the layer's files in its own folder, each named. FOLDERS are the src/ folders the layer's files may include as "folder/File.h" (its own first); LINKS are the
# libraries it depends on. Files include the headers of their own folder by bare name. PCH names the system headers
# compiled once for the layer: Qt's headers are most of what every file of a layer compiles, and REUSE_FROM takes the
# precompiled headers of another layer instead of making its own.
function(tessaly_layer)
    cmake_parse_arguments(LAYER "" "NAME;ROOT;REUSE_FROM" "FILES;FOLDERS;LINKS;PCH" ${ARGN})
    if(NOT LAYER_ROOT)
        set(LAYER_ROOT ${PROJECT_SOURCE_DIR}/src)
    endif()
    set(include_root ${CMAKE_BINARY_DIR}/layers/${LAYER_NAME})
    file(REMOVE_RECURSE ${include_root})
    file(MAKE_DIRECTORY ${include_root})
    foreach(folder ${LAYER_FOLDERS})
        if(EXISTS ${LAYER_ROOT}/${folder})
            file(CREATE_LINK ${LAYER_ROOT}/${folder} ${include_root}/${folder} SYMBOLIC)
        else()
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${include_root}/${folder} SYMBOLIC)
        endif()
    endforeach()

    list(GET LAYER_FOLDERS 0 own)
    set(sources)
    foreach(file ${LAYER_FILES})
        list(APPEND sources ${LAYER_ROOT}/${own}/${file})
    endforeach()
    set(target tessaly_${LAYER_NAME})
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${include_root})
        target_compile_options(${target} PRIVATE ${TESSALY_WARNINGS})
        target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
        if(LAYER_REUSE_FROM)
            target_precompile_headers(${target} REUSE_FROM ${LAYER_REUSE_FROM})
        elseif(LAYER_PCH)
            target_precompile_headers(${target} PRIVATE ${LAYER_PCH})
        endif()
    else()
        # A layer whose first files are still to come: its place and dependencies are fixed already.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${include_root})
        target_link_libraries(${target} INTERFACE ${LAYER_LINKS})
    endif()
endfunction()
