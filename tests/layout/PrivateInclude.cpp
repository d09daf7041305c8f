// PrivateInclude.cpp: a folder above quote/ must not see the look-ahead
// that quote/ keeps to itself; building this file fails.
#include "QuoteLookahead.h"

int LayoutPrivateInclude()
{
    return 0;
}
