// MailIncludesCommand.cpp: the mail layer sits below the command and must
// not see its headers; building this file as mail/ builds its own fails.
#include "Commands.h"

int LayoutMailIncludesCommand()
{
    return 0;
}
