#pragma once

#include "settings/key_store.h"

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TForm2;
}

namespace quillory {

class TForm1;

/// The borderless punctuation picker: six boxes for , . ; ! - ' and "Сохранить", which stores the
/// choice. While it is shown the main window is translucent.
class TForm2 : public QDialog
{
    Q_OBJECT

public:
    TForm2(TForm1& mainWindow, KeyStores& keyStores);
    ~TForm2() override;

    /// Checks exactly the boxes whose characters occur in the set.
    void ShowBoxesFor(const std::string& punctuationSet);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void Button1Click();

    std::unique_ptr<Ui::TForm2> m_ui;
    TForm1& m_mainWindow;
    KeyStores& m_keyStores;
    bool m_placed = false;
};

/// The main window's opacity while the picker is shown: 200 of 255.
inline constexpr double TranslucentOpacity = 200.0 / 255.0;

} // namespace quillory
