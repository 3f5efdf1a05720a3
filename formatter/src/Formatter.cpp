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
    if (text.empty()) {
        return;
    }
    fwrite(text.data(), 1, text.size(), stdout);
    /* Messages of planning and of the tools go to standard error, which is
     * not buffered: what is printed here must reach a pipe before them. */
    fflush(stdout);
}
