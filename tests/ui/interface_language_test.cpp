// The window's language as the locale variables choose it: English for an English messages
// locale, Russian, its own language, for every other one and for the C and POSIX locales.

#include "ui/interface_language.h"

#include <QTest>

using namespace quillory;

// Qt Test keeps table values type-erased under their meta-type, so the enum is declared as one
// before it can serve as a column in choice_data and be fetched in choice. The macro specialises a
// Qt template, so it has to stand at global scope and ahead of the first use of that column type.
Q_DECLARE_METATYPE(quillory::InterfaceLanguage)

class InterfaceLanguageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this slot with choice through the _data suffix: it runs first to fill the
    // table, then choice runs once for each row. Every row streams its values in column order, so
    // the four strings stand for language, lcAll, lcMessages and lang, followed by the expected
    // result. Swapping two strings still compiles and quietly tests another case.
    void choice_data()
    {
        // The column names are looked up by QFETCH in choice, so a rename has to be made in both
        // places.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<InterfaceLanguage>("expected");
        const auto english = InterfaceLanguage::English;
        const auto russian = InterfaceLanguage::Russian;

        // LANG alone, in its usual spellings.
        QTest::newRow("nothing-set") << ""
                                     << ""
                                     << ""
                                     << "" << russian;
        QTest::newRow("lang-c") << ""
                                << ""
                                << ""
                                << "C" << russian;
        // The result alone does not show that C.UTF-8 is recognised as the C locale, since any
        // language other than English gives Russian too. The row language-ignored-under-c-utf8
        // makes that distinction visible.
        QTest::newRow("lang-c-utf8") << ""
                                     << ""
                                     << ""
                                     << "C.UTF-8" << russian;
        QTest::newRow("lang-posix") << ""
                                    << ""
                                    << ""
                                    << "POSIX" << russian;
        QTest::newRow("lang-en") << ""
                                 << ""
                                 << ""
                                 << "en" << english;
        QTest::newRow("lang-en-us-utf8") << ""
                                         << ""
                                         << ""
                                         << "en_US.UTF-8" << english;
        QTest::newRow("lang-en-gb") << ""
                                    << ""
                                    << ""
                                    << "en_GB" << english;
        // A modifier can follow the territory without a codeset; the language part of en_IE@euro
        // is still en.
        QTest::newRow("lang-en-with-modifier") << ""
                                               << ""
                                               << ""
                                               << "en_IE@euro" << english;
        QTest::newRow("lang-ru") << ""
                                 << ""
                                 << ""
                                 << "ru_RU.UTF-8" << russian;
        QTest::newRow("lang-de") << ""
                                 << ""
                                 << ""
                                 << "de_DE.UTF-8" << russian;
        // Only the language part counts: other languages that begin with "en" are not English.
        QTest::newRow("lang-eo-is-not-english") << ""
                                                << ""
                                                << ""
                                                << "eo" << russian;
        // Comparing just the first two characters would accept enx_XX as English; the language
        // part has to equal en as a whole.
        QTest::newRow("lang-enx-is-not-english") << ""
                                                 << ""
                                                 << ""
                                                 << "enx_XX" << russian;
        // Here en appears only after the dot, so a search for it anywhere in the value would
        // wrongly give English.
        QTest::newRow("lang-es-with-en-codeset") << ""
                                                 << ""
                                                 << ""
                                                 << "es_ES.en" << russian;

        // LC_ALL before LC_MESSAGES before LANG; an empty variable counts as unset.
        QTest::newRow("lc-all-over-lang") << ""
                                          << "en_US.UTF-8"
                                          << ""
                                          << "ru_RU.UTF-8" << english;
        QTest::newRow("lc-all-russian-over-english-lang") << ""
                                                          << "ru_RU.UTF-8"
                                                          << ""
                                                          << "en_US.UTF-8" << russian;
        // C is a real setting, not an unset one: LC_ALL=C ends the lookup although both lower
        // variables ask for English.
        QTest::newRow("lc-all-c-over-english") << ""
                                               << "C"
                                               << "en_US.UTF-8"
                                               << "en_US.UTF-8" << russian;
        // A language without its own translation does not pass the choice on. German in LC_ALL
        // gives Russian, and the English LC_MESSAGES is not consulted.
        QTest::newRow("lc-all-over-lc-messages") << ""
                                                 << "de_DE.UTF-8"
                                                 << "en_US.UTF-8"
                                                 << "" << russian;
        QTest::newRow("lc-messages-over-lang") << ""
                                               << ""
                                               << "en_GB.UTF-8"
                                               << "ru_RU.UTF-8" << english;
        QTest::newRow("lc-messages-russian-over-lang") << ""
                                                       << ""
                                                       << "ru_RU.UTF-8"
                                                       << "en_GB.UTF-8" << russian;
        // The same rule one level down: with LC_ALL empty, C in LC_MESSAGES decides and the
        // English LANG is not reached.
        QTest::newRow("lc-messages-c-over-english-lang") << ""
                                                         << ""
                                                         << "C"
                                                         << "en_GB.UTF-8" << russian;

        // LANGUAGE: its first language decides, but only beside a locale that is not C or POSIX.
        QTest::newRow("language-en-over-russian") << "en"
                                                  << ""
                                                  << ""
                                                  << "ru_RU.UTF-8" << english;
        // Entries of LANGUAGE may carry a territory as well, so en_US is reduced to en just like a
        // locale value.
        QTest::newRow("language-en-us-over-german") << "en_US"
                                                    << ""
                                                    << ""
                                                    << "de_DE.UTF-8" << english;
        QTest::newRow("language-ru-over-english") << "ru"
                                                  << ""
                                                  << ""
                                                  << "en_US.UTF-8" << russian;
        // The list is not searched for a language the window has. The first entry, de, decides for
        // Russian, although en follows it and LANG is English too.
        QTest::newRow("language-first-entry-decides") << "de:en"
                                                      << ""
                                                      << ""
                                                      << "en_US.UTF-8" << russian;
        QTest::newRow("language-english-first") << "en_GB:ru"
                                                << ""
                                                << ""
                                                << "ru_RU.UTF-8" << english;
        // The two leading colons produce two empty entries; both are passed over, and en becomes
        // the first language that counts.
        QTest::newRow("language-empty-entries-skipped") << "::en:ru"
                                                        << ""
                                                        << ""
                                                        << "ru_RU.UTF-8" << english;
        // Unlike C in a locale variable, a C entry in this list is skipped. If it decided, the
        // result would be Russian instead of the English that en gives.
        QTest::newRow("language-c-entry-skipped") << "C:en"
                                                  << ""
                                                  << ""
                                                  << "ru_RU.UTF-8" << english;
        // A list with nothing but empty entries names no language, so the choice falls back to the
        // locale, here the English LANG.
        QTest::newRow("language-only-colons") << ":"
                                              << ""
                                              << ""
                                              << "en_US.UTF-8" << english;
        // The locale that lets LANGUAGE take effect may come from LC_ALL; LANG can stay empty.
        QTest::newRow("language-beside-lc-all") << "en"
                                                << "ru_RU.UTF-8"
                                                << ""
                                                << "" << english;
        QTest::newRow("language-beside-lc-messages") << "ru"
                                                     << ""
                                                     << "en_US.UTF-8"
                                                     << "" << russian;
        QTest::newRow("language-ignored-under-c") << "en"
                                                  << ""
                                                  << ""
                                                  << "C" << russian;
        QTest::newRow("language-ignored-under-c-utf8") << "en"
                                                       << ""
                                                       << ""
                                                       << "C.UTF-8" << russian;
        // Whether LANGUAGE counts depends on the locale that wins by precedence. LC_ALL=POSIX wins
        // here, so the Russian LANG beneath it does not bring LANGUAGE=en into effect.
        QTest::newRow("language-ignored-under-posix") << "en"
                                                      << "POSIX"
                                                      << ""
                                                      << "ru_RU.UTF-8" << russian;
        // With no locale variable set, LANGUAGE is ignored as it is under C. Beside ru_RU.UTF-8
        // the same en gives English.
        QTest::newRow("language-ignored-without-locale") << "en"
                                                         << ""
                                                         << ""
                                                         << "" << russian;
    }

    // Checks one row by handing its values straight to ChooseInterfaceLanguage. The process
    // environment is not involved, so the outcome depends neither on the machine's locale nor on
    // what environmentIsRead sets.
    void choice()
    {
        // QFETCH declares a local variable named after the column, and its type has to match the
        // one given to addColumn, or the test aborts at run time.
        QFETCH(QString, language);
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(InterfaceLanguage, expected);

        // The initialisers are matched by position: language, lcAll, lcMessages, lang. All four
        // have the same type, so the compiler would not notice a changed order.
        const MessageLocaleVariables variables{language.toStdString(), lcAll.toStdString(),
                                               lcMessages.toStdString(), lang.toStdString()};
        QCOMPARE(ChooseInterfaceLanguage(variables), expected);
    }

    // The variables are read from the environment under their own names.
    void environmentIsRead()
    {
        // Four different values make a mix-up between variables show. They also show that reading
        // applies no rules: the list en:ru comes back whole, and LC_MESSAGES is reported even
        // though LC_ALL is set. Precedence and splitting are left to ChooseInterfaceLanguage.
        qputenv("LANGUAGE", "en:ru");
        qputenv("LC_ALL", "ru_RU.UTF-8");
        qputenv("LC_MESSAGES", "de_DE.UTF-8");
        qputenv("LANG", "C");
        const MessageLocaleVariables variables = MessageLocaleFromEnvironment();
        QCOMPARE(QString::fromStdString(variables.language), QStringLiteral("en:ru"));
        QCOMPARE(QString::fromStdString(variables.lcAll), QStringLiteral("ru_RU.UTF-8"));
        QCOMPARE(QString::fromStdString(variables.lcMessages), QStringLiteral("de_DE.UTF-8"));
        QCOMPARE(QString::fromStdString(variables.lang), QStringLiteral("C"));

        // A variable missing from the environment has to come back as an empty string, the same
        // form the table uses for unset. QString compares null and empty as equal, so QString()
        // matches either.
        qunsetenv("LANGUAGE");
        qunsetenv("LC_ALL");
        // The variables are read again here because the earlier result is a copy taken before the
        // two were removed.
        QCOMPARE(QString::fromStdString(MessageLocaleFromEnvironment().language), QString());
        QCOMPARE(QString::fromStdString(MessageLocaleFromEnvironment().lcAll), QString());
    }
};

// Supplies a main with a QCoreApplication, so the test needs no display. The moc output is
// included after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(InterfaceLanguageTest)
#include "interface_language_test.moc"
