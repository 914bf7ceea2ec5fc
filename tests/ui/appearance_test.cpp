// The window as a desktop shows it: readable under a dark colour scheme, with its icon, and tied
// to its launcher.

#include "window_sandbox.h"

#include "ui/application_setup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace quillory;
using namespace quillory::test;

namespace {

// A dark colour scheme as desktop themes hand it to programs: light text on dark fields.
QPalette DarkPalette()
{
    QPalette dark;
    const auto set = [&](QPalette::ColorRole role, const QColor& colour) { dark.setColor(role, colour); };
    set(QPalette::Window, QColor(53, 53, 53));
    set(QPalette::WindowText, QColor(238, 238, 238));
    set(QPalette::Base, QColor(35, 35, 35));
    set(QPalette::AlternateBase, QColor(45, 45, 45));
    set(QPalette::Text, QColor(238, 238, 238));
    set(QPalette::Button, QColor(60, 60, 60));
    set(QPalette::ButtonText, QColor(238, 238, 238));
    set(QPalette::PlaceholderText, QColor(150, 150, 150));
    set(QPalette::Highlight, QColor(61, 174, 233));
    set(QPalette::HighlightedText, QColor(252, 252, 252));
    set(QPalette::ToolTipBase, QColor(49, 54, 59));
    set(QPalette::ToolTipText, QColor(238, 238, 238));
    set(QPalette::Light, QColor(80, 80, 80));
    set(QPalette::Midlight, QColor(70, 70, 70));
    set(QPalette::Mid, QColor(40, 40, 40));
    set(QPalette::Dark, QColor(25, 25, 25));
    set(QPalette::Shadow, QColor(10, 10, 10));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(110, 110, 110));
    return dark;
}

// Relative luminance and contrast ratio as the Web Content Accessibility Guidelines define them.
double Luminance(QRgb colour)
{
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double Contrast(QRgb first, QRgb second)
{
    const double one = Luminance(first);
    const double other = Luminance(second);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

// The contrast of a text against its background, from the same part of the window drawn with the
// text and with the text made transparent. The text's colour is that of the pixel that differs
// most from the background behind it (the core of a stroke, free of smoothing); the background is
// everything around the text, and the figure is the one that 95% of those pixels reach, so that a
// light patch of a picture behind a dark text counts. No text drawn at all gives 1.
double TextContrast(const QImage& withText, const QImage& withoutText)
{
    QRgb text = 0;
    double strongest = 0;
    QRect glyphs;
    for (int y = 0; y < withText.height(); ++y) {
        for (int x = 0; x < withText.width(); ++x) {
            const QRgb drawn = withText.pixel(x, y);
            const QRgb behind = withoutText.pixel(x, y);
            if (drawn == behind)
                continue;
            glyphs |= QRect(x, y, 1, 1);
            if (Contrast(drawn, behind) > strongest) {
                strongest = Contrast(drawn, behind);
                text = drawn;
            }
        }
    }
    if (glyphs.isEmpty())
        return 1.0;
    const QRect around = glyphs.adjusted(-2, -2, 2, 2) & withoutText.rect();
    std::vector<double> ratios;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x)
            ratios.push_back(Contrast(text, withoutText.pixel(x, y)));
    }
    const auto fifth = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 20);
    std::nth_element(ratios.begin(), fifth, ratios.end());
    return *fifth;
}

// Makes every text of a control transparent; what it draws besides stays as it was.
void HideText(QWidget* control)
{
    QPalette palette = control->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                               QPalette::HighlightedText, QPalette::PlaceholderText})
            palette.setColor(group, role, Qt::transparent);
    }
    control->setPalette(palette);
}

// A window on a folder with files and a sub-folder, one file selected, as a user leaves it.
std::unique_ptr<TForm1> OpenWithSelectedFile(Sandbox& sandbox)
{
    sandbox.Create({"alpha.txt", "beta.txt", "setup.exe", "Holiday/"});
    auto window = sandbox.Open();
    const MainWindowControls ui(*window);
    if (!ClickRow(ui.FileListBox, "beta.txt"))
        throw std::logic_error("no row beta.txt");
    return window;
}

// Where a part of the window lies in the window: a whole control, one row of a list, or the
// caption strip of a group box.
QRect PartInWindow(const QWidget& window, QWidget* control, const QString& row)
{
    QRect part = control->rect();
    if (auto* list = qobject_cast<QListView*>(control); list != nullptr && !row.isEmpty()) {
        const QStringList rows = Rows(list);
        const int index = row == "current" ? list->currentIndex().row() : rows.indexOf(row);
        if (index < 0)
            throw std::logic_error("no row " + row.toStdString());
        part = list->visualRect(list->model()->index(index, 0));
        return QRect(list->viewport()->mapTo(&window, part.topLeft()), part.size());
    }
    if (qobject_cast<QGroupBox*>(control) != nullptr)
        part.setHeight(control->fontMetrics().height() + 2);
    return QRect(control->mapTo(&window, part.topLeft()), part.size());
}

} // namespace

class AppearanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The desktop's theme hands its dark palette to the program before anything else runs.
        QApplication::setPalette(DarkPalette());
        SetUpApplication();
    }

    // The names in the lists and the texts beside the controls stay readable: at least 4.5:1.
    void textKeepsItsContrastUnderADarkScheme_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("row");
        QTest::newRow("file-list-entry") << "FileListBox"
                                         << "alpha.txt";
        QTest::newRow("file-list-selected-entry") << "FileListBox"
                                                  << "beta.txt";
        QTest::newRow("folder-tree-entry") << "DirectoryListBox"
                                           << "/";
        QTest::newRow("folder-tree-current-folder") << "DirectoryListBox"
                                                    << "current";
        QTest::newRow("drive-box") << "DriveComboBox"
                                   << "";
        QTest::newRow("file-name-edit") << "FileNameEdit"
                                        << "";
        for (int number = 1; number <= 8; ++number)
            QTest::newRow(qPrintable(QStringLiteral("label%1").arg(number)))
                << QStringLiteral("Label%1").arg(number) << "";
        for (int number = 1; number <= 5; ++number)
            QTest::newRow(qPrintable(QStringLiteral("radio-button%1").arg(number)))
                << QStringLiteral("RadioButton%1").arg(number) << "";
        QTest::newRow("group-box-caption") << "GroupBox1"
                                           << "";
    }

    void textKeepsItsContrastUnderADarkScheme()
    {
        QFETCH(QString, control);
        QFETCH(QString, row);
        Sandbox sandbox;
        auto window = OpenWithSelectedFile(sandbox);
        QWidget* widget = Find(*window, control);
        const QRect part = PartInWindow(*window, widget, row);

        const QImage withText = window->grab(part).toImage();
        HideText(widget);
        const QImage withoutText = window->grab(part).toImage();

        const double contrast = TextContrast(withText, withoutText);
        qInfo("%s: %.2f:1", qPrintable(QTest::currentDataTag()), contrast);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("contrast %1:1").arg(contrast, 0, 'f', 2)));
    }

    // The taskbar finds the launcher, and with it the icon, by this id.
    void launcherIdNamesTheDesktopFile()
    {
        const QFileInfo launcher(QStringLiteral(QUILLORY_DESKTOP_FILE));
        QVERIFY(launcher.exists());
        QCOMPARE(QGuiApplication::desktopFileName() + ".desktop", launcher.fileName());
    }

    // Qt draws SVG only with a plugin that nothing installs: the pictures must serve alone.
    void iconHasEverySize_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {16, 24, 32, 48, 72, 96, 128})
            QTest::newRow(qPrintable(QStringLiteral("%1px").arg(size))) << size;
    }

    void iconHasEverySize()
    {
        QFETCH(int, size);
        Sandbox sandbox;
        auto window = sandbox.Open();

        const QPixmap picture = window->windowIcon().pixmap(QSize(size, size));

        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(size, size));
    }

    void screenshotUnderADarkScheme()
    {
        Sandbox sandbox;
        auto window = OpenWithSelectedFile(sandbox);
        const MainWindowControls ui(*window);
        Click(ui.RadioButton4);
        ChooseItem(ui.ComboBox3, AfterCharacter);
        QTest::keyClicks(ui.Edit3, "3");
        QTest::keyClicks(ui.Edit4, "_2024");

        const QImage image = window->grab().toImage();

        QVERIFY(QDir().mkpath(QStringLiteral(QUILLORY_ARTIFACTS_DIR)));
        const QString file = QStringLiteral(QUILLORY_ARTIFACTS_DIR "/main-window-dark-scheme.png");
        QVERIFY2(image.save(file), qPrintable(file));
    }
};

QTEST_MAIN(AppearanceTest)
#include "appearance_test.moc"
