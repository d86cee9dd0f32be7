# nlohmann-json, which writes the inspector's JSON (Debian: nlohmann-json3-dev).
# It is headers only, the same for every target: a native build finds it by
# its package files; a cross build takes the build machine's headers, through
# a folder that holds them alone, so that none of the build machine's other
# headers (its C library's) come into the target's sight.
if(TARGET nlohmann_json::nlohmann_json)
    return()
endif()
if(NOT CMAKE_CROSSCOMPILING)
    find_package(nlohmann_json 3.11 REQUIRED)
    return()
endif()
find_path(VESMARK_BUILD_MACHINE_JSON nlohmann/json.hpp NO_CMAKE_FIND_ROOT_PATH)
if(NOT VESMARK_BUILD_MACHINE_JSON)
    message(FATAL_ERROR "nlohmann/json.hpp not found on the build machine "
                        "(Debian package nlohmann-json3-dev)")
endif()
set(VESMARK_JSON_ROOT ${PROJECT_BINARY_DIR}/build-machine-headers)
if(NOT EXISTS ${VESMARK_JSON_ROOT}/nlohmann)
    file(MAKE_DIRECTORY ${VESMARK_JSON_ROOT})
    file(CREATE_LINK ${VESMARK_BUILD_MACHINE_JSON}/nlohmann ${VESMARK_JSON_ROOT}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${VESMARK_JSON_ROOT})
