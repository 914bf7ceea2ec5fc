#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <string>

class QWidget;

namespace quillory {

/// Tells when the folder the window shows may have changed under it: another program created,
/// removed or renamed an entry (inotify, through QFileSystemWatcher), the changes of a burst
/// gathered into one tell at most every SettleMilliseconds; and, where the kernel cannot see
/// changes made elsewhere (FUSE and network file systems, whose other machines change the folder
/// unseen), each time the window becomes active again.
class FolderWatch : public QObject
{
    Q_OBJECT

public:
    /// The changes of a burst are told together, this long after the first of them.
    static constexpr int SettleMilliseconds = 250;

    /// Watches for `window`'s activation.
    explicit FolderWatch(QWidget& window);

    /// Watches `folder` (absolute) from now on, instead of the one before; "" watches nothing.
    void Watch(const std::string& folder);
    /// Whether changes to the folder watched may go unseen by the kernel's notification.
    bool ChangesMayGoUnseen() const { return m_mayGoUnseen; }

Q_SIGNALS:
    /// The folder may hold other entries than when it was last read.
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    std::string m_folder;
    bool m_mayGoUnseen = false;
};

/// Whether the kernel's change notification may miss changes of `folder`: true on FUSE and on
/// network file systems (NFS, SMB, CIFS, Ceph, 9P, AFS), false on local ones and where it cannot tell.
bool ChangesMayGoUnseen(const std::string& folder);

} // namespace quillory
