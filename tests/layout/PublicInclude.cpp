// PublicInclude.cpp: a folder above quote/ sees quote's public header.
#include "QuoteRules.h"

int LayoutPublicInclude()
{
    return 0;
}
