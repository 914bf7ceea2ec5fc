#include "ui/application_setup.h"

#include "ui/light_palette.h"

#include "quillory_version.h"

#include <QApplication>

// The resources live in a static library, whose resources must be registered by hand.
static void InitResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace quillory {

void RegisterResources()
{
    InitResources();
}

QIcon ApplicationIcon()
{
    RegisterResources();
    // Without an SVG icon engine the drawing adds nothing and the pictures serve every size.
    QIcon icon(QStringLiteral(":/quillory.svg"));
    for (const int size : {16, 24, 32, 48, 72, 96, 128})
        icon.addFile(QStringLiteral(":/icons/%1x%1/quillory.png").arg(size), QSize(size, size));
    return icon;
}

void SetUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLORY_VERSION));
    QApplication::setDesktopFileName(QString::fromLatin1(DesktopFileName));
    QApplication::setWindowIcon(ApplicationIcon());
    QApplication::setPalette(LightPalette());
}

} // namespace quillory
