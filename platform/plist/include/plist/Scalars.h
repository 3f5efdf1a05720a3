#ifndef plist_Scalars_h
#define plist_Scalars_h

#include <plist/CompactString.h>
#include <plist/Object.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plist {

/// Text. `Coerce` converts integers, reals and booleans to their text
/// ("YES"/"NO" for booleans) and dates to ISO 8601 UTC text
/// ("2001-01-01T00:00:00Z", to the second; no result outside the years 1
/// to 9999).
class String : public Object {
private:
    CompactString _value;

public:
    explicit String(std::string_view value = std::string_view()) : _value(value) {}
    explicit String(CompactString value) : _value(std::move(value)) {}
    static ObjectType Type() { return ObjectType::String; }
    ObjectType type() const override { return ObjectType::String; }
    static std::unique_ptr<String> New(std::string_view value = std::string_view());
    static std::unique_ptr<String> New(CompactString value);
    static std::unique_ptr<String> Coerce(Object const *object);

    /// The text; valid until the next change of this string.
    std::string_view value() const { return _value.view(); }
    void setValue(std::string_view value) { _value.assign(value); }

    std::unique_ptr<Object> copy() const override;
    bool equals(Object const *other) const override;
};

/// A signed 64-bit integer. `Coerce` converts decimal text (with optional
/// sign; "0x" hexadecimal too), booleans (1/0) and whole reals.
class Integer : public Object {
private:
    int64_t _value;

public:
    explicit Integer(int64_t value = 0) : _value(value) {}
    static ObjectType Type() { return ObjectType::Integer; }
    ObjectType type() const override { return ObjectType::Integer; }
    static std::unique_ptr<Integer> New(int64_t value = 0);
    static std::unique_ptr<Integer> Coerce(Object const *object);

    int64_t value() const { return _value; }
    void setValue(int64_t value) { _value = value; }

    std::unique_ptr<Object> copy() const override;
    bool equals(Object const *other) const override;
};

/// A double. `Coerce` converts integers and numeric text.
class Real : public Object {
private:
    double _value;

public:
    explicit Real(double value = 0.0) : _value(value) {}
    static ObjectType Type() { return ObjectType::Real; }
    ObjectType type() const override { return ObjectType::Real; }
    static std::unique_ptr<Real> New(double value = 0.0);
    static std::unique_ptr<Real> Coerce(Object const *object);

    double value() const { return _value; }
    void setValue(double value) { _value = value; }

    std::unique_ptr<Object> copy() const override;
    bool equals(Object const *other) const override;
};

/// A boolean. `Coerce` converts the texts "YES"/"NO", "true"/"false" (any
/// case) and "1"/"0", and integers (non-zero is true).
class Boolean : public Object {
private:
    bool _value;

public:
    explicit Boolean(bool value = false) : _value(value) {}
    static ObjectType Type() { return ObjectType::Boolean; }
    ObjectType type() const override { return ObjectType::Boolean; }
    static std::unique_ptr<Boolean> New(bool value);
    static std::unique_ptr<Boolean> Coerce(Object const *object);

    bool value() const { return _value; }
    void setValue(bool value) { _value = value; }

    std::unique_ptr<Object> copy() const override;
    bool equals(Object const *other) const override;
};

/// Raw bytes.
class Data : public Object {
private:
    std::vector<uint8_t> _value;

public:
    explicit Data(std::vector<uint8_t> value = std::vector<uint8_t>()) : _value(std::move(value)) {}
    static ObjectType Type() { return ObjectType::Data; }
    ObjectType type() const override { return ObjectType::Data; }
    static std::unique_ptr<Data> New(std::vector<uint8_t> value = std::vector<uint8_t>());
    static std::unique_ptr<Data> Coerce(Object const *object);

    std::vector<uint8_t> const &value() const { return _value; }
    void setValue(std::vector<uint8_t> value) { _value = std::move(value); }

    std::unique_ptr<Object> copy() const override;
    bool equals(Object const *other) const override;
};

/// A point in time as seconds since 2001-01-01T00:00:00Z (the reference
/// date of binary and XML property lists).
class Date : public Object {
private:
    double _value;

public:
    explicit Date(double value = 0.0) : _value(value) {}
    static ObjectType Type() { return ObjectType::Date; }
    ObjectType type() const override { return ObjectType::Date; }
    static std::unique_ptr<Date> New(double value = 0.0);

    double value() const { return _value; }
    void setValue(double value) { _value = value; }

    std::unique_ptr<Object> copy() const override;
    bool equals(Object const *other) const override;
};

/// The null value (JSON null; the binary format's null marker).
class Null : public Object {
public:
    static ObjectType Type() { return ObjectType::Null; }
    ObjectType type() const override { return ObjectType::Null; }
    static std::unique_ptr<Null> New();

    std::unique_ptr<Object> copy() const override;
    bool equals(Object const *other) const override;
};

/// A keyed-archive object reference of binary property lists.
class UID : public Object {
private:
    uint32_t _value;

public:
    explicit UID(uint32_t value = 0) : _value(value) {}
    static ObjectType Type() { return ObjectType::UID; }
    ObjectType type() const override { return ObjectType::UID; }
    static std::unique_ptr<UID> New(uint32_t value);

    uint32_t value() const { return _value; }

    std::unique_ptr<Object> copy() const override;
    bool equals(Object const *other) const override;
};

}

#endif
