/*
 * Stores the given user and group values as they are, with no lookup or check; the home folder may
 * be absent.
 */
#include <process/MemoryUser.h>

namespace process {

MemoryUser::MemoryUser(
    std::string const &userID,
    std::string const &userName,
    std::string const &groupID,
    std::string const &groupName,
    ext::optional<std::string> const &homeDirectory) :
    _userID(userID),
    _userName(userName),
    _groupID(groupID),
    _groupName(groupName),
    _homeDirectory(homeDirectory)
{
}

MemoryUser::~MemoryUser() = default;

}
