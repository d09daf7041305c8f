# Install.cmake: what `cmake --install` puts where, for both builds.
#   bin/recipline (.exe)                      the command
#   lib/librecipline.so.1... (Linux)          the library, its SONAME link and,
#                                             for development, librecipline.so
#   bin/recipline.dll, lib/librecipline.dll.a, lib/recipline.lib, lib/recipline.def
#                                             the DLL and its import libraries (Windows)
#   bin/recipline.dll.debug, bin/recipline.exe.debug, README.txt (Windows)
#                                             the debug information of the
#                                             stripped DLL and command; what
#                                             the tree holds and how to build
#                                             against it
#   lib/librecipline-mail.so.0... (Linux)     the mail library (recipline/mail.h)
#   lib/librecipline-mail.a (Windows)         the same, static (mail/CMakeLists.txt says why)
#   include/recipline/recipline.h             the public header
#   include/recipline/mail.h                  the mail library's header
#   lib/pkgconfig/recipline.pc, recipline-mail.pc
#                                             for pkg-config
#   lib/cmake/recipline/                      for find_package(recipline CONFIG)
#   share/man/man1/recipline.1 (Linux)        the manual page
#   share/doc/recipline/html (doc/html on Windows)
#                                             the reference manual, with
#                                             RECIPLINE_DOCS (docs/)
# lib stands for GNUInstallDirs' CMAKE_INSTALL_LIBDIR (lib/x86_64-linux-gnu on
# Debian). Components: "runtime" (library, command, manual), "dev" and "doc".
include(CMakePackageConfigHelpers)

set(RECIPLINE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/recipline)

# A host includes <recipline/recipline.h>.
target_include_directories(recipline INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS recipline EXPORT reciplineTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(TARGETS recipline_mail_library EXPORT reciplineTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(FILES ${CMAKE_SOURCE_DIR}/mail/include/recipline/mail.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/recipline
        COMPONENT dev)
install(TARGETS recipline_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES ${CMAKE_SOURCE_DIR}/interface/recipline.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/recipline
        COMPONENT dev)
if(WIN32)
    # The DLL and the command go in stripped, with their debug information
    # beside them in NAME.debug, which a .gnu_debuglink section in each
    # names, so that gdb finds it there.
    install(CODE "
        foreach(f recipline.dll recipline.exe)
            set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --only-keep-debug \${f} \${f}.debug
                            WORKING_DIRECTORY \${dir} RESULT_VARIABLE kept)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --strip-all --add-gnu-debuglink=\${f}.debug \${f}
                            WORKING_DIRECTORY \${dir} RESULT_VARIABLE stripped)
            if(NOT kept EQUAL 0 OR NOT stripped EQUAL 0)
                message(FATAL_ERROR \"\${dir}/\${f}: objcopy failed\")
            endif()
            message(STATUS \"Stripped: \${dir}/\${f}, its debug information in \${f}.debug\")
            list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${dir}/\${f}.debug\")
        endforeach()
    " COMPONENT runtime)
    # What a Windows user opens first, with Windows line ends.
    configure_file(${CMAKE_CURRENT_LIST_DIR}/README-windows.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION . COMPONENT runtime)
endif()
if(NOT WIN32)
    configure_file(${CMAKE_SOURCE_DIR}/tools/recipline.1 ${CMAKE_BINARY_DIR}/recipline.1 @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/recipline.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
endif()

# The CMake package: recipline::recipline and recipline::mail, and a version file that takes
# any 0.x request of the same major version.
install(EXPORT reciplineTargets NAMESPACE recipline:: DESTINATION ${RECIPLINE_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/reciplineConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/reciplineConfig.cmake INSTALL_DESTINATION ${RECIPLINE_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/reciplineConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/reciplineConfig.cmake ${CMAKE_BINARY_DIR}/reciplineConfigVersion.cmake
        DESTINATION ${RECIPLINE_CMAKE_DIR} COMPONENT dev)

# pkg-config. The prefix is only known when installing (`cmake --install
# --prefix`, DESTDIR for packages), so the file is written then, from a
# template filled in here with everything else. A Windows tree is unpacked
# anywhere (the CPack ZIP), so there the prefix is found from the file's
# own folder instead.
if(WIN32)
    file(RELATIVE_PATH recipline_pc_up /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
    string(REGEX REPLACE "/$" "" recipline_pc_up "${recipline_pc_up}")
    set(RECIPLINE_PC_PREFIX "\${pcfiledir}/${recipline_pc_up}")
else()
    set(RECIPLINE_PC_PREFIX "@prefix@")  # kept for the second pass
endif()
# The mail library needs the recipient library (and the system's
# normaliz.dll, for IDNA and NFC) on the link line only where it is static
# (Windows); a shared one names what it needs itself.
if(WIN32)
    set(RECIPLINE_MAIL_PC_LIBS "-lrecipline-mail -lrecipline -lnormaliz")
else()
    set(RECIPLINE_MAIL_PC_LIBS "-lrecipline-mail")
endif()
foreach(pc recipline recipline-mail)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${CMAKE_BINARY_DIR}/${pc}.pc.in @ONLY)
    install(CODE "
        set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
        set(pc \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/${pc}.pc\")
        message(STATUS \"Installing: \${pc}\")
        configure_file(\"${CMAKE_BINARY_DIR}/${pc}.pc.in\" \"\${pc}\" @ONLY)
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc}\")
    " COMPONENT dev)
endforeach()
