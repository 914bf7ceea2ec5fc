#include "ui/light_palette.h"

#include <QtGlobal>

namespace quillory {

namespace {

// The colours of one group: the button face and white fields with black text.
void SetGroup(QPalette& palette, QPalette::ColorGroup group, const QColor& text, const QColor& highlight)
{
    const QColor face(240, 240, 240);
    const auto set = [&](QPalette::ColorRole role, const QColor& colour) {
        palette.setColor(group, role, colour);
    };
    set(QPalette::Window, face);
    set(QPalette::Button, face);
    set(QPalette::Base, group == QPalette::Disabled ? face : QColor(Qt::white));
    set(QPalette::AlternateBase, QColor(245, 245, 245));
    set(QPalette::WindowText, text);
    set(QPalette::Text, text);
    set(QPalette::ButtonText, text);
    set(QPalette::PlaceholderText, QColor(110, 110, 110));
    set(QPalette::BrightText, Qt::white);
    set(QPalette::Light, Qt::white);
    set(QPalette::Midlight, QColor(227, 227, 227));
    set(QPalette::Mid, QColor(184, 184, 184));
    set(QPalette::Dark, QColor(160, 160, 160));
    set(QPalette::Shadow, QColor(105, 105, 105));
    // White on this blue keeps a contrast above 6:1 in the selected line of a list (above 5:1 as
    // small smoothed text is drawn, whose strokes never reach full white).
    set(QPalette::Highlight, highlight);
    set(QPalette::HighlightedText, Qt::white);
    set(QPalette::Link, QColor(0, 0, 255));
    set(QPalette::LinkVisited, QColor(128, 0, 128));
    set(QPalette::ToolTipBase, QColor(255, 255, 225));
    set(QPalette::ToolTipText, Qt::black);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    set(QPalette::Accent, highlight);
#endif
}

} // namespace

QPalette LightPalette()
{
    QPalette palette;
    SetGroup(palette, QPalette::Active, Qt::black, QColor(30, 100, 150));
    SetGroup(palette, QPalette::Inactive, Qt::black, QColor(30, 100, 150));
    SetGroup(palette, QPalette::Disabled, QColor(120, 120, 120), QColor(145, 145, 145));
    return palette;
}

} // namespace quillory
