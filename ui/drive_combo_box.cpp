/*
 * Fills a combo box with the navigator's volumes in the order they are given, so an entry's index
 * is also its volume's index and the current drive can be selected by number. The volumes are read
 * in SetNavigator; ShowCurrent only moves the selection.
 */
#include "ui/drive_combo_box.h"

#include "ui/qt_text.h"

#include <QIcon>

namespace quillory {

namespace {

QIcon GlyphOf(VolumeKind kind)
{
    switch (kind) {
    case VolumeKind::Removable:
        return QIcon(QStringLiteral(":/drive_removable.png"));
    case VolumeKind::Network:
        return QIcon(QStringLiteral(":/drive_network.png"));
    case VolumeKind::CD:
        return QIcon(QStringLiteral(":/drive_cd.png"));
    case VolumeKind::RamDisk:
        return QIcon(QStringLiteral(":/drive_ram.png"));
    case VolumeKind::Fixed:
        break;
    }
    return QIcon(QStringLiteral(":/drive_fixed.png"));
}

} // namespace

QString VolumeText(const Volume& volume)
{
    const QString mountPoint = ToQString(volume.mountPoint);
    // A volume at /mnt/d labelled DATA reads "/mnt/d [DATA]".
    return volume.label.empty() ? mountPoint
                                : mountPoint + QStringLiteral(" [") + ToQString(volume.label) + ']';
}

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent)
{
    setIconSize(QSize(16, 11));
}

void DriveComboBox::SetNavigator(const FolderNavigator* navigator)
{
    m_navigator = navigator;
    clear();
    for (const Volume& volume : navigator->Volumes())
        addItem(GlyphOf(volume.kind), VolumeText(volume));
    // Qt selects the first item added to an empty box by itself, so the choice is made after
    // filling.
    ShowCurrent();
}

void DriveComboBox::ShowCurrent()
{
    if (m_navigator == nullptr)
        return;
    const auto current = m_navigator->CurrentDrive();
    // With no current drive, -1 leaves the box without a selection.
    setCurrentIndex(current ? static_cast<int>(*current) : -1);
}

} // namespace quillory
