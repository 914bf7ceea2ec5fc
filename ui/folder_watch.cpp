#include "ui/folder_watch.h"

#include "ui/qt_text.h"

#include <QEvent>
#include <QWidget>

#include <linux/magic.h>
#include <sys/vfs.h>

namespace quillory {

bool ChangesMayGoUnseen(const std::string& folder)
{
    struct statfs facts
    {
    };
    if (statfs(folder.c_str(), &facts) != 0)
        return false;
    switch (static_cast<unsigned long>(facts.f_type)) {
    case FUSE_SUPER_MAGIC:
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case CEPH_SUPER_MAGIC:
    case V9FS_MAGIC:
    case AFS_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

FolderWatch::FolderWatch(QWidget& window) : QObject(&window), m_window(window)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMilliseconds);
    // A change starts the wait, and later ones of the burst do not prolong it: a long copy into
    // the folder is shown as it goes, a few times a second.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!m_settle.isActive())
            m_settle.start();
    });
    connect(&m_settle, &QTimer::timeout, this, &FolderWatch::Changed);
    m_window.installEventFilter(this);
}

void FolderWatch::Watch(const std::string& folder)
{
    if (folder == m_folder)
        return;
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_settle.stop();
    m_folder = folder;
    m_mayGoUnseen = !folder.empty() && quillory::ChangesMayGoUnseen(folder);
    if (!folder.empty())
        m_watcher.addPath(ToQString(folder)); // where it cannot, the folder is re-read only on demand
}

bool FolderWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::ActivationChange && m_window.isActiveWindow() &&
        m_mayGoUnseen && !m_settle.isActive())
        m_settle.start(0);
    return QObject::eventFilter(watched, event);
}

} // namespace quillory
