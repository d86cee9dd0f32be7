# One library per folder, and dependencies in one direction only.
#
#   vesmark_layer(FOLDER [DEPENDS folder...] SOURCES file...)
#
# makes the static library vesmark_<folder> from FOLDER's sources and links
# it to the libraries of the folders it depends on. Its headers are reached as
# "<folder>/name.h" through an include root of its own that holds only that
# folder (a link to it), so a library sees the headers of its own folder and of
# the folders below it, and an include of a folder above fails to compile.
function(vesmark_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "DEPENDS;SOURCES")
    set(root ${PROJECT_BINARY_DIR}/layers/${folder})
    if(NOT EXISTS ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    set(target vesmark_${folder})
    if(LAYER_SOURCES)
        add_library(${target} STATIC ${LAYER_SOURCES})
        target_link_libraries(${target} PRIVATE vesmark_warnings)
        set(scope PUBLIC)
    else()
        add_library(${target} INTERFACE) # headers only
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} ${root})
    foreach(dependency IN LISTS LAYER_DEPENDS)
        target_link_libraries(${target} ${scope} vesmark_${dependency})
    endforeach()
endfunction()
