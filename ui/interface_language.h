#pragma once

#include <string>

namespace quillory {

/// The languages the window speaks: Russian, its own, and English, a translation.
enum class InterfaceLanguage { Russian, English };

/// The environment variables that name the language of the user's messages, as they are set; an
/// unset variable is "".
struct MessageLocaleVariables
{
    std::string language;   ///< LANGUAGE: a colon-separated list of languages in order of preference
    std::string lcAll;      ///< LC_ALL
    std::string lcMessages; ///< LC_MESSAGES
    std::string lang;       ///< LANG
};

/// The variables as this process's environment holds them.
MessageLocaleVariables MessageLocaleFromEnvironment();

/// The window's language for those variables. The messages locale is the first one set of LC_ALL,
/// LC_MESSAGES and LANG, and "C" when none is. While it is not the C or POSIX locale, the first
/// entry of LANGUAGE that names a language decides instead. English for "en" and "en_*" (with any
/// codeset or modifier), Russian for every other language and for the C and POSIX locales.
InterfaceLanguage ChooseInterfaceLanguage(const MessageLocaleVariables& variables);

/// Installs the window's texts in the language the environment asks for, before any window is
/// built: the English translation, or nothing for Russian, the language of the texts themselves.
/// A later call replaces what an earlier one installed. Returns the language chosen; Russian when
/// the translation cannot be loaded.
InterfaceLanguage InstallInterfaceTranslation();

/// The language the window speaks now: English while the translation that
/// InstallInterfaceTranslation installed is in place, else Russian. Texts that come in both
/// languages from elsewhere than the translation (the words of the rule kinds) are chosen by it.
InterfaceLanguage InstalledInterfaceLanguage();

} // namespace quillory
