# ExpandTest.cmake: the build step of the library's scanners
# (cmake/FlexScanner.cmake) over the fixture Groups.l: the rules land in
# the start conditions their families and tags give, the line numbers
# stay, the forms header picks the smallest form for each set of groups,
# and the step fails on a reduced form named by hand, on a group that the
# groups line does not name, and on a count of backing-up states other
# than the ceiling.
# Run as cmake -DSCRIPT=... -DFLEX=... -DFIXTURE=... -DWORK=... -P.
set(failures "")

# Runs the step on source with the ceiling; sets rc and err.
function(run_step source ceiling)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DEXPANDED=${WORK}/out.l -DOUTPUT=${WORK}/out.cpp
                -DBACKUP=${WORK}/out.backup -DFORMS=${WORK}/out_forms.h -DFLEX=${FLEX} -DCEILING=${ceiling} -P ${SCRIPT}
        RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
    # CMake wraps its messages: one blank for every run of blanks and line ends.
    string(REGEX REPLACE "[ \n]+" " " error "${error}")
    set(rc ${result} PARENT_SCOPE)
    set(err "${error}" PARENT_SCOPE)
endfunction()

macro(fail what)
    list(APPEND failures "${what}")
endmacro()

file(MAKE_DIRECTORY ${WORK})
file(READ ${FIXTURE} fixture)

# The fixture backs up after an a that no b follows; the count it gives is
# the ceiling of the cases below.
run_step(${FIXTURE} 1000)
string(REGEX MATCH "reports ([0-9]+) backing-up states" found "${err}")
set(states ${CMAKE_MATCH_1})
if(NOT states GREATER 0)
    message(FATAL_ERROR "scanner build step: the fixture reports no backing-up states: ${err}")
endif()

run_step(${FIXTURE} ${states})
if(NOT rc EQUAL 0)
    fail("the fixture expands and builds at its ceiling: ${err}")
endif()
file(READ ${WORK}/out.l expanded)
foreach(line
        "%x TOP_NOX TOP_PLAIN ANGLE_NOX ANGLE_PLAIN\n\n\n\n%%"
        "<INITIAL,ANGLE>\"a\"+\"b\""
        "<INITIAL,TOP_NOX>\"c\""
        "<TOP_NOX,TOP_PLAIN>\"d\""
        "<INITIAL,TOP_NOX,TOP_PLAIN,ANGLE,ANGLE_NOX,ANGLE_PLAIN,COMMENT>\"e\""
        "<COMMENT>\"f;[g]\"")
    string(FIND "${expanded}" "${line}" at)
    if(at EQUAL -1)
        fail("the expansion holds: ${line}")
    endif()
endforeach()
string(REGEX MATCHALL "\n" sourceLines "${fixture}")
string(REGEX MATCHALL "\n" expandedLines "${expanded}")
list(LENGTH sourceLines cSource)
list(LENGTH expandedLines cExpanded)
if(NOT cSource EQUAL cExpanded)
    fail("the expansion keeps the line count (${cSource} against ${cExpanded})")
endif()
# Groups x = 1, y = 2: none, x, y, both.
file(READ ${WORK}/out_forms.h forms)
foreach(line
        "kTOPForms[4] = {TOP_PLAIN, INITIAL, TOP_NOX, INITIAL}"
        "kANGLEForms[4] = {ANGLE_PLAIN, ANGLE, ANGLE_NOX, ANGLE}"
        "case TOP_NOX: case TOP_PLAIN: return INITIAL"
        "case ANGLE_NOX: case ANGLE_PLAIN: return ANGLE")
    string(FIND "${forms}" "${line}" at)
    if(at EQUAL -1)
        fail("the forms header holds: ${line}")
    endif()
endforeach()
file(READ ${WORK}/out.cpp generated)
string(FIND "${generated}" "\"${FIXTURE}\"" atSource)
string(FIND "${generated}" "\"${WORK}/out.l\"" atExpansion)
if(atSource EQUAL -1 OR NOT atExpansion EQUAL -1)
    fail("the generated scanner names the source, not the expansion")
endif()

math(EXPR below "${states} - 1")
run_step(${FIXTURE} ${below})
if(rc EQUAL 0 OR NOT err MATCHES "more than its ceiling of ${below}")
    fail("more states than the ceiling fail: ${err}")
endif()
if(EXISTS ${WORK}/out.cpp)
    fail("a failed step leaves no scanner behind")
endif()
math(EXPR above "${states} + 1")
run_step(${FIXTURE} ${above})
if(rc EQUAL 0 OR NOT err MATCHES "fewer than its ceiling of ${above}")
    fail("fewer states than the ceiling fail: ${err}")
endif()

string(REPLACE "<TOP>\"c\"" "<TOP_NOX>\"c\"" byHand "${fixture}")
file(WRITE ${WORK}/byhand.l "${byHand}")
run_step(${WORK}/byhand.l ${states})
if(rc EQUAL 0 OR NOT err MATCHES "TOP_NOX is a reduced form")
    fail("a reduced form named by hand fails: ${err}")
endif()

string(REPLACE "[y]" "[z]" unknown "${fixture}")
file(WRITE ${WORK}/unknown.l "${unknown}")
run_step(${WORK}/unknown.l ${states})
if(rc EQUAL 0 OR NOT err MATCHES "no group 'z' in %groups")
    fail("an unknown tag fails: ${err}")
endif()

string(REPLACE "%form _NOX -x" "%form _NOX -w" undeclared "${fixture}")
file(WRITE ${WORK}/undeclared.l "${undeclared}")
run_step(${WORK}/undeclared.l ${states})
if(rc EQUAL 0 OR NOT err MATCHES "form _NOX leaves out 'w', which %groups does not name")
    fail("a form leaving out an undeclared group fails: ${err}")
endif()

if(failures)
    string(REPLACE ";" "\n  " report "${failures}")
    message(FATAL_ERROR "scanner build step:\n  ${report}")
endif()
