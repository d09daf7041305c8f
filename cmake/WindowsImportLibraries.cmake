# WindowsImportLibraries.cmake, included from interface/ after the DLL's
# target: librecipline.dll.a, an import library for GNU linkers, and
# recipline.lib for Microsoft's linker (made by llvm-dlltool when it is
# installed). Both come from interface/recipline.def, where the stdcall
# names are decorated as the header declares them (CreateIRecip@4), and
# import them undecorated, so `-lrecipline` or recipline.lib resolves what
# recipline.h calls. lib/ gets both and the .def.
find_program(RECIPLINE_DLLTOOL NAMES ${CMAKE_DLLTOOL} i686-w64-mingw32-dlltool REQUIRED)
find_program(RECIPLINE_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14)
set(recipline_def ${CMAKE_CURRENT_SOURCE_DIR}/recipline.def)
# The linker's own import library names the exports as they are, without
# the decoration callers need: it is replaced right after each link.
add_custom_command(TARGET recipline POST_BUILD
    COMMAND ${RECIPLINE_DLLTOOL} --kill-at -d ${recipline_def} -D $<TARGET_FILE_NAME:recipline>
            -l $<TARGET_LINKER_FILE_NAME:recipline>
    WORKING_DIRECTORY $<TARGET_LINKER_FILE_DIR:recipline>
    VERBATIM)
if(RECIPLINE_LLVM_DLLTOOL)
    add_custom_command(TARGET recipline POST_BUILD
        COMMAND ${RECIPLINE_LLVM_DLLTOOL} -m i386 -k -d ${recipline_def} -D $<TARGET_FILE_NAME:recipline>
                -l ${CMAKE_BINARY_DIR}/recipline.lib
        BYPRODUCTS ${CMAKE_BINARY_DIR}/recipline.lib
        VERBATIM)
    install(FILES ${CMAKE_BINARY_DIR}/recipline.lib DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
else()
    message(STATUS "llvm-dlltool not found: no recipline.lib for Microsoft's linker")
endif()
install(FILES ${recipline_def} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
set_property(TARGET recipline APPEND PROPERTY LINK_DEPENDS ${recipline_def})

