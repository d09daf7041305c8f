# Quote.cmake: the quoting rules and the quote scanner, added to
# recipline_core (included from quote/CMakeLists.txt).
FLEX_TARGET(QuoteScanner ${CMAKE_CURRENT_LIST_DIR}/Quote.l ${CMAKE_CURRENT_BINARY_DIR}/quote_scanner.cpp)
recipline_generated_sources(recip_quote_generated ${FLEX_QuoteScanner_OUTPUTS})
target_sources(recipline_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/QuoteRules.cpp ${CMAKE_CURRENT_LIST_DIR}/QuoteString.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/QuoteLookahead.cpp)
