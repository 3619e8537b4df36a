#include "platform/File.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <unistd.h>

namespace platform {

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* data)
{
    data->clear();
    const QString name = QString::fromStdString(path);
    // Only a regular file holds data: a folder or a device of that name counts as no file.
    if (!QFileInfo(name).isFile()) return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    data->assign(bytes.begin(), bytes.end());
    return true;
}

bool WriteFileAtomic(const std::string& path, const std::vector<unsigned char>& data)
{
    QSaveFile file(QString::fromStdString(path));
    // Never fall back to writing the file in place: the old contents must survive a failure.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const auto size = static_cast<qint64>(data.size());
    // Flushed and synced before the rename, so that the new name never points at unwritten data.
    if (file.write(reinterpret_cast<const char*>(data.data()), size) != size || !file.flush() ||
        ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        file.commit();  // removes the temporary
        return false;
    }
    return file.commit();  // renames the temporary over the old file
}

bool CreateDirectories(const std::string& path)
{
    if (path.empty()) return true;
    const QString name = QString::fromStdString(path);
    if (QFileInfo(name).isDir()) return true;
    return QDir().mkpath(name) && QFileInfo(name).isDir();
}

}  // namespace platform
