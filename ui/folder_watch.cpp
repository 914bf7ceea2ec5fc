#include "ui/folder_watch.h"

#include "ui/qt_text.h"

#include <QEvent>
#include <QWidget>

#include <sys/vfs.h>

namespace quillory {

bool ChangesMayGoUnseen(const std::string& folder)
{
    struct statfs facts
    {
    };
    if (statfs(folder.c_str(), &facts) != 0)
        return false;
    // The magic numbers of linux/magic.h and of the file systems that keep them elsewhere.
    constexpr unsigned long Fuse = 0x65735546, Nfs = 0x6969, Smb = 0x517B, Cifs = 0xFF534D42,
                            Smb2 = 0xFE534D42, Ceph = 0x00C36400, NineP = 0x01021997, Afs = 0x5346414F,
                            Coda = 0x73757245;
    switch (static_cast<unsigned long>(facts.f_type)) {
    case Fuse:
    case Nfs:
    case Smb:
    case Cifs:
    case Smb2:
    case Ceph:
    case NineP:
    case Afs:
    case Coda:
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
