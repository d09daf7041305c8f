# The Wine prefix of the Windows build (build/<dir>/wineprefix), made by a
# fixture test before any test that runs under Wine, so that a plain
# `ctest --preset win32` on a fresh build is safe: without it the tests,
# started in parallel, would each begin making the prefix at once.
# Included before the folders that add tests.
add_test(NAME wine_prefix COMMAND env WINEPREFIX=${RECIPLINE_WINEPREFIX} WINEDEBUG=-all
                                  WINEDLLOVERRIDES=mscoree,mshtml= wineboot -i)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP recipline_wine_prefix)

# Every test added after this needs the prefix. A test's properties can
# only be set in its own folder, so add_test itself marks it (every test
# of the build is added by name: add_test(NAME ...)).
function(add_test)
    _add_test(${ARGN})
    cmake_parse_arguments(PARSE_ARGV 0 test "" "NAME" "")
    if(test_NAME)
        set_property(TEST ${test_NAME} APPEND PROPERTY FIXTURES_REQUIRED recipline_wine_prefix)
    endif()
endfunction()
