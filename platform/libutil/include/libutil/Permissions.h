#ifndef libutil_Permissions_h
#define libutil_Permissions_h

#include <cstdint>

namespace libutil {

/// A set of permission bits (owner, group, other read/write/execute plus the
/// set-user-id, set-group-id and sticky bits), and how a mode change applies them.
class Permissions {
public:
    enum class Operation {
        Set,    ///< replace the existing bits
        Add,    ///< add to the existing bits
        Remove, ///< clear these bits from the existing ones
    };

    enum class Permission : uint32_t {
        Read = 04,
        Write = 02,
        Execute = 01,
    };

private:
    uint32_t _mode; // the low 12 bits of a POSIX mode

public:
    Permissions() : _mode(0) {}
    explicit Permissions(uint32_t mode) : _mode(mode & 07777) {}

    /// The bits as a POSIX mode (low 12 bits).
    uint32_t mode() const { return _mode; }

    bool user(Permission p) const { return (_mode & (static_cast<uint32_t>(p) << 6)) != 0; }
    bool group(Permission p) const { return (_mode & (static_cast<uint32_t>(p) << 3)) != 0; }
    bool other(Permission p) const { return (_mode & static_cast<uint32_t>(p)) != 0; }
    void user(Permission p, bool on) { set(static_cast<uint32_t>(p) << 6, on); }
    void group(Permission p, bool on) { set(static_cast<uint32_t>(p) << 3, on); }
    void other(Permission p, bool on) { set(static_cast<uint32_t>(p), on); }

    bool setUserID() const { return (_mode & 04000) != 0; }
    bool setGroupID() const { return (_mode & 02000) != 0; }
    bool sticky() const { return (_mode & 01000) != 0; }
    void setUserID(bool on) { set(04000, on); }
    void setGroupID(bool on) { set(02000, on); }
    void sticky(bool on) { set(01000, on); }

    /// The bits that result from applying `operation` with `change` to `existing`.
    static Permissions Apply(Permissions existing, Operation operation, Permissions change)
    {
        switch (operation) {
            case Operation::Set: return change;
            case Operation::Add: return Permissions(existing._mode | change._mode);
            case Operation::Remove: return Permissions(existing._mode & ~change._mode);
        }
        return existing;
    }

    bool operator==(Permissions const &rhs) const { return _mode == rhs._mode; }
    bool operator!=(Permissions const &rhs) const { return _mode != rhs._mode; }

private:
    void set(uint32_t bits, bool on) { _mode = on ? (_mode | bits) : (_mode & ~bits); }
};

}

#endif
