# recipline_folder_library(name): the static library recipline_<name> made
# of the folder <name>/, called from that folder's CMakeLists.txt.
#
# Its public face is <name>/include/, a PUBLIC include directory: the
# headers meant for the folders above. The folder itself (and its build
# folder, where generated headers land) is PRIVATE, so a header there is
# found only by the folder's own sources: a folder that includes another's
# private header, or a header of a folder it does not link, fails to
# compile. A folder links only the folders below it (README.md, "Layout").
#
# recipline_<name>_internals adds the private headers, for the folder's own
# tests, fuzz targets and benchmarks, which look inside it.
function(recipline_folder_library name)
    set(lib recipline_${name})
    add_library(${lib} STATIC ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
        target_include_directories(${lib} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    endif()
    target_include_directories(${lib} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    add_library(${lib}_internals INTERFACE)
    target_include_directories(${lib}_internals INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    target_link_libraries(${lib}_internals INTERFACE ${lib})
    set_property(GLOBAL APPEND PROPERTY RECIPLINE_FOLDER_LIBRARIES ${lib})
endfunction()

# recipline_host_library(name): the static library recipline_<name> made of
# the folder <name>/, a room of the hosts (mail/, check/, hostkit/): above
# the public header, below the command and the Python module. Its faces
# are those of a folder library (include/ PUBLIC, the folder PRIVATE,
# recipline_<name>_internals for its own tests), but it is no part of the
# module: its hosts link it beside the library they load or link.
function(recipline_host_library name)
    set(lib recipline_${name})
    add_library(${lib} STATIC ${ARGN})
    target_include_directories(${lib} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${lib} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    add_library(${lib}_internals INTERFACE)
    target_include_directories(${lib}_internals INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    target_link_libraries(${lib}_internals INTERFACE ${lib})
    set_property(GLOBAL APPEND PROPERTY RECIPLINE_HOST_LIBRARIES ${lib})
endfunction()
