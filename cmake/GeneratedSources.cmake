# recipline_generated_sources(name outputs...): adds flex and bison outputs
# made in the current folder to recipline_core, which is defined in the
# top folder. A custom command only builds for targets of its own folder,
# so a target here runs the generators first, and the top folder is told
# that the files are generated.
function(recipline_generated_sources name)
    add_custom_target(${name} DEPENDS ${ARGN})
    add_dependencies(recipline_core ${name})
    set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTIES GENERATED TRUE)
    target_sources(recipline_core PRIVATE ${ARGN})
endfunction()
