/*
 * Picks Russian or English from the locale variables and installs the English translation when it
 * is wanted. The environment is read into a plain structure, so the choice itself depends on its
 * argument alone. One static guarded pointer remembers the installed translator; installing
 * replaces it, and the query for the current language only tests whether it is set.
 */
#include "ui/interface_language.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

#include <cstdlib>
#include <string_view>

namespace quillory {

namespace {

// The compiled English translation, which the build puts into the resources.
constexpr const char* EnglishTranslation = ":/translations/quillory_en.qm";

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A locale name is language[_territory][.codeset][@modifier].
std::string_view LanguageOf(std::string_view locale)
{
    // Without a separator the search gives npos and the whole name is kept; "en_GB.UTF-8" gives
    // "en".
    return locale.substr(0, locale.find_first_of("_.@"));
}

bool IsPlainLocale(std::string_view locale)
{
    const std::string_view language = LanguageOf(locale);
    return language == "C" || language == "POSIX";
}

bool IsEnglish(std::string_view locale)
{
    return LanguageOf(locale) == "en";
}

// The translator installed last, if any.
QPointer<QTranslator>& InstalledTranslator()
{
    // QPointer turns null when its translator is deleted, also when the application deletes it as
    // a child.
    static QPointer<QTranslator> installed;
    return installed;
}

} // namespace

MessageLocaleVariables MessageLocaleFromEnvironment()
{
    return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

InterfaceLanguage ChooseInterfaceLanguage(const MessageLocaleVariables& variables)
{
    std::string_view messages = "C";
    for (const std::string* variable : {&variables.lcAll, &variables.lcMessages, &variables.lang}) {
        if (!variable->empty()) {
            messages = *variable;
            break;
        }
    }
    // LANG=C with LANGUAGE=en returns Russian here, before the list is read.
    if (IsPlainLocale(messages))
        return InterfaceLanguage::Russian;
    // The preference list stands only beside a real locale: with C it is ignored, as gettext does.
    std::string_view list = variables.language;
    // Empty and C or POSIX entries are passed over. With LANG=de_DE and LANGUAGE=":C:en_GB:de",
    // the third entry decides: English.
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        if (!entry.empty() && !IsPlainLocale(entry))
            return IsEnglish(entry) ? InterfaceLanguage::English : InterfaceLanguage::Russian;
    }
    return IsEnglish(messages) ? InterfaceLanguage::English : InterfaceLanguage::Russian;
}

InterfaceLanguage InstallInterfaceTranslation()
{
    QPointer<QTranslator>& installed = InstalledTranslator();
    // Deleting also clears the guarded pointer, so the Russian returns below leave no translation
    // recorded.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (ChooseInterfaceLanguage(MessageLocaleFromEnvironment()) == InterfaceLanguage::Russian)
        return InterfaceLanguage::Russian;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QString::fromLatin1(EnglishTranslation))) {
        delete translator;
        return InterfaceLanguage::Russian;
    }
    QCoreApplication::installTranslator(translator);
    // Recorded only after a successful load, so a failed one still reports Russian.
    installed = translator;
    return InterfaceLanguage::English;
}

InterfaceLanguage InstalledInterfaceLanguage()
{
    return InstalledTranslator() ? InterfaceLanguage::English : InterfaceLanguage::Russian;
}

} // namespace quillory
