#pragma once

#include "files/navigation.h"

#include <QComboBox>

namespace quillory {

/// The drive box: one entry per volume with its glyph, mount point and label, read once.
class DriveComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DriveComboBox(QWidget* parent = nullptr);
    /// Fills the entries from the navigator's volumes and shows its current one.
    void SetNavigator(const FolderNavigator* navigator);
    /// Shows the navigator's current volume (or none), without running any handler.
    void ShowCurrent();

private:
    const FolderNavigator* m_navigator = nullptr;
};

/// The text of a volume's entry: its mount point, and its label in brackets where it has one.
QString VolumeText(const Volume& volume);

} // namespace quillory
