/*
 * Writes the content under a temporary name beside the target and renames it into place only after
 * write, flush and close have all succeeded.
 */
#include "base/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace korav {

bool writeFileAtomically(const std::string& path, std::string_view content) {
    std::string temporary = path + ".tmp" + std::to_string(::getpid());
    // The temporary is made anew, never opened through a link someone left at its name.
    ::unlink(temporary.c_str());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    int error = 0;
    // A write may take fewer bytes than offered, so done advances by what was taken; zero bytes
    // counts as EIO, or the loop would never end.
    for (std::size_t done = 0; error == 0 && done < content.size();) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : EIO;
        else done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 && error == 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        // The unlink may change errno, so the first error is put back.
        errno = error;
        return false;
    }
    return true;
}

}  // namespace korav
