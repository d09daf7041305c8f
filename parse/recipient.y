/* recipient.y: the recipient grammar. Turns the recipient scanner's tokens
 * into recipients: the actions collect display name, address, address type
 * and the text error recovery keeps, and complete a recipient at each
 * separator. Bad input never fails the parse: a token the grammar cannot
 * use ends up, in parentheses, in the display name of its recipient. The
 * grammar reads no option and no process-wide variable; everything comes
 * in the context. */

%require "3.8"
%define api.pure full
%define api.value.type {char*}
%param {ParseContext* context}
%expect 0

%code requires {
#include "ParseContext.h"
}

%code {
#include <new>

#include "ParseActions.h"

/* The parser's stack starts on the machine stack and these left-recursive
   rules never outgrow it; were it to grow, it would be allocated like the
   library's other memory. */
#define YYSTACK_USE_ALLOCA 0
#define YYMALLOC(cb) ::operator new(cb, std::nothrow)
#define YYFREE(p) ::operator delete(p)

/* The only diagnostic is the error rule's line on standard output. */
static void yyerror(ParseContext*, const char*) {}
}

%token ANGLE_TEXT SMTP_ADDR EX_ADDR X400_ADDR CCMAIL_ADDR MS_ADDR LNOTES_ADDR NGW_ADDR
%token COMMA END WHITESPACE SPECIAL ATOM QUOTED_STRING QUOTED_PAIR TYPE_PREFIX
%token DOMAIN_LITERAL COMMENT_TEXT

%start recipient_list

%%

recipient_list
    /* nothing yet */
    : %empty
    /* an empty place: a,,b or a leading or trailing comma */
    | recipient_list separator                  { EndEmptyPlace(context); if (IsDone(context)) YYACCEPT; }
    /* one recipient and the separator that ends it */
    | recipient_list recipient separator        { CompleteRecipient(context); if (IsDone(context)) YYACCEPT; }
    ;

separator
    : COMMA
    /* the last token of every input */
    | END                                       { SetDone(context); }
    ;

recipient
    : bad_recipient
    /* jsmith@host */
    | address
    /* John Smith */
    | display_name
    /* js@host (John Smith) */
    | address display_name                      { StripDisplayNameParentheses(context); }
    /* John Smith <jsmith@host> */
    | display_name address
    ;

bad_recipient
    /* the offending token and each one after it up to the separator */
    : error                                     { KeepBadToken(context, $1); yyclearin; yyerrok; }
    ;

display_name
    : phrase
    ;

address
    : angle_address
    | typed_address
    | plain_address
    ;

angle_address
    /* <jsmith> */
    : ANGLE_TEXT                                { SetAddress(context, $1); }
    ;

typed_address
    /* SMTP:<foo>; the prefix is kept as typed */
    : TYPE_PREFIX angle_address                 { SetAddressType(context, $1); }
    /* smtp:js@host; the prefix replaces the type the form implies */
    | TYPE_PREFIX plain_address                 { SetAddressType(context, $1); }
    ;

plain_address
    : SMTP_ADDR                                 { SetPlainAddress(context, "SMTP", $1); }
    | EX_ADDR                                   { SetPlainAddress(context, "EX", $1); }
    | X400_ADDR                                 { SetPlainAddress(context, "X400", $1); }
    | CCMAIL_ADDR                               { SetPlainAddress(context, "CCMAIL", $1); }
    | MS_ADDR                                   { SetPlainAddress(context, "MS", $1); }
    | LNOTES_ADDR                               { SetPlainAddress(context, "LNOTES", $1); }
    /* user.po.domain, or John Smith <user.po.domain> as one token */
    | NGW_ADDR                                  { SetPlainAddress(context, "NGW", $1); SplitGroupWiseName(context, $1); }
    ;

word
    : ATOM
    | QUOTED_STRING
    | QUOTED_PAIR
    ;

phrase
    /* a word opens the display name */
    : word                                      { SetDisplayName(context, $1); }
    /* blanks before the first word are dropped */
    | WHITESPACE
    /* (Sales) */
    | COMMENT_TEXT                              { SetDisplayName(context, $1); }
    /* every further piece is kept as written */
    | phrase SPECIAL                            { AppendDisplayName(context, $2); }
    | phrase WHITESPACE                         { AppendDisplayName(context, $2); }
    | phrase word                               { AppendDisplayName(context, $2); }
    | phrase COMMENT_TEXT                       { AppendDisplayName(context, $2); }
    | phrase DOMAIN_LITERAL                     { AppendDisplayName(context, $2); }
    ;

%%
