#include "NinjaProgress.h"

namespace xcexecution {

namespace {

std::string const NoWork = "ninja: no work to do.";

/* Reads the digits at `*position`, moving past them; false when none. */
bool Digits(std::string const &text, size_t *position, size_t *value)
{
    size_t start = *position;
    size_t number = 0;
    while (*position < text.size() && text[*position] >= '0' && text[*position] <= '9' && *position - start < 18) {
        number = number * 10 + static_cast<size_t>(text[*position] - '0');
        ++*position;
    }
    *value = number;
    return *position > start;
}

}

NinjaProgress::NinjaProgress(bool renumber) :
    _renumber(renumber)
{
}

std::string NinjaProgress::line(std::string const &text)
{
    if (text == NoWork || text == NoWork + "\r") {
        _idle = true;
        return std::string();
    }
    /* "[finished/total] description" */
    size_t position = 1;
    size_t finished = 0;
    size_t total = 0;
    if (_renumber && !text.empty() && text[0] == '[' && Digits(text, &position, &finished) && position < text.size() && text[position] == '/' &&
        (++position, Digits(text, &position, &total)) && text.compare(position, 2, "] ") == 0) {
        _finished = finished;
        return "[" + std::to_string(_before + finished) + "/" + std::to_string(_before + total) + text.substr(position) + "\n";
    }
    return text + "\n";
}

std::string NinjaProgress::take(char const *bytes, size_t size)
{
    _pending.append(bytes, size);
    std::string shown;
    size_t start = 0;
    for (size_t end; (end = _pending.find('\n', start)) != std::string::npos; start = end + 1) {
        shown += line(_pending.substr(start, end - start));
    }
    _pending.erase(0, start);
    return shown;
}

std::string NinjaProgress::finish()
{
    std::string shown = _pending;
    _pending.clear();
    _worked = _worked || !_idle;
    _idle = false;
    /* What the next Ninja runs is counted after what this one ran. */
    _before += _finished;
    _finished = 0;
    return shown;
}

}
