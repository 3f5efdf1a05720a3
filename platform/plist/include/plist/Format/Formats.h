#ifndef plist_Format_Formats_h
#define plist_Format_Formats_h

#include <plist/Format/Encoding.h>
#include <plist/Format/Format.h>

#include <memory>

namespace plist {
namespace Format {

/// The binary property-list format ("bplist00").
class Binary {
public:
    static Binary Create() { return Binary(); }
};

/// The XML property-list format, read and written in `encoding`.
class XML {
private:
    Encoding _encoding;

public:
    explicit XML(Encoding encoding) : _encoding(encoding) {}
    static XML Create(Encoding encoding) { return XML(encoding); }
    Encoding encoding() const { return _encoding; }
};

/// The old-style ASCII property-list format, or with `strings` the strings
/// file form (a top-level `"key" = "value";` list without braces).
class ASCII {
private:
    bool _strings;
    Encoding _encoding;

public:
    ASCII(bool strings, Encoding encoding) : _strings(strings), _encoding(encoding) {}
    static ASCII Create(bool strings, Encoding encoding) { return ASCII(strings, encoding); }
    bool strings() const { return _strings; }
    Encoding encoding() const { return _encoding; }
};

/// JSON: objects become dictionaries, numbers integers or reals, null `Null`.
class JSON {
public:
    static JSON Create() { return JSON(); }
};

/// A plain XML document read into values (workspace and scheme files):
/// the root is a dictionary with one entry, keyed by the root element's
/// name; an element is a dictionary whose entries are its attributes and,
/// per child element name, the child (a dictionary) or, when the name occurs
/// more than once, an array of the children in document order. Attribute
/// values "YES"/"NO" become booleans, values of decimal digits integers,
/// others strings. Text content, comments and processing instructions are
/// dropped. Writing is the reverse.
class SimpleXML {
private:
    Encoding _encoding;

public:
    explicit SimpleXML(Encoding encoding) : _encoding(encoding) {}
    static SimpleXML Create(Encoding encoding) { return SimpleXML(encoding); }
    Encoding encoding() const { return _encoding; }
};

/// Any of the property-list formats. `Identify` recognises binary, XML and
/// ASCII (JSON only through `Format<JSON>`).
class Any {
public:
    enum class Type {
        Binary,
        XML,
        ASCII,
        JSON,
    };

private:
    Type _type;
    std::unique_ptr<Binary> _binary;
    std::unique_ptr<XML> _xml;
    std::unique_ptr<ASCII> _ascii;
    std::unique_ptr<JSON> _json;

public:
    Any(Any const &other);
    Any(Any &&other) noexcept;
    Any &operator=(Any const &other);
    Any &operator=(Any &&other) noexcept;
    ~Any();

    static Any Create(Binary const &format);
    static Any Create(XML const &format);
    static Any Create(ASCII const &format);
    static Any Create(JSON const &format);

    Type type() const { return _type; }
    /// The format inside, or null when it is another type.
    Binary const *binary() const { return _binary.get(); }
    XML const *xml() const { return _xml.get(); }
    ASCII const *ascii() const { return _ascii.get(); }
    JSON const *json() const { return _json.get(); }

private:
    explicit Any(Type type);
};

/* Each format's readers and writer, defined in the library. Declaring the
 * explicit specialisations here tells every caller that they exist, so no
 * caller instantiates the undefined general template. */
template<>
std::unique_ptr<ASCII> Format<ASCII>::Identify(std::vector<uint8_t> const &contents);
template<>
std::pair<std::unique_ptr<Object>, std::string> Format<ASCII>::Deserialize(std::vector<uint8_t> const &contents, ASCII const &format);
template<>
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Format<ASCII>::Serialize(Object const *object, ASCII const &format);

template<>
std::unique_ptr<XML> Format<XML>::Identify(std::vector<uint8_t> const &contents);
template<>
std::pair<std::unique_ptr<Object>, std::string> Format<XML>::Deserialize(std::vector<uint8_t> const &contents, XML const &format);
template<>
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Format<XML>::Serialize(Object const *object, XML const &format);

template<>
std::unique_ptr<Binary> Format<Binary>::Identify(std::vector<uint8_t> const &contents);
template<>
std::pair<std::unique_ptr<Object>, std::string> Format<Binary>::Deserialize(std::vector<uint8_t> const &contents, Binary const &format);
template<>
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Format<Binary>::Serialize(Object const *object, Binary const &format);

template<>
std::unique_ptr<JSON> Format<JSON>::Identify(std::vector<uint8_t> const &contents);
template<>
std::pair<std::unique_ptr<Object>, std::string> Format<JSON>::Deserialize(std::vector<uint8_t> const &contents, JSON const &format);
template<>
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Format<JSON>::Serialize(Object const *object, JSON const &format);

template<>
std::unique_ptr<SimpleXML> Format<SimpleXML>::Identify(std::vector<uint8_t> const &contents);
template<>
std::pair<std::unique_ptr<Object>, std::string> Format<SimpleXML>::Deserialize(std::vector<uint8_t> const &contents, SimpleXML const &format);
template<>
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Format<SimpleXML>::Serialize(Object const *object, SimpleXML const &format);

template<>
std::unique_ptr<Any> Format<Any>::Identify(std::vector<uint8_t> const &contents);
template<>
std::pair<std::unique_ptr<Object>, std::string> Format<Any>::Deserialize(std::vector<uint8_t> const &contents, Any const &format);
template<>
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Format<Any>::Serialize(Object const *object, Any const &format);

/// Reads `contents` as `Format<Any>::Deserialize` does, taking the bytes
/// over: while a large UTF-8 text property list (a project file) is read,
/// the memory of the text already read goes back to the system, so the
/// text and the whole value tree are never held at once, and equal long
/// texts share one buffer (`CompactString::Shared`).
std::pair<std::unique_ptr<Object>, std::string> DeserializeConsuming(std::vector<uint8_t> &&contents, Any const &format);

}
}

#endif
