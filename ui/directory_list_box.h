#pragma once

#include "files/navigation.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QListView>

namespace quillory {

/// The lines of the folder tree: the chain from "/" down to the current folder, then its
/// sub-folders, each indented by its level.
class FolderTreeModel : public QAbstractListModel
{
public:
    static constexpr int LevelRole = Qt::UserRole + 1;

    explicit FolderTreeModel(QObject* parent = nullptr);
    void SetNavigator(const FolderNavigator* navigator);
    void Reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const FolderNavigator* m_navigator = nullptr;
    QIcon m_open, m_current, m_closed;
};

/// The folder tree control. A double click or Enter on a line asks to open its folder; a single
/// click only highlights it.
class DirectoryListBox : public QListView
{
    Q_OBJECT

public:
    explicit DirectoryListBox(QWidget* parent = nullptr);
    void SetNavigator(const FolderNavigator* navigator);
    /// The tree was rebuilt: show it with the current folder's line highlighted.
    void Reload();

Q_SIGNALS:
    /// The user opened the line whose folder is path (bytes).
    void FolderOpened(const std::string& path);

private:
    FolderTreeModel* m_model;
    const FolderNavigator* m_navigator = nullptr;
};

} // namespace quillory
