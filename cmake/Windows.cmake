# Windows.cmake: what a Windows developer expects of the DLL and the command.
#  - a version resource in each (file and product version, description,
#    original file name), compiled by the toolchain's windres;
#  - the import libraries (WindowsImportLibraries.cmake, included where the
#    DLL is made);
#  - a ZIP of the installed folder from `cpack` in the build folder.

# The four numbers of a version resource from the project's version.
set(recipline_rc_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR})
foreach(part PATCH TWEAK)
    if(PROJECT_VERSION_${part} STREQUAL "")
        list(APPEND recipline_rc_parts 0)
    else()
        list(APPEND recipline_rc_parts ${PROJECT_VERSION_${part}})
    endif()
endforeach()
string(REPLACE ";" "," RECIPLINE_RC_VERSION "${recipline_rc_parts}")

function(recipline_version_resource target file_type description)
    set(RECIPLINE_RC_FILETYPE ${file_type})
    set(RECIPLINE_RC_DESCRIPTION "${description}")
    get_target_property(name ${target} OUTPUT_NAME)
    set(RECIPLINE_RC_INTERNAL_NAME ${name})
    if(file_type STREQUAL "VFT_DLL")
        set(RECIPLINE_RC_FILE_NAME ${name}.dll)
    else()
        set(RECIPLINE_RC_FILE_NAME ${name}.exe)
    endif()
    configure_file(${CMAKE_SOURCE_DIR}/platform/win32/version.rc.in ${CMAKE_BINARY_DIR}/${target}-version.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/${target}-version.rc)
endfunction()
recipline_version_resource(recipline VFT_DLL "recipline: recipient lines of mail, parsed and formatted")
recipline_version_resource(recipline_cli VFT_APP "recipline command: reads and writes recipient lines")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME recipline-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
