#ifndef pbxproj_Rare_h
#define pbxproj_Rare_h

#include <memory>
#include <utility>

namespace pbxproj {

/// A value that most objects of a large project leave empty (a file
/// reference's explicit type, a build file's compiler flags): kept out of
/// line, so the empty case costs one pointer instead of a whole value.
template<typename T>
class Rare {
private:
    std::unique_ptr<T> _value;

public:
    /// The value, or an empty one.
    T const &get() const
    {
        static T const empty{};
        return _value != nullptr ? *_value : empty;
    }

    /// Keeps `value`; an empty one frees the storage.
    void set(T value)
    {
        if (value.empty()) {
            _value.reset();
        } else {
            _value.reset(new T(std::move(value)));
        }
    }
};

}

#endif
