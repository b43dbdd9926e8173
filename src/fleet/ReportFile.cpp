#include "fleet/ReportFile.h"

#include "fleet/DurableStore.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of `text` to `fd`, through short writes and interruptions.
bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool WriteReportFile(const std::string& path, const std::string& text, std::string& why)
{
    const QFileInfo target(QString::fromStdString(path));
    if (target.isDir()) {
        why = "cannot write " + path + ": it is a folder";
        return false;
    }
    const std::string folder = QFile::encodeName(target.path()).toStdString();
    std::string temporary = folder + "/." + QFile::encodeName(target.fileName()).toStdString() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        why = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fchmod(fd, 0644) == 0;
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        why = "cannot write " + path + ": " + std::strerror(written ? errno : error);
        return false;
    }

    bool ok = false;
    QString pathOrWhy;
    DurableStore store;
    store.store(QFile::decodeName(temporary.c_str()), target.filePath(),
                [&ok, &pathOrWhy](bool stored, const QString& result) {
                    ok = stored;
                    pathOrWhy = result;
                },
                DurableStore::Existing::Replace);
    store.deliverNow();
    if (!ok)
        why = "cannot write " + path + ": " + pathOrWhy.toStdString();
    return ok;
}
