/*
 * Writes the licence, held as one string constant, to stdout and returns 0.
 */
#include <xcdriver/Usage.h>

#include <cstdio>

using xcdriver::LicenseAction;

namespace {

// Adjacent literals join into one string, so each line carries its own newline. The last line has
// none, because Run writes it separately.
char const LicenseText[] =
    "zendrel\n"
    "\n"
    "Copyright (c) 2026 the zendrel developers\n"
    "\n"
    "Permission is hereby granted, free of charge, to any person obtaining a copy\n"
    "of this software and associated documentation files (the \"Software\"), to deal\n"
    "in the Software without restriction, including without limitation the rights\n"
    "to use, copy, modify, merge, publish, distribute, sublicense, and/or sell\n"
    "copies of the Software, and to permit persons to whom the Software is\n"
    "furnished to do so, subject to the following conditions:\n"
    "\n"
    "The above copyright notice and this permission notice shall be included in all\n"
    "copies or substantial portions of the Software.\n"
    "\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR\n"
    "IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,\n"
    "FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE\n"
    "AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER\n"
    "LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,\n"
    "OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE\n"
    "SOFTWARE.";

}

int LicenseAction::
Run()
{
    // fputs copies the text as it stands, so a percent sign in an edited licence would not be
    // taken for a format. Unlike puts it adds no newline, hence the second call.
    fputs(LicenseText, stdout);
    fputs("\n", stdout);
    return 0;
}
