/*
 * Looks the folder menu entry's text up in the translation catalogues held in the resources, and
 * removes the menu files on request. The catalogues are loaded once, into a callable that keeps
 * them. Removal finds the program's own path first, hands that callable to the store, then asks it
 * to remove the files.
 */
#include "ui/folder_menu_texts.h"

#include "settings/context_menu_entry.h"
#include "settings/folder_menu_files.h"
#include "settings/program_location.h"
#include "settings/system_key_stores.h"

#include <QDir>
#include <QTranslator>

#include <memory>
#include <system_error>

namespace quillory {

namespace {

constexpr const char* FolderMenuContext = "quillory::FolderMenu";
// The settings keep the text the entry is written with; the catalogues translate this copy of it.
constexpr const char* FolderMenuText =
    QT_TRANSLATE_NOOP("quillory::FolderMenu", "Запустить Quillory для этой папки");
// The build stops if the copy drifts from kMenuText: catalogues find a translation by its exact
// source text.
static_assert(std::string_view(FolderMenuText) == kMenuText);

struct Catalogue
{
    std::string locale;
    std::shared_ptr<QTranslator> translator;
};

} // namespace

MenuTextTranslator FolderMenuTextTranslator()
{
    std::vector<Catalogue> catalogues;
    const QDir folder(QStringLiteral(":/translations"));
    for (const QString& name : folder.entryList({QStringLiteral("quillory_*.qm")}, QDir::Files, QDir::Name)) {
        auto translator = std::make_shared<QTranslator>();
        // "quillory_" is 9 characters and ".qm" 3, so "quillory_en.qm" gives "en"; a catalogue
        // that fails to load is skipped.
        if (translator->load(folder.filePath(name)))
            catalogues.push_back({name.sliced(9).chopped(3).toStdString(), std::move(translator)});
    }
    // The captured copy shares ownership of the translators, so they live as long as the callable.
    return [catalogues](std::string_view text) {
        std::vector<LocalizedText> translations;
        const std::string source(text);
        for (const Catalogue& catalogue : catalogues) {
            const QString translated = catalogue.translator->translate(FolderMenuContext, source.c_str());
            if (!translated.isEmpty())
                translations.push_back({catalogue.locale, translated.toStdString()});
        }
        return translations;
    };
}

int RemoveFolderMenu(std::ostream& out, std::ostream& err)
{
    std::string program;
    try {
        program = SystemProgramLocation().ProgramFilePath();
    } catch (const std::system_error& error) {
        err << "quillory: " << error.what() << "\n";
        return 1;
    }
    FolderMenuStore store(SystemDataFolder());
    store.SetMenuTextTranslator(FolderMenuTextTranslator());
    for (const std::filesystem::path& file : store.RemoveOwnFiles(kMenuText, program))
        out << "removed '" << file.string() << "'\n";
    // Output that could not be written also gives 1, after the removal is done.
    return out.flush() ? 0 : 1;
}

} // namespace quillory
