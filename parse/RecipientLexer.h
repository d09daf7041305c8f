// RecipientLexer.h: the RecipientFlexLexer class for code outside the
// scanner source. FlexLexer.h declares the class named by yyFlexLexer, so
// each scanner class of the library is declared by renaming it first.
#ifndef RECIPLINE_PARSE_RECIPIENTLEXER_H
#define RECIPLINE_PARSE_RECIPIENTLEXER_H

#undef yyFlexLexer
#define yyFlexLexer RecipientFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer

#endif
