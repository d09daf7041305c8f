# Unquoting: the unquote scanner and UnquoteString.
FLEX_TARGET(UnquoteScanner ${CMAKE_CURRENT_LIST_DIR}/Unquote.l ${CMAKE_CURRENT_BINARY_DIR}/unquote_scanner.cpp)
recipline_generated_sources(recip_unquote_generated ${FLEX_UnquoteScanner_OUTPUTS})
target_sources(recipline_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Unquote.cpp)
