#include <xcformatter/Formatter.h>

#include <cstdio>

using xcformatter::Formatter;

Formatter::Formatter()
{
}

Formatter::~Formatter()
{
}

void Formatter::
Print(std::string const &text)
{
    fwrite(text.data(), 1, text.size(), stdout);
}
