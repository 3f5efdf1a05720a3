#include "NinjaProgress.h"
#include "NinjaNames.h"

#include <algorithm>

namespace xcexecution {

namespace {

std::string const NoWork = "ninja: no work to do.\n";
std::string const DefaultStatus = "[%f/%t] ";
std::string const StatusName = "NINJA_STATUS";
/* The user's own NINJA_STATUS, when set, beside the Ninjas' one; a name
 * with an underscore first is no build setting. */
std::string const UserStatusName = "_ZENDREL_USER_NINJA_STATUS";
/* How a terminal's status line ends: "erase to the end of the line". */
std::string const Erase = "\x1b[K";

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

/* How many bytes at the end of `text` may begin a status line whose rest
 * has not come yet: on a terminal "\r" comes before the marker. */
size_t PartialOpening(std::string const &text, std::string const &marker)
{
    std::string const opening = "\r" + marker;
    for (size_t length = std::min(text.size(), opening.size() - 1); length > 0; --length) {
        if (text.compare(text.size() - length, length, opening, 0, length) == 0 ||
            (length < marker.size() && text.compare(text.size() - length, length, marker, 0, length) == 0)) {
            return length;
        }
    }
    return 0;
}

}

NinjaProgress::NinjaProgress(ext::optional<std::string> const &userStatus) :
    _status(Marker() + userStatus.value_or(DefaultStatus)),
    _renumber(!userStatus)
{
}

/* The user's NINJA_STATUS travels beside the Ninjas' one as "+" and its
 * value, or as "-" when the user set none. */
void NinjaProgress::mark(std::unordered_map<std::string, std::string> *environment) const
{
    auto user = environment->find(StatusName);
    (*environment)[UserStatusName] = user != environment->end() ? "+" + user->second : "-";
    (*environment)[StatusName] = _status;
}

void NinjaProgress::Unmark(std::unordered_map<std::string, std::string> *environment)
{
    auto status = environment->find(StatusName);
    if (status == environment->end() || status->second.compare(0, Marker().size(), Marker()) != 0) {
        return;
    }
    auto user = environment->find(UserStatusName);
    if (user != environment->end() && !user->second.empty() && user->second[0] == '+') {
        status->second = user->second.substr(1);
    } else {
        environment->erase(status);
    }
    environment->erase(UserStatusName);
}

std::string NinjaProgress::RestoreCommand()
{
    std::string user = "$${" + UserStatusName;
    return "case " + user + "-} in +*) " + StatusName + "=" + user + "#+};; -) unset " + StatusName + ";; esac; unset " + UserStatusName + "; ";
}

std::string const &NinjaProgress::Marker()
{
    static std::string const marker = "\x1d\x1e\x1f";
    return marker;
}

unsigned short NinjaProgress::columns(unsigned short columns) const
{
    if (columns == 0) {
        return 0;
    }
    /* Adding `_before` gives each number at most as many more digits as
     * `_before` has. */
    size_t gained = _renumber && _before > 0 ? 2 * std::to_string(_before).size() : 0;
    size_t width = columns + Marker().size();
    width = width > gained ? width - gained : 1;
    return static_cast<unsigned short>(std::min<size_t>(width, 0xffff));
}

/* The line feed held back is printed before anything else the Ninjas
 * print, but for the status line a new Ninja begins with, which rewrites
 * the line the one before left showing. */
std::string NinjaProgress::lead(bool rewritesLine)
{
    bool drop = rewritesLine && !_started;
    _started = true;
    if (!_heldLineFeed) {
        return std::string();
    }
    _heldLineFeed = false;
    return drop ? std::string() : "\n";
}

std::string NinjaProgress::statusLine(std::string const &opening, std::string const &body, std::string const &terminator)
{
    std::string shown = lead(!opening.empty()) + opening;
    /* "[finished/total] description" */
    size_t position = 1;
    size_t finished = 0;
    size_t total = 0;
    if (_renumber && !body.empty() && body[0] == '[' && Digits(body, &position, &finished) && position < body.size() && body[position] == '/' &&
        (++position, Digits(body, &position, &total)) && body.compare(position, 2, "] ") == 0) {
        _finished = finished;
        shown += "[" + std::to_string(_before + finished) + "/" + std::to_string(_before + total) + body.substr(position);
    } else {
        shown += body;
    }
    std::string const &regeneration = NinjaRegenerationDescription();
    _statusShown = true;
    _regenerating = body.size() >= regeneration.size() && body.compare(body.size() - regeneration.size(), regeneration.size(), regeneration) == 0;
    _rewritten = terminator == Erase;
    _lineStart = terminator == "\n";
    return shown + terminator;
}

std::string NinjaProgress::text(std::string const &bytes)
{
    std::string shown;
    size_t start = 0;
    /* The line feed after a status line on a terminal: the last a Ninja
     * prints, unless something follows. */
    if (_rewritten && !bytes.empty() && bytes[0] == '\n') {
        _heldLineFeed = true;
        start = 1;
    }
    _rewritten = false;
    if (start < bytes.size()) {
        shown = lead(false) + bytes.substr(start);
    }
    if (!bytes.empty()) {
        _lineStart = bytes.back() == '\n';
    }
    return shown;
}

std::string NinjaProgress::show(bool ended)
{
    std::string const &marker = Marker();
    std::string shown;
    while (!_pending.empty()) {
        size_t found = _pending.find(marker);
        size_t opening = found;
        if (found != std::string::npos && found > 0 && _pending[found - 1] == '\r') {
            opening = found - 1;
        }

        if (opening == 0) {
            size_t body = found + marker.size();
            size_t end = std::min(_pending.find(Erase, body), _pending.find('\n', body));
            if (end == std::string::npos && !ended) {
                break;
            }
            size_t terminator = end == std::string::npos ? 0 : _pending[end] == '\n' ? 1 : Erase.size();
            end = std::min(end, _pending.size());
            shown += statusLine(_pending.substr(0, found), _pending.substr(body, end - body), _pending.substr(end, terminator));
            _pending.erase(0, end + terminator);
            continue;
        }

        size_t available = opening != std::string::npos ? opening : _pending.size() - (ended ? 0 : PartialOpening(_pending, marker));
        if (available == 0) {
            break;
        }

        /* Ninja's own "no work to do" is the last it prints, at the start
         * of a line, before any status line or after the one of the
         * statement that regenerated its files. */
        if (_lineStart && (!_statusShown || _regenerating)) {
            size_t compared = std::min(available, NoWork.size());
            if (_pending.compare(0, compared, NoWork, 0, compared) == 0) {
                bool whole = compared == NoWork.size();
                bool last = _pending.size() == compared;
                if (whole && last && ended) {
                    _idle = true;
                    _pending.clear();
                    break;
                }
                if (last && !ended) {
                    break;
                }
            }
        }

        size_t feed = _pending.find('\n');
        size_t length = feed != std::string::npos && feed < available ? feed + 1 : available;
        shown += text(_pending.substr(0, length));
        _pending.erase(0, length);
    }
    return shown;
}

std::string NinjaProgress::take(char const *bytes, size_t size)
{
    _pending.append(bytes, size);
    return show(false);
}

std::string NinjaProgress::finish()
{
    std::string shown = show(true);
    _pending.clear();
    _worked = _worked || !_idle;
    _idle = false;
    /* What the next Ninja runs is counted after what this one ran. */
    _before += _finished;
    _finished = 0;
    _started = false;
    _lineStart = true;
    _statusShown = false;
    _regenerating = false;
    _rewritten = false;
    return shown;
}

std::string NinjaProgress::release()
{
    std::string shown = _heldLineFeed ? "\n" : "";
    _heldLineFeed = false;
    return shown;
}

std::string NinjaProgress::end()
{
    return release() + (_worked ? "" : NoWork);
}

}
