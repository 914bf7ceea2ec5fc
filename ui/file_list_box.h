#pragma once

#include "files/file_list.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QListView>

class QMenu;

namespace quillory {

/// The entries of a FileList as rows, with their glyphs. One model row per entry, no widget per
/// name, so a folder of 100,000 files stays quick.
class FileListModel : public QAbstractListModel
{
public:
    explicit FileListModel(QObject* parent = nullptr);
    void SetList(const FileList* list);
    /// The list was read anew.
    void Reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const FileList* m_list = nullptr;
    QIcon m_executable, m_unknown;
};

/// The file list control: shows a FileList and tells when the user selects an entry.
class FileListBox : public QListView
{
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);
    void SetList(FileList* list);
    /// The list was read anew: show its entries, nothing selected.
    void Reload();
    /// Show the list's selection (set from code, no signal).
    void ShowSelection();
    /// Ends the vertical scroll bar this many pixels above the list's bottom, where other controls
    /// stand over the list.
    void KeepScrollBarAbove(int height);
    /// A line shown at the top of the list instead of its entries (the list is being read), or none.
    void SetNote(const QString& note);
    /// The menu the list opens on a right click, the Menu key or Shift+F10: the window puts its
    /// actions in it.
    QMenu* ContextMenu() const { return m_menu; }

Q_SIGNALS:
    /// The user selected the entry in this row with the mouse or the keyboard (a click on the
    /// entry already selected counts too).
    void EntrySelectedByUser(int row);
    /// The user double-clicked the list: on an entry or on its empty part alike.
    void DoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    FileListModel* m_model;
    QMenu* m_menu;
    FileList* m_list = nullptr;
    bool m_settingFromCode = false;
    QString m_note;
};

} // namespace quillory
