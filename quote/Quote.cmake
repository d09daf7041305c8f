# Quote.cmake: the quoting rules and the quote scanner, added to
# recipline_core (included from quote/CMakeLists.txt).
target_sources(recipline_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/QuoteRules.cpp)
