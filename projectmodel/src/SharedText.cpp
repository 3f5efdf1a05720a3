#include <pbxproj/SharedText.h>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace pbxproj {

namespace {

/* The copies live as long as the process: objects of projects that are
 * still loaded may point at any of them, from any thread. */
struct Copies {
    std::mutex lock;
    std::unordered_map<std::string_view, std::unique_ptr<std::string const>> texts;
};

Copies &TheCopies()
{
    static Copies *copies = new Copies();
    return *copies;
}

std::string const *Empty()
{
    static std::string const *empty = new std::string();
    return empty;
}

}

SharedText::SharedText() :
    _text(Empty())
{
}

void SharedText::set(std::string_view text)
{
    if (text.empty()) {
        _text = Empty();
        return;
    }
    Copies &copies = TheCopies();
    std::lock_guard<std::mutex> guard(copies.lock);
    auto found = copies.texts.find(text);
    if (found != copies.texts.end()) {
        _text = found->second.get();
        return;
    }
    auto copy = std::make_unique<std::string const>(text);
    _text = copy.get();
    copies.texts.emplace(std::string_view(*copy), std::move(copy));
}

}
